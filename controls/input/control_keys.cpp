// A control's side of the key routing: a key offered to a control (its
// key_down, then F1 for its help), and the dispatch that passes a key to
// the control's inner focus holder, its owner and itself, then opens its
// context menu for the menu keys.
// Tests: controls/tests/input_test.cpp
#include "controls/control/tw_control.h"
#include "window/tw_keys.h"
#include "window/tw_menu_window.h"

namespace {

constexpr int32_t kKeysShiftF10 = kKeyF1 + 9;

}  // namespace

bool Control::key_offer(const KeyEvent& event) {
  ControlRef self(this);
  if (key_down(event)) return true;
  if (!self.alive()) return true;
  if (event.key == kKeyF1 && event.modifiers == KeyModifier::None) {
    command_run(command_value(CommandId::Help), CommandRunFlag::None, 0);
    return true;
  }
  return false;
}

bool Control::key_dispatch(const KeyEvent& event) {
  ControlRef self(this);
  Control* inner = inner_focus_get();
  if (state_has(ControlState::KeysToHostControl) && inner && Control::is_alive(inner)) {
    if (inner->key_offer(event)) return true;
    if (!self.alive()) return true;
  }
  if (state_has(ControlState::OwnerSeesKeysFirst) && owner_get()) {
    if (owner_get()->key_offer(event)) return true;
    if (!self.alive()) return true;
  }
  if (key_offer(event)) return true;
  if (!self.alive()) return true;
  if ((event.key == kKeyApps && event.modifiers == KeyModifier::None) ||
      (event.key == kKeysShiftF10 && event.modifiers == KeyModifier::Shift)) {
    Control* target = inner_focus_get();
    if (!target || !Control::is_alive(target)) target = this;
    if (!menu_popup_is_open()) target->context_menu_keyboard();
    return true;
  }
  return false;
}
