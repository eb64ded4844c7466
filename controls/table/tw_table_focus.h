// TableFocus: the table's services over the focused cell and the hot
// cell: whether a cell is focused and which, its display line, leaving it
// (an open editor commits, with the veto and the notice), focusing or
// editing a cell, a row or a display position with the window's vetoes,
// and the hot cell set and cleared (table_focus.cpp). TableControl
// inherits them public, as Control inherits ControlAttributes; they work
// on the table they belong to. The focused and hot cells themselves are
// kept by the table.
#pragma once

#include <cstdint>

#include "controls/table/tw_table_flags.h"
#include "core/tw_flag_word.h"

class TableControl;

class TableFocus {
 public:
  bool cell_focus_valid() const;
  bool cell_focus_get(int32_t& row, int32_t& column) const;
  bool cell_focus_display_get(int32_t& line, int32_t& column) const;
  int32_t focus_row_position() const;
  bool focus_row_valid() const;
  void focus_row_clear();
  // Closes the open editor (committing) and leaves the focused cell, with
  // the veto and the notice.
  void cell_editor_close(FlagWord<EditorCloseFlag> flags);
  bool cell_edit(int32_t row, int32_t column, FlagWord<CellEditFlag> flags);
  bool row_cell_edit(int32_t row);
  bool row_cell_focus(int32_t line);
  bool row_select_and_edit(int32_t row, int32_t column, FlagWord<TableSelectFlag> flags);
  bool position_cell_edit(int32_t line, int32_t column);
  bool hot_cell_set(int32_t row, int32_t column);
  bool hot_cell_clear();

 private:
  // The table these services belong to.
  TableControl& table();
  const TableControl& table() const;
};
