// TableReveal: the table's services that scroll it: a row, a display
// position, a column or a cell scrolled into view, the horizontal offset
// and its limit, the page of rows, a row up or down, and the scrollbars
// kept in step (table_reveal.cpp). TableControl inherits them public, as
// Control inherits ControlAttributes; they work on the table they belong
// to.
#pragma once

#include <cstdint>

#include "controls/table/tw_table_flags.h"
#include "core/tw_flag_word.h"

class TableControl;

class TableReveal {
 public:
  // ---- Scrolling into view (table/table_reveal.cpp) ----
  bool column_reveal(int32_t column, FlagWord<TableRevealFlag> flags);
  bool row_reveal(int32_t row, FlagWord<TableRevealFlag> flags);
  bool position_reveal(int32_t position, FlagWord<TableRevealFlag> flags);
  bool cell_reveal(int32_t row, int32_t column, FlagWord<TableRevealFlag> flags);
  bool focus_row_reveal(FlagWord<TableRevealFlag> flags);
  bool horizontal_offset_set(int32_t offset);
  int32_t horizontal_max() const;
  int32_t page_rows() const;
  bool row_up();
  bool row_down();
  void scrollbars_sync();

 private:
  // The table these services belong to.
  TableControl& table();
  const TableControl& table() const;
};
