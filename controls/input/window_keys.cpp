// Key routing from the window to its controls: the control holding the
// capture (else the focused one) with its owners, then the window's own key
// handler and the controls' hotkeys, then the keys nobody took (Tab,
// Ctrl+Tab, Enter for the default button). A control passes a key to its
// inner focus holder, its owner and itself.
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/host/tw_window.h"
#include "controls/input/tw_control_input.h"
#include "window/tw_keys.h"
#include "window/tw_menu_window.h"

namespace {

// Function key codes are consecutive: in the keystroke name table F1 is 0x1000000B, and adding 9
// gives 0x10000014, F10.
constexpr int32_t kKeysShiftF10 = kKeyF1 + 9;

}  // namespace

// True also when key_down destroyed this control, so a false answer tells the caller that it is
// still alive. Help runs only for a plain F1 that key_down did not take.
bool Control::key_offer(int32_t key, int32_t key_flags) {
  ControlRef self(this);
  if (key_down(key, key_flags)) return true;
  if (!self.alive()) return true;
  if (key == kKeyF1 && input_modifiers(key_flags) == 0) {
    command_run(command_value(CommandId::Help), CommandRunFlag::None, 0);
    return true;
  }
  return false;
}

// The inner focus holder and the owner are given the key through key_offer, not key_dispatch, so
// they do not pass it on in turn and it cannot circle between owner and subcontrol.
bool Control::key_dispatch(int32_t key, int32_t key_flags) {
  ControlRef self(this);
  Control* inner = inner_focus_get();
  if (state.has(ControlState::KeysToHostControl) && inner && Control::is_alive(inner)) {
    if (inner->key_offer(key, key_flags)) return true;
    if (!self.alive()) return true;
  }
  if (state.has(ControlState::OwnerSeesKeysFirst) && owner_get()) {
    if (owner_get()->key_offer(key, key_flags)) return true;
    if (!self.alive()) return true;
  }
  if (key_offer(key, key_flags)) return true;
  if (!self.alive()) return true;
  int32_t modifiers = input_modifiers(key_flags);
  if ((key == kKeyApps && modifiers == 0) || (key == kKeysShiftF10 && modifiers == kKeyFlagShift)) {
    // The inner focus is read again because the handlers above may have moved it or destroyed its
    // holder.
    Control* target = inner_focus_get();
    if (!target || !Control::is_alive(target)) target = this;
    // With a menu already open no second one is started, but the key still counts as handled.
    if (!menu_popup_is_open()) target->context_menu_keyboard();
    return true;
  }
  return false;
}

bool Window::key(int32_t key, int32_t flags) {
  if (control_key_route(key, flags)) return true;
  if (!WindowBase::is_alive(this)) return true;
  return WindowBase::key(key, flags);
}

bool Window::control_key_route(int32_t key, int32_t flags) {
  Control* p = capture_control();
  if (!p) p = focused_control();
  if (p && p->is_usable()) {
    ControlRef ref(p);
    // Any handler may destroy the window or the control; either ends the route as handled, before
    // a dead object is touched.
    auto gone = [&] { return !WindowBase::is_alive(this) || !ref.alive(); };
    if (control_key(p, key, flags) || gone()) return true;
    // The owners are collected, nearest first, before any is called, since a handler may change
    // the chain. One that has died meanwhile is skipped.
    std::vector<ControlRef> owners;
    for (Control* o = p->owner_get(); o; o = o->owner_get()) owners.emplace_back(o);
    for (const ControlRef& o : owners) {
      Control* owner = o.get();
      if (!owner) continue;
      if (owner->subcontrol_key(p, key, flags) || gone()) return true;
    }
    // Checking the window is enough here: key_dispatch answers true itself if p died.
    if (p->key_dispatch(key, flags) || !WindowBase::is_alive(this)) return true;
  }
  // Also reached when no usable control holds the capture or the focus.
  if (window_key(key, flags) || !WindowBase::is_alive(this)) return true;
  if (control_hotkey(key, flags) || !WindowBase::is_alive(this)) return true;
  int32_t modifiers = input_modifiers(flags);
  if (key == kKeyTab && !(modifiers & (kKeyFlagCtrl | kKeyFlagAlt))) {
    focus_step(!(modifiers & kKeyFlagShift));
    return true;
  }
  // Masking out Shift lets Ctrl+Tab and Ctrl+Shift+Tab through but not combinations with Alt. The
  // argument is true with Shift, while focus_step above gets true without it.
  if (key == kKeyTab && (modifiers & ~kKeyFlagShift) == kKeyFlagCtrl) return page_step((modifiers & kKeyFlagShift) != 0);
  if (key == kKeyEnter && modifiers == 0) return default_button_press();
  if ((key == 'G' || key == 'g') && modifiers == (kKeyFlagCtrl | kKeyFlagAlt)) {
    // The interface editor's debug window opens here once it exists.
    return true;
  }
  return false;
}

// The first default button in the list decides: if it is not usable the answer is false, and no
// later one is tried.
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
    // Updating between the two settings gives the pressed look a chance to be painted before it is
    // taken back. It may also run code that destroys the window or the button, hence both checks.
    host_update();
    if (!WindowBase::is_alive(this) || !ref.alive()) return true;
    button->pressed_set(false, 0);
    if (!ref.alive()) return true;
    // A button with a repeat interval is not fired here, though the key still counts as handled.
    if (button->repeat_interval <= 0) button->fire(0);
    return true;
  }
  return false;
}

bool Window::focused_control_claims_key(int virtual_key) {
  Control* focused = focused_control();
  return focused && focused->is_usable() && focused->key_claim(virtual_key);
}
