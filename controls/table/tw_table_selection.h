// TableSelectionServices: the table's services over the selection: which
// rows are selected or picked, selecting and toggling rows, all or a
// range of them, rows by a cell's text, a Shift+click's range, the single
// focused row, an action run over the selected rows, and the top row of
// the view (table_selection.cpp). TableControl inherits them public, as
// Control inherits ControlAttributes; they work on the table they belong
// to. The selection mode itself is kept by the table.
#pragma once

#include <cstdint>
#include <functional>

#include "controls/table/tw_table_flags.h"
#include "core/tw_flag_word.h"
#include "core/tw_string.h"

class TableControl;
struct TableRow;

class TableSelectionServices {
 public:
  bool row_selected(int32_t row) const;
  // Selects or clears a row of a multiple-row table (a single-row table
  // focuses it); the notices unless NoNotice.
  bool row_select(int32_t row, bool on, FlagWord<TableSelectFlag> flags);
  // Selects an unselected row, unselects a selected one (multiple-row
  // tables).
  bool row_select_toggle(int32_t row);
  // The pick of a row toggled by the selection mode: a single-row table
  // edits the cell, a multiple-row table closes the editor (storing) and
  // toggles the row, a cell table toggles the cell's mark in a markable
  // column (false in any other).
  bool row_pick_toggle(int32_t row, int32_t column);
  bool row_is_picked(int32_t row, int32_t column) const;
  bool row_pick(int32_t row, int32_t column, bool on);
  int32_t selected_count(int32_t* row) const;
  bool all_or_none_selected(bool all) const;
  bool several_selected() const;
  bool any_selected() const;
  bool has_target() const;
  int32_t single_focus_row() const;
  TableRow* single_focus_row_object() const;
  bool single_row_edit(int32_t row);
  bool single_row_edit_at(int32_t line);
  bool select_all(bool on, FlagWord<TableSelectFlag> flags);
  void row_range_select(int32_t first, int32_t last, bool on);
  int32_t row_select_by_cell_text(int32_t column, const String& wide_text, int32_t count, bool on);
  // A Shift+click on the row at a display position in a column (kUnsetInt:
  // the focus column) that picks rows (a multiple-row table, or a column of
  // several marks): every row from the nearest picked row above (else
  // below, else the focused row) to the clicked one is picked; with
  // focus_cell the clicked cell takes the focus. The window may refuse the
  // range and an owner take it over; the owners and the window hear it
  // after. False when refused or when the column picks no rows.
  bool shift_click_select(int32_t position, int32_t column, bool focus_cell);
  // The action runs on the selected rows (see RowsApplyFlag); it answers
  // true for each row it counts. The count.
  int32_t rows_apply(const std::function<bool(int32_t row, TableRow* state)>& action, FlagWord<RowsApplyFlag> flags);
  void single_mode_set();
  bool top_row_set(int32_t row, FlagWord<TopRowFlag> flags);
  void top_row_reapply();

 private:
  // The table these services belong to.
  TableControl& table();
  const TableControl& table() const;
};
