// TableControl: rows and columns of cells. This file holds what a table is
// before its data model exists (its type, look and scrollbars) and its
// reports to owners and window; rows, columns, cells, editing, sorting,
// import and export come with the table concerns (controls/README.md).
#pragma once

#include "controls/control/tw_control.h"
#include "controls/scrollbar/tw_scrollbar.h"

class TableControl : public Control {
 public:
  Scrollbar vertical_bar;
  Scrollbar horizontal_bar;

  TableControl();
  TableControl(const TableControl& other);

  void subcontrols_register() override;
  int window_attach_after(ControlHost* host) override;
  bool command_dispatch(int32_t id) override;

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

  // ---- Scrolling into view ----
  // Until the table holds rows and columns there is nothing to reveal:
  // these answer false and leave the view alone.
  bool column_reveal(int32_t column, int32_t how) { return false; }
  bool row_reveal(int32_t row, int32_t flags) { return false; }
  bool position_reveal(int32_t position, int32_t flags) { return false; }

  // ======== Metrics (table/table_metrics.cpp) ========
  // 80 without a window; the rows' heights come with the table model.
  int natural_height_get(int width) override;
  // The root switches the scrollbars on with the control; they stay off
  // until the control's own layout shows them.
  void displayed_after(bool on) override;

  // ---- Value and saved state (table/table_values.cpp) ----
  // Until the table model brings its single-value mode, a table has no
  // value: reading leaves the Var alone, setting is accepted, and it is at
  // its default while it has no rows.
  void value_get(Var& out) const override {}
  bool value_is_default() const override;
  bool value_set(const Var& value) override { return true; }
  bool options_exchange(VarStore& store) override;
  bool value_exchange(VarStore& store) override;
  using Control::value_exchange;
};
