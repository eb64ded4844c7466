// BarDrawer input: a press on a scroll area scrolls at once and again
// while held (the first repeat after 260 ms, then every 70 ms, on the
// window's timer and clock), the areas' pressed and hovered states, and
// the wheel over scrollable bars.
#include <cmath>

#include "controls/host/tw_control_host.h"
#include "tools/drawers/tw_drawer.h"

int BarDrawer::scroll_area_at(Point point) const {
  if (!scrollable_) return 0;
  if (left_area_.contains_point(point)) return -1;
  if (right_area_.contains_point(point)) return 1;
  return 0;
}

void BarDrawer::scroll_state_set(BarScrollState state) {
  if (state == scroll_state_) return;
  scroll_state_ = state;
  invalidate_rect(left_area_);
  invalidate_rect(right_area_);
}

bool BarDrawer::left_press(const MouseEvent& event) {
  last_point_ = event.point;
  const int area = scroll_area_at(event.point);
  if (area == 0) {
    const bool armed = drawer_flags.has(DrawerFlag::Draggable) && folder_count() > 1 && tab_at(event.point) >= 0;
    if (armed) drag_arm_at(event.point);
    return DrawerControl::left_press(event) || armed;
  }
  scroll_state_set(area < 0 ? BarScrollState::BackPressed : BarScrollState::ForwardPressed);
  scroll_step(area);
  next_repeat_ = (window() ? window()->host_clock_now() : 0) + kRepeatMilliseconds + kFirstRepeatExtra;
  mouse_capture_begin();
  tick_reasons_add(kTickRepeat);
  return true;
}

bool BarDrawer::left_release(const MouseEvent& event) {
  last_point_ = event.point;
  if (scroll_state_ != BarScrollState::BackPressed && scroll_state_ != BarScrollState::ForwardPressed) return false;
  tick_reasons_remove(kTickRepeat);
  mouse_capture_end();
  const int area = scroll_area_at(event.point);
  scroll_state_set(area < 0 ? BarScrollState::BackHovered
                            : area > 0 ? BarScrollState::ForwardHovered : BarScrollState::None);
  return true;
}

void BarDrawer::tick(uint32_t now) {
  drag_scroll_tick(now);
  DrawerControl::tick(now);
  const bool back = scroll_state_ == BarScrollState::BackPressed;
  if (!back && scroll_state_ != BarScrollState::ForwardPressed) {
    tick_reasons_remove(kTickRepeat);
    return;
  }
  // Only while the button is held over the area it pressed.
  if (static_cast<int32_t>(now - next_repeat_) < 0 || scroll_area_at(last_point_) != (back ? -1 : 1)) return;
  // The window's timer may tick coarser than the repeat: the next one is
  // due an interval after the last was due, so the rate holds (never a
  // burst to catch up).
  next_repeat_ += kRepeatMilliseconds;
  if (static_cast<int32_t>(now - next_repeat_) >= 0) next_repeat_ = now + kRepeatMilliseconds;
  scroll_step(back ? -1 : 1);
}

bool BarDrawer::mouse_moved(const MouseEvent& event) {
  last_point_ = event.point;
  if (scroll_state_ != BarScrollState::BackPressed && scroll_state_ != BarScrollState::ForwardPressed) {
    const int area = scroll_area_at(event.point);
    scroll_state_set(area < 0 ? BarScrollState::BackHovered
                              : area > 0 ? BarScrollState::ForwardHovered : BarScrollState::None);
  }
  return DrawerControl::mouse_moved(event);
}

void BarDrawer::mouse_leave() {
  if (scroll_state_ == BarScrollState::BackHovered || scroll_state_ == BarScrollState::ForwardHovered) {
    scroll_state_set(BarScrollState::None);
  }
  DrawerControl::mouse_leave();
}

bool BarDrawer::vwheel(const MouseEvent& event, double amount) {
  const DrawerFolder* first = folder_at(0);
  if (!scrollable_ || !first || event.point.y < first->tab_rect.top || event.point.y > first->tab_rect.bottom) {
    return false;
  }
  // One step a notch; a notch towards the user scrolls forward.
  const int notches = std::max(1, static_cast<int>(std::lround(std::fabs(amount))));
  for (int i = 0; i < notches; ++i) scroll_step(amount > 0 ? 1 : -1);
  return true;
}

void BarDrawer::drop_mark_set(int index) {
  if (index < -1 || index > folder_count()) index = -1;
  if (index == drop_mark_) return;
  drop_mark_ = index;
  invalidate();
}
