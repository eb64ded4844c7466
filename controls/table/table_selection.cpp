// The selection: rows picked by the focus (single-row tables), by their
// selected flag (multiple-row tables) or cells by their marks; the
// queries on it, selecting all or a range, the walk that applies an action
// to the selected rows, and the top row of the view.
#include <algorithm>

#include "controls/table/tw_table.h"

bool TableControl::row_selected(int32_t row) const {
  TableRow* r = row_get(row);
  return r && r->marked;
}

bool TableControl::row_select(int32_t row, bool on, FlagWord<TableSelectFlag> flags) {
  TableRow* r = row_get(row);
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

bool TableControl::row_is_picked(int32_t row, int32_t column) const {
  switch (selection_) {
    case TableSelection::SingleRow: return row_get(row) && row == focus_row_;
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

TableRow* TableControl::single_focus_row_object() const { return row_get(single_focus_row()); }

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

int32_t TableControl::rows_apply(const std::function<bool(int32_t row, TableRow* state)>& action,
                                 FlagWord<RowsApplyFlag> flags) {
  const bool index_only = flags.has(RowsApplyFlag::IndexOnly);
  ControlRef self(this);
  int32_t count = 0;
  auto run = [&](int32_t row) {
    if (!self.alive()) return;
    TableRow* state = row_get(row);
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
      const TableRow* state = row_get(row);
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
