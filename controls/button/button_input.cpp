// The push button's input: the pressed look under the mouse, the command on
// a click (never on a long press), the double-click command, repeating
// while held, the hot look with its fade, and the keys that press it.
// Tests: controls/tests/button_input_test.cpp
#include "controls/button/tw_button.h"
#include "controls/host/tw_control_host.h"
#include "controls/input/tw_control_input.h"
#include "window/tw_keys.h"
#include "window/tw_window_flags.h"

namespace {

// A press with this modifier combination presses the button: none, or one
// modifier that is not in the ignored mask.
bool button_modifiers_press(const ButtonControl& b, int32_t modifiers) {
  switch (modifiers) {
    case 0: return true;
    case 1:
    case 2:
    case 4: return (b.ignored_modifiers & modifiers) == 0;
    default: return false;
  }
}

bool button_is_toggle(const ButtonControl& b) {
  return b.button_flags.has(ButtonFlag::Toggle) || b.button_flags.has(ButtonFlag::Latched);
}

// The modifier bits of an event, as the button keeps them (Shift 1, Ctrl 2,
// Alt 4).
int32_t button_modifiers_of(const FlagWord<KeyModifier>& modifiers) { return static_cast<int32_t>(modifiers.word()); }

}  // namespace

bool ButtonControl::left_press(const MouseEvent& event) {
  if (!is_enabled()) return input_refused();
  int32_t modifiers = button_modifiers_of(event.modifiers);
  bool pressed;
  if (button_flags.has(ButtonFlag::Toggle) && !button_flags.has(ButtonFlag::Latched)) {
    pressed = !button_flags.has(ButtonFlag::Pressed);
  } else {
    pressed = button_modifiers_press(*this, modifiers);
  }
  ControlRef self(this);
  pressed_set(pressed, modifiers);
  if (!self.alive()) return true;
  if (ControlHost* host = window()) host->host_notices().button_pressed_notice(this);
  return true;
}

bool ButtonControl::left_release(const MouseEvent& event) {
  if (!is_enabled()) return false;
  if (button_is_toggle(*this)) return true;
  ControlRef self(this);
  if (ControlHost* host = window()) host->host_notices().button_released_notice(this);
  if (!self.alive()) return true;
  pressed_set(false, 0);
  return true;
}

bool ButtonControl::left_click(const MouseEvent& event) {
  int32_t modifiers = button_modifiers_of(event.modifiers);
  if (!is_enabled() || (ignored_modifiers & modifiers) != 0) return false;
  ControlRef self(this);
  if (Control* owner = owner_get()) {
    owner->owner_notices().button_left_click(this, event);
    if (!self.alive() || !is_enabled()) return true;
  }
  if (button_flags.has(ButtonFlag::FocusOnClick)) {
    focus_request();
    if (!self.alive()) return true;
  }
  // A repeating button ran its command on the press.
  if (repeat_interval <= 0) fire(modifiers);
  return true;
}

bool ButtonControl::left_double_click(const MouseEvent& event) {
  if (commands.double_click == kCommandNone || !is_enabled() || (ignored_modifiers & button_modifiers_of(event.modifiers))) {
    return false;
  }
  command_run(commands.double_click, CommandRunFlag::ToWindow, 0);
  return true;
}

bool ButtonControl::right_press(const MouseEvent& event) { return false; }

bool ButtonControl::right_click(const MouseEvent& event) {
  if (Control* owner = owner_get()) owner->owner_notices().button_right_click(this, event);
  return false;
}

void ButtonControl::mouse_enter(const MouseEvent& event) {
  if (hover_look) tick_reasons_add(kButtonTickFocusMarch);
}

void ButtonControl::mouse_leave() {
  if (hover_look) {
    tick_reasons_remove(kButtonTickFocusMarch);
    invalidate();
  }
  if (!button_is_toggle(*this) && !pressed_by_key) pressed_set(false, 0);
}

bool ButtonControl::mouse_moved(const MouseEvent& event) {
  // The pointer came back without the button held: the press is over.
  if (!event.buttons.has(MouseButton::Left) && !button_is_toggle(*this) && !pressed_by_key) {
    pressed_set(false, 0);
  }
  return false;
}

bool ButtonControl::key_down(const KeyEvent& event) {
  if ((event.key != ' ' && event.key != kKeyEnter) || event.modifiers != KeyModifier::None) return false;
  if (!is_enabled()) return input_refused();
  ControlRef self(this);
  if (button_flags.has(ButtonFlag::Toggle) && !button_flags.has(ButtonFlag::Latched)) {
    pressed_set(!button_flags.has(ButtonFlag::Pressed), 0);
    if (!self.alive()) return true;
  }
  if (repeat_interval > 0) {
    // Held keys repeat from the tick; the first run is the press's.
    pressed_by_key = true;
    if (!button_flags.has(ButtonFlag::Pressed)) pressed_set(true, 0);
    return true;
  }
  fire(0);
  return true;
}

void ButtonControl::tick(uint32_t now) {
  ControlRef self(this);
  uint32_t reasons = tick_reasons_get();
  if (reasons & kButtonTickFocusMarch) invalidate();
  if (reasons & kButtonTickAnimation) {
    hot_fraction();
    invalidate();
    if (glow == Glow::None || glow == Glow::Hot) tick_reasons_remove(kButtonTickAnimation);
  }
  if (!(reasons & kButtonTickRepeat)) return;
  ControlHost* host = window();
  bool held = pressed_by_key;
  if (!held && host) {
    MouseEvent pointer;
    // Where the pointer is unknown (a host that is no window) the press
    // holds until it is released.
    held = !host->host_cursor_get(&pointer) || (pointer.buttons.has(MouseButton::Left) && hit_test(pointer.point, 1));
  }
  if (repeat_interval > 0 && held && is_enabled() && button_flags.has(ButtonFlag::Pressed)) {
    if (static_cast<int32_t>(now - repeat_next) >= repeat_interval) {
      repeat_next = now;
      fire(modifiers_held);
    }
    return;
  }
  if (!self.alive()) return;
  // Released (or disabled): the repeat ends without a click.
  tick_reasons_remove(kButtonTickRepeat);
  pressed_set(false, 0);
}

void ButtonControl::enabled_changed(bool enabled) {
  ControlRef self(this);
  Control::enabled_changed(enabled);
  if (enabled || !self.alive()) return;
  glow = Glow::None;
  tick_reasons_remove(kButtonTickAnimation | kButtonTickRepeat | kButtonTickFocusMarch);
  pressed_set(false, 0);
  invalidate();
}

void ButtonControl::focus_changed(bool gained) {
  if (!gained && pressed_by_key && button_flags.has(ButtonFlag::Pressed)) pressed_set(false, 0);
}

void ButtonControl::hot_set(bool on) {
  if (!hot_tracking_on()) return;
  uint32_t now = window() ? window()->host_clock_now() : 0;
  if (on) {
    if (!is_enabled() || (glow != Glow::None && glow != Glow::FadingOut)) return;
    glow = no_hot_animation ? Glow::Hot : Glow::FadingIn;
  } else {
    if (glow != Glow::Hot && glow != Glow::FadingIn) return;
    glow = no_hot_animation ? Glow::None : Glow::FadingOut;
  }
  glow_start = now;
  if (glow == Glow::FadingIn || glow == Glow::FadingOut) tick_reasons_add(kButtonTickAnimation);
  invalidate();
}

double ButtonControl::hot_fraction() { return glow_fraction(window() ? window()->host_clock_now() : 0); }

double ButtonControl::hot_brightness() {
  if (glow == Glow::None || !is_enabled()) return 1.0;
  return glow_factor(hot_fraction());
}
