// The selection: rows picked by the focus (single-row tables), by their
// selected flag (multiple-row tables) or cells by their marks; the
// queries on it, selecting all or a range, a Shift+click's range (to the
// nearest picked row, with the window's veto and the owners' take-over),
// the walk that applies an action to the selected rows, and the top row of
// the view.
#include <algorithm>

#include "controls/control/tw_control_notices.h"
#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"

TableControl& TableSelectionServices::table() { return static_cast<TableControl&>(*this); }

const TableControl& TableSelectionServices::table() const { return static_cast<const TableControl&>(*this); }

bool TableSelectionServices::row_selected(int32_t row) const {
  TableRow* r = table().row_record(row);
  return r && r->marked;
}

// Returns whether the row ends in the state asked for. In a single-row table selecting means
// focusing; in a table whose cells are marked instead, the call is refused.
bool TableSelectionServices::row_select(int32_t row, bool on, FlagWord<TableSelectFlag> flags) {
  TableRow* r = table().row_record(row);
  if (!r) return false;
  ControlRef self(&table());
  if (table().selection_ == TableSelection::SingleRow) {
    // The focused row cannot be deselected this way, so that gives false; deselecting any other
    // row gives true, since it is not selected anyway.
    if (!on || row == table().focus_row_) return on == (row == table().focus_row_);
    table().focus_cell_set(row, table().focus_column_);
  } else if (table().selection_ == TableSelection::MultipleRows) {
    // No change, so no notice, no hook and no redraw.
    if (r->marked == on) return true;
    r->marked = on;
  } else {
    return false;
  }
  // The notice comes before the changed hook, and the table is checked after each because either
  // may destroy it. The result is still true, as the selection had already changed.
  if (!flags.has(TableSelectFlag::NoNotice)) {
    table().selection_notice(row, -1, on ? 1 : 0);
    if (!self.alive()) return true;
  }
  if (!flags.has(TableSelectFlag::NoChangedHook)) {
    table().selection_changed();
    if (!self.alive()) return true;
  }
  if (!flags.has(TableSelectFlag::NoRedraw)) table().row_redraw(row);
  return true;
}

bool TableSelectionServices::row_select_toggle(int32_t row) {
  return row_select(row, !row_selected(row), TableSelectFlag::None);
}

bool TableSelectionServices::row_pick_toggle(int32_t row, int32_t column) {
  switch (table().selection_) {
    // There is no switching off here: picking the focused row again just edits its cell.
    case TableSelection::SingleRow: return table().cell_edit(row, column, CellEditFlag::ClampColumn);
    case TableSelection::MultipleRows: {
      ControlRef self(&table());
      // The editor is closed before the flag changes, and closing it may destroy the table.
      table().cell_edit_close(false);
      return self.alive() && row_select_toggle(row);
    }
    default: {
      const TableColumn* col = table().column_get(column);
      if (!col || !col->flags.has(ColumnFlag::Markable | ColumnFlag::MultiMark)) return false;
      return table().cell_mark_toggle(row, column);
    }
  }
}

bool TableSelectionServices::row_is_picked(int32_t row, int32_t column) const {
  switch (table().selection_) {
    case TableSelection::SingleRow: return table().row_record(row) && row == table().focus_row_;
    case TableSelection::MultipleRows: return row_selected(row);
    default: return table().cell_marked(row, column);
  }
}

bool TableSelectionServices::row_pick(int32_t row, int32_t column, bool on) {
  switch (table().selection_) {
    // A single-row table cannot drop its pick, so on == false returns false without touching
    // anything.
    case TableSelection::SingleRow: return on && table().cell_edit(row, column, CellEditFlag::ClampColumn);
    case TableSelection::MultipleRows: return row_select(row, on, TableSelectFlag::None);
    default: return table().cell_mark_set(row, column, on, CellMarkFlag::None);
  }
}

// Counts hidden rows too. The row is given out only when exactly one is selected, else it is -1;
// tables without multiple selection report the focused row as their selection.
int32_t TableSelectionServices::selected_count(int32_t* row) const {
  if (table().selection_ != TableSelection::MultipleRows) {
    const bool focused = table().focus_row_valid();
    if (row) *row = focused ? table().focus_row_ : -1;
    return focused ? 1 : 0;
  }
  int32_t count = 0;
  int32_t found = -1;
  for (int32_t r = 0; r < table().row_count(); ++r) {
    if (!table().rows_[r]->marked) continue;
    ++count;
    found = r;
  }
  if (row) *row = count == 1 ? found : -1;
  return count;
}

bool TableSelectionServices::all_or_none_selected(bool all) const {
  // An empty table counts as none selected, never as all.
  if (table().row_count() == 0) return !all;
  const int32_t count = selected_count(nullptr);
  // Compared with all rows, hidden ones included, so one unmarked hidden row is enough to make
  // "all" false.
  return all ? count == table().row_count() : count == 0;
}

bool TableSelectionServices::several_selected() const {
  return table().selection_ == TableSelection::MultipleRows && selected_count(nullptr) > 1;
}

bool TableSelectionServices::any_selected() const {
  if (table().selection_ == TableSelection::MultipleRows) return selected_count(nullptr) > 0;
  return table().focus_row_valid();
}

bool TableSelectionServices::has_target() const {
  // Wider than any_selected(): in a multiple-row table a focused row is enough even when no row is
  // marked.
  return table().focus_row_valid() ||
         (table().selection_ == TableSelection::MultipleRows && selected_count(nullptr) > 0);
}

int32_t TableSelectionServices::single_focus_row() const {
  return table().selection_ == TableSelection::SingleRow && table().focus_row_valid() ? table().focus_row_ : -1;
}

TableRow* TableSelectionServices::single_focus_row_object() const { return table().row_record(single_focus_row()); }

bool TableSelectionServices::single_row_edit(int32_t row) {
  return table().selection_ == TableSelection::SingleRow && table().row_cell_edit(row);
}

bool TableSelectionServices::single_row_edit_at(int32_t line) { return single_row_edit(table().order_.row_at(line)); }

// Marks or unmarks the rows that are not hidden; hidden rows keep their flag. Returns false only
// when the table does not allow multiple rows.
bool TableSelectionServices::select_all(bool on, FlagWord<TableSelectFlag> flags) {
  if (table().selection_ != TableSelection::MultipleRows) return false;
  // Turns a repeated call into a toggle: if the shown rows already have the wanted state, the
  // opposite is applied. With three shown rows all marked and on true, all three are unmarked.
  if (flags.has(TableSelectFlag::InvertWhenSame)) {
    bool all_same = true;
    for (const auto& r : table().rows_) {
      if (!r->hidden && r->marked != on) all_same = false;
    }
    if (all_same) on = !on;
  }
  bool changed = false;
  for (auto& r : table().rows_) {
    if (r->hidden || r->marked == on) continue;
    r->marked = on;
    changed = true;
  }
  if (!changed) return true;
  ControlRef self(&table());
  if (!flags.has(TableSelectFlag::NoNotice)) {
    // Row -1 stands for the whole table, so a large selection sends one notice in place of one per
    // row.
    table().selection_notice(-1, -1, on ? 1 : 0);
    if (!self.alive()) return true;
  }
  if (!flags.has(TableSelectFlag::NoChangedHook)) {
    table().selection_changed();
    if (!self.alive()) return true;
  }
  if (!flags.has(TableSelectFlag::NoRedraw)) table().invalidate();
  return true;
}

// The bounds are row indexes, not display lines, in either order. In a table of 10 rows, 12 and -3
// become 0 to 9. Each row that changes sends its own notices.
void TableSelectionServices::row_range_select(int32_t first, int32_t last, bool on) {
  if (table().row_count() == 0) return;
  first = std::clamp(first, 0, table().row_count() - 1);
  last = std::clamp(last, 0, table().row_count() - 1);
  if (first > last) std::swap(first, last);
  ControlRef self(&table());
  for (int32_t r = first; r <= last && self.alive(); ++r) row_select(r, on, TableSelectFlag::None);
}

// Searches in store order, hidden rows included, and stops at the first match. Its index is
// returned even if the pick itself was refused; -1 means no match or no such column.
int32_t TableSelectionServices::row_select_by_cell_text(int32_t column, const String& wide_text, int32_t count,
                                                        bool on) {
  if (!table().column_get(column)) return -1;
  for (int32_t r = 0; r < table().row_count(); ++r) {
    if (table().cell_display_text_get(r, column).compare_wide_case(wide_text.w_str(), true, count) == 0) {
      row_pick(r, column, on);
      return r;
    }
  }
  return -1;
}

// Works on display lines, so in a sorted table the range is what the user sees between the two
// ends. It only adds: rows already picked outside the range stay picked.
bool TableSelectionServices::shift_click_select(int32_t position, int32_t column, bool focus_cell) {
  if (column == kUnsetInt) column = table().focus_column_;
  const TableColumn* col = table().column_get(column);
  const int32_t row = table().order_.row_at(position);
  if (!col || row < 0 ||
      !(col->flags.has(ColumnFlag::MultiMark) || table().selection_ == TableSelection::MultipleRows)) {
    return false;
  }
  // The other end: the nearest picked row above, else below, else the
  // focused row (or the clicked row alone).
  int32_t other = -1;
  for (int32_t p = position - 1; p >= 0 && other < 0; --p) {
    if (row_is_picked(table().order_.row_at(p), column)) other = p;
  }
  for (int32_t p = position + 1; p < table().row_count() && other < 0; ++p) {
    if (row_is_picked(table().order_.row_at(p), column)) other = p;
  }
  if (other < 0) other = table().focus_row_valid() ? table().order_.line_of(table().focus_row_) : position;
  const int32_t first = std::min(other, position), last = std::max(other, position);
  ControlRef self(&table());
  // The window is asked before any row changes, so a refusal leaves the selection as it was.
  if (ControlHost* w = table().window(); w && w->host_notices().table_range_select_veto(&table(), first, last))
    return false;
  if (!self.alive()) return false;
  // An owner that takes the range does the selecting itself, and the walk below is skipped.
  if (notice_offer(
          &table(), [&](Control* o) { return o->owner_notices().take_table_range(&table(), first, last); },
          [](ControlHost*) { return false; })) {
    return self.alive();
  }
  if (!self.alive()) return false;
  for (int32_t p = first; p <= last && self.alive(); ++p) {
    const int32_t r = table().order_.row_at(p);
    // Rows already picked are left out so that they send no further notice, and hidden rows inside
    // the range stay unpicked.
    if (!table().row_hidden(r) && !row_is_picked(r, column)) row_pick(r, column, true);
  }
  if (!self.alive()) return true;
  // The column is fetched again, because the notices sent during the walk may have changed the
  // columns.
  if (TableColumn* picked = table().column_get(column)) picked->marked_row = -1;
  if (focus_cell) {
    table().cell_edit(row, column, CellEditFlag::FocusOnly);
    if (!self.alive()) return true;
  }
  table().selection_changed();
  if (!self.alive()) return true;
  table().invalidate();
  notice_owners_first(
      &table(), [&](Control* o) { o->owner_notices().notice_table_range(&table(), first, last); },
      [&](ControlHost* w) { w->host_notices().table_range_selected(&table(), first, last); });
  return true;
}

// Runs the action on the selected rows and returns how often it gave true. The flags add
// fallbacks, tried in turn while that count is still zero: the focused row, all rows, the only
// row. An action that returns false for every selected row therefore also leads on to the
// fallbacks.
int32_t TableSelectionServices::rows_apply(const std::function<bool(int32_t row, TableRow* state)>& action,
                                           FlagWord<RowsApplyFlag> flags) {
  const bool index_only = flags.has(RowsApplyFlag::IndexOnly);
  ControlRef self(&table());
  int32_t count = 0;
  auto run = [&](int32_t row) {
    // Checked on every call, because the action may destroy the table or remove the row.
    if (!self.alive()) return;
    TableRow* state = table().row_record(row);
    if (!state) return;
    if (action(row, index_only ? nullptr : state)) ++count;
  };
  // The selected rows, taken before the action may change them.
  std::vector<int32_t> picked;
  if (table().selection_ == TableSelection::MultipleRows) {
    for (int32_t i = 0; i < table().row_count(); ++i) {
      // StoreOrder walks by row index; without it the rows come in the order shown on screen.
      const int32_t row = flags.has(RowsApplyFlag::StoreOrder) ? i : table().order_.row_at(i);
      if (table().rows_[row]->marked) picked.push_back(row);
    }
  }
  for (int32_t row : picked) run(row);
  if (count == 0 && flags.has(RowsApplyFlag::FocusRow) && table().focus_row_valid()) run(table().focus_row_);
  if (count == 0 && flags.has(RowsApplyFlag::AllRows) && self.alive()) {
    for (int32_t i = 0; i < table().row_count() && self.alive(); ++i) {
      const int32_t row = flags.has(RowsApplyFlag::StoreOrder) ? i : table().order_.row_at(i);
      const TableRow* state = table().row_record(row);
      // Hidden rows are passed over here unless IndexOnly is set, whereas the selected rows above
      // are taken whether hidden or not.
      if (state && (!state->hidden || index_only)) run(row);
    }
  }
  if (count == 0 && flags.has(RowsApplyFlag::OnlyRow) && self.alive() && table().row_count() == 1) run(0);
  return count;
}

void TableSelectionServices::single_mode_set() {
  table().selection_ = TableSelection::SingleRow;
  table().focus_column_highlight_set(false);
  table().table_options.add(TableOption::SingleRowMode);
}

bool TableSelectionServices::top_row_set(int32_t row, FlagWord<TopRowFlag> flags) {
  // The clamp stops at the last full page: with 100 rows and 20 visible lines the top is at most
  // 80, and with fewer rows than lines it is 0.
  if (!flags.has(TopRowFlag::Unclamped))
    row = std::clamp(row, 0, std::max(0, table().row_count() - table().lines_visible));
  // Row 0 is accepted even in an empty table. False also means that the row was already on top, in
  // which case nothing is redrawn.
  if (row < 0 || (row >= table().row_count() && row != 0) || row == table().first_line_) return false;
  table().first_line_ = row;
  table().invalidate();
  return true;
}

void TableSelectionServices::top_row_reapply() {
  const int32_t row = table().first_line_;
  // With -1 stored, the same row no longer counts as unchanged, so top_row_set() clamps it to the
  // present row count and redraws.
  table().first_line_ = -1;
  // A refused row must not leave the -1 behind, so the clamped value is stored directly.
  if (!top_row_set(row, TopRowFlag::None))
    table().first_line_ = std::clamp(row, 0, std::max(0, table().row_count() - table().lines_visible));
}
