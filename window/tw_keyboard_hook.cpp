// The framework's keyboard hook: Windows+Down on the focused framework
// window, and function keys and Delete handed from a native child window to
// its framework window as "Tarnwick KeyDown" / "Tarnwick KeyUp".
#include "window/tw_keyboard_hook.h"

#include "platform/threads.h"
#include "window/tw_key_routing.h"
#include "window/tw_paint.h"
#include "window/tw_window.h"
#include "window/tw_window_private.h"
#include "window/tw_window_commands.h"

namespace {

struct KeyboardHookState {
  HHOOK hook = nullptr;
  uint32_t key_up = 0;
  uint32_t key_down = 0;
  uint32_t last_windows_down = 0;  // tick of the last Windows+Down command; 0 none
};

KeyboardHookState& keyboard_hook_state() {
  static KeyboardHookState state;
  return state;
}

bool keyboard_hook_key_is_down(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }

// Windows+Down: the focused framework window minimises, or leaves its
// maximised state; at most one command per 250 ms. The key is swallowed.
void keyboard_hook_windows_down() {
  KeyboardHookState& s = keyboard_hook_state();
  WindowBase* w = focus_window_get();
  if (!w || !WindowBase::is_alive(w) || !WindowRoutes::accepts_input(w)) return;
  uint32_t now = GetTickCount();
  if (s.last_windows_down != 0 && now - s.last_windows_down <= 250) return;
  s.last_windows_down = now == 0 ? 1 : now;
  w->command_send(w->is_maximized() ? kCommandUnmaximize : kCommandMinimize, 0);
}

LRESULT keyboard_hook_on_key_message(WindowBase* w, WPARAM wparam, LPARAM lparam, uint32_t as) {
  return key_routing::key_message(w, as, wparam, lparam);
}

LRESULT keyboard_hook_on_key_down(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  return keyboard_hook_on_key_message(w, wparam, lparam, WM_KEYDOWN);
}

LRESULT keyboard_hook_on_key_up(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  return keyboard_hook_on_key_message(w, wparam, lparam, WM_KEYUP);
}

}  // namespace

// A function key or Delete while a native window holds the focus: the first
// framework window up its parents gets it posted when its focused control
// claims it. True when posted (the key is swallowed).
bool WindowRoutes::keyboard_hook_function_key(WPARAM virtual_key, LPARAM key_flags) {
  KeyboardHookState& s = keyboard_hook_state();
  WindowBase* w = nullptr;
  for (HWND h = GetFocus(); h; h = GetParent(h)) {
    w = window_from_hwnd(h);
    if (w) break;
  }
  if (!w || !w->keys_accepted() || !WindowBase::is_alive(w) || !WindowRoutes::accepts_input(w)) return false;
  if (!w->focused_control_claims_key(static_cast<int>(virtual_key))) return false;
  if (!WindowBase::is_alive(w) || !w->hwnd()) return false;
  HWND top = GetAncestor(w->hwnd(), GA_ROOT);
  if (!top) top = w->hwnd();
  if (GetLastActivePopup(top) != top) return false;
  WindowBase* top_window = window_from_hwnd(top);
  if (!top_window || !WindowBase::is_alive(top_window) || top_window->is_disabled()) return false;
  uint32_t message = (static_cast<uint32_t>(key_flags) & 0x80000000u) ? s.key_up : s.key_down;
  return PostMessageW(top, message, virtual_key, key_flags) != FALSE;
}

bool WindowBase::accepts_input() const {
  return hwnd() && !(GetWindowLongW(hwnd(), GWL_STYLE) & WS_DISABLED) && IsWindowVisible(hwnd());
}

LRESULT keyboard_hook_proc(int code, WPARAM virtual_key, LPARAM key_flags) {
  KeyboardHookState& s = keyboard_hook_state();
  if (code != HC_ACTION || paint_pipeline::render_guard_held()) {
    return CallNextHookEx(s.hook, code, virtual_key, key_flags);
  }
  if (virtual_key == VK_DOWN && (keyboard_hook_key_is_down(VK_LWIN) || keyboard_hook_key_is_down(VK_RWIN))) {
    // Only the press acts; its release is swallowed with it.
    if (!(static_cast<uint32_t>(key_flags) & 0x80000000u)) keyboard_hook_windows_down();
    return 1;
  }
  if ((virtual_key >= VK_F1 && virtual_key <= VK_F12) || virtual_key == VK_DELETE) {
    if (WindowRoutes::keyboard_hook_function_key(virtual_key, key_flags)) return 1;
  }
  return CallNextHookEx(s.hook, code, virtual_key, key_flags);
}

bool keyboard_hook_install() {
  KeyboardHookState& s = keyboard_hook_state();
  s.key_up = RegisterWindowMessageA("Tarnwick KeyUp");
  s.key_down = RegisterWindowMessageA("Tarnwick KeyDown");
  if (!s.key_up || !s.key_down) return false;
  // The window procedure takes the two messages as keyboard input.
  message_handler_set(s.key_down, keyboard_hook_on_key_down);
  message_handler_set(s.key_up, keyboard_hook_on_key_up);
  if (s.hook) UnhookWindowsHookEx(s.hook);
  s.hook = SetWindowsHookExW(WH_KEYBOARD, keyboard_hook_proc, nullptr, GetCurrentThreadId());
  return s.hook != nullptr;
}

void keyboard_hook_remove() {
  KeyboardHookState& s = keyboard_hook_state();
  if (s.hook) UnhookWindowsHookEx(s.hook);
  s.hook = nullptr;
}

bool keyboard_hook_installed() { return keyboard_hook_state().hook != nullptr; }

uint32_t keyboard_hook_key_down_message() { return keyboard_hook_state().key_down; }
uint32_t keyboard_hook_key_up_message() { return keyboard_hook_state().key_up; }

void keyboard_hook_reset() { keyboard_hook_state().last_windows_down = 0; }
