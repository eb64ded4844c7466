// Plain controls, splitter bars and group boxes under the mouse: the click
// command, the splitter's sizing cursor, its drag (run from its tick) and
// double-click command, the group box's hit area and its wheel.
// Tests: controls/tests/plain_input_test.cpp
#include <cmath>

#include "controls/host/tw_control_host.h"
#include "window/tw_window_flags.h"
#include "controls/input/tw_control_input.h"
#include "controls/plain/tw_plain.h"

namespace {

// Answers the mouse for plain controls, splitter bars and group boxes. A splitter drag is polled:
// left_press records the starting point and fraction, captures the mouse and turns on the tick,
// and each tick reads the pointer afresh until the left button is up. The new fraction is worked
// out from the recorded start and handed to fraction_set. A group box passes wheel turns to its
// scrollbar and scrolls a newly focused member into view.
constexpr uint32_t kSplitterTickDrag = 0x1;

}  // namespace

bool PlainControl::left_click(const MouseEvent& event) {
  if (plain_word == kUnsetInt || !is_enabled()) return false;
  command_run(plain_word, CommandRunFlag::ToWindow, 0);
  return true;
}

bool SplitterBar::cursor_for_point(Point point) { return draggable && Control::cursor_for_point(point); }

bool SplitterBar::left_press(const MouseEvent& event) {
  if (event.modifiers != KeyModifier::None || !draggable) return false;
  ControlHost* host = window();
  if (!host || !host->host_cursor_screen_get(&press_screen_point)) {
    press_screen_point = event.point;
  }
  press_fraction = fraction;
  dragging = true;
  if (host) host->control_capture_set(this, true);
  tick_reasons_add(kSplitterTickDrag);
  return true;
}

bool SplitterBar::left_double_click(const MouseEvent& event) {
  ControlRef self(this);
  if (ControlHost* host = window()) {
    // The hook may handle the click itself or destroy the bar; either way drag_command must not
    // run afterwards.
    if (host->host_notices().splitter_double_click_hook(this, event) || !self.alive()) return true;
  }
  if (drag_command != kCommandNone) command_run(drag_command, CommandRunFlag::ToWindow, 0);
  return true;
}

void SplitterBar::tick(uint32_t now) {
  ControlHost* host = window();
  MouseEvent pointer;
  Point screen;
  // The order matters: the host is tested before it is asked, and screen is read below only when
  // this whole chain held.
  bool held = dragging && host && host->host_cursor_get(&pointer) && pointer.buttons.has(MouseButton::Left) &&
              host->host_cursor_screen_get(&screen);
  if (!held) {
    dragging = false;
    tick_reasons_remove(kSplitterTickDrag);
    // Released only if this bar still has the capture, so another control's capture is left alone.
    if (host && host->capture_control() == this) host->control_capture_set(this, false);
    return;
  }
  // The bar's axis: a vertical bar moves across, a horizontal one up and
  // down.
  const Rect& r = rect_get();
  // Taken from the bar's present shape, not from the field of the same name: 4 wide and 300 high
  // is vertical, and a square counts as horizontal.
  bool vertical = (r.bottom - r.top) > (r.right - r.left);
  host->host_cursor_show(vertical ? ControlCursor::SizeWestEast : ControlCursor::SizeNorthSouth);
  if (length < 2) return;
  int moved = vertical ? screen.x - press_screen_point.x : screen.y - press_screen_point.y;
  // With a length of 400, a press at 0.5 and a move of 100 pixels, this gives 0.75.
  double wanted = static_cast<double>(moved) / length + press_fraction;
  if (wanted < fraction_minimum) wanted = fraction_minimum;
  if (wanted > fraction_maximum) wanted = fraction_maximum;
  // Steps under 0.005, such as 1 pixel in 400, cause no layout. They are not lost, because wanted
  // is measured from the press and not from the last step.
  if (std::fabs(wanted - fraction) >= 0.005) fraction_set(wanted);
}

bool Groupbox::hit_test_flags(const MouseEvent& event, int32_t mode) {
  const Point point = event.point;
  if (mode == 1 && event.buttons.has(MouseButton::Right)) return false;
  // caption_rect comes from the last paint and is empty without a caption; such a group falls
  // through to the ordinary hit test.
  if (mode == 1 && options_has(ControlOption::MouseSkipsOwnHandlers) && !caption_rect.is_empty()) {
    return caption_rect.contains_point(point) && redraw_rect_get().contains_point(point);
  }
  return hit_test(point, mode);
}

bool Groupbox::vwheel(const MouseEvent& event, double amount) {
  if (scroll_mode == ScrollMode::Never || !inner_bar.is_shown()) return false;
  return inner_bar.vwheel_offer(event, amount);
}

void Groupbox::subcontrol_focus_notice(Control* control, bool gained) {
  if (!gained || !auto_reveal || scroll_mode == ScrollMode::Never || !control) return;
  member_reveal(control, false);
}
