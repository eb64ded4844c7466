// Key routing from the window to its controls: the control holding the
// capture (else the focused one) with its owners, then the window's own key
// handler and the controls' hotkeys, then the keys nobody took (Tab,
// Ctrl+Tab, Enter for the default button). How a control passes a key on
// is controls/input/control_keys.cpp.
// Tests: controls/tests/input_test.cpp
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/input/tw_control_input.h"
#include "controls/window/tw_debug_window_door.h"
#include "controls/window/tw_window.h"
#include "window/tw_keys.h"
#include "window/tw_menu_window.h"

bool Window::key(int32_t key, int32_t flags) {
  if (control_key_route(KeyEvent::from_word(key, flags, key_repeat_now()))) return true;
  if (!WindowBase::is_alive(this)) return true;
  return WindowBase::key(key, flags);
}

namespace {
DebugWindowOpen g_debug_window_open = nullptr;
}  // namespace

DebugWindowOpen debug_window_door_set(DebugWindowOpen open) {
  DebugWindowOpen previous = g_debug_window_open;
  g_debug_window_open = open;
  return previous;
}

bool Window::control_key_route(const KeyEvent& event) {
  Control* p = capture_control();
  if (!p) p = focused_control();
  if (p && p->is_usable()) {
    ControlRef ref(p);
    auto gone = [&] { return !WindowBase::is_alive(this) || !ref.alive(); };
    if (control_key(p, event) || gone()) return true;
    std::vector<ControlRef> owners;
    for (Control* o = p->owner_get(); o; o = o->owner_get()) owners.emplace_back(o);
    for (const ControlRef& o : owners) {
      Control* owner = o.get();
      if (!owner) continue;
      if (owner->subcontrol_key(p, event) || gone()) return true;
    }
    if (p->key_dispatch(event) || !WindowBase::is_alive(this)) return true;
  }
  if (window_key(event) || !WindowBase::is_alive(this)) return true;
  if (control_hotkey(event) || !WindowBase::is_alive(this)) return true;
  const int32_t key = event.key;
  const FlagWord<KeyModifier> modifiers = event.modifiers;
  const bool shift = modifiers.has(KeyModifier::Shift);
  if (key == kKeyTab && !modifiers.has(KeyModifier::Ctrl | KeyModifier::Alt)) {
    focus_step(!shift);
    return true;
  }
  if (key == kKeyTab && (modifiers == KeyModifier::Ctrl || modifiers == (KeyModifier::Ctrl | KeyModifier::Shift))) {
    return page_step(shift);
  }
  if (key == kKeyEnter && modifiers == KeyModifier::None) return default_button_press();
  if ((key == 'G' || key == 'g') && modifiers == (KeyModifier::Ctrl | KeyModifier::Alt)) {
    // The debug window of this window (a dialog's own, in a dialog).
    if (g_debug_window_open) g_debug_window_open(*this);
    return true;
  }
  return false;
}

bool Window::default_button_press() {
  for (Control* c = first_control(); c; c = c->next()) {
    if (c->type() != ControlType::Button) continue;
    auto* button = static_cast<ButtonControl*>(c);
    if (!button->is_default()) continue;
    if (!button->is_usable()) return false;
    ControlRef ref(button);
    // Shown pressed, then released, then its command.
    button->pressed_set(true, 0);
    if (!ref.alive()) return true;
    host_update();
    if (!WindowBase::is_alive(this) || !ref.alive()) return true;
    button->pressed_set(false, 0);
    if (!ref.alive()) return true;
    if (button->repeat_interval <= 0) button->fire(0);
    return true;
  }
  return false;
}

bool Window::focused_control_claims_key(int virtual_key) {
  Control* focused = focused_control();
  return focused && focused->is_usable() && focused->key_claim(virtual_key);
}
