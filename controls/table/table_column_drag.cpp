// A column dragged by its heading to another place in its table: a press
// on a heading arms the window's drag start (in a table whose drag options
// let columns move); once the pointer leaves the heading the drag runs with
// the registered format "Tarnwick Table Drag Column" and the heading's
// picture under the pointer. While the pointer is over its own table's
// headings the divider where the column would land runs down the rows
// (column_drop_target); near the headings' left or right end the columns
// scroll sideways in steps; the drop moves the column to the place under
// the pointer (the secondary button's drop menu, or Shift, asks first). No
// other control takes the format.
// Tests: controls/tests/table_drag_test.cpp, controls/tests/table_columns_x11_test.cpp
#include <algorithm>

#include "controls/control/tw_control_live.h"
#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"
#include "draw/tw_bitmap.h"
#include "draw/tw_picture_globals.h"
#include "draw/tw_surface.h"
#include "system/tw_clipboard.h"
#include "system/tw_ticks.h"
#include "window/tw_drag_drop.h"
#include "window/tw_keys.h"
#include "window/tw_window_flags.h"

namespace {

// The tick reason of a running column drag: the columns scroll sideways
// while the pointer is near the left or the right edge.
constexpr uint32_t kTableTickColumnDrag = 0x8;

// The least time between two sideways steps of a column drag.
constexpr uint32_t kColumnScrollStepMs = 110;

// The column drag running in the program: the table it comes from, the
// column, and when the columns last scrolled under it.
struct ColumnDragState {
  ControlRef table;
  int32_t column = -1;
  uint32_t step_time = 0;
};

ColumnDragState& column_drag_state() {
  static ColumnDragState* state = new ColumnDragState();
  return *state;
}

// The band of the headings, across the width of the rows (the row button's
// corner left of them and the scrollbar right of them are not in it).
Rect column_header_area(const TableControl& table) {
  const Rect& rows = table.inner_rect_get();
  return Rect(rows.left, table.rect_get().top + table.border_px(), rows.right, table.rows_top() - 1);
}

}  // namespace

uint32_t column_drag_format() {
  static const uint32_t format = clipboard_format_register("Tarnwick Table Drag Column");
  return format;
}

int32_t TableRemoval::column_dragged() const {
  const ColumnDragState& state = column_drag_state();
  return state.table.get() == &table() ? state.column : -1;
}

bool TableControl::column_drag_arm(Point press, int32_t button) {
  const int32_t column = heading_at_point(press);
  ControlHost* host = window();
  if (column < 0 || !host || !drag_options.has(TableDragOption::ColumnsMovable)) return false;
  // No row drag is armed any more: the drag start is the column's.
  row_drag_.armed_row_take();
  host->host_drag_arm(button, column_get(column)->header.rect_get(), this);
  return true;
}

int32_t TableRemoval::column_drop_at(Point point) const {
  const Rect& inner = table().inner_rect_get();
  int32_t left = inner.left - table().horizontal_scroll;
  const int32_t divider = table().divider_width_get();
  int32_t last_shown = -1;
  for (int32_t c = 0; c < table().column_count(); ++c) {
    const TableColumn& col = *table().columns_[c];
    if (!col.is_shown()) continue;
    const int32_t right = left + col.width + divider;
    if (point.x < left && last_shown < 0) return c;
    if (point.x >= left && point.x < right) return point.x > (left + right) / 2 ? c + 1 : c;
    left = right;
    last_shown = c;
  }
  return last_shown < 0 ? -1 : table().column_count();
}

TableControl& TableDragHooks::table() { return static_cast<TableControl&>(*this); }

void TableDragHooks::column_drag_image_make(DragData& data, int32_t column, Point press) {
  const ButtonControl& header = table().column_get(column)->header;
  const Rect& r = header.rect_get();
  const Rect screen = header.rect_screen_get();
  ControlHost* host = table().window();
  // The heading as the window shows it, drawn from the window (no message
  // is pumped: the drag starts from within the pointer's move).
  BitmapCanvas canvas;
  if (host && host->host_is_window() && !screen.is_empty() &&
      canvas.bitmap_create_dib(Size(screen.width(), screen.height()), 24, nullptr) &&
      host->host_render_screen_rect(&canvas, screen, RenderFlag::None) &&
      data.image.from_hbitmap(canvas.bitmap, canvas.hdc_get(), 24) && data.image.width > 0) {
    data.picture = nullptr;
    data.offset = Point(std::clamp(press.x - r.left, 0, data.image.width - 1),
                        std::clamp(press.y - r.top, 0, data.image.height - 1));
    return;
  }
  // No window to take the heading's picture from: the program's own.
  data.default_image_set(table().row_height);
}

void TableDragHooks::row_drag_image_make(DragData& data) {
  data.image = Bitmap();
  data.picture = &g_picture_table;
  const int32_t side = std::max(16, 2 * table().row_height);
  data.picture_size = Size(side, side);
  data.offset = Point(INT_MIN, INT_MIN);
  data.fraction_x = 0.9f;
  data.fraction_y = 0.1f;
}

bool TableControl::column_drag_start(Point press, int32_t button) {
  const int32_t column = heading_at_point(press);
  if (column < 0 || !drag_options.has(TableDragOption::ColumnsMovable)) return false;
  ControlRef self(this);
  TableColumn* col = column_get(column);
  // The heading's press becomes the drag: it is no click any more.
  col->header.pressed_set(false, 0);
  if (!self.alive()) return true;
  DragData data;
  data.part_add(column_drag_format(), column_name_get(column));
  if (drag_veto(data) || !self.alive()) return true;
  ColumnDragState& state = column_drag_state();
  state.table = ControlRef(this);
  state.column = column;
  state.step_time = window() ? window()->host_clock_now() : 0;
  column_drop_target = -1;
  tick_reasons_add(kTableTickColumnDrag);
  column_drag_image_make(data, column, press);
  if (!self.alive()) {
    state = ColumnDragState();
    return true;
  }
  data.allowed = DROPEFFECT_MOVE;
  const bool dropped = drag_run(data, this);
  state = ColumnDragState();
  if (!self.alive()) return true;
  tick_reasons_remove(kTableTickColumnDrag);
  if (dropped) drag_finished(data);
  if (!self.alive()) return true;
  column_drop_target = -1;
  invalidate();
  return true;
}

bool TableControl::column_drag_over(DropEvent& event) {
  if (column_dragged() < 0) {
    column_drop_target_show(-1);
    return false;
  }
  const Point point = drop_point_get(event);
  const int32_t target = column_drop_at(point);
  // The landing place shows only while the pointer is over the headings;
  // a drop elsewhere over the table still lands under the pointer.
  column_drop_target_show(column_header_area(*this).contains_point(point) ? target : -1);
  if (target < 0 || target > column_count()) return false;
  event.effect_set(DROPEFFECT_MOVE);
  return true;
}

void TableControl::column_drop_target_show(int32_t target) {
  if (target == column_drop_target) return;
  column_drop_target = target;
  invalidate();
}

bool TableControl::column_drop(DropEvent& event) {
  const int32_t from = column_dragged();
  if (from < 0) return false;
  const int32_t target = column_drop_at(drop_point_get(event));
  ControlRef self(this);
  auto end = [&] {
    if (!self.alive()) return;
    column_drop_target = -1;
    invalidate();
  };
  if (target < 0 || target > column_count()) {
    event.effect_set(DROPEFFECT_NONE);
    end();
    return true;
  }
  if (event.button == 1 || (key_flags_now() & kKeyFlagShift)) {
    // The drop menu: Cancel (or nothing chosen) leaves the column where it
    // is; Copy and Move both move it, a column having no copy.
    ControlHost* host = window();
    if (host && host->host_drop_menu_run(event)) {
      end();
      return true;
    }
    if (!self.alive()) return true;
  }
  event.effect_set(DROPEFFECT_MOVE);
  // Its own place and the place right of it leave the column where it is.
  if (target != from && target != from + 1) column_move(from, target > from ? target - 1 : target, ColumnMoveFlag::None);
  end();
  return true;
}

void TableControl::column_drag_tick(uint32_t now) {
  if (!(tick_reasons_get() & kTableTickColumnDrag)) return;
  if (column_dragged() < 0) {
    tick_reasons_remove(kTableTickColumnDrag);
    return;
  }
  MouseEvent pointer;
  ControlHost* host = window();
  if (!host || !host->host_cursor_get(&pointer)) return;
  const Rect area = column_header_area(*this);
  if (!area.contains_point(pointer.point)) {
    column_drop_target_show(-1);
    return;
  }
  ColumnDragState& state = column_drag_state();
  if (tick_count_difference(now, state.step_time) <= kColumnScrollStepMs) return;
  // A quarter of an inch of the screen, at most a quarter of the band, from
  // either end scrolls by that much toward it.
  const int32_t reach = std::max(1, std::min(host->host_dpi_x() / 4, area.width() / 4));
  int32_t step = 0;
  if (pointer.point.x > area.right - reach) {
    step = reach;
  } else if (pointer.point.x < area.left + reach) {
    step = -reach;
  }
  if (step == 0) return;
  state.step_time = now;
  ControlRef self(this);
  if (!horizontal_offset_set(horizontal_scroll + step) || !self.alive()) return;
  // The columns moved under the pointer: so did the landing place.
  column_drop_target_show(column_drop_at(pointer.point));
}
