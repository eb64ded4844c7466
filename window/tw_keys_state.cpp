// The key translation's view of the keyboard through the window manager.
#include "window/tw_keys.h"

#include "platform/user.h"

KeyState key_state_now() {
  KeyState state;
  // The high bit, which makes the value negative, means down. GetKeyState follows the messages
  // taken from the queue, so it fits the key message being handled.
  state.shift = GetKeyState(VK_SHIFT) < 0;
  state.ctrl = GetKeyState(VK_CONTROL) < 0;
  state.alt = GetKeyState(VK_MENU) < 0;
  // For a toggle key the low bit tells on or off.
  state.num_lock = (GetKeyState(VK_NUMLOCK) & 1) != 0;
  return state;
}

bool key_translate(int virtual_key, int32_t* key, int32_t* flags, bool pressed) {
  return key_translate_in(virtual_key, key_state_now(), pressed, key, flags);
}

int32_t key_flags_now() {
  int32_t flags = 0;
  if (GetAsyncKeyState(VK_SHIFT) < 0) flags |= kKeyFlagShift;
  if (GetAsyncKeyState(VK_CONTROL) < 0) flags |= kKeyFlagCtrl;
  if (GetAsyncKeyState(VK_MENU) < 0) flags |= kKeyFlagAlt;
  bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  // GetAsyncKeyState reports physical buttons, so the primary one must be chosen by the swap
  // setting.
  if (GetAsyncKeyState(swapped ? VK_RBUTTON : VK_LBUTTON) < 0) flags |= kKeyFlagPrimaryButton;
  if (GetAsyncKeyState(swapped ? VK_LBUTTON : VK_RBUTTON) < 0) flags |= kKeyFlagSecondaryButton;
  return flags;
}
