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

bool TableControl::row_selected(int32_t row) const {
  TableRow* r = row_record(row);
  return r && r->marked;
}

bool TableControl::row_select(int32_t row, bool on, FlagWord<TableSelectFlag> flags) {
  TableRow* r = row_record(row);
  if (!r) return false;
  ControlRef self(this);
  if (selection_ == TableSelection::SingleRow) {
    if (!on || row == focus_row_) return on == (row == focus_row_);
    focus_cell_set(row, focus_column_);
  } else if (selection_ == TableSelection::MultipleRows) {
    if (r->marked == on) return true;
    r->marked = on;
  } else {
    return false;
  }
  if (!flags.has(TableSelectFlag::NoNotice)) {
    selection_notice(row, -1, on ? 1 : 0);
    if (!self.alive()) return true;
  }
  if (!flags.has(TableSelectFlag::NoChangedHook)) {
    selection_changed();
    if (!self.alive()) return true;
  }
  if (!flags.has(TableSelectFlag::NoRedraw)) row_redraw(row);
  return true;
}

bool TableControl::row_select_toggle(int32_t row) {
  return row_select(row, !row_selected(row), TableSelectFlag::None);
}

bool TableControl::row_pick_toggle(int32_t row, int32_t column) {
  switch (selection_) {
    case TableSelection::SingleRow: return cell_edit(row, column, CellEditFlag::ClampColumn);
    case TableSelection::MultipleRows: {
      ControlRef self(this);
      cell_edit_close(false);
      return self.alive() && row_select_toggle(row);
    }
    default: {
      const TableColumn* col = column_get(column);
      if (!col || !col->flags.has(ColumnFlag::Markable | ColumnFlag::MultiMark)) return false;
      return cell_mark_toggle(row, column);
    }
  }
}

bool TableControl::row_is_picked(int32_t row, int32_t column) const {
  switch (selection_) {
    case TableSelection::SingleRow: return row_record(row) && row == focus_row_;
    case TableSelection::MultipleRows: return row_selected(row);
    default: return cell_marked(row, column);
  }
}

bool TableControl::row_pick(int32_t row, int32_t column, bool on) {
  switch (selection_) {
    case TableSelection::SingleRow: return on && cell_edit(row, column, CellEditFlag::ClampColumn);
    case TableSelection::MultipleRows: return row_select(row, on, TableSelectFlag::None);
    default: return cell_mark_set(row, column, on, CellMarkFlag::None);
  }
}

int32_t TableControl::selected_count(int32_t* row) const {
  if (selection_ != TableSelection::MultipleRows) {
    const bool focused = focus_row_valid();
    if (row) *row = focused ? focus_row_ : -1;
    return focused ? 1 : 0;
  }
  int32_t count = 0;
  int32_t found = -1;
  for (int32_t r = 0; r < row_count(); ++r) {
    if (!rows_[r]->marked) continue;
    ++count;
    found = r;
  }
  if (row) *row = count == 1 ? found : -1;
  return count;
}

bool TableControl::all_or_none_selected(bool all) const {
  if (row_count() == 0) return !all;
  const int32_t count = selected_count(nullptr);
  return all ? count == row_count() : count == 0;
}

bool TableControl::several_selected() const {
  return selection_ == TableSelection::MultipleRows && selected_count(nullptr) > 1;
}

bool TableControl::any_selected() const {
  if (selection_ == TableSelection::MultipleRows) return selected_count(nullptr) > 0;
  return focus_row_valid();
}

bool TableControl::has_target() const {
  return focus_row_valid() || (selection_ == TableSelection::MultipleRows && selected_count(nullptr) > 0);
}

int32_t TableControl::single_focus_row() const {
  return selection_ == TableSelection::SingleRow && focus_row_valid() ? focus_row_ : -1;
}

TableRow* TableControl::single_focus_row_object() const { return row_record(single_focus_row()); }

bool TableControl::single_row_edit(int32_t row) {
  return selection_ == TableSelection::SingleRow && row_cell_edit(row);
}

bool TableControl::single_row_edit_at(int32_t line) { return single_row_edit(order_.row_at(line)); }

bool TableControl::select_all(bool on, FlagWord<TableSelectFlag> flags) {
  if (selection_ != TableSelection::MultipleRows) return false;
  if (flags.has(TableSelectFlag::InvertWhenSame)) {
    bool all_same = true;
    for (const auto& r : rows_) {
      if (!r->hidden && r->marked != on) all_same = false;
    }
    if (all_same) on = !on;
  }
  bool changed = false;
  for (auto& r : rows_) {
    if (r->hidden || r->marked == on) continue;
    r->marked = on;
    changed = true;
  }
  if (!changed) return true;
  ControlRef self(this);
  if (!flags.has(TableSelectFlag::NoNotice)) {
    selection_notice(-1, -1, on ? 1 : 0);
    if (!self.alive()) return true;
  }
  if (!flags.has(TableSelectFlag::NoChangedHook)) {
    selection_changed();
    if (!self.alive()) return true;
  }
  if (!flags.has(TableSelectFlag::NoRedraw)) invalidate();
  return true;
}

void TableControl::row_range_select(int32_t first, int32_t last, bool on) {
  if (row_count() == 0) return;
  first = std::clamp(first, 0, row_count() - 1);
  last = std::clamp(last, 0, row_count() - 1);
  if (first > last) std::swap(first, last);
  ControlRef self(this);
  for (int32_t r = first; r <= last && self.alive(); ++r) row_select(r, on, TableSelectFlag::None);
}

int32_t TableControl::row_select_by_cell_text(int32_t column, const String& wide_text, int32_t count, bool on) {
  if (!column_get(column)) return -1;
  for (int32_t r = 0; r < row_count(); ++r) {
    if (cell_display_text_get(r, column).compare_wide_case(wide_text.w_str(), true, count) == 0) {
      row_pick(r, column, on);
      return r;
    }
  }
  return -1;
}

bool TableControl::shift_click_select(int32_t position, int32_t column, bool focus_cell) {
  if (column == kUnsetInt) column = focus_column_;
  const TableColumn* col = column_get(column);
  const int32_t row = order_.row_at(position);
  if (!col || row < 0 || !(col->flags.has(ColumnFlag::MultiMark) || selection_ == TableSelection::MultipleRows)) {
    return false;
  }
  // The other end: the nearest picked row above, else below, else the
  // focused row (or the clicked row alone).
  int32_t other = -1;
  for (int32_t p = position - 1; p >= 0 && other < 0; --p) {
    if (row_is_picked(order_.row_at(p), column)) other = p;
  }
  for (int32_t p = position + 1; p < row_count() && other < 0; ++p) {
    if (row_is_picked(order_.row_at(p), column)) other = p;
  }
  if (other < 0) other = focus_row_valid() ? order_.line_of(focus_row_) : position;
  const int32_t first = std::min(other, position), last = std::max(other, position);
  ControlRef self(this);
  if (ControlHost* w = window(); w && w->host_notices().table_range_select_veto(this, first, last)) return false;
  if (!self.alive()) return false;
  if (notice_offer(
          this, [&](Control* o) { return o->owner_notices().take_table_range(this, first, last); },
          [](ControlHost*) { return false; })) {
    return self.alive();
  }
  if (!self.alive()) return false;
  for (int32_t p = first; p <= last && self.alive(); ++p) {
    const int32_t r = order_.row_at(p);
    if (!row_hidden(r) && !row_is_picked(r, column)) row_pick(r, column, true);
  }
  if (!self.alive()) return true;
  if (TableColumn* picked = column_get(column)) picked->marked_row = -1;
  if (focus_cell) {
    cell_edit(row, column, CellEditFlag::FocusOnly);
    if (!self.alive()) return true;
  }
  selection_changed();
  if (!self.alive()) return true;
  invalidate();
  notice_owners_first(
      this, [&](Control* o) { o->owner_notices().notice_table_range(this, first, last); },
      [&](ControlHost* w) { w->host_notices().table_range_selected(this, first, last); });
  return true;
}

int32_t TableControl::rows_apply(const std::function<bool(int32_t row, TableRow* state)>& action,
                                 FlagWord<RowsApplyFlag> flags) {
  const bool index_only = flags.has(RowsApplyFlag::IndexOnly);
  ControlRef self(this);
  int32_t count = 0;
  auto run = [&](int32_t row) {
    if (!self.alive()) return;
    TableRow* state = row_record(row);
    if (!state) return;
    if (action(row, index_only ? nullptr : state)) ++count;
  };
  // The selected rows, taken before the action may change them.
  std::vector<int32_t> picked;
  if (selection_ == TableSelection::MultipleRows) {
    for (int32_t i = 0; i < row_count(); ++i) {
      const int32_t row = flags.has(RowsApplyFlag::StoreOrder) ? i : order_.row_at(i);
      if (rows_[row]->marked) picked.push_back(row);
    }
  }
  for (int32_t row : picked) run(row);
  if (count == 0 && flags.has(RowsApplyFlag::FocusRow) && focus_row_valid()) run(focus_row_);
  if (count == 0 && flags.has(RowsApplyFlag::AllRows) && self.alive()) {
    for (int32_t i = 0; i < row_count() && self.alive(); ++i) {
      const int32_t row = flags.has(RowsApplyFlag::StoreOrder) ? i : order_.row_at(i);
      const TableRow* state = row_record(row);
      if (state && (!state->hidden || index_only)) run(row);
    }
  }
  if (count == 0 && flags.has(RowsApplyFlag::OnlyRow) && self.alive() && row_count() == 1) run(0);
  return count;
}

void TableControl::single_mode_set() {
  selection_ = TableSelection::SingleRow;
  focus_column_highlight_set(false);
  table_options.add(TableOption::SingleRowMode);
}

bool TableControl::top_row_set(int32_t row, FlagWord<TopRowFlag> flags) {
  if (!flags.has(TopRowFlag::Unclamped)) row = std::clamp(row, 0, std::max(0, row_count() - lines_visible));
  if (row < 0 || (row >= row_count() && row != 0) || row == first_line_) return false;
  first_line_ = row;
  invalidate();
  return true;
}

void TableControl::top_row_reapply() {
  const int32_t row = first_line_;
  first_line_ = -1;
  if (!top_row_set(row, TopRowFlag::None)) first_line_ = std::clamp(row, 0, std::max(0, row_count() - lines_visible));
}
