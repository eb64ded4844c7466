// TableRowServices: the table's services over its rows: a row's record,
// whether a display position is in view, hidden rows, the number and the
// text a program keeps with a row, new rows at their columns' defaults,
// moving a row (each step vetoed and told), and the refresh and the row
// numbers after rows changed (table_rows.cpp). TableControl inherits them
// public, as Control inherits ControlAttributes; they work on the table
// they belong to. The row count, the display order and the loaded rows'
// hook are the table's.
#pragma once

#include <cstdint>

#include "controls/table/tw_table_flags.h"
#include "core/tw_flag_word.h"
#include "core/tw_string.h"

class TableControl;
struct TableRow;

class TableRowServices {
 public:
  // A row's record (its cells and state); null out of range.
  TableRow* row_record(int32_t row) const;
  // Whether a display position lies among the lines the view shows.
  bool position_visible(int32_t position) const;
  // Hidden, or no such row: the walks over shown rows skip both.
  bool row_hidden(int32_t row) const;
  bool row_hidden_set(int32_t row, bool hidden);
  // The number a row keeps for the program (the sort's last tie-breaker
  // before the row index): a new row takes row_number_default;
  // 2147483647 for a row that does not exist, and the setter answers false
  // for one.
  int32_t row_stored_number(int32_t row) const;
  bool row_stored_number_set(int32_t row, int32_t number);
  // The text a program keeps with a row (never shown, copied or saved by
  // the table). The getter answers an empty text for a row that does not
  // exist; _take moves the text in, leaving `text` empty. False without
  // the row.
  const String& row_data_text_get(int32_t row) const;
  bool row_data_text_set(int32_t row, const String& text);
  bool row_data_text_take(int32_t row, String& text);
  // A new row at the index (clamped; -1 the end) with every cell at its
  // column's default; the row's index.
  int32_t row_insert(int32_t index);
  // The same without the refresh (bulk loads refresh once at the end).
  int32_t row_insert_quiet(int32_t index);
  // Moves a row (each single step offered to the window, the table and the
  // owners unless Quiet); false when nothing moved.
  bool row_move(int32_t from, int32_t to, FlagWord<RowMoveFlag> flags);
  void rows_changed(int32_t first, int32_t last);
  void row_numbers_refresh(int32_t from, int32_t to);

 private:
  // The table these services belong to.
  TableControl& table();
  const TableControl& table() const;
};
