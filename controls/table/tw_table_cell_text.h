// TableCellText: the table's services over a cell's text: read as 8-bit
// text (the table's code page) and as UTF-16, written (an integer cell
// reads the leading integer, an embedded control takes the text), copied,
// swapped, trimmed, and whether a cell is empty or holds UTF-16
// (table_cell_text.cpp). TableControl inherits them public, as Control
// inherits ControlAttributes; they work on the table they belong to.
#pragma once

#include <cstdint>

#include "controls/table/tw_table_flags.h"
#include "core/tw_flag_word.h"
#include "core/tw_string.h"

class TableControl;

class TableCellText {
 public:
  // ======== Cell text (table/table_cell_text.cpp) ========
  // 8-bit in the table's code page: check cells "1" or "0", integer cells
  // their decimal (empty for none), embedded controls their text.
  String cell_text_get(int32_t row, int32_t column) const;
  // The same choices as UTF-16.
  String cell_display_text_get(int32_t row, int32_t column) const;
  // An integer cell reads the leading integer (clamped to 32 bits; empty:
  // none); an embedded control takes the text; otherwise the text replaces
  // the cell's, one line unless the column is multi-line.
  bool cell_text_set(int32_t row, int32_t column, const char* text);
  bool cell_text_set_wide(int32_t row, int32_t column, const String& text);
  // 8-bit text kept as it comes (line breaks included) in an 8-bit cell.
  bool cell_text_set_raw(int32_t row, int32_t column, const char* text);
  bool cell_text_set_from_wide(int32_t row, int32_t column, const String& text);
  bool cell_copy(int32_t from_row, int32_t from_column, int32_t to_row, int32_t to_column);
  bool cell_swap(int32_t row_a, int32_t column_a, int32_t row_b, int32_t column_b);
  bool cell_is_empty(int32_t row, int32_t column) const;
  bool cell_is_wide(int32_t row, int32_t column) const;
  bool cell_wide_set(int32_t row, int32_t column, bool on);
  // The characters removed; -1 without a cell.
  int cell_trim(int32_t row, int32_t column, FlagWord<CellTrimFlag> flags);

 private:
  // The table these services belong to.
  TableControl& table();
  const TableControl& table() const;
};
