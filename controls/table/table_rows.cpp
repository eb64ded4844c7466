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
  if (row < 0 || row >= count_) return -1;
  return line_.empty() ? row : line_[row];
}

int32_t TableRowOrder::row_at(int32_t line) const {
  if (line < 0 || line >= count_) return -1;
  return display_.empty() ? line : display_[line];
}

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
  for (int32_t p = 0; p < count_; ++p) line_[display_[p]] = p;
  written_ += 2 * static_cast<int64_t>(count_);
}

void TableRowOrder::move(int32_t from, int32_t to) {
  if (line_.empty() || from == to) return;
  // The row keeps its line; the rows between change their index by one.
  if (from < to) {
    std::rotate(line_.begin() + from, line_.begin() + from + 1, line_.begin() + to + 1);
  } else {
    std::rotate(line_.begin() + to, line_.begin() + from, line_.begin() + from + 1);
  }
  for (int32_t k = std::min(from, to); k <= std::max(from, to); ++k) {
    display_[line_[k]] = k;
    ++written_;
  }
}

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

TableRow* TableControl::row_record(int32_t row) const {
  if (row_index_invalid(row)) return nullptr;
  return rows_[row].get();
}

bool TableControl::position_visible(int32_t position) const {
  return position >= first_line_ && position < first_line_ + lines_visible && position < row_count();
}

int32_t TableControl::row_stored_number(int32_t row) const {
  const TableRow* r = row_record(row);
  return r ? r->stored_number : INT32_MAX;
}

bool TableControl::row_stored_number_set(int32_t row, int32_t number) {
  TableRow* r = row_record(row);
  if (!r) return false;
  r->stored_number = number;
  return true;
}

const String& TableControl::row_data_text_get(int32_t row) const {
  static const String* const none = new String();
  const TableRow* r = row_record(row);
  return r ? r->data_text : *none;
}

bool TableControl::row_data_text_set(int32_t row, const String& text) {
  TableRow* r = row_record(row);
  if (!r) return false;
  r->data_text = text;
  return true;
}

bool TableControl::row_data_text_take(int32_t row, String& text) {
  TableRow* r = row_record(row);
  if (!r) return false;
  r->data_text.take(text);
  return true;
}

bool TableControl::row_hidden(int32_t row) const {
  TableRow* r = row_record(row);
  return !r || r->hidden;
}

bool TableControl::row_hidden_set(int32_t row, bool hidden) {
  TableRow* r = row_record(row);
  if (!r) return false;
  if (r->hidden != hidden) {
    r->hidden = hidden;
    shown_rows_ += hidden ? -1 : 1;
    invalidate();
  }
  return true;
}

int32_t TableControl::row_insert(int32_t index) {
  index = row_insert_quiet(index);
  rows_changed(index, index);
  return index;
}

int32_t TableControl::row_insert_quiet(int32_t index) {
  if (index < 0 || index > row_count()) index = row_count();
  auto row = std::make_unique<TableRow>();
  row->cells.resize(column_count());
  row->stored_number = row_number_default;
  rows_.insert(rows_.begin() + index, std::move(row));
  order_.insert(index);
  ++shown_rows_;
  row_indexes_remap(*this, focus_row_, hot_row_, [index](int32_t r) { return r >= index ? r + 1 : r; });
  const bool redraw = auto_redraw;
  auto_redraw = false;
  for (int32_t c = 0; c < column_count(); ++c) cell_default_set(index, c, true);
  auto_redraw = redraw;
  options_set(ControlOption::Modified, true);
  return index;
}

bool TableControl::row_move(int32_t from, int32_t to, FlagWord<RowMoveFlag> flags) {
  if (from == to || !row_record(from) || !row_record(to)) return false;
  if (drag_in_progress >= 0 && (from == dragged_row || to == dragged_row)) return false;
  const int32_t step = from < to ? 1 : -1;
  ControlRef self(this);
  if (!flags.has(RowMoveFlag::Quiet)) {
    for (int32_t r = from; r != to; r += step) {
      if (row_move_veto(r, r + step)) return false;
    }
    if (!self.alive() || !row_record(from) || !row_record(to)) return false;
  }
  cell_edit_finish();
  if (!self.alive()) return false;
  if (from < to) {
    std::rotate(rows_.begin() + from, rows_.begin() + from + 1, rows_.begin() + to + 1);
  } else {
    std::rotate(rows_.begin() + to, rows_.begin() + from, rows_.begin() + from + 1);
  }
  order_.move(from, to);
  row_indexes_remap(*this, focus_row_, hot_row_, [from, to](int32_t r) {
    if (r == from) return to;
    if (from < to && r > from && r <= to) return r - 1;
    if (from > to && r >= to && r < from) return r + 1;
    return r;
  });
  if (!flags.has(RowMoveFlag::NoRefresh)) {
    cell_controls_number();
    rows_sort();
    if (!self.alive()) return true;
    options_set(ControlOption::Modified, true);
    row_numbers_refresh(from, to);
  }
  if (!flags.has(RowMoveFlag::Quiet)) {
    for (int32_t r = from; r != to && self.alive(); r += step) row_move_notice(r, r + step);
  }
  return true;
}

void TableControl::rows_changed(int32_t first, int32_t last) {
  cell_controls_number();
  for (auto& column : columns_) {
    if (column->marked_row >= row_count()) column->marked_row = -1;
  }
  ControlRef self(this);
  rows_sort();
  if (!self.alive()) return;
  feature_buttons_enable();
  if (!self.alive()) return;
  row_numbers_refresh(std::max(0, std::min(first, last)), row_count() - 1);
  invalidate();
}

void TableControl::row_numbers_refresh(int32_t from, int32_t to) {
  if (!column_get(row_number_column) || row_count() == 0) return;
  if (from > to) std::swap(from, to);
  to = std::min(to, row_count() - 1);
  const bool redraw = auto_redraw;
  auto_redraw = false;
  for (int32_t r = std::max(from, 0); r <= to; ++r) cell_int_set(r, row_number_column, order_.line_of(r) + 1);
  auto_redraw = redraw;
  column_redraw(row_number_column);
}

void TableControl::rows_loaded() {
  rows_changed(0, row_count() - 1);
  invalidate();
}
