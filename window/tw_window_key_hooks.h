// WindowKeyHooks: the keystrokes a window class takes (framework key codes
// and key flags) and what the keyboard hook asks of it.
//
// WindowBase inherits it protected: a window class overrides the hooks
// among its own protected members, and the window procedure and the
// framework (friends of WindowBase) call them through a WindowBase*. Each
// does nothing and answers the neutral value until a class overrides it.
#pragma once

#include <cstdint>

class WindowKeyHooks {
 public:
  virtual ~WindowKeyHooks() = default;

 protected:
  // Offered every keystroke first; true ends its routing.
  virtual bool key_down_hook(int32_t key, int32_t flags) { return false; }
  // A keystroke nothing else took; true when handled.
  virtual bool key(int32_t key, int32_t flags) { return false; }
  virtual void key_up(int32_t key, int32_t flags) {}
  // A pane embedded in another window: Alt+F4 and Ctrl+F4 cancel the
  // owner's modes instead of closing it.
  virtual bool is_embedded_pane() { return false; }
  // The keyboard hook (window/tw_keyboard_hook.h): whether the window takes
  // keys at all, and whether its focused control claims a function key or
  // Delete (a virtual-key code) that a native child window holds.
  virtual bool keys_accepted() { return true; }
  virtual bool focused_control_claims_key(int virtual_key) { return false; }
};
