// The push button at work: the pressed look, the keyboard's click, firing
// its command by the modifiers held, the auto-repeat on the window's tick,
// the glow's end, whether its icon shows, and its hotkey.
#include "controls/button/tw_button.h"
#include "controls/control/tw_control_notices.h"
#include "controls/host/tw_control_host.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tw_ticks.h"
#include "window/tw_keys.h"
#include "window/tw_window.h"

namespace {

constexpr uint32_t kButtonClickPause = 100;

// The keyboard's click shows its pressed look for a moment on a real
// window; a host that is no window has nothing to show.
void button_press_pause(ControlHost* host) {
  if (host && host->host_is_window()) thread_sleep(kButtonClickPause);
}

}  // namespace

void ButtonControl::pressed_set(bool on, int32_t modifiers) {
  if (is_pressed() == on) return;
  button_flags.set(ButtonFlag::Pressed, on);
  if (!is_shown()) return;
  ControlRef self(this);
  if (!is_transparent()) invalidate();
  if (repeat_interval <= 0) return;
  if (on) {
    modifiers_held = modifiers;
    fire(modifiers);
    if (!self.alive() || !is_pressed()) return;
    const uint32_t now = window() ? window()->host_clock_now() : 0;
    repeat_next = now + static_cast<uint32_t>(repeat_delay) - static_cast<uint32_t>(repeat_interval);
    tick_reasons_add(kButtonTickRepeat);
  } else {
    pressed_by_key = false;
    tick_reasons_remove(kButtonTickRepeat);
  }
}

void ButtonControl::click(int32_t modifiers) {
  ControlHost* host = window();
  if (!host || is_pressed()) return;
  const uint32_t now = host->host_clock_now();
  if (repeat_interval > 0 && last_click != 0 && static_cast<int32_t>(now - last_click) < repeat_interval) return;
  last_click = now;
  ControlRef self(this);
  if (!is_transparent()) {
    button_flags.add(ButtonFlag::Pressed);
    invalidate();
    window_update();
    button_press_pause(host);
    if (!self.alive()) return;
  }
  if (!button_flags.has(ButtonFlag::Toggle | ButtonFlag::Latched) && !is_transparent()) {
    button_flags.remove(ButtonFlag::Pressed);
    invalidate();
    window_update();
    button_press_pause(host);
    if (!self.alive()) return;
  }
  fire(modifiers);
}

int32_t ButtonControl::command_for(int32_t modifiers) const {
  // Shift, Ctrl or Alt alone choose their own command when the button has
  // one; any other combination, or none, the main command.
  int32_t id = kCommandNone;
  switch (modifiers & kKeyFlagModifiers) {
    case kKeyFlagShift: id = commands.shift; break;
    case kKeyFlagCtrl: id = commands.ctrl; break;
    case kKeyFlagAlt: id = commands.alt; break;
    default: break;
  }
  return id != kCommandNone ? id : commands.main;
}

void ButtonControl::fire(int32_t modifiers) {
  if (!window()) return;
  ControlRef self(this);
  if (fire_hook && fire_hook(this, modifiers)) return;
  if (!self.alive()) return;
  if (button_flags.has(ButtonFlag::HelpButton)) {
    help_show_own();
    return;
  }
  const int32_t id = command_for(modifiers);
  if (command_run(id, CommandRunFlag::None, order())) return;
  if (!self.alive()) return;
  NoticeWalk walk(this);
  bool taken = false;
  walk.owners_until([&](Control* o) {
    taken = o->owner_notices().notice_button_clicked(this);
    return taken;
  });
  if (taken || !walk.source_alive()) return;
  ControlHost* host = walk.window();
  if (host && host->host_notices().button_pressed(this)) return;
  if (!self.alive()) return;
  window_command_send(id, order());
}

void ButtonControl::glow_stop() {
  if (glow == Glow::None) return;
  glow = Glow::None;
  tick_reasons_remove(kButtonTickAnimation);
  invalidate();
}

bool ButtonControl::picture_shown() const {
  if (!picture.get()) return false;
  if (setting_bool_get(kSettingNoButtonIcons) && caption.length > 0 &&
      !button_flags.has(ButtonFlag::IconWithCaption)) {
    return false;
  }
  return true;
}

bool ButtonControl::icon_shown() const { return icon != 0 || picture_shown(); }

bool ButtonControl::hotkey_test(int32_t character) {
  if (hotkey_char == 0 || character != hotkey_char || !is_usable()) return false;
  click(0);
  return true;
}
