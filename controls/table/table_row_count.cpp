// The row count as a whole (set, added to, grown to at least), the refresh
// after a change of rows, an embedded control's change, the row switch
// applied to every row, and column ids.
#include <algorithm>

#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"

bool TableControl::row_count_set(int32_t count, FlagWord<RowCountFlag> flags, int32_t reason) {
  // A negative count is treated as 0 and empties the table.
  count = std::max(count, 0);
  const int32_t old_count = row_count();
  if (count == old_count) return false;
  ControlRef self(this);
  // The count notices need a nonzero reason as well as the absence of Quiet.
  const bool tell = !flags.has(RowCountFlag::Quiet) && reason != 0;
  if (tell) {
    if (ControlHost* w = window(); w && w->host_notices().table_rows_count_changing(this, old_count, reason))
      return true;
    if (!self.alive()) return false;
  }
  cell_edit_finish();
  if (!self.alive()) return false;
  // The count is read again, since the notice and the end of the edit may have changed the rows.
  if (count < row_count()) {
    // Going from 10 rows to 7 removes 7 to 9. The notices are switched off and the reason is 0,
    // because this method sends the count notices itself and refreshes at the end.
    rows_remove(count, row_count() - 1,
                RowRemoveFlag::NoWindowNotices | RowRemoveFlag::NoOwnerNotices | RowRemoveFlag::NoRefresh,
                0);
    if (!self.alive()) return false;
    rows_changed(count, count);
    if (!self.alive()) return false;
  } else if (count > row_count()) {
    rows_add(count - row_count(), flags.without(RowCountFlag::Quiet));
    if (!self.alive()) return false;
  }
  if (tell) {
    if (ControlHost* w = window()) w->host_notices().table_rows_count_changed(this, old_count, reason);
    if (!self.alive()) return false;
  }
  refresh(TableRefreshFlag::None);
  return true;
}

// Adds n rows and returns the index of the first new one, or -1 when n is not positive or the
// table was destroyed during the refresh.
int32_t TableControl::rows_add(int32_t n, FlagWord<RowCountFlag> flags) {
  if (n <= 0) return -1;
  const int32_t first = row_count();
  const bool redraw = auto_redraw;
  // Redrawing is off during the loop so that many rows do not each cause a redraw. The earlier
  // value is put back, not simply true, as a caller may have turned it off already.
  auto_redraw = false;
  for (int32_t k = 0; k < n; ++k) row_insert_quiet(-1);
  auto_redraw = redraw;
  if (!flags.has(RowCountFlag::NoRenumber)) {
    ControlRef self(this);
    rows_changed(first, row_count() - 1);
    if (!self.alive()) return -1;
  }
  return first;
}

// Only grows the table: with 5 rows, a count of 8 adds 3 and a count of 4 does nothing and gives
// false.
bool TableControl::row_count_at_least(int32_t count, FlagWord<RowCountFlag> flags) {
  if (row_count() >= count) return false;
  return rows_add(count - row_count(), flags) >= 0;
}

void TableControl::rows_changed_from(int32_t row) {
  ControlRef self(this);
  // Sorted first, so that the row numbers follow the order shown (as the
  // refresh after other row changes does).
  rows_sort();
  if (!self.alive()) return;
  row_numbers_refresh(std::max(row, 0), row_count() - 1);
  options_set(ControlOption::Modified, true);
  // The window's update notice follows the refresh, so its handler finds the rows sorted, numbered
  // and laid out.
  refresh(TableRefreshFlag::None);
  if (!self.alive()) return;
  if (ControlHost* w = window()) w->host_notices().table_update(this);
}

// The steps build on each other: the layout is measured first, then the scrollbars take their
// ranges from it, and the hot cell is looked up where the rows have ended up.
void TableControl::refresh(FlagWord<TableRefreshFlag> flags) {
  ControlRef self(this);
  if (!flags.has(TableRefreshFlag::NoRelayout) && is_displayed()) {
    relayout();
    if (!self.alive()) return;
  }
  // During a drag the scrollbars are synced even when the caller asked to leave them out.
  if (!flags.has(TableRefreshFlag::NoScrollState) || drag_in_progress >= 0) scrollbars_sync();
  if (!flags.has(TableRefreshFlag::NoHotCell)) {
    // The cell under the pointer, where the rows now lie.
    MouseEvent pointer;
    int32_t row = -1;
    int32_t column = -1;
    ControlHost* w = window();
    if (w && w->host_cursor_get(&pointer) && rect_get().contains_point(pointer.point) &&
        cell_at_point(pointer.point, row, column)) {
      hot_cell_set(row, column);
    } else {
      hot_cell_clear();
    }
  }
  if (!flags.has(TableRefreshFlag::NoRedraw)) invalidate();
}

void TableEditHooks::cell_control_changed(Control* sub) {
  TableControl& t = table();
  int32_t row = -1;
  int32_t column = -1;
  if (!sub || sub == t.cell_editor.get() || sub == t.cell_chooser.get() || !t.cell_of_control(sub, row, column)) {
    return;
  }
  // Recorded before the window is told, so a handler can already read the row through
  // cell_control_changed_row. The editor and the chooser were filtered out above, as they are not
  // controls embedded in a cell.
  t.column_get(column)->changed_row = row;
  t.options_set(ControlOption::Modified, true);
  if (ControlHost* w = t.window()) w->host_notices().table_cell_control_changed(&t, sub, row, column);
}

int32_t TableControl::cell_control_changed_row(int32_t column) const {
  const TableColumn* col = column_get(column);
  return col ? col->changed_row : -1;
}

void TableControl::check_changed_notice(Control* source, bool) { cell_control_changed(source); }

// Enables or disables the other cells of each row by the check in its switch column. The option
// sets the sense: with it a checked row is enabled, without it an unchecked one.
void TableControl::checks_from_row_switch() {
  if (!column_get(row_switch_column)) return;
  const bool when_checked = table_options.has(TableOption::SwitchEnablesWhenChecked);
  ControlRef self(this);
  const bool redraw = auto_redraw;
  auto_redraw = false;
  for (int32_t r = 0; r < row_count() && self.alive(); ++r) {
    const bool checked = cell_checked(r, row_switch_column);
    const bool enables = when_checked ? checked : !checked;
    for (int32_t c = 0; c < column_count() && self.alive(); ++c) {
      // The switch cell itself is left alone, so that a disabled row can still be switched back.
      if (c != row_switch_column) cell_enable(r, c, enables);
    }
  }
  // auto_redraw belongs to the table, so it can be restored only while the table lives.
  if (!self.alive()) return;
  auto_redraw = redraw;
  invalidate();
}

bool TableControl::column_id_used(int32_t id) const { return column_by_id(id) >= 0; }

int32_t TableControl::column_by_id(int32_t id) const {
  // An id of 0 means that the column has none, so it never matches. If two columns share an id,
  // the lower index is returned.
  if (id == 0) return -1;
  for (int32_t c = 0; c < column_count(); ++c) {
    if (column_get(c)->id == id) return c;
  }
  return -1;
}
