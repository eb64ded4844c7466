// The focused cell: its queries, leaving it (with the owners' and the
// window's veto and notice), focusing a cell for editing, the row and
// position forms of that, and the hot cell under the mouse. The in-place
// editors themselves are table_editing.cpp's.
#include <algorithm>

#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

// One cell_edit at a time, program-wide: a handler that runs inside one
// and asks for another is refused.
bool g_cell_edit_running = false;

bool column_edits_in_place(const TableColumn& col) {
  return !col.is_read_only() && (col.type == TableColumnType::Text || col.type == TableColumnType::Glyph ||
                                 col.type == TableColumnType::Integer);
}

}  // namespace

bool TableControl::cell_focus_valid() const { return row_record(focus_row_) && column_get(focus_column_); }

bool TableControl::cell_focus_get(int32_t& row, int32_t& column) const {
  row = focus_row_;
  column = focus_column_;
  return cell_focus_valid();
}

bool TableControl::cell_focus_display_get(int32_t& line, int32_t& column) const {
  line = order_.line_of(focus_row_);
  column = focus_column_;
  return cell_focus_valid();
}

int32_t TableControl::focus_row_position() const { return order_.line_of(focus_row_); }

bool TableControl::focus_row_valid() const { return row_record(focus_row_) != nullptr; }

void TableControl::focus_row_clear() {
  if (!focus_row_valid()) return;
  focus_row_ = -1;
  ControlRef self(this);
  feature_buttons_enable();
  if (self.alive()) invalidate();
}

void TableControl::cell_editor_close(FlagWord<EditorCloseFlag> flags) {
  if (!is_displayed()) return;
  if (!cell_focus_valid()) {
    focus_cell_set(-1, -1);
    return;
  }
  const int32_t row = focus_row_;
  const int32_t column = focus_column_;
  ControlRef self(this);
  if (cell_focus_veto(row, column, false) || !self.alive()) return;
  cell_edit_close(false);
  // A refused commit keeps the editor, and the cell with it.
  if (!self.alive() || cell_editor_is_open()) return;
  cell_redraw(row, column);
  focus_cell_set(-1, -1);
  inner_focus_release(false);
  if (!self.alive()) return;
  hot_cell_clear();
  focus_column_highlight_update();
  if (!flags.has(EditorCloseFlag::NoButtonsRefresh)) {
    feature_buttons_enable();
    if (!self.alive()) return;
  }
  cell_focus_notify(row, column, false);
}

bool TableControl::cell_edit(int32_t row, int32_t column, FlagWord<CellEditFlag> flags) {
  if (g_cell_edit_running) return false;
  g_cell_edit_running = true;
  struct Release {
    ~Release() { g_cell_edit_running = false; }
  } release;
  if (row_hidden(row)) return false;
  if (!column_get(column)) {
    column = flags.has(CellEditFlag::ClampColumn) ? std::clamp(column, 0, column_count() - 1) : focus_column_;
  }
  const TableColumn* col = column_get(column);
  if (!col) return false;
  ControlRef self(this);
  const bool row_only = flags.has(CellEditFlag::RevealRowOnly);
  const bool at_focus = row == focus_row_ && column == focus_column_;
  bool focus_only = flags.has(CellEditFlag::FocusOnly);
  if (column_edits_in_place(*col)) {
    if (!is_displayed()) return false;
    if (at_focus && cell_editor_is_open()) {
      row_reveal(row, TableRevealFlag::None);
      if (self.alive() && !row_only) column_reveal(column, TableRevealFlag::None);
      return true;
    }
    if (cell_editor_is_open()) {
      cell_edit_close(false);
      if (!self.alive() || cell_editor_is_open()) return false;
      invalidate();
    }
    if (!focus_only) return cell_editor_open(row, column);
  } else {
    if (col->is_read_only() && selection_ == TableSelection::Cells) return false;
    if (at_focus) {
      row_reveal(row, TableRevealFlag::None);
      return true;
    }
    if (col->type == TableColumnType::Control && col->is_checkbox()) {
      Control* box = cell_control_get(row, column);
      if (!box) return false;
      if (cell_focus_veto(row, column, true) || !self.alive()) return false;
      cell_editor_close(EditorCloseFlag::NoButtonsRefresh);
      if (!self.alive() || cell_focus_valid()) return false;
      pressed_row_clear();
      focus_cell_set(row, column);
      if (!box->focus_request() || !self.alive()) return false;
      feature_buttons_enable();
      if (!self.alive()) return true;
      cell_focus_notify(row, column, true);
      return true;
    }
    if (!col->flags.has(ColumnFlag::Markable | ColumnFlag::MultiMark) && selection_ == TableSelection::Cells &&
        !table_options.has(TableOption::FocusAnyCell)) {
      return false;
    }
  }
  // Focus only: the cell takes the focus, no editor opens. The new cell is
  // asked first, then the old one is left: a refusal of either keeps the
  // focus where it was.
  if (cell_focus_veto(row, column, true) || !self.alive()) {
    if (self.alive()) feature_buttons_enable();
    return false;
  }
  if (!at_focus) {
    cell_editor_close(EditorCloseFlag::NoButtonsRefresh);
    if (!self.alive()) return false;
    if (cell_focus_valid()) {
      feature_buttons_enable();
      return false;
    }
  }
  pressed_row_clear();
  focus_cell_set(row, column);
  if (is_displayed()) {
    row_reveal(row, TableRevealFlag::None);
    if (!self.alive()) return false;
    focus_request();
    if (!self.alive()) return false;
    invalidate();
    focus_column_highlight_update();
    feature_buttons_enable();
    if (!self.alive()) return false;
  }
  cell_focus_notify(row, column, true);
  return true;
}

bool TableControl::row_cell_edit(int32_t row) {
  if (column_get(focus_column_)) return cell_edit(row, focus_column_, CellEditFlag::None);
  return cell_edit(row, std::max(first_editable_column(row), 0), CellEditFlag::RevealRowOnly);
}

bool TableControl::row_cell_focus(int32_t line) { return row_cell_edit(order_.row_at(line)); }

bool TableControl::row_select_and_edit(int32_t row, int32_t column, FlagWord<TableSelectFlag> flags) {
  ControlRef self(this);
  row_select(row, true, flags);
  if (!self.alive()) return false;
  column_reveal(column, TableRevealFlag::None);
  return cell_edit(row, column, CellEditFlag::None);
}

bool TableControl::position_cell_edit(int32_t line, int32_t column) {
  return cell_edit(order_.row_at(line), column, CellEditFlag::None);
}

// ---- The hot cell ----

bool TableControl::hot_cell_set(int32_t row, int32_t column) {
  if (!setting_bool_get(kSettingSeparateHot)) return false;
  if (row == hot_row_ && column == hot_column_) return true;
  hot_cell_clear();
  const TableColumn* col = column_get(column);
  if (!col || !row_record(row) || (col->is_read_only() && col->type == TableColumnType::Plain)) return false;
  hot_row_ = row;
  hot_column_ = column;
  cell_redraw(row, column);
  return true;
}

bool TableControl::hot_cell_clear() {
  if (hot_row_ < 0 && hot_column_ < 0) return false;
  const int32_t row = hot_row_;
  const int32_t column = hot_column_;
  hot_row_ = -1;
  hot_column_ = -1;
  cell_redraw(row, column);
  return true;
}
