// The scrollbar's page request and steps, whether it has anything to
// scroll, and pressing its parts: the held part steps again on the
// window's tick until it is let go.
#include <algorithm>

#include "controls/host/tw_control_host.h"
#include "controls/scrollbar/tw_scrollbar.h"

namespace {

// The tick reason of a held part (the input handlers' tick steps it).
constexpr uint32_t kScrollTickPress = 1;
constexpr int32_t kScrollContentChanged = 11512;

}  // namespace

void Scrollbar::page_request_set(int32_t request, bool recompute) {
  if (request >= 0) {
    // Computed in 64 bits because the full 32-bit range holds 2^32 values.
    const int64_t size = int64_t{maximum} - minimum + 1;
    // On a range of 0 to 100 a request of 500 becomes 101, and 0 becomes 1. Negative requests skip
    // this and are stored as given.
    request = static_cast<int32_t>(std::clamp<int64_t>(request, 1, std::max<int64_t>(1, std::min<int64_t>(size, INT32_MAX))));
  }
  if (request == page) return;
  page = request;
  if (recompute) page_get();
  invalidate();
}

int32_t Scrollbar::page_get() {
  int64_t step;
  if (page < 0) {
    step = (int64_t{maximum} - minimum + 1) / 10;
  } else {
    step = int64_t{page} - 1;
  }
  page_step = static_cast<int32_t>(std::clamp<int64_t>(step, 1, INT32_MAX));
  // An automatic page on 0 to 100 gives a page step of 101 / 10 = 10 and a line step of 1; a page
  // of 10 gives 9, and its line step is raised from 0 to 1.
  line_step = std::max(1, page_step / 10);
  return page_step;
}

bool Scrollbar::is_scrollable() const {
  if (state_has(ControlState::Disabled) || minimum == maximum) return false;
  if (page < 0) return true;
  return int64_t{page} < int64_t{maximum} - minimum + 1;
}

bool Scrollbar::part_step(int32_t part) {
  switch (part) {
    case 2: return line_up();
    case 3: return line_down();
    case 4: return page_up();
    case 5: return page_down();
    case 6: return pages_up();
    case 7: return pages_down();
    // Jumps to the ends are not offered to the owner through action_query, unlike the line and
    // page steps above.
    case 8: return position_set(minimum, true);
    case 9: return position_set(thumb_last(), true);
    default: return false;
  }
}

bool Scrollbar::press(Point point) {
  if (!is_usable()) return false;
  // The calls below can run code that destroys this control, so the reference is checked before
  // members are touched again.
  ControlRef self(this);
  if (window()) window()->host_balloon_hide();
  if (!self.alive()) return false;
  if (pressed_part != 0) {
    release();
    if (!self.alive()) return false;
  }
  // Key flags are passed as 0, so the Shift and Ctrl variants 6 to 9 cannot come up in a press.
  const int32_t part = part_at_point(point, 0);
  if (part == 0) return false;
  if (part == 1) {
    const Rect thumb = thumb_rect.is_empty() ? thumb_rect_own_get() : thumb_rect;
    // A press at x 57 on a thumb starting at 50 stores 7.
    drag_offset = is_horizontal() ? point.x - thumb.left : point.y - thumb.top;
  } else if ((part == 4 || part == 5) && flags.has(ScrollbarFlag::PageJumps)) {
    position_to_point(point.x, point.y);
    // A jump holds nothing: no part, capture or tick is set, and the answer is false although the
    // position may have moved.
    return false;
  }
  pressed_part = part;
  flags.add(ScrollbarFlag::PressHeld);
  invalidate();
  if (window()) {
    window()->control_capture_set(this, true);
    last_repeat = window()->host_clock_now();
  }
  tick_reasons_add(kScrollTickPress);
  return self.alive();
}

bool Scrollbar::release() {
  if (pressed_part == 0) return false;
  tick_reasons_remove(kScrollTickPress);
  // The held state is cleared before the capture ends and the command goes out, so a release
  // called again from there finds 0 and returns at once.
  pressed_part = 0;
  flags.remove(ScrollbarFlag::PressHeld);
  ControlRef self(this);
  if (window()) window()->control_capture_set(this, false);
  // Still true for a destroyed control, because a part was held when the call came.
  if (!self.alive()) return true;
  invalidate();
  window_command_send(kScrollContentChanged, 0);
  return true;
}
