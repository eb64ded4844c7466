// Rows that come into the table: inserted at an index (the window may
// refuse), added and edited, duplicated (one row, or every selected row by
// the table's duplicate placement), and the whole store put in a new
// order: a permutation, or a shuffle drawn so that every order is equally
// likely; the type-ahead over a column; the table emptied.
#include <algorithm>
#include <cctype>

#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"
#include "core/tw_random.h"
#include "window/tw_error_box.h"

namespace {

WindowBase* row_insert_owner_window(TableControl* table) {
  return table->window() ? table->window()->dialog_owner() : nullptr;
}

}  // namespace

int32_t TableControl::rows_insert(int32_t index, int32_t n, FlagWord<RowInsertFlag> flags, int32_t reason) {
  if (n <= 0) return -1;
  index = std::clamp(index, 0, row_count());
  ControlRef self(this);
  if (!flags.has(RowInsertFlag::Quiet)) {
    if (ControlHost* w = window(); w && w->host_notices().table_rows_insert_veto(this, index, n, reason)) return -1;
    if (!self.alive()) return -1;
    index = std::min(index, row_count());
  }
  const bool redraw = auto_redraw;
  auto_redraw = false;
  for (int32_t k = 0; k < n; ++k) row_insert_quiet(index + k);
  auto_redraw = redraw;
  if (!flags.has(RowInsertFlag::NoRenumber)) {
    rows_changed(index, index + n - 1);
    if (!self.alive()) return -1;
    if (is_displayed()) relayout();
    if (!self.alive()) return -1;
    if (flags.has(RowInsertFlag::EditNew)) {
      const int32_t column =
          cell_edit_allowed(index, focus_column_) ? focus_column_ : first_editable_column(index);
      if (column >= 0) cell_edit(index, column, CellEditFlag::None);
      if (!self.alive()) return -1;
    }
  }
  if (!flags.has(RowInsertFlag::Quiet)) {
    if (ControlHost* w = window()) w->host_notices().table_rows_inserted(this, index, n, reason);
  }
  return index;
}

int32_t TableControl::row_add_and_edit() {
  return rows_insert(row_count(), 1, RowInsertFlag::EditNew, kRowsAddedByInsert);
}

int32_t TableControl::row_duplicate(int32_t source, int32_t target, FlagWord<RowDuplicateFlag> flags) {
  ControlRef self(this);
  if (!row_record(source)) {
    if (!flags.has(RowDuplicateFlag::NoMessage)) {
      error_box_show(row_insert_owner_window(this), nullptr, "You must first select the row to be duplicated.",
                     "Duplicate Row");
    }
    return -1;
  }
  if (ControlHost* w = window(); w && w->host_notices().table_row_duplicate_veto(this, source)) return -1;
  if (!self.alive() || !row_record(source)) return -1;
  // The editor's text belongs to the source before it is copied.
  cell_edit_finish();
  if (!self.alive()) return -1;
  const int32_t at = target < 0 || target >= row_count() ? row_count() : target;
  const int32_t copy = rows_insert(at, 1, RowInsertFlag::NoRenumber, kRowsAddedByDuplicate);
  if (!self.alive() || copy < 0) return -1;
  if (copy <= source) ++source;
  TableRow& from = *rows_[source];
  TableRow& to = *rows_[copy];
  for (int32_t c = 0; c < column_count(); ++c) {
    if (column_get(c)->layout_flags.has(ColumnLayoutFlag::NotCopied)) continue;
    const TableCell& cell = from.cells[c];
    if (Control* mine = to.cells[c].control_get()) {
      if (const Control* theirs = cell.control_get()) {
        Var value;
        theirs->value_get(value);
        mine->value_set(value);
      }
      continue;
    }
    to.cells[c] = TableCell(cell);
    to.cells[c].flags.remove(CellFlag::Control);
  }
  options_set(ControlOption::Modified, true);
  if (!flags.has(RowDuplicateFlag::NoRenumber)) {
    rows_changed(std::min(source, copy), row_count() - 1);
    if (!self.alive()) return -1;
    if (is_displayed()) relayout();
    if (!self.alive()) return -1;
  }
  if (!flags.has(RowDuplicateFlag::NoEdit)) {
    const int32_t column = column_get(focus_column_) ? focus_column_ : first_editable_column(copy);
    if (column >= 0) cell_edit(copy, column, CellEditFlag::None);
    if (!self.alive()) return -1;
  }
  if (ControlHost* w = window()) w->host_notices().table_row_duplicated(this, source, copy);
  return copy;
}

int32_t TableControl::focus_row_duplicate() {
  if (!is_usable()) return -1;
  const int32_t source = focus_row_;
  switch (duplicate_placement) {
    case 0: return row_duplicate(source, 0, RowDuplicateFlag::None);
    case 2: return row_duplicate(source, source + 1, RowDuplicateFlag::None);
    default: return row_duplicate(source, -1, RowDuplicateFlag::None);
  }
}

int32_t TableControl::selected_rows_duplicate() {
  if (selection_ != TableSelection::MultipleRows || duplicate_placement < 0 || duplicate_placement > 2) {
    return focus_row_duplicate() >= 0 ? 1 : 0;
  }
  std::vector<int32_t> selected;
  for (int32_t line = 0; line < row_count(); ++line) {
    const int32_t row = order_.row_at(line);
    if (rows_[row]->marked) selected.push_back(row);
  }
  if (selected.empty()) return focus_row_duplicate() >= 0 ? 1 : 0;
  ControlRef self(this);
  const FlagWord<RowDuplicateFlag> quiet =
      RowDuplicateFlag::NoRenumber | RowDuplicateFlag::NoMessage | RowDuplicateFlag::NoEdit;
  std::vector<int32_t> copies;
  int32_t failed = 0;
  auto note = [&](int32_t copy) {
    if (copy < 0) {
      ++failed;
      return;
    }
    // A copy inserted before the earlier copies pushes them down.
    for (int32_t& earlier : copies) {
      if (earlier >= copy) ++earlier;
    }
    copies.push_back(copy);
  };
  if (duplicate_placement == 0) {
    // A growing block at the top: each copy pushes every source down one.
    for (size_t i = 0; i < selected.size() && self.alive(); ++i) {
      const int32_t slot = static_cast<int32_t>(copies.size());
      const int32_t source = selected[i] + static_cast<int32_t>(copies.size());
      note(row_duplicate(source, slot, quiet));
    }
  } else if (duplicate_placement == 1) {
    for (size_t i = 0; i < selected.size() && self.alive(); ++i) note(row_duplicate(selected[i], -1, quiet));
  } else {
    // From the bottom, each copy right after its source: the sources above
    // keep their indexes.
    std::vector<int32_t> by_index = selected;
    std::sort(by_index.begin(), by_index.end());
    for (auto it = by_index.rbegin(); it != by_index.rend() && self.alive(); ++it) {
      note(row_duplicate(*it, *it + 1, quiet));
    }
  }
  if (!self.alive()) return 0;
  rows_changed(0, row_count() - 1);
  if (!self.alive()) return 0;
  if (is_displayed()) relayout();
  if (!self.alive()) return 0;
  if (failed > 0) {
    String text;
    text.format("%d rows could not be duplicated.", failed);
    error_box_show(row_insert_owner_window(this), nullptr, text.c_str(), "Error");
  } else if (!copies.empty()) {
    int32_t first = copies.front();
    for (int32_t copy : copies) {
      if (order_.line_of(copy) < order_.line_of(first)) first = copy;
    }
    const int32_t column = column_get(focus_column_) ? focus_column_ : first_editable_column(first);
    cell_edit(first, std::max(column, 0), CellEditFlag::None);
  }
  return static_cast<int32_t>(copies.size());
}

bool TableControl::rows_reorder(const std::vector<int32_t>& order, bool order_gives_places) {
  const int32_t n = row_count();
  if (static_cast<int32_t>(order.size()) != n) return false;
  std::vector<char> seen(static_cast<size_t>(n), 0);
  for (int32_t index : order) {
    if (index < 0 || index >= n || seen[static_cast<size_t>(index)]) return false;
    seen[static_cast<size_t>(index)] = 1;
  }
  // place_of[old] = the row's new index.
  std::vector<int32_t> place_of(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    if (order_gives_places) {
      place_of[static_cast<size_t>(i)] = order[static_cast<size_t>(i)];
    } else {
      place_of[static_cast<size_t>(order[static_cast<size_t>(i)])] = i;
    }
  }
  ControlRef self(this);
  cell_edit_finish();
  if (!self.alive()) return false;
  std::vector<std::unique_ptr<TableRow>> old = std::move(rows_);
  rows_.clear();
  rows_.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) rows_[static_cast<size_t>(place_of[static_cast<size_t>(i)])] = std::move(old[i]);
  auto follow = [&](int32_t& row) {
    if (row >= 0 && row < n) row = place_of[static_cast<size_t>(row)];
  };
  follow(focus_row_);
  follow(hot_row_);
  follow(pressed_row);
  follow(hover_row);
  follow(dragged_row);
  for (auto& column : columns_) follow(column->marked_row);
  order_.reset_identity();
  cell_controls_number();
  rows_sort();
  if (!self.alive()) return true;
  options_set(ControlOption::Modified, true);
  row_numbers_refresh(0, row_count() - 1);
  embedded_place();
  invalidate();
  return true;
}

bool TableControl::rows_shuffle() {
  const int32_t n = row_count();
  if (n < 2) return false;
  std::vector<int32_t> order(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  // Each place draws among the rows not yet placed: every order is
  // equally likely.
  for (int32_t i = n - 1; i > 0; --i) std::swap(order[static_cast<size_t>(i)], order[random_index(i + 1)]);
  return rows_reorder(order, false);
}

bool TableControl::row_type_ahead(char letter, int32_t column) {
  const int32_t n = row_count();
  if (!column_get(column) || n == 0) return false;
  const char16_t wanted = static_cast<char16_t>(std::toupper(static_cast<unsigned char>(letter)));
  const int32_t start = row_record(focus_row_) ? order_.line_of(focus_row_) : -1;
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t row = order_.row_at(((start + k) % n + n) % n);
    if (row_hidden(row)) continue;
    const String text = cell_display_text_get(row, column);
    if (text.length_wide() == 0) continue;
    const char16_t first = text.w_str()[0];
    const char16_t upper = first < 0x80 ? static_cast<char16_t>(std::toupper(first)) : first;
    if (upper != wanted) continue;
    ControlRef self(this);
    if (selection_ == TableSelection::SingleRow) {
      cell_edit(row, column_get(focus_column_) ? focus_column_ : column, CellEditFlag::FocusOnly);
    } else {
      cell_edit(row, column, CellEditFlag::None);
    }
    if (self.alive()) row_reveal(row, TableRevealFlag::None);
    return true;
  }
  return false;
}

void TableControl::do_clear() {
  ControlRef self(this);
  cell_edit_finish();
  if (!self.alive()) return;
  rows_delete_all(RowRemoveFlag::NoWindowNotices | RowRemoveFlag::NoOwnerNotices | RowRemoveFlag::NoRefresh);
  if (!self.alive()) return;
  first_line_ = 0;
  horizontal_scroll = 0;
  vertical_bar.state_set(0, 10000, 1, 0);
  if (!self.alive()) return;
  if (is_displayed()) relayout();
  if (self.alive()) invalidate();
}

void TableControl::reset() {
  ControlRef self(this);
  clear();
  if (!self.alive()) return;
  focus_cell_set(-1, -1);
  columns_.clear();
  // The kept column indexes named columns that went.
  row_switch_column = row_number_column = row_lock_column = -1;
  for (int32_t& c : sort_columns) c = -1;
  headers_renumber();
  invalidate();
}
