// TableCellStates: the table's services over a cell's state: checks
// (and the row switch they may drive), marks, enabling, the modified mark,
// whether a cell may be edited or opened, a new cell's default, and the
// committed change of a cell's text with the window's veto and notice,
// applied to the marked rows too (table_cell_states.cpp). TableControl
// inherits them public, as Control inherits ControlAttributes; they work
// on the table they belong to.
#pragma once

#include <cstdint>

#include "controls/table/tw_table_flags.h"
#include "core/tw_flag_word.h"
#include "core/tw_string.h"

class TableControl;

class TableCellStates {
 public:
  // ======== Checks, marks, enabling, defaults, commits (table/table_cell_states.cpp) ========
  bool cell_checked(int32_t row, int32_t column) const;
  bool cell_check_set(int32_t row, int32_t column, bool checked);
  bool cell_check_change(int32_t row, int32_t column, bool checked);
  bool cell_check_toggle(int32_t row, int32_t column);
  bool cell_marked(int32_t row, int32_t column) const;
  bool cell_mark_set(int32_t row, int32_t column, bool marked, FlagWord<CellMarkFlag> flags);
  bool cell_mark_toggle(int32_t row, int32_t column);
  bool cell_enable(int32_t row, int32_t column, bool enabled);
  bool cell_modified_set(int32_t row, int32_t column, bool on);
  bool cell_editable(int32_t row, int32_t column) const;
  bool cell_editable_at_line(int32_t line, int32_t column) const;
  bool cell_open_allowed(int32_t line, int32_t column) const;
  bool cell_default_set(int32_t row, int32_t column, bool initial);
  // The committed change of a cell's text (UTF-16), with the window's veto
  // and notice.
  bool cell_commit(int32_t row, int32_t column, const String& wide_text);
  bool marked_rows_apply(const String& wide_text, int32_t row, int32_t column);

 private:
  // The table these services belong to.
  TableControl& table();
  const TableControl& table() const;
};
