// Scrolling the table: a row (by index or display position) or a column
// into view, the horizontal offset, a row up or down, the page of rows, and
// the scrollbars kept in step. Nothing moves before the layout has
// measured the lines that fit. The scrollbars move the view in turn.
#include <algorithm>

#include "controls/table/tw_table.h"

TableControl& TableReveal::table() { return static_cast<TableControl&>(*this); }

const TableControl& TableReveal::table() const { return static_cast<const TableControl&>(*this); }

// Works on display positions, not row indexes, and returns true only when the first line changes.
// Without Centre it scrolls just far enough to bring the line in.
bool TableReveal::position_reveal(int32_t position, FlagWord<TableRevealFlag> flags) {
  if (table().lines_visible <= 0 || position < 0 || position >= table().row_count()) return false;
  const int32_t visible = table().lines_visible;
  const bool in_view = table().position_visible(position);
  int32_t first = table().first_line_;
  if (flags.has(TableRevealFlag::Centre)) {
    // With 9 visible lines, position 20 gives a first line of 16, which leaves four lines on
    // either side.
    if (!(flags.has(TableRevealFlag::CentreKeepVisible) && in_view)) first = position - (visible - 1) / 2;
  } else if (position < first) {
    first = position;
  } else if (position >= first + visible) {
    // Makes the position the last visible line: with 10 lines, position 25 gives a first line of
    // 16.
    first = position - visible + 1;
  }
  // Keeps the last page full. With 30 rows and 10 lines the first line goes no higher than 20, and
  // with fewer rows than lines it is 0.
  if (!flags.has(TableRevealFlag::Unclamped)) first = std::clamp(first, 0, std::max(0, table().row_count() - visible));
  if (first == table().first_line_) return false;
  ControlRef self(&table());
  // The limit was settled above, so top_row_set is told not to clamp again; otherwise a caller's
  // Unclamped would be lost.
  table().top_row_set(first, TopRowFlag::Unclamped);
  if (!self.alive()) return true;
  scrollbars_sync();
  table().embedded_place();
  return true;
}

bool TableReveal::row_reveal(int32_t row, FlagWord<TableRevealFlag> flags) {
  if (!table().row_record(row)) return false;
  // A sorted table shows rows in another order than their indexes, so the index is turned into its
  // display line first.
  return position_reveal(table().order_.line_of(row), flags);
}

bool TableReveal::column_reveal(int32_t column, FlagWord<TableRevealFlag> flags) {
  const TableColumn* col = table().column_get(column);
  if (!col || !col->is_shown() || table().lines_visible <= 0) return false;
  const int32_t left = table().column_offset(column);
  const int32_t width = col->width;
  const int32_t gap = table().divider_width_get();
  const int32_t visible = table().inner_width_get();
  if (left >= table().horizontal_scroll && left + width + gap <= table().horizontal_scroll + visible) return false;
  // A column off to the left is aligned at its left edge, any other at its right edge with its
  // divider. With left 300, width 80, divider 1 and 250 visible, the offset is 131.
  const int32_t offset = left < table().horizontal_scroll ? left : left + width + gap - visible;
  return horizontal_offset_set(offset);
}

bool TableReveal::cell_reveal(int32_t row, int32_t column, FlagWord<TableRevealFlag> flags) {
  ControlRef self(&table());
  bool moved = row_reveal(row, flags);
  if (!self.alive()) return moved;
  // The column call stands first so that it runs even when the row has already moved; the other
  // way round, || would skip it.
  return column_reveal(column, flags) || moved;
}

bool TableReveal::focus_row_reveal(FlagWord<TableRevealFlag> flags) { return row_reveal(table().focus_row_, flags); }

int32_t TableReveal::horizontal_max() const {
  return std::max(0, table().columns_width_total() - table().divider_width_get() - table().inner_width_get());
}

bool TableReveal::horizontal_offset_set(int32_t offset) {
  offset = std::clamp(offset, 0, horizontal_max());
  if (offset == table().horizontal_scroll) return false;
  // Stored before the scrollbars are synced, because the sync reads it. A bar notice that comes
  // back with the same offset then ends at the equality test above.
  table().horizontal_scroll = offset;
  ControlRef self(&table());
  scrollbars_sync();
  if (!self.alive()) return true;
  table().embedded_place();
  if (self.alive()) table().invalidate();
  return true;
}

// A page is one line short of the view, so one line stays as context: 10 lines give 9. The minimum
// is 2.
int32_t TableReveal::page_rows() const { return std::max(2, table().lines_visible - 1); }

bool TableReveal::row_up() {
  ControlRef self(&table());
  if (!table().top_row_set(table().first_line_ - 1, TopRowFlag::None)) return false;
  if (self.alive()) table().embedded_place();
  return true;
}

bool TableReveal::row_down() {
  ControlRef self(&table());
  if (!table().top_row_set(table().first_line_ + 1, TopRowFlag::None)) return false;
  if (self.alive()) table().embedded_place();
  return true;
}

// Passes the current offsets to both bars and changes neither offset itself. The max calls keep
// page sizes and steps at 1 or more before the layout is measured or when the table is very
// narrow.
void TableReveal::scrollbars_sync() {
  ControlRef self(&table());
  table().vertical_bar.state_set(0, std::max(0, table().shown_rows_ - 1), std::max(1, table().lines_visible),
                                 table().first_line_);
  if (!self.alive()) return;
  const int32_t width = std::max(1, table().inner_width_get());
  // The range is the largest offset plus one page. With a maximum of 199 and a width of 300, it
  // runs to 499 with a page of 300.
  table().horizontal_bar.state_set(0, horizontal_max() + width, width, table().horizontal_scroll);
  table().horizontal_bar.line_step = std::max(1, width / 8);
  table().horizontal_bar.page_step = std::max(1, width);
}

void TableControl::notice_scrollbar_changed(Scrollbar* bar) {
  // While a drop-down list of the editor is open the view stays: the bars
  // only come back in step.
  if (auto* combo = cell_chooser ? cell_chooser.get() : dynamic_cast<Combobox*>(cell_editor.get());
      combo && combo->drop_is_open()) {
    // Writes the table's own offsets back to the bars, which undoes the user's scroll.
    scrollbars_sync();
    return;
  }
  ControlRef self(this);
  if (bar == &vertical_bar) {
    if (top_row_set(bar->position, TopRowFlag::None) && self.alive()) embedded_place();
  } else if (bar == &horizontal_bar && !column_resizing()) {
    horizontal_offset_set(bar->position);
  }
}
