// The small helpers of the input handlers: the refusal beep, wheel lines,
// the click tolerance, and the press operations of buttons and check boxes
// that the handlers run.
#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/input/tw_control_input.h"
#include "system/tw_sound.h"
#include "system/tw_user.h"
#include "window/tw_window.h"
#include "window/tw_mouse_click.h"

bool input_refused() {
  system_sound_hand_play();
  return true;
}

int input_wheel_lines() {
  int lines = wheel_scroll_lines_get();
  return lines > 0 ? lines : 3;
}

int input_click_tolerance(const ControlHost* host) {
  return click_tolerance_for_dpi(host ? host->host_dpi_x() : 96);
}

bool check_input_toggle(CheckboxControl& box) {
  // A checked radio stays as it is; otherwise the box's own toggle runs
  // (a box that stays checked stays checked, a radio clears its group),
  // and the focus moves as the check flags say.
  bool before = box.checked_get();
  if (box.type() == ControlType::Radio && before) return false;
  ControlRef self(&box);
  box.toggle(CheckSetFlag::MoveFocus);
  return self.alive() && box.checked_get() != before;
}
