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

bool button_input_command_run(ButtonControl& button, int32_t modifiers) {
  int32_t id = button.commands.main;
  switch (input_modifiers(modifiers)) {
    case 1:
      if (button.commands.shift != kCommandNone) id = button.commands.shift;
      break;
    case 2:
      if (button.commands.ctrl != kCommandNone) id = button.commands.ctrl;
      break;
    case 4:
      if (button.commands.alt != kCommandNone) id = button.commands.alt;
      break;
    default:
      break;
  }
  if (button.button_flags.has(ButtonFlag::HelpButton)) return button.help_show_own();
  if (id <= 0 || id == kCommandNone) return false;
  if (ControlHost* host = button.window()) button.last_run = host->host_clock_now();
  return button.command_run(id, CommandRunFlag::ToWindow, 0);
}

bool button_input_pressed_set(ButtonControl& button, bool pressed, int32_t modifiers) {
  if (button.button_flags.has(ButtonFlag::Pressed) == pressed) return false;
  button.button_flags.set(ButtonFlag::Pressed, pressed);
  button.invalidate();
  if (!pressed) {
    button.pressed_by_key = false;
    button.tick_reasons_remove(kButtonTickRepeat);
    return true;
  }
  if (button.repeat_interval > 0 && button.is_shown()) {
    ControlRef self(&button);
    ControlHost* host = button.window();
    uint32_t now = host ? host->host_clock_now() : 0;
    button.repeat_modifiers = modifiers;
    button_input_command_run(button, modifiers);
    if (!self.alive()) return true;
    // The first repeat comes after the initial delay: last_run is moved so
    // that the interval ends then.
    int32_t delay = button.repeat_delay > 0 ? button.repeat_delay : button.repeat_interval;
    button.last_run = now + static_cast<uint32_t>(delay - button.repeat_interval);
    button.tick_reasons_add(kButtonTickRepeat);
  }
  return true;
}

bool check_input_toggle(CheckboxControl& box) {
  bool checked = box.checked_get();
  if (box.type() == ControlType::Radio) {
    if (checked) return false;
  } else if (checked && box.check_flags.has(CheckFlag::StaysChecked)) {
    return false;
  }
  ControlRef self(&box);
  bool changed = box.checked_set(!checked);
  if (!self.alive()) return changed;
  if (changed && box.type() == ControlType::Radio) {
    // The others of the group are cleared.
    auto& radio = static_cast<RadioControl&>(box);
    if (ControlHost* host = radio.window()) {
      std::vector<ControlRef> others;
      for (Control* c = host->first_control(); c; c = c->next()) {
        if (c != &radio && c->type() == ControlType::Radio && static_cast<RadioControl*>(c)->group == radio.group) {
          others.emplace_back(c);
        }
      }
      for (const ControlRef& ref : others) {
        if (Control* c = ref.get()) static_cast<RadioControl*>(c)->checked_set(false);
      }
    }
  }
  if (changed && self.alive() && !box.check_flags.has(CheckFlag::KeepFocusAway)) box.focus_after_check();
  return changed;
}
