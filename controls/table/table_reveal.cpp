// Scrolling the table: a row (by index or display position) or a column
// into view, the horizontal offset, a row up or down, the page of rows, and
// the scrollbars kept in step. Nothing moves before the layout has
// measured the lines that fit. The scrollbars move the view in turn.
#include <algorithm>

#include "controls/table/tw_table.h"

bool TableControl::position_reveal(int32_t position, FlagWord<TableRevealFlag> flags) {
  if (lines_visible <= 0 || position < 0 || position >= row_count()) return false;
  const int32_t visible = lines_visible;
  const bool in_view = position_visible(position);
  int32_t first = first_line_;
  if (flags.has(TableRevealFlag::Centre)) {
    if (!(flags.has(TableRevealFlag::CentreKeepVisible) && in_view)) first = position - (visible - 1) / 2;
  } else if (position < first) {
    first = position;
  } else if (position >= first + visible) {
    first = position - visible + 1;
  }
  if (!flags.has(TableRevealFlag::Unclamped)) first = std::clamp(first, 0, std::max(0, row_count() - visible));
  if (first == first_line_) return false;
  ControlRef self(this);
  top_row_set(first, TopRowFlag::Unclamped);
  if (!self.alive()) return true;
  scrollbars_sync();
  embedded_place();
  return true;
}

bool TableControl::row_reveal(int32_t row, FlagWord<TableRevealFlag> flags) {
  if (!row_record(row)) return false;
  return position_reveal(order_.line_of(row), flags);
}

bool TableControl::column_reveal(int32_t column, FlagWord<TableRevealFlag> flags) {
  const TableColumn* col = column_get(column);
  if (!col || !col->is_shown() || lines_visible <= 0) return false;
  const int32_t left = column_offset(column);
  const int32_t width = col->width;
  const int32_t gap = divider_width_get();
  const int32_t visible = inner_width_get();
  if (left >= horizontal_scroll && left + width + gap <= horizontal_scroll + visible) return false;
  const int32_t offset = left < horizontal_scroll ? left : left + width + gap - visible;
  return horizontal_offset_set(offset);
}

bool TableControl::cell_reveal(int32_t row, int32_t column, FlagWord<TableRevealFlag> flags) {
  ControlRef self(this);
  bool moved = row_reveal(row, flags);
  if (!self.alive()) return moved;
  return column_reveal(column, flags) || moved;
}

bool TableControl::focus_row_reveal(FlagWord<TableRevealFlag> flags) { return row_reveal(focus_row_, flags); }

int32_t TableControl::horizontal_max() const {
  return std::max(0, columns_width_total() - divider_width_get() - inner_width_get());
}

bool TableControl::horizontal_offset_set(int32_t offset) {
  offset = std::clamp(offset, 0, horizontal_max());
  if (offset == horizontal_scroll) return false;
  horizontal_scroll = offset;
  ControlRef self(this);
  scrollbars_sync();
  if (!self.alive()) return true;
  embedded_place();
  if (self.alive()) invalidate();
  return true;
}

int32_t TableControl::page_rows() const { return std::max(2, lines_visible - 1); }

bool TableControl::row_up() {
  ControlRef self(this);
  if (!top_row_set(first_line_ - 1, TopRowFlag::None)) return false;
  if (self.alive()) embedded_place();
  return true;
}

bool TableControl::row_down() {
  ControlRef self(this);
  if (!top_row_set(first_line_ + 1, TopRowFlag::None)) return false;
  if (self.alive()) embedded_place();
  return true;
}

void TableControl::scrollbars_sync() {
  ControlRef self(this);
  vertical_bar.state_set(0, std::max(0, shown_rows_ - 1), std::max(1, lines_visible), first_line_);
  if (!self.alive()) return;
  const int32_t width = std::max(1, inner_width_get());
  horizontal_bar.state_set(0, horizontal_max() + width, width, horizontal_scroll);
  horizontal_bar.line_step = std::max(1, width / 8);
  horizontal_bar.page_step = std::max(1, width);
}

void TableControl::notice_scrollbar_changed(Scrollbar* bar) {
  // While a drop-down list of the editor is open the view stays: the bars
  // only come back in step.
  if (auto* combo = cell_chooser ? cell_chooser.get() : dynamic_cast<Combobox*>(cell_editor.get());
      combo && combo->drop_is_open()) {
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
