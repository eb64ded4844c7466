// The rows: the row order (row index <-> display position), new rows with
// their cells' defaults, hidden rows, moving a row (each step offered to
// the window, the table and its owners), the refresh after rows changed
// and the row-number column.
#include <algorithm>
#include <cstdint>

#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"

// ---- TableRowOrder ----

int32_t TableRowOrder::line_of(int32_t row) const {
  // An index outside the rows gives -1, which callers can pass on to row_at() and get -1 again.
  if (row < 0 || row >= count_) return -1;
  // Empty arrays stand for the identity order, where row and line are equal. When filled, line_
  // and display_ are inverses of each other, and each change below must keep them so.
  return line_.empty() ? row : line_[row];
}

int32_t TableRowOrder::row_at(int32_t line) const {
  if (line < 0 || line >= count_) return -1;
  return display_.empty() ? line : display_[line];
}

// In a sorted order the new row goes to the last line, whatever its index. With display {2, 0, 1},
// inserting row 1 first raises the indexes from 1 up, giving {3, 0, 2}, then appends to give {3,
// 0, 2, 1}. In the identity order the row simply shows at its own index.
void TableRowOrder::insert(int32_t row) {
  ++count_;
  if (line_.empty()) return;
  for (int32_t& r : display_) {
    if (r >= row) {
      ++r;
      ++written_;
    }
  }
  line_.insert(line_.begin() + row, count_ - 1);
  display_.push_back(row);
  written_ += 2;
}

// Drops the rows first to last, both included, and closes the gap in the indexes. Removing 1 to 2
// from display {3, 0, 2, 1} leaves {1, 0}; the remaining rows keep their relative order on screen.
void TableRowOrder::remove(int32_t first, int32_t last) {
  const int32_t n = last - first + 1;
  if (n <= 0) return;
  count_ -= n;
  if (line_.empty()) return;
  std::vector<int32_t> display;
  display.reserve(count_);
  for (int32_t r : display_) {
    if (r < first) {
      display.push_back(r);
    } else if (r > last) {
      display.push_back(r - n);
    }
  }
  display_ = std::move(display);
  line_.assign(count_, 0);
  // Rebuilt from display_, because every line after a removed row has changed.
  for (int32_t p = 0; p < count_; ++p) line_[display_[p]] = p;
  written_ += 2 * static_cast<int64_t>(count_);
}

void TableRowOrder::move(int32_t from, int32_t to) {
  // In the identity order nothing needs storing: the moved row shows at its new index.
  if (line_.empty() || from == to) return;
  // The row keeps its line; the rows between change their index by one.
  if (from < to) {
    std::rotate(line_.begin() + from, line_.begin() + from + 1, line_.begin() + to + 1);
  } else {
    std::rotate(line_.begin() + to, line_.begin() + from, line_.begin() + from + 1);
  }
  // Only the indexes between the two ends changed, so only their entries in display_ are written
  // again. Moving row 0 to 2 turns line {1, 2, 0} into {2, 0, 1} and display {2, 0, 1} into {1, 2,
  // 0}.
  for (int32_t k = std::min(from, to); k <= std::max(from, to); ++k) {
    display_[line_[k]] = k;
    ++written_;
  }
}

// Takes a display order, the row for each line. Anything but a full permutation is refused, and
// the order in force stays untouched because the check fills a local array.
bool TableRowOrder::assign(const std::vector<int32_t>& rows) {
  if (static_cast<int32_t>(rows.size()) != count_) return false;
  std::vector<int32_t> line(count_, -1);
  bool identity = true;
  for (int32_t p = 0; p < count_; ++p) {
    const int32_t r = rows[p];
    if (r < 0 || r >= count_ || line[r] >= 0) return false;
    line[r] = p;
    identity = identity && r == p;
  }
  written_ += 2 * static_cast<int64_t>(count_);
  // An identity order is kept as empty arrays, so that later inserts and moves can take the short
  // way.
  if (identity) {
    reset_identity();
    return true;
  }
  line_ = std::move(line);
  display_ = rows;
  return true;
}

// ---- Rows ----

namespace {

// Every row index the table keeps, through the mapping of a row change
// (-1 for a row that went).
template <class Map>
void row_indexes_remap(TableControl& table, int32_t& focus_row, int32_t& hot_row, Map&& map) {
  auto follow = [&](int32_t& index) {
    if (index >= 0) index = map(index);
  };
  follow(focus_row);
  follow(hot_row);
  follow(table.pressed_row);
  follow(table.hover_row);
  follow(table.dragged_row);
  for (int32_t c = 0; c < table.column_count(); ++c) follow(table.column_get(c)->marked_row);
}

}  // namespace

TableControl& TableRowServices::table() { return static_cast<TableControl&>(*this); }

const TableControl& TableRowServices::table() const { return static_cast<const TableControl&>(*this); }

// The table keeps ownership. Rows are held by pointer, so the record stays at its address when
// rows are inserted or moved, though its index changes.
TableRow* TableRowServices::row_record(int32_t row) const {
  if (table().row_index_invalid(row)) return nullptr;
  return table().rows_[row].get();
}

bool TableRowServices::position_visible(int32_t position) const {
  // With first_line_ 10 and 5 visible lines, positions 10 to 14 pass, cut off at the row count.
  return position >= table().first_line_ && position < table().first_line_ + table().lines_visible &&
         position < table().row_count();
}

int32_t TableRowServices::row_stored_number(int32_t row) const {
  const TableRow* r = row_record(row);
  // A row that does not exist reads as the largest number.
  return r ? r->stored_number : INT32_MAX;
}

bool TableRowServices::row_stored_number_set(int32_t row, int32_t number) {
  TableRow* r = row_record(row);
  if (!r) return false;
  r->stored_number = number;
  return true;
}

const String& TableRowServices::row_data_text_get(int32_t row) const {
  // Allocated once and never freed, so the returned reference stays valid even while the program
  // shuts down.
  static const String* const none = new String();
  const TableRow* r = row_record(row);
  return r ? r->data_text : *none;
}

bool TableRowServices::row_data_text_set(int32_t row, const String& text) {
  TableRow* r = row_record(row);
  if (!r) return false;
  r->data_text = text;
  return true;
}

bool TableRowServices::row_data_text_take(int32_t row, String& text) {
  TableRow* r = row_record(row);
  if (!r) return false;
  r->data_text.take(text);
  return true;
}

bool TableRowServices::row_hidden(int32_t row) const {
  TableRow* r = row_record(row);
  // A missing row counts as hidden, so walks that skip hidden rows skip it too.
  return !r || r->hidden;
}

bool TableRowServices::row_hidden_set(int32_t row, bool hidden) {
  TableRow* r = row_record(row);
  if (!r) return false;
  // shown_rows_ is a running count, so it may only change when the flag really does; a repeated
  // call would otherwise count the row twice.
  if (r->hidden != hidden) {
    r->hidden = hidden;
    table().shown_rows_ += hidden ? -1 : 1;
    table().invalidate();
  }
  return true;
}

int32_t TableRowServices::row_insert(int32_t index) {
  index = row_insert_quiet(index);
  rows_changed(index, index);
  return index;
}

// Inserts without sorting, renumbering or notices; the caller follows up with rows_changed(). An
// index out of range appends, and the index really used is returned.
int32_t TableRowServices::row_insert_quiet(int32_t index) {
  if (index < 0 || index > table().row_count()) index = table().row_count();
  auto row = std::make_unique<TableRow>();
  row->cells.resize(table().column_count());
  row->stored_number = table().row_number_default;
  table().rows_.insert(table().rows_.begin() + index, std::move(row));
  table().order_.insert(index);
  ++table().shown_rows_;
  // The new row is in place before the remap, and every kept index at or after it moves down by
  // one, so the focus stays on the same row.
  row_indexes_remap(table(), table().focus_row_, table().hot_row_,
                    [index](int32_t r) { return r >= index ? r + 1 : r; });
  const bool redraw = table().auto_redraw;
  table().auto_redraw = false;
  // Redrawing is off while the cells get their defaults, so that one row does not cause a redraw
  // per cell.
  for (int32_t c = 0; c < table().column_count(); ++c) table().cell_default_set(index, c, true);
  table().auto_redraw = redraw;
  table().options_set(ControlOption::Modified, true);
  return index;
}

bool TableRowServices::row_move(int32_t from, int32_t to, FlagWord<RowMoveFlag> flags) {
  if (from == to || !row_record(from) || !row_record(to)) return false;
  // While a drag is going on, the dragged row can be neither the one moved nor the destination.
  if (table().drag_in_progress >= 0 && (from == table().dragged_row || to == table().dragged_row)) return false;
  const int32_t step = from < to ? 1 : -1;
  ControlRef self(&table());
  if (!flags.has(RowMoveFlag::Quiet)) {
    // Each single step is offered: a move from 2 to 5 asks for 2 to 3, 3 to 4 and 4 to 5, and one
    // refusal stops the whole move before anything has changed.
    for (int32_t r = from; r != to; r += step) {
      if (table().row_move_veto(r, r + step)) return false;
    }
    if (!self.alive() || !row_record(from) || !row_record(to)) return false;
  }
  table().cell_edit_finish();
  if (!self.alive()) return false;
  if (from < to) {
    std::rotate(table().rows_.begin() + from, table().rows_.begin() + from + 1, table().rows_.begin() + to + 1);
  } else {
    std::rotate(table().rows_.begin() + to, table().rows_.begin() + from, table().rows_.begin() + from + 1);
  }
  table().order_.move(from, to);
  // Mirrors the rotation. Moving 1 to 3 turns rows A B C D into A C D B, so index 1 becomes 3, 2
  // becomes 1 and 3 becomes 2.
  row_indexes_remap(table(), table().focus_row_, table().hot_row_, [from, to](int32_t r) {
    if (r == from) return to;
    if (from < to && r > from && r <= to) return r - 1;
    if (from > to && r >= to && r < from) return r + 1;
    return r;
  });
  // With NoRefresh the caller has to number the controls, sort and renumber, and the Modified
  // option is not set here either.
  if (!flags.has(RowMoveFlag::NoRefresh)) {
    table().cell_controls_number();
    table().rows_sort();
    if (!self.alive()) return true;
    table().options_set(ControlOption::Modified, true);
    row_numbers_refresh(from, to);
  }
  if (!flags.has(RowMoveFlag::Quiet)) {
    // The notices repeat the same steps as the vetoes, but only once the rows are in their final
    // places.
    for (int32_t r = from; r != to && self.alive(); r += step) table().row_move_notice(r, r + step);
  }
  return true;
}

void TableRowServices::rows_changed(int32_t first, int32_t last) {
  table().cell_controls_number();
  for (auto& column : table().columns_) {
    if (column->marked_row >= table().row_count()) column->marked_row = -1;
  }
  ControlRef self(&table());
  table().rows_sort();
  if (!self.alive()) return;
  table().feature_buttons_enable();
  if (!self.alive()) return;
  // Numbering runs to the last row, not to last, because an insertion or removal shifts everything
  // below it.
  row_numbers_refresh(std::max(0, std::min(first, last)), table().row_count() - 1);
  table().invalidate();
}

// Writes each row's display line plus one, so in a sorted table the numbers follow the screen and
// not the store. The bounds are row indexes in either order, and they are clipped to the rows.
void TableRowServices::row_numbers_refresh(int32_t from, int32_t to) {
  if (!table().column_get(table().row_number_column) || table().row_count() == 0) return;
  if (from > to) std::swap(from, to);
  to = std::min(to, table().row_count() - 1);
  const bool redraw = table().auto_redraw;
  table().auto_redraw = false;
  for (int32_t r = std::max(from, 0); r <= to; ++r)
    table().cell_int_set(r, table().row_number_column, table().order_.line_of(r) + 1);
  table().auto_redraw = redraw;
  // One redraw of the column replaces the cell redraws held back above.
  table().column_redraw(table().row_number_column);
}

void TableControl::rows_loaded() {
  rows_changed(0, row_count() - 1);
  invalidate();
}
