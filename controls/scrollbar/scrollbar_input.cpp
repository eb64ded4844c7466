// The scrollbar under the mouse and the keys: arrows, pages and the ends,
// repeating while held; the thumb dragged along the track; wheel turns
// scaled by the wheel mode (or from notch to notch); the thumb's blink while
// the bar has the focus.
// Tests: controls/tests/scrollbar_input_test.cpp
#include <cmath>
#include <cstdlib>

#include "controls/host/tw_control_host.h"
#include "controls/input/tw_control_input.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "window/tw_keys.h"

namespace {

// Each reason is its own bit, so a hold, the blink and a fade can share the bar's tick and end
// independently.
constexpr uint32_t kScrollbarTickHold = 0x1;
constexpr uint32_t kScrollbarTickBlink = 0x2;
constexpr uint32_t kScrollbarTickAnimation = 0x4;
constexpr uint32_t kScrollbarRepeatMs = 200;
constexpr uint32_t kScrollbarBlinkMs = 400;

uint32_t scrollbar_now(const Scrollbar& bar) { return bar.window() ? bar.window()->host_clock_now() : 0; }

// The pointer's offset from the track's start along the bar.
int scrollbar_offset_along(const Scrollbar& bar, Point point) {
  Rect track = bar.track_get();
  return bar.is_horizontal() ? point.x - track.left : point.y - track.top;
}

}  // namespace

// Ends a press from any state, also when there is none. The capture is given up only if this bar
// holds it, so another control's capture stays untouched.
void Scrollbar::press_end() {
  tick_reasons_remove(kScrollbarTickHold);
  bool had = pressed_part != 0;
  pressed_part = 0;
  act_on_release = false;
  if (ControlHost* host = window()) {
    if (host->capture_control() == this) host->control_capture_set(this, false);
  }
  if (had) invalidate();
}

bool Scrollbar::left_press(const MouseEvent& event) {
  if (!is_enabled()) return input_refused();
  const Point point = event.point;
  if (event.modifiers.has(KeyModifier::Alt) || event.modifiers.has_all(KeyModifier::Shift | KeyModifier::Ctrl)) {
    return input_refused();
  }
  // Widened to 64 bits because maximum - minimum + 1 can overflow 32. A range of 0 to 99 has 100
  // positions, so a page of 100 leaves nothing to scroll.
  if (int64_t{maximum} - minimum + 1 <= page) return true;  // nothing to scroll
  ControlRef self(this);
  if (ControlHost* host = window()) host->host_balloon_hide();
  if (!self.alive()) return true;
  // The thumb is placed afresh before the hit test, as the position may have changed since it was
  // last computed.
  thumb_rect = thumb_rect_get(track_get());
  int32_t part = part_at_point(point, static_cast<int32_t>(event.modifiers.word()));
  if (part == 0) return true;
  press_point = point;
  press_time = scrollbar_now(*this);
  // Counting from the press makes the first repeat wait as long as the later ones.
  last_repeat = press_time;
  pressed_part = part;
  if (ControlHost* host = window()) host->control_capture_set(this, true);
  if (part == 1) {
    int length = 0, offset = 0;
    thumb_geometry(track_get(), &length, &offset);
    // Keeps the distance from the thumb's start to the pointer, so the thumb does not jump when
    // dragged: a press at 50 on a thumb starting at 30 stores 20, and moving to 70 later puts its
    // start at 50.
    grab_offset = scrollbar_offset_along(*this, point) - offset;
  } else if (!act_on_release) {
    // The first step comes at once, unless act_on_release leaves it to left_release. It may
    // destroy the bar, hence the check before the tick is armed.
    part_step(part);
    if (!self.alive()) return true;
  }
  tick_reasons_add(kScrollbarTickHold);
  invalidate();
  return true;
}

bool Scrollbar::mouse_moved(const MouseEvent& event) {
  if (!is_enabled()) return true;
  if (pressed_part == 0) return false;
  // The button went up without left_release being called, so the press is ended here.
  if (!event.buttons.has(MouseButton::Left)) {
    press_end();
    return true;
  }
  if (pressed_part != 1) return true;
  Rect track = track_get();
  int thumb = 0, offset = 0;
  thumb_geometry(track, &thumb, &offset);
  int track_length = is_horizontal() ? track.right - track.left + 1 : track.bottom - track.top + 1;
  int room = track_length - thumb + 1;
  if (room <= 0) return true;  // the thumb is longer than the track
  double moved = static_cast<double>(scrollbar_offset_along(*this, event.point) - grab_offset);
  int64_t span = int64_t{thumb_last()} - minimum;
  // Scales the thumb's travel to the range. A track of 100 and a thumb of 20 give a room of 81;
  // with a span of 162, a move of 40 adds 162 * 40 / 81 = 80 to minimum.
  int64_t value = minimum + std::llround(static_cast<double>(span) * moved / room);
  // The pointer can be far outside the track, so the value is limited before it is narrowed to 32
  // bits.
  if (value < INT32_MIN) value = INT32_MIN;
  if (value > INT32_MAX) value = INT32_MAX;
  ControlRef self(this);
  if (position_set(static_cast<int32_t>(value), true) && self.alive()) window_update();
  return true;
}

bool Scrollbar::left_release(const MouseEvent& event) {
  const Point point = event.point;
  if (pressed_part == 0) return false;
  ControlRef self(this);
  if (act_on_release) {
    // Cleared before the step, so a call back into the bar during it cannot act on the same
    // release twice.
    act_on_release = false;
    int tolerance = input_click_tolerance(window());
    // The delayed step happens only if the pointer is still near the press point on both axes;
    // dragging away cancels it.
    if (std::abs(point.x - press_point.x) <= tolerance && std::abs(point.y - press_point.y) <= tolerance) {
      part_step(pressed_part);
      if (!self.alive()) return true;
    }
  }
  press_end();
  return true;
}

bool Scrollbar::cursor_for_point(Point point) {
  ControlHost* host = window();
  if (!is_enabled() || !host) return Control::cursor_for_point(point);
  // During a drag the sizing cursor stays, even when the pointer has left the thumb.
  if (pressed_part == 1) {
    host->host_cursor_show(is_horizontal() ? ControlCursor::SizeWestEast : ControlCursor::SizeNorthSouth);
    return true;
  }
  if (thumb_rect.contains_point(point) || low_arrow_rect.contains_point(point) || high_arrow_rect.contains_point(point)) {
    host->host_cursor_show(ControlCursor::Hand);
    return true;
  }
  return Control::cursor_for_point(point);
}

// Only the sign of amount counts: each turn moves one line, whatever its size or the wheel mode.
bool Scrollbar::hwheel(const MouseEvent& event, double amount) {
  if (!is_shown() || !is_horizontal()) return false;
  if (amount > 0) {
    line_down();
  } else if (amount < 0) {
    line_up();
  }
  return true;
}

bool Scrollbar::vwheel(const MouseEvent& event, double amount) {
  if (!is_shown()) return false;
  // InvertedWheel flips the direction: an amount of -1 with the flag set gives false != true, so
  // the bar moves down.
  bool down = (amount > 0) != flags.has(ScrollbarFlag::InvertedWheel);
  ControlRef self(this);
  if (action_query(down ? 13 : 12)) return true;
  if (!self.alive()) return true;
  if (flags.has(ScrollbarFlag::NotchMode) && notch_count > 0) {
    notch_step(down ? 1 : -1);
    return true;
  }
  double size = std::fabs(amount);
  int lines = input_wheel_lines();
  // The mode picks the unit of one turn. With a line_step of 2 and 3 wheel lines, an amount of 1
  // moves 1 in mode 0, 3 in mode 1, 2 in mode 2 and 6 in mode 3.
  switch (wheel_mode) {
    case 0: break;
    case 1: size *= lines; break;
    case 2: size *= line_step; break;
    case 3: size *= static_cast<double>(line_step) * lines; break;
    case 4: size *= page; break;
    case 5: size *= static_cast<double>(page) * lines; break;
    default: return false;
  }
  // Rounded only after scaling, so fractions of a turn count: 0.5 times 3 lines is 1.5 and moves
  // 2.
  int64_t delta = std::llround(size);
  int64_t target = int64_t{position} + (down ? delta : -delta);
  if (target < INT32_MIN) target = INT32_MIN;
  if (target > INT32_MAX) target = INT32_MAX;
  position_set(static_cast<int32_t>(target), true);
  return true;
}

bool Scrollbar::key_down(const KeyEvent& event) {
  // Alt leaves every key alone; Shift or Ctrl (either or both) make the
  // moves bigger: arrows by a page, Page Up and Page Down to the ends.
  if (event.modifiers.has(KeyModifier::Alt)) return false;
  if (!is_enabled()) return false;
  const bool big = event.modifiers.has(KeyModifier::Shift) || event.modifiers.has(KeyModifier::Ctrl);
  switch (event.key) {
    case kKeyUp:
    case kKeyLeft: big ? page_up() : line_up(); return true;
    case kKeyDown:
    case kKeyRight: big ? page_down() : line_down(); return true;
    case kKeyPageUp: big ? position_set(minimum, true) : page_up(); return true;
    case kKeyPageDown: big ? position_set(thumb_last(), true) : page_down(); return true;
    case kKeyHome:
      // With Shift or Ctrl the key is still consumed, but nothing moves.
      if (!big) position_set(minimum, true);
      return true;
    case kKeyEnd:
      if (!big) position_set(thumb_last(), true);
      return true;
    default: return false;
  }
}

// hot_state runs 0 (cold), 2 (fading in), 1 (hot), 3 (fading out) and back to 0. A call towards
// the state already reached or under way returns early, so it does not restart the fade. A
// disabled bar cannot turn hot but can still cool.
void Scrollbar::hot_set(bool on) {
  uint32_t now = scrollbar_now(*this);
  if (on) {
    if (!is_enabled() || hot_state == 1 || hot_state == 2) return;
    hot_state = 2;
  } else {
    if (hot_state == 0 || hot_state == 3) return;
    hot_state = 3;
  }
  hot_start = now;
  tick_reasons_add(kScrollbarTickAnimation);
  hot_fraction_now();
  invalidate();
}

// Besides computing the fraction, this completes a fade: it moves hot_state to its resting value
// and drops the animation tick.
double Scrollbar::hot_fraction_now() {
  // The unsigned difference survives a wrap of the clock: from 0xFFFFFFF0 to 0x10 is 32 ms. A
  // negative result counts as a finished fade.
  int64_t elapsed = static_cast<int32_t>(scrollbar_now(*this) - hot_start);
  double f = 0.0;
  switch (hot_state) {
    case 1: f = 1.0; break;
    case 2:
      f = static_cast<double>(elapsed) / 180.0;
      if (elapsed < 0 || f >= 1.0) {
        hot_state = 1;
        f = 1.0;
        tick_reasons_remove(kScrollbarTickAnimation);
      }
      break;
    case 3:
      // Fading out takes 250 ms (1 / 0.004) against 180 ms for fading in; after 125 ms the
      // fraction is 0.5.
      f = 1.0 - static_cast<double>(elapsed) * 0.004;
      if (elapsed < 0 || f <= 0.0) {
        hot_state = 0;
        f = 0.0;
        tick_reasons_remove(kScrollbarTickAnimation);
      }
      break;
    default: break;
  }
  hot_fraction = static_cast<float>(f);
  return f;
}

void Scrollbar::tick(uint32_t now) {
  ControlRef self(this);
  uint32_t reasons = tick_reasons_get();
  if (reasons & kScrollbarTickAnimation) {
    hot_fraction_now();
    invalidate();
  }
  if (reasons & kScrollbarTickBlink) {
    if (!has_focus()) {
      tick_reasons_remove(kScrollbarTickBlink);
    } else if (now - blink_time > kScrollbarBlinkMs) {
      blink_time = now;
      flags.set(ScrollbarFlag::ThumbHighlighted, !flags.has(ScrollbarFlag::ThumbHighlighted));
      invalidate();
    }
  }
  if (!(reasons & kScrollbarTickHold)) return;
  if (pressed_part == 0) {
    tick_reasons_remove(kScrollbarTickHold);
    return;
  }
  ControlHost* host = window();
  MouseEvent pointer;
  bool known = host && host->host_cursor_get(&pointer);
  // Catches a release that brought neither left_release nor a mouse move, which would otherwise
  // leave the part repeating.
  if (known && !pointer.buttons.has(MouseButton::Left)) {
    press_end();
    return;
  }
  if (pressed_part == 1 || act_on_release) return;  // the thumb follows the moves
  if (now - last_repeat <= kScrollbarRepeatMs) return;
  // The held part repeats while the pointer still lies on it.
  if (known) {
    // Steps move the thumb, so the hit test is repeated: paging along the track stops once the
    // thumb arrives under the pointer.
    thumb_rect = thumb_rect_get(track_get());
    if (part_at_point(pointer.point, static_cast<int32_t>(pointer.modifiers.word())) != pressed_part) return;
  }
  // Set before the step because the bar may be gone after it.
  last_repeat = now;
  part_step(pressed_part);
}

void Scrollbar::focus_changed(bool gained) {
  if (gained) {
    blink_time = scrollbar_now(*this);
    tick_reasons_add(kScrollbarTickBlink);
    return;
  }
  // Losing the focus also ends a held press or drag, and the highlight is removed so that the
  // thumb does not stay in the lit half of a blink.
  press_end();
  flags.remove(ScrollbarFlag::ThumbHighlighted);
  tick_reasons_remove(kScrollbarTickBlink);
  invalidate();
}
