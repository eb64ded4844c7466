// Plain controls, splitter bars and group boxes under the mouse: the click
// command, the splitter's drag (run from its tick) and double-click
// command, the group box's hit area and its wheel.
#include <cmath>

#include "controls/host/tw_window.h"
#include "controls/input/tw_control_input.h"
#include "controls/plain/tw_plain.h"

namespace {

// The tick reason that is set for the length of a drag: left_press adds it and tick removes it.
constexpr uint32_t kSplitterTickDrag = 0x1;

}  // namespace

bool PlainControl::left_click(Point point, int32_t flags) {
  // A control without a command, or a disabled one, leaves the click unhandled.
  if (plain_word == kUnsetInt || !is_enabled()) return false;
  command_run(plain_word, CommandRunFlag::ToWindow, 0);
  return true;
}

bool SplitterBar::left_press(Point point, int32_t flags) {
  if (input_modifiers(flags) != 0 || !draggable) return false;
  ControlHost* host = window();
  if (!host || !host->host_cursor_screen_get(&press_screen_point)) {
    press_screen_point = point;
  }
  // Each tick measures from this fraction and the press point, not from the previous tick, so
  // rounding and clamping do not add up over a long drag.
  press_fraction = fraction;
  dragging = true;
  if (host) host->control_capture_set(this, true);
  tick_reasons_add(kSplitterTickDrag);
  return true;
}

bool SplitterBar::left_double_click(Point point, int32_t flags) {
  ControlRef self(this);
  // The window's hook goes first and may destroy the bar, after which drag_command must not be
  // read. A host need not be a Window, hence the cast.
  if (auto* w = window() ? dynamic_cast<Window*>(window()) : nullptr) {
    if (w->splitter_double_click_hook(this, point, flags) || !self.alive()) return true;
  }
  if (drag_command != kCommandNone) command_run(drag_command, CommandRunFlag::ToWindow, 0);
  return true;
}

void SplitterBar::tick(uint32_t now) {
  ControlHost* host = window();
  Point at;
  Point screen;
  int32_t mouse_flags = 0;
  bool held = dragging && host && host->host_cursor_get(&at, &mouse_flags) &&
              (mouse_flags & static_cast<int32_t>(MouseFlag::Left)) && host->host_cursor_screen_get(&screen);
  // The drag ends here, at the first tick that finds the left button up, the cursor unreadable or
  // no host.
  if (!held) {
    dragging = false;
    tick_reasons_remove(kSplitterTickDrag);
    // The capture is given back only if this bar still holds it, so that another control's capture
    // is not dropped.
    if (host && host->capture_control() == this) host->control_capture_set(this, false);
    return;
  }
  // The bar's axis: a vertical bar moves across, a horizontal one up and
  // down.
  const Rect& r = rect_get();
  bool vertical = (r.bottom - r.top) > (r.right - r.left);
  host->host_cursor_show(vertical ? ControlCursor::SizeWestEast : ControlCursor::SizeNorthSouth);
  // Also keeps the division below away from zero.
  if (length < 2) return;
  int moved = vertical ? screen.x - press_screen_point.x : screen.y - press_screen_point.y;
  // With length 400, a press at 0.5 and 100 pixels moved, wanted is 0.75; a maximum of 0.7 would
  // then cut it to 0.7.
  double wanted = static_cast<double>(moved) / length + press_fraction;
  if (wanted < fraction_minimum) wanted = fraction_minimum;
  if (wanted > fraction_maximum) wanted = fraction_maximum;
  // Smaller changes are skipped: at length 400, one pixel (0.0025) does nothing and two pixels
  // (0.005) are about the threshold.
  if (std::fabs(wanted - fraction) >= 0.005) fraction_set(wanted);
}

bool Groupbox::hit_test_flags(Point point, int32_t mode, int32_t flags) {
  if (mode == 1 && (flags & static_cast<int32_t>(MouseFlag::Right))) return false;
  // Such a box is hit only on its caption, and only where that lies in the redraw rectangle, so
  // its inner area does not take the mouse.
  if (mode == 1 && options.has(ControlOption::MouseSkipsOwnHandlers) && !caption_rect.is_empty()) {
    return caption_rect.contains_point(point) && redraw_rect_get().contains_point(point);
  }
  return hit_test(point, mode);
}

bool Groupbox::vwheel(Point point, double amount, int32_t flags) {
  // False leaves the turn unhandled when there is no shown bar to scroll.
  if (scroll_mode == ScrollMode::Never || !inner_bar.is_shown()) return false;
  return inner_bar.vwheel(point, amount, flags);
}

void Groupbox::subcontrol_focus_notice(Control* control, bool gained) {
  if (!gained || !auto_reveal || scroll_mode == ScrollMode::Never || !control) return;
  member_reveal(control, false);
}
