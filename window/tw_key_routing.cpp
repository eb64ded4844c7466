// Keystroke routing: the key messages of a framework window become the
// framework's key codes and flags (window/tw_keys.h), and every keystroke
// goes through one routing function: the menu bar's keyboard mode, the
// window's key hook, its hotkeys, the global hotkeys, the built-in window
// keys, and last the window's key operation. While a popup menu is open,
// the menu window the keyboard is in takes the keystrokes.
#include "window/tw_key_routing.h"

#include "platform/threads.h"
#include "storage/tw_settings_access.h"
#include "system/tw_message_pump.h"
#include "window/tw_balloon_door.h"
#include "window/tw_framework.h"
#include "window/tw_keys.h"
#include "window/tw_menu_window.h"
#include "window/tw_tool_window_door.h"
#include "window/tw_window_commands.h"
#include "window/tw_window.h"
#include "window/tw_window_private.h"

bool WindowBase::key_down_message(WPARAM virtual_key) {
  if (is_closing()) return true;
  // A key hides a shown balloon; the balloon's own window takes none.
  if (balloon_door_key_pressed(this)) return true;
  // Print Screen is the system's on its press (Windows delivers only its
  // release); the window acts on the release.
  if (virtual_key == VK_SNAPSHOT) return false;
  int32_t key = 0, flags = 0;
  if (!key_translate(static_cast<int>(virtual_key), &key, &flags, true)) return false;
  return key_route(key, flags);
}

bool WindowBase::key_up_message(WPARAM virtual_key) {
  if (is_closing()) return true;
  int32_t key = 0, flags = 0;
  if (!key_translate(static_cast<int>(virtual_key), &key, &flags, false)) return false;
  // Print Screen acts on its release: the system keeps its press.
  if (virtual_key == VK_SNAPSHOT) return key_route(key, flags);
  key_up(key, flags);
  return true;
}

bool WindowBase::sys_key_up_message(WPARAM) { return is_closing(); }

bool WindowBase::key_route(int32_t key, int32_t flags) {
  if (is_closing()) return false;
  // While a popup menu is open the menu window the keyboard is in takes
  // the keystrokes.
  MenuWindow* target = menu_popup_keyboard_window();
  if (target && target != this && target->hwnd() && !target->is_closing()) return target->key_route(key, flags);
  if (state_words().flags2 & kState2MenuBarKeyboard) {
    bool answer = false;
    if (menu_bar_mode_key(key, flags, &answer)) return answer;
  }
  if (key_down_hook(key, flags)) return true;
  if (!is_alive(this) || is_closing()) return false;
  if (int command_id = key_routing_hotkey_find(this, key, flags)) {
    command(command_id);
    return true;
  }
  if (key_routing_global_send(this, key, flags)) return true;
  if (!is_alive(this) || is_closing()) return false;

  auto close_step = [this] {
    if (!is_embedded_pane()) {
      close(CloseFlag::None);
    } else if (is_alive(owner())) {
      owner()->modes_cancel();
    }
    return true;
  };
  bool close_refused = (state_words().flags & (kStateCloseRefused | kStateCloseDisabled)) ||
                       (state_words().flags2 & kState2CloseDisabled);
  switch (flags & kKeyFlagModifiers) {
    case kKeyFlagAlt:
      if (key >= 33 && key <= 255 && menu_strip().bar && !key_alt_code_is_typing() && menu_bar_open_hotkey(key))
        return true;
      if ((key >= kKeyPad0 && key <= kKeyPad9) || key == kKeyPadPlus) {
        key_alt_code_begin(key, flags);
        return false;  // the system composes the character
      }
      if (key == kKeyF5) {
        WindowRoutes::key_routing_window_refresh(this);
        return true;
      }
      if (key == ' ') {
        if (!menu_popup_close_current()) key_routing_window_menu_open(this);
        return true;
      }
      if (key == kKeyF4) return close_refused ? false : close_step();
      return false;
    case kKeyFlagCtrl:
      if (key == kKeyF4 && !close_refused) return close_step();
      if (key == kKeyF6 && !(state_words().flags & kStateNoMinimize) && !input_state().minimize_key_off) {
        key_routing_minimize(this);
        return true;
      }
      if (key == kKeyF7 && !(state_words().flags & kStateNoMaximize)) {
        key_routing_maximize(this, 0x20);
        return true;
      }
      if (key == kKeyPadPlus || key == kKeyPadMinus) {
        control_font_size_adjust(key == kKeyPadPlus ? 0.5 : -0.5);
        keyboard_input_discard();
        return true;
      }
      break;
    case kKeyFlagShift:
      if (key == kKeyF6 && !(state_words().flags & kStateNoEnlarge) && !input_state().resize_keys_off) {
        key_routing_scale(this, 0.05);
        return true;
      }
      if (key == kKeyF7 && !(state_words().flags & kStateNoShrink) && !input_state().resize_keys_off) {
        key_routing_scale(this, -0.05);
        return true;
      }
      break;
    case kKeyFlagCtrl | kKeyFlagAlt:
      if (key == kKeyF5) {
        key_routing_capture_to_clipboard(this);
        return true;
      }
      if (key == kKeyF6 || key == kKeyF7) {
        key_routing_maximize(this, key == kKeyF6 ? 0x22 : 0x24);
        return true;
      }
      break;
    case kKeyFlagCtrl | kKeyFlagAlt | kKeyFlagShift:
      if (key == kKeyF5) {
        WindowRoutes::key_routing_interface_refresh(this);
        return true;
      }
      break;
    case 0:
      if (key == kKeyEsc && menu_popup_close_current()) return true;
      if (key == kKeyEsc && (state_words().flags2 & kState2EscCloses)) {
        close(CloseFlag::None);
        return true;
      }
      // Print Screen (on its release) offers the window's image: copy,
      // save or print it; the key then goes on to the window as well.
      if (key == kKeyPrintScreen && tool_window_installed(kCommandCaptureDialog)) {
        tool_window_command_run(this, kCommandCaptureDialog);
        if (!is_alive(this) || is_closing()) return true;
      }
      break;
  }
  if (!is_alive(this)) return false;
  return this->key(key, flags);
}

// ---- Key messages ----

namespace {

// Whether the key message being handled repeats a held key (the message's
// previous-state bit); a nested message keeps its own and gives the outer
// one's back.
bool g_key_repeat = false;

class KeyRepeatScope {
 public:
  explicit KeyRepeatScope(LPARAM lparam) : saved_(g_key_repeat) { g_key_repeat = (lparam & (LPARAM{1} << 30)) != 0; }
  ~KeyRepeatScope() { g_key_repeat = saved_; }
  KeyRepeatScope(const KeyRepeatScope&) = delete;
  KeyRepeatScope& operator=(const KeyRepeatScope&) = delete;

 private:
  bool saved_;
};

}  // namespace

bool key_repeat_now() { return g_key_repeat; }

namespace key_routing {

namespace {

void input_ticks_note() {
  uint32_t now = GetTickCount();
  last_input_tick_set(now);
  last_activity_tick_set(now);
}

}  // namespace

LRESULT key_message(WindowBase* w, uint32_t message, WPARAM wparam, LPARAM lparam) {
  input_ticks_note();
  if (input_lock_is_held()) return 0;
  if (message != WM_KEYDOWN && wparam == VK_MENU) key_alt_code_end(VK_MENU);
  KeyRepeatScope repeat(message == WM_KEYDOWN || message == WM_SYSKEYDOWN ? lparam : 0);
  switch (message) {
    case WM_KEYDOWN:
      if (WindowRoutes::key_down_message(w, wparam)) return 0;
      break;
    case WM_KEYUP:
      if (WindowRoutes::key_up_message(w, wparam)) return 0;
      break;
    case WM_SYSKEYDOWN:
      if (WindowRoutes::key_down_message(w, wparam)) return 0;
      break;
    case WM_SYSKEYUP:
      if (WindowRoutes::sys_key_up_message(w, wparam)) return 0;
      break;
  }
  return WindowBase::is_alive(w) && w->hwnd() ? WindowRoutes::default_process(w, message, wparam, lparam) : 0;
}

LRESULT char_message(WindowBase* w, uint32_t message, WPARAM wparam, LPARAM lparam) {
  input_ticks_note();
  if (input_lock_is_held()) return 0;
  if (message == WM_SYSCHAR) return wparam == kKeyBackspace ? 0 : WindowRoutes::default_process(w, message, wparam, lparam);
  if (wparam < 32 || wparam == 127) return 0;  // control keys come as key presses
  KeyRepeatScope repeat(lparam);
  if (w->key_route(static_cast<int32_t>(wparam), key_flags_now() & ~(kKeyFlagCtrl | kKeyFlagAlt))) return 0;
  return WindowBase::is_alive(w) && w->hwnd() ? WindowRoutes::default_process(w, message, wparam, lparam) : 0;
}

}  // namespace key_routing
