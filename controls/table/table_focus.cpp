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

// Decides the branch in cell_edit: true leads to an in-place editor, while a read-only text column
// falls among those that can only take the focus.
bool column_edits_in_place(const TableColumn& col) {
  return !col.is_read_only() && (col.type == TableColumnType::Text || col.type == TableColumnType::Glyph ||
                                 col.type == TableColumnType::Integer);
}

}  // namespace

TableControl& TableFocus::table() { return static_cast<TableControl&>(*this); }

const TableControl& TableFocus::table() const { return static_cast<const TableControl&>(*this); }

// The stored row and column may outlive what they point at, so validity is looked up anew each
// time. Both must exist; -1, -1 is the form used for no focus.
bool TableFocus::cell_focus_valid() const {
  return table().row_record(table().focus_row_) && table().column_get(table().focus_column_);
}

bool TableFocus::cell_focus_get(int32_t& row, int32_t& column) const {
  // Both outputs are written even when the result is false, so callers must test the result before
  // using them.
  row = table().focus_row_;
  column = table().focus_column_;
  return cell_focus_valid();
}

bool TableFocus::cell_focus_display_get(int32_t& line, int32_t& column) const {
  // The focus is stored as a row, not as a line on the display; order_ translates between the two.
  // row_cell_focus and position_cell_edit go the other way with row_at.
  line = table().order_.line_of(table().focus_row_);
  column = table().focus_column_;
  return cell_focus_valid();
}

int32_t TableFocus::focus_row_position() const { return table().order_.line_of(table().focus_row_); }

bool TableFocus::focus_row_valid() const { return table().row_record(table().focus_row_) != nullptr; }

void TableFocus::focus_row_clear() {
  if (!focus_row_valid()) return;
  // Only the row is dropped. The column stays, so row_cell_edit can return to it, and neither veto
  // nor notice is sent.
  table().focus_row_ = -1;
  ControlRef self(&table());
  table().feature_buttons_enable();
  if (self.alive()) table().invalidate();
}

// Leaves the focused cell in a fixed order: veto, commit, clearing, notice. There is no result:
// cell_edit learns of a refusal by finding cell_focus_valid still true afterwards.
void TableFocus::cell_editor_close(FlagWord<EditorCloseFlag> flags) {
  if (!table().is_displayed()) return;
  // A focus whose row or column is gone is reset without asking or telling anyone, as there is no
  // cell left to leave.
  if (!cell_focus_valid()) {
    table().focus_cell_set(-1, -1);
    return;
  }
  // Copied because the redraw and the final notice still need the old cell after the members are
  // set to -1.
  const int32_t row = table().focus_row_;
  const int32_t column = table().focus_column_;
  ControlRef self(&table());
  // The last argument false means leaving; cell_edit passes true for entering.
  if (table().cell_focus_veto(row, column, false) || !self.alive()) return;
  table().cell_edit_close(false);
  // A refused commit keeps the editor, and the cell with it.
  if (!self.alive() || table().cell_editor_is_open()) return;
  table().cell_redraw(row, column);
  table().focus_cell_set(-1, -1);
  table().inner_focus_release(false);
  if (!self.alive()) return;
  hot_cell_clear();
  table().focus_column_highlight_update();
  // cell_edit passes this flag because it refreshes the buttons itself once the new cell has the
  // focus, or when the change is refused.
  if (!flags.has(EditorCloseFlag::NoButtonsRefresh)) {
    table().feature_buttons_enable();
    if (!self.alive()) return;
  }
  table().cell_focus_notify(row, column, false);
}

bool TableFocus::cell_edit(int32_t row, int32_t column, FlagWord<CellEditFlag> flags) {
  if (g_cell_edit_running) return false;
  g_cell_edit_running = true;
  // Clears the flag on every way out, so an early return cannot block later edits.
  struct Release {
    ~Release() { g_cell_edit_running = false; }
  } release;
  if (table().row_hidden(row)) return false;
  // With ClampColumn, column 9 of a five-column table becomes 4 and -1 becomes 0. Otherwise the
  // focused column stands in, and if that is invalid too the call fails just below.
  if (!table().column_get(column)) {
    column = flags.has(CellEditFlag::ClampColumn) ? std::clamp(column, 0, table().column_count() - 1)
                                                  : table().focus_column_;
  }
  const TableColumn* col = table().column_get(column);
  if (!col) return false;
  ControlRef self(&table());
  const bool row_only = flags.has(CellEditFlag::RevealRowOnly);
  // Worked out before anything is closed, since closing resets the stored focus.
  const bool at_focus = row == table().focus_row_ && column == table().focus_column_;
  bool focus_only = flags.has(CellEditFlag::FocusOnly);
  if (column_edits_in_place(*col)) {
    if (!table().is_displayed()) return false;
    // The editor is already open on this cell: it is only scrolled into view, with no commit and
    // no new notice.
    if (at_focus && table().cell_editor_is_open()) {
      table().row_reveal(row, TableRevealFlag::None);
      if (self.alive() && !row_only) table().column_reveal(column, TableRevealFlag::None);
      return true;
    }
    if (table().cell_editor_is_open()) {
      table().cell_edit_close(false);
      // An editor still open after the close means its commit was refused, so the user stays in
      // the old cell.
      if (!self.alive() || table().cell_editor_is_open()) return false;
      table().invalidate();
    }
    // With FocusOnly an in-place column goes on to the shared focus code below instead.
    if (!focus_only) return table().cell_editor_open(row, column);
  } else {
    // When single cells are selected, a read-only column takes no focus at all.
    if (col->is_read_only() && table().selection_ == TableSelection::Cells) return false;
    if (at_focus) {
      table().row_reveal(row, TableRevealFlag::None);
      return true;
    }
    // Here the checkbox control itself receives the keyboard focus, not the table, so this case
    // runs its own veto, leaving and notice rather than the shared code below.
    if (col->type == TableColumnType::Control && col->is_checkbox()) {
      Control* box = table().cell_control_get(row, column);
      if (!box) return false;
      if (table().cell_focus_veto(row, column, true) || !self.alive()) return false;
      cell_editor_close(EditorCloseFlag::NoButtonsRefresh);
      // A focus that is still valid means the old cell refused to be left.
      if (!self.alive() || cell_focus_valid()) return false;
      table().pressed_row_clear();
      table().focus_cell_set(row, column);
      if (!box->focus_request() || !self.alive()) return false;
      table().feature_buttons_enable();
      if (!self.alive()) return true;
      table().cell_focus_notify(row, column, true);
      return true;
    }
    if (!col->flags.has(ColumnFlag::Markable | ColumnFlag::MultiMark) && table().selection_ == TableSelection::Cells &&
        !table().table_options.has(TableOption::FocusAnyCell)) {
      return false;
    }
  }
  // Focus only: the cell takes the focus, no editor opens. The new cell is
  // asked first, then the old one is left: a refusal of either keeps the
  // focus where it was.
  if (table().cell_focus_veto(row, column, true) || !self.alive()) {
    // An editor may have been closed further up before this refusal, so the buttons are refreshed
    // even though the focus did not move.
    if (self.alive()) table().feature_buttons_enable();
    return false;
  }
  if (!at_focus) {
    cell_editor_close(EditorCloseFlag::NoButtonsRefresh);
    if (!self.alive()) return false;
    if (cell_focus_valid()) {
      table().feature_buttons_enable();
      return false;
    }
  }
  table().pressed_row_clear();
  table().focus_cell_set(row, column);
  // A table not on display only records the cell and sends the notice; scrolling, keyboard focus
  // and button states are left alone.
  if (table().is_displayed()) {
    table().row_reveal(row, TableRevealFlag::None);
    if (!self.alive()) return false;
    table().focus_request();
    if (!self.alive()) return false;
    table().invalidate();
    table().focus_column_highlight_update();
    table().feature_buttons_enable();
    if (!self.alive()) return false;
  }
  table().cell_focus_notify(row, column, true);
  return true;
}

bool TableFocus::row_cell_edit(int32_t row) {
  if (table().column_get(table().focus_column_)) return cell_edit(row, table().focus_column_, CellEditFlag::None);
  // No valid focus column: the first editable one is used, and max turns a -1 for none into column
  // 0.
  return cell_edit(row, std::max(table().first_editable_column(row), 0), CellEditFlag::RevealRowOnly);
}

bool TableFocus::row_cell_focus(int32_t line) { return row_cell_edit(table().order_.row_at(line)); }

bool TableFocus::row_select_and_edit(int32_t row, int32_t column, FlagWord<TableSelectFlag> flags) {
  ControlRef self(&table());
  // Selecting may run handlers, so the table is checked before the column is revealed. The row
  // stays selected even if the edit is then refused.
  table().row_select(row, true, flags);
  if (!self.alive()) return false;
  table().column_reveal(column, TableRevealFlag::None);
  return cell_edit(row, column, CellEditFlag::None);
}

bool TableFocus::position_cell_edit(int32_t line, int32_t column) {
  return cell_edit(table().order_.row_at(line), column, CellEditFlag::None);
}

// ---- The hot cell ----

bool TableFocus::hot_cell_set(int32_t row, int32_t column) {
  if (!setting_bool_get(kSettingSeparateHot)) return false;
  // Movement within the same cell ends here without a redraw.
  if (row == table().hot_row_ && column == table().hot_column_) return true;
  // Cleared before the new cell is tested, so moving onto a cell that cannot be hot still takes
  // the look off the old one.
  hot_cell_clear();
  const TableColumn* col = table().column_get(column);
  if (!col || !table().row_record(row) || (col->is_read_only() && col->type == TableColumnType::Plain)) return false;
  table().hot_row_ = row;
  table().hot_column_ = column;
  table().cell_redraw(row, column);
  return true;
}

bool TableFocus::hot_cell_clear() {
  if (table().hot_row_ < 0 && table().hot_column_ < 0) return false;
  const int32_t row = table().hot_row_;
  const int32_t column = table().hot_column_;
  // Reset before the redraw, so the cell is drawn without its hot look.
  table().hot_row_ = -1;
  table().hot_column_ = -1;
  table().cell_redraw(row, column);
  return true;
}
