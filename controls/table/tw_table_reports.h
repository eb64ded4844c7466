// TableReports: what the table reports to its owners and its window, each
// report one shape of notice: a cell button clicked, a cell's value set,
// the focused cell's veto and notice, the selection changed, the veto and
// notice of each column and row move step, a column hidden or shown, a
// mark changed, and the widths of every column changing (table.cpp).
// TableControl inherits them public, as Control inherits
// ControlAttributes; the table's services and its classes call them, and
// they work on the table they belong to.
#pragma once

#include <cstdint>

class Control;
class TableControl;

class TableReports {
 public:
  // ======== Reports (table/table.cpp) ========
  // A cell button of a column with cell buttons was clicked: offered to
  // the owners, then the window.
  bool cell_button_clicked(int32_t row, int32_t column);
  // A cell's value was set (the table is marked modified first): offered to
  // the owners; when none takes it, the window hears it.
  bool cell_value_notice(int32_t row, int32_t column, Control* source);
  // The focused cell is about to change: the owners, then the window may
  // veto. True when vetoed.
  bool cell_focus_veto(int32_t row, int32_t column, bool entering);
  // The focused cell changed: every owner, then the window.
  void cell_focus_notify(int32_t row, int32_t column, bool entering);
  // Row or cell selection changed: offered to the owners, then the window.
  bool selection_notice(int32_t row, int32_t column, int32_t state);
  // A column move step (from, to = from ± 1): the window, then the table
  // and each owner may veto (true); then they hear it in the same order.
  bool column_move_veto(int32_t from, int32_t to);
  void column_move_notice(int32_t from, int32_t to);
  // The same for a row move step.
  bool row_move_veto(int32_t from, int32_t to);
  void row_move_notice(int32_t from, int32_t to);
  // A column was hidden or shown: the table, then each owner.
  void column_visibility_notice(int32_t column);
  // A cell's mark changed: the window.
  void cell_mark_notice(int32_t row, int32_t column, bool marked);
  // The widths of every column change (the command id says how): the
  // window hears before and after.
  void columns_width_notice(int32_t command, bool after);

 private:
  // The table these services belong to.
  TableControl& table();
  const TableControl& table() const;
};
