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

// Null when the table has no window, and the message boxes below then get a null owner.
WindowBase* row_insert_owner_window(TableControl* table) {
  return table->window() ? table->window()->dialog_owner() : nullptr;
}

}  // namespace

TableControl& TableRowInsert::table() { return static_cast<TableControl&>(*this); }

const TableControl& TableRowInsert::table() const { return static_cast<const TableControl&>(*this); }

// Returns the index of the first new row, or -1 when nothing was asked for, the window refused, or
// the table died in a callback, even if the rows were already in. The index is clamped, so
// row_count() or anything above it appends. NoRenumber skips the relayout and EditNew as well as
// the numbering, so a caller that passes it must do that work itself.
int32_t TableRowInsert::rows_insert(int32_t index, int32_t n, FlagWord<RowInsertFlag> flags, int32_t reason) {
  if (n <= 0) return -1;
  index = std::clamp(index, 0, table().row_count());
  ControlRef self(&table());
  if (!flags.has(RowInsertFlag::Quiet)) {
    if (ControlHost* w = table().window(); w && w->host_notices().table_rows_insert_veto(&table(), index, n, reason))
      return -1;
    // The veto handler is outside code: it may destroy the table or remove rows, so both the table
    // and the upper bound are checked again before the insertion.
    if (!self.alive()) return -1;
    index = std::min(index, table().row_count());
  }
  // The old setting is saved and put back, because a caller may already have turned redrawing off.
  const bool redraw = table().auto_redraw;
  table().auto_redraw = false;
  // Ascending indexes keep the block together: with index 3 and n 2 the new rows land at 3 and 4,
  // and the old row 3 ends at 5.
  for (int32_t k = 0; k < n; ++k) table().row_insert_quiet(index + k);
  table().auto_redraw = redraw;
  if (!flags.has(RowInsertFlag::NoRenumber)) {
    table().rows_changed(index, index + n - 1);
    if (!self.alive()) return -1;
    if (table().is_displayed()) table().relayout();
    if (!self.alive()) return -1;
    if (flags.has(RowInsertFlag::EditNew)) {
      // The focused column is preferred if it can be edited in the new row, else the first
      // editable one. A negative column leaves the row inserted without an editor.
      const int32_t column = table().cell_edit_allowed(index, table().focus_column_)
                                 ? table().focus_column_
                                 : table().first_editable_column(index);
      if (column >= 0) table().cell_edit(index, column, CellEditFlag::None);
      if (!self.alive()) return -1;
    }
  }
  if (!flags.has(RowInsertFlag::Quiet)) {
    if (ControlHost* w = table().window()) w->host_notices().table_rows_inserted(&table(), index, n, reason);
  }
  return index;
}

int32_t TableRowInsert::row_add_and_edit() {
  return rows_insert(table().row_count(), 1, RowInsertFlag::EditNew, kRowsAddedByInsert);
}

// Copies one row by inserting a default row and then filling its cells from the source. Returns
// the copy's index or -1. A target that is negative or not below row_count() means the end.
int32_t TableRowInsert::row_duplicate(int32_t source, int32_t target, FlagWord<RowDuplicateFlag> flags) {
  ControlRef self(&table());
  if (!table().row_record(source)) {
    if (!flags.has(RowDuplicateFlag::NoMessage)) {
      error_box_show(row_insert_owner_window(&table()), nullptr, "You must first select the row to be duplicated.",
                     "Duplicate Row");
    }
    return -1;
  }
  if (ControlHost* w = table().window(); w && w->host_notices().table_row_duplicate_veto(&table(), source)) return -1;
  // The veto handler may have removed the source, so it is looked up again.
  if (!self.alive() || !table().row_record(source)) return -1;
  // The editor's text belongs to the source before it is copied.
  table().cell_edit_finish();
  if (!self.alive()) return -1;
  const int32_t at = target < 0 || target >= table().row_count() ? table().row_count() : target;
  // Quiet is not passed, so the window can still refuse the insertion itself. The numbering waits
  // until the cells are filled.
  const int32_t copy = rows_insert(at, 1, RowInsertFlag::NoRenumber, kRowsAddedByDuplicate);
  if (!self.alive() || copy < 0) return -1;
  // A copy placed at or before the source pushes it down by one: with source 4 and copy 2 the
  // source is now row 5, while a copy at 5 leaves it at 4.
  if (copy <= source) ++source;
  TableRow& from = *table().rows_[source];
  TableRow& to = *table().rows_[copy];
  for (int32_t c = 0; c < table().column_count(); ++c) {
    // Such a column keeps the default that the insertion gave the new row.
    if (table().column_get(c)->layout_flags.has(ColumnLayoutFlag::NotCopied)) continue;
    const TableCell& cell = from.cells[c];
    // A cell that already has its own control keeps it and only receives the value, so the two
    // rows do not come to share one control.
    if (Control* mine = to.cells[c].control_get()) {
      if (const Control* theirs = cell.control_get()) {
        Var value;
        theirs->value_get(value);
        mine->value_set(value);
      }
      continue;
    }
    to.cells[c] = TableCell(cell);
    // The new cell had no control of its own, so a Control flag that came along with the source
    // cell must not stay on it.
    to.cells[c].flags.remove(CellFlag::Control);
  }
  table().options_set(ControlOption::Modified, true);
  if (!flags.has(RowDuplicateFlag::NoRenumber)) {
    // Numbering starts at the upper of the two rows, since everything from there down may have
    // shifted.
    table().rows_changed(std::min(source, copy), table().row_count() - 1);
    if (!self.alive()) return -1;
    if (table().is_displayed()) table().relayout();
    if (!self.alive()) return -1;
  }
  if (!flags.has(RowDuplicateFlag::NoEdit)) {
    const int32_t column =
        table().column_get(table().focus_column_) ? table().focus_column_ : table().first_editable_column(copy);
    if (column >= 0) table().cell_edit(copy, column, CellEditFlag::None);
    if (!self.alive()) return -1;
  }
  if (ControlHost* w = table().window()) w->host_notices().table_row_duplicated(&table(), source, copy);
  return copy;
}

// Placement 0 puts the copy at the top, 2 right after the source, and any other value at the end.
int32_t TableRowInsert::focus_row_duplicate() {
  if (!table().is_usable()) return -1;
  const int32_t source = table().focus_row_;
  switch (table().duplicate_placement) {
    case 0: return row_duplicate(source, 0, RowDuplicateFlag::None);
    case 2: return row_duplicate(source, source + 1, RowDuplicateFlag::None);
    default: return row_duplicate(source, -1, RowDuplicateFlag::None);
  }
}

// Returns how many copies were made. Without multiple selection, with an unknown placement or with
// no row marked, it falls back to the focused row.
int32_t TableRowInsert::selected_rows_duplicate() {
  if (table().selection_ != TableSelection::MultipleRows || table().duplicate_placement < 0 ||
      table().duplicate_placement > 2) {
    return focus_row_duplicate() >= 0 ? 1 : 0;
  }
  std::vector<int32_t> selected;
  for (int32_t line = 0; line < table().row_count(); ++line) {
    // Collected in display order, so that copies at the top or the end follow the order the user
    // sees, not the store order.
    const int32_t row = table().order_.row_at(line);
    if (table().rows_[row]->marked) selected.push_back(row);
  }
  if (selected.empty()) return focus_row_duplicate() >= 0 ? 1 : 0;
  ControlRef self(&table());
  // Renumbering, messages and editing are held back for each row and done once after the loop.
  const FlagWord<RowDuplicateFlag> quiet =
      RowDuplicateFlag::NoRenumber | RowDuplicateFlag::NoMessage | RowDuplicateFlag::NoEdit;
  std::vector<int32_t> copies;
  int32_t failed = 0;
  // Keeps the indexes in copies valid as more rows go in: with 7 recorded, a new copy at 4 turns
  // the list into 8 and 4.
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
  if (table().duplicate_placement == 0) {
    // A growing block at the top: each copy pushes every source down one.
    for (size_t i = 0; i < selected.size() && self.alive(); ++i) {
      // Counts only the copies that succeeded, since a refused one shifts nothing. With rows 2 and
      // 5 selected, 2 is copied to 0, then the second source is found at 6 and copied to 1.
      const int32_t slot = static_cast<int32_t>(copies.size());
      const int32_t source = selected[i] + static_cast<int32_t>(copies.size());
      note(row_duplicate(source, slot, quiet));
    }
  } else if (table().duplicate_placement == 1) {
    for (size_t i = 0; i < selected.size() && self.alive(); ++i) note(row_duplicate(selected[i], -1, quiet));
  } else {
    // From the bottom, each copy right after its source: the sources above
    // keep their indexes.
    std::vector<int32_t> by_index = selected;
    std::sort(by_index.begin(), by_index.end());
    // With rows 2 and 5 selected, 5 is copied to 6 first, then 2 to 3, and note() moves the
    // recorded 6 to 7.
    for (auto it = by_index.rbegin(); it != by_index.rend() && self.alive(); ++it) {
      note(row_duplicate(*it, *it + 1, quiet));
    }
  }
  if (!self.alive()) return 0;
  table().rows_changed(0, table().row_count() - 1);
  if (!self.alive()) return 0;
  if (table().is_displayed()) table().relayout();
  if (!self.alive()) return 0;
  // Any failure shows the box in place of opening an editor, although the copies that succeeded
  // stay.
  if (failed > 0) {
    String text;
    text.format("%d rows could not be duplicated.", failed);
    error_box_show(row_insert_owner_window(&table()), nullptr, text.c_str(), "Error");
  } else if (!copies.empty()) {
    // The editor opens on the copy shown uppermost, which need not be the one with the lowest
    // index.
    int32_t first = copies.front();
    for (int32_t copy : copies) {
      if (table().order_.line_of(copy) < table().order_.line_of(first)) first = copy;
    }
    const int32_t column =
        table().column_get(table().focus_column_) ? table().focus_column_ : table().first_editable_column(first);
    table().cell_edit(first, std::max(column, 0), CellEditFlag::None);
  }
  return static_cast<int32_t>(copies.size());
}

// Puts the rows in the given order, which must name each index exactly once; otherwise it returns
// false with nothing changed. For order {2, 0, 1}, order_gives_places true sends old row 0 to
// place 2, while false makes old row 2 the new row 0.
bool TableRowInsert::rows_reorder(const std::vector<int32_t>& order, bool order_gives_places) {
  const int32_t n = table().row_count();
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
  ControlRef self(&table());
  // The open editor is finished while its row still has its old index.
  table().cell_edit_finish();
  if (!self.alive()) return false;
  std::vector<std::unique_ptr<TableRow>> old = std::move(table().rows_);
  table().rows_.clear();
  table().rows_.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i)
    table().rows_[static_cast<size_t>(place_of[static_cast<size_t>(i)])] = std::move(old[i]);
  // Kept row indexes move with their rows; unset or out-of-range ones stay as they are.
  auto follow = [&](int32_t& row) {
    if (row >= 0 && row < n) row = place_of[static_cast<size_t>(row)];
  };
  follow(table().focus_row_);
  follow(table().hot_row_);
  follow(table().pressed_row);
  follow(table().hover_row);
  follow(table().dragged_row);
  for (auto& column : table().columns_) follow(column->marked_row);
  // The old display order refers to indexes that no longer hold, so it is dropped before
  // rows_sort() runs.
  table().order_.reset_identity();
  table().cell_controls_number();
  table().rows_sort();
  // True even though the table is gone, because the rows had already been put in their new order.
  if (!self.alive()) return true;
  table().options_set(ControlOption::Modified, true);
  table().row_numbers_refresh(0, table().row_count() - 1);
  table().embedded_place();
  table().invalidate();
  return true;
}

bool TableRowInsert::rows_shuffle() {
  const int32_t n = table().row_count();
  if (n < 2) return false;
  std::vector<int32_t> order(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  // Each place draws among the rows not yet placed: every order is
  // equally likely.
  for (int32_t i = n - 1; i > 0; --i) std::swap(order[static_cast<size_t>(i)], order[random_index(i + 1)]);
  // False here means that order[i] names the old row that comes to place i.
  return rows_reorder(order, false);
}

// Finds the next shown row in display order whose text starts with the letter, ignoring case for
// ASCII only.
bool TableRowInsert::row_type_ahead(char letter, int32_t column) {
  const int32_t n = table().row_count();
  if (!table().column_get(column) || n == 0) return false;
  const char16_t wanted = static_cast<char16_t>(std::toupper(static_cast<unsigned char>(letter)));
  const int32_t start = table().row_record(table().focus_row_) ? table().order_.line_of(table().focus_row_) : -1;
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t row = table().order_.row_at(((start + k) % n + n) % n);
    if (table().row_hidden(row)) continue;
    const String text = table().cell_display_text_get(row, column);
    if (text.length_wide() == 0) continue;
    const char16_t first = text.w_str()[0];
    // toupper is kept to ASCII; other characters are compared as they are.
    const char16_t upper = first < 0x80 ? static_cast<char16_t>(std::toupper(first)) : first;
    if (upper != wanted) continue;
    ControlRef self(&table());
    if (table().selection_ == TableSelection::SingleRow) {
      table().cell_edit(row, table().column_get(table().focus_column_) ? table().focus_column_ : column,
                        CellEditFlag::FocusOnly);
    } else {
      table().cell_edit(row, column, CellEditFlag::None);
    }
    if (self.alive()) table().row_reveal(row, TableRevealFlag::None);
    return true;
  }
  return false;
}

// Removes the rows but keeps the columns. The editor is closed first, while its row still exists,
// and the scroll state goes back to the start before the relayout reads it.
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
  // The focus is dropped before the columns go, so that it does not name a column that no longer
  // exists.
  focus_cell_set(-1, -1);
  columns_.clear();
  // The kept column indexes named columns that went.
  row_switch_column = row_number_column = row_lock_column = -1;
  for (int32_t& c : sort_columns) c = -1;
  headers_renumber();
  invalidate();
}
