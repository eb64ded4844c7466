// The table's layout and geometry: the rows area below the headings (the
// inner rectangle), the row pitch from the font, the padding setting and
// the row dividers, the lines that fit, the vertical scrollbar when the
// rows do not; the rectangles of cells and rows and the hit tests of
// cells, rows, columns, headings and the heading dividers that resize a
// column.
#include <algorithm>
#include <cmath>

#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"
#include "draw/tw_canvas.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

// The pixel a column's right edge gives up: the canvas's horizontal scale
// rounded up (1 without a window).
int32_t table_pixel_step(const TableControl& table) {
  double x = 1.0;
  double y = 1.0;
  if (ControlHost* w = table.window()) w->host_scales_get(&x, &y);
  return std::max(1, static_cast<int32_t>(std::ceil(x)));
}

// How near (pixels either side) a heading divider takes the pointer.
constexpr int32_t kDividerGrip = 3;

}  // namespace

TableControl& TableGeometry::table() { return static_cast<TableControl&>(*this); }

const TableControl& TableGeometry::table() const { return static_cast<const TableControl&>(*this); }

void TableControl::do_relayout() {
  Control::do_relayout();
  // Default widths worked out before the window existed are measured now.
  provisional_widths_measure();
  header_height_update();
  row_height_update();
  Rect inner = inner_rect_get();
  inner.top = rows_top();
  // The row button's corner left of the headings and the band of feature
  // buttons along the bottom are not the rows'.
  inner.left += row_button_width();
  inner.bottom -= feature_band_height();
  ControlRef self(this);
  const int32_t height = std::max(0, inner.bottom - inner.top + 1);
  // Without a font (no canvas to measure on) no line is laid out.
  const bool measured = row_gap > 0 || row_height > 1;
  const int32_t fit = measured ? height / row_height : 0;
  const bool bar = is_displayed() && shown_rows_ > fit && height > 0;
  if (bar) {
    const int32_t thickness = vertical_bar.thickness_get();
    vertical_bar.rect_set(Rect(inner.right - thickness + 1, inner.top, inner.right, inner.bottom));
    inner.right -= thickness;
  }
  if (!self.alive()) return;
  if (vertical_bar.is_displayed() != bar) vertical_bar.display_set(bar);
  if (!self.alive()) return;
  inner_rect_set(inner);
  lines_visible = fit;
  // A row cut by the bottom still shows (and takes clicks).
  lines_first_count = measured ? (height + row_height - 1) / row_height : 0;
  first_line_ = std::clamp(first_line_, 0, std::max(0, row_count() - lines_visible));
  horizontal_scroll = std::clamp(horizontal_scroll, 0, horizontal_max());
  scrollbars_sync();
  embedded_place();
  if (self.alive()) buttons_place();
}

int32_t TableGeometry::row_divider_height() const {
  // The table's own choice: off, as the setting says, or on.
  if (!table().row_dividers_get()) return 0;
  const int32_t h = table().window() ? table().line_height_get() : 0;
  return std::max(1, static_cast<int32_t>(std::lround(h * 0.0375)));
}

int32_t TableGeometry::row_height_update() {
  Canvas* canvas = table().window() ? table().window()->host_canvas() : nullptr;
  const int32_t h = canvas && canvas->hdc ? table().line_height_ensure() : 0;
  if (h <= 0) {
    table().row_height = 1;
    table().row_gap = 0;
    return table().row_height;
  }
  double x = 1.0;
  double y = 1.0;
  table().window()->host_scales_get(&x, &y);
  const int32_t divider = row_divider_height();
  table().row_gap = divider;
  table().row_height =
      std::max(4, setting_int_get(kSettingTablePaddingY) + h + divider + static_cast<int32_t>(std::ceil(y)));
  return table().row_height;
}

int32_t TableGeometry::rows_top() const { return table().rect_get().top + table().border_px() + table().header_height; }

int32_t TableGeometry::row_screen_line(int32_t row) const {
  const TableRow* r = table().row_record(row);
  if (!r || r->hidden) return -1;
  const int32_t line = table().order_.line_of(row);
  if (line < table().first_line_) return -1;
  if (table().shown_rows_ == table().row_count()) return line - table().first_line_;
  int32_t screen = 0;
  for (int32_t p = table().first_line_; p < line; ++p) {
    if (!table().row_hidden(table().order_.row_at(p))) ++screen;
  }
  return screen;
}

Rect TableGeometry::cell_rect_get(int32_t row, int32_t column) const {
  const int32_t line = row_screen_line(row);
  if (line < 0 || line >= table().lines_first_count || !table().column_get(column)) return rect_nowhere();
  const Rect& inner = table().inner_rect_get();
  const int32_t step = table_pixel_step(table());
  int32_t x = inner.left - table().horizontal_scroll;
  for (int32_t c = 0; c < column; ++c) {
    if (table().columns_[c]->is_shown()) x += table().columns_[c]->width + table().divider_width_get();
  }
  const TableColumn& col = *table().columns_[column];
  if (!col.is_shown() || x > inner.right || x + col.width - step < inner.left) return rect_nowhere();
  const int32_t top = rows_top() + table().row_height * line;
  return Rect(x, top, x + col.width - step, top + table().row_height - table().row_gap - 1);
}

bool TableGeometry::row_rect_get(int32_t row, Rect& out) const {
  const int32_t line = row_screen_line(row);
  if (line < 0 || line >= table().lines_first_count) return false;
  const Rect& inner = table().inner_rect_get();
  const int32_t top = rows_top() + table().row_height * line;
  out = Rect(inner.left, top, inner.right, top + table().row_height - 1 - row_divider_height());
  return true;
}

// ---- Hit tests ----

int32_t TableGeometry::column_at_x(int32_t x) const {
  int32_t left = table().inner_rect_get().left - table().horizontal_scroll;
  const int32_t divider = table().divider_width_get();
  for (int32_t c = 0; c < table().column_count(); ++c) {
    const TableColumn& col = *table().columns_[c];
    if (!col.is_shown()) continue;
    if (x >= left && x < left + col.width + divider) return c;
    left += col.width + divider;
  }
  return -1;
}

bool TableGeometry::cell_at_point(Point point, int32_t& row, int32_t& column) const {
  row = -1;
  column = -1;
  const Rect& inner = table().inner_rect_get();
  if (table().row_height <= 0 || point.x < inner.left || point.x > inner.right || point.y < rows_top() ||
      point.y > inner.bottom) {
    return false;
  }
  const int32_t r = row_at_point(point, RowAtPointFlag::None);
  const int32_t c = column_at_x(point.x);
  if (r < 0 || c < 0) return false;
  row = r;
  column = c;
  return true;
}

int32_t TableGeometry::row_at_point(Point point, FlagWord<RowAtPointFlag> flags) const {
  if (table().row_height <= 0 || table().row_count() == 0) return -1;
  const int32_t dy = point.y - rows_top();
  int32_t screen = dy < 0 ? -1 : dy / table().row_height;
  if (dy < 0 || screen >= table().lines_first_count) {
    if (!flags.has(RowAtPointFlag::Outside)) return -1;
    screen = dy < 0 ? -1 : table().lines_first_count;
  }
  // The display position of that screen line, walking over hidden rows.
  int32_t position = table().first_line_;
  if (table().shown_rows_ == table().row_count()) {
    position += screen;
  } else if (screen < 0) {
    do {
      --position;
    } while (position >= 0 && table().row_hidden(table().order_.row_at(position)));
  } else {
    int32_t seen = -1;
    for (; position < table().row_count(); ++position) {
      if (!table().row_hidden(table().order_.row_at(position)) && ++seen == screen) break;
    }
  }
  if (position < 0) return -1;
  if (position >= table().row_count()) {
    if (flags.has(RowAtPointFlag::ClampToEnd)) return table().row_count();
    if (flags.has(RowAtPointFlag::ClampToLast)) return table().order_.row_at(table().row_count() - 1);
    return -1;
  }
  return table().order_.row_at(position);
}

int32_t TableGeometry::heading_at_point(Point point) const {
  for (int32_t c = 0; c < table().column_count(); ++c) {
    const ButtonControl& header = table().columns_[c]->header;
    if (header.is_shown() && header.rect_get().contains_point(point)) return c;
  }
  return -1;
}

int32_t TableGeometry::heading_boundary_at_point(Point point) const {
  const int32_t c = heading_at_point(point);
  if (c < 0) return -1;
  const Rect& r = table().columns_[c]->header.rect_get();
  return point.x > (r.left + r.right) / 2 ? c + 1 : c;
}

int32_t TableGeometry::heading_divider_at_point(Point point) const {
  const Rect& box = table().rect_get();
  if (table().header_height <= 0 || point.y < box.top || point.y >= rows_top()) return -1;
  const int32_t divider = table().divider_width_get();
  int32_t right = table().inner_rect_get().left - table().horizontal_scroll;
  int32_t best = -1;
  int32_t best_distance = kDividerGrip + 1;
  for (int32_t c = 0; c < table().column_count(); ++c) {
    const TableColumn& col = *table().columns_[c];
    if (!col.is_shown()) continue;
    right += col.width + divider;
    // The divider's middle: the boundary between this column and the next.
    const int32_t middle = right - (divider + 1) / 2;
    const int32_t distance = std::abs(point.x - middle);
    if (distance < best_distance) {
      best = c;
      best_distance = distance;
    }
  }
  return best;
}
