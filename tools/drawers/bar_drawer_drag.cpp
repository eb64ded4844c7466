// BarDrawer: its bars reordered by dragging. A press on a bar arms the
// window's drag; once the pointer leaves the bar with the button held, the
// bar's folder is selected and dragged in the "Tarnwick BarDrawer" format.
// Over this drawer's bars the drop mark follows the pointer; the drop moves
// the folder there. Drags of other drawers' bars are not taken. Any drag of
// the program resting on a scroll area scrolls the bars.
// Tests: tools/tests/bar_drawer_drag_test.cpp
#include <algorithm>

#include "controls/control/tw_control_live.h"
#include "controls/host/tw_control_host.h"
#include "system/tw_clipboard.h"
#include "tools/drawers/tw_drawer.h"
#include "window/tw_drag_drop.h"

namespace {

uint32_t bar_drag_format() { return clipboard_format_register("Tarnwick BarDrawer"); }

}  // namespace

void BarDrawer::drag_arm_at(Point point) {
  const int index = tab_at(point);
  const DrawerFolder* folder = folder_at(index);
  if (!folder || !window()) return;
  drag_source_ = index;
  window()->host_drag_arm(0, folder->tab_rect, this);
}

bool BarDrawer::drag_start(Point press, int32_t button) {
  const int source = drag_source_;
  drag_source_ = -1;
  if (button != 0 || !drawer_flags.has(DrawerFlag::Draggable) || folder_count() < 2 || !folder_at(source)) {
    return false;
  }
  ControlRef self(this);
  if (!select(source, DrawerSelectFlag::None) || !self.alive() || current() != source) return true;
  DragData data;
  data.part_add(bar_drag_format(), String::init_format("%d", source));
  data.allowed = DROPEFFECT_MOVE;
  data.cursor_taken = IDC_SIZEWE;
  data.cursor_refused = IDC_NO;
  drag_source_ = source;
  drag_run(data, this);
  // The loop is modal: the drawer may be gone now.
  if (!self.alive()) return true;
  drag_source_ = -1;
  drop_mark_set(-1);
  tick_reasons_remove(kTickDragScroll);
  return true;
}

bool BarDrawer::own_drag(const DropEvent& event) const {
  return drag_source_ >= 0 && drag_source_get() == this && event.offers_format(bar_drag_format());
}

bool BarDrawer::drag_over(DropEvent& event) {
  if (scrollable_ && drag_is_running()) tick_reasons_add(kTickDragScroll);
  if (!own_drag(event)) return DrawerControl::drag_over(event);
  if (!is_usable() || !window() || event.x == INT_MIN) return false;
  Point point(event.x, event.y);
  window()->host_point_from_screen(point);
  const DrawerFolder* first = folder_at(0);
  // Only over the row of bars; the pages below take no bar.
  if (point.y < first->tab_rect.top || point.y > first->tab_rect.bottom) {
    drop_mark_set(-1);
    return false;
  }
  drop_mark_set(drop_index_at(point));
  event.effect_set(DROPEFFECT_MOVE);
  return true;
}

void BarDrawer::drag_left() {
  drop_mark_set(-1);
  tick_reasons_remove(kTickDragScroll);
}

bool BarDrawer::drop(DropEvent& event) {
  if (!own_drag(event) || !is_usable() || !window()) return false;
  Point point(event.x, event.y);
  window()->host_point_from_screen(point);
  const DrawerFolder* first = folder_at(0);
  if (point.y < first->tab_rect.top || point.y > first->tab_rect.bottom) return false;
  drop_mark_set(-1);
  tick_reasons_remove(kTickDragScroll);
  if (!bar_drop(drag_source_, drop_index_at(point))) {
    event.effect_set(DROPEFFECT_NONE);
    return true;
  }
  event.effect_set(DROPEFFECT_MOVE);
  return true;
}

void BarDrawer::drag_scroll_tick(uint32_t now) {
  MouseEvent pointer;
  if (!drag_is_running() || !window() || !window()->host_cursor_get(&pointer)) {
    tick_reasons_remove(kTickDragScroll);
    return;
  }
  // The pointer, not the last drag notice: a drag that rests sends none.
  const int area = scroll_area_at(pointer.point);
  if (area == 0 || static_cast<int32_t>(now - next_drag_scroll_) < 0) return;
  next_drag_scroll_ = now + kDragScrollMilliseconds;
  if (scroll_units(area, kDragScrollUnits) && drop_mark_ >= 0) drop_mark_set(drop_index_at(pointer.point));
}
