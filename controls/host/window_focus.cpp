// The window's side of the keyboard focus: activation changes, the state a
// focus change asks of the native window, and Tab and Ctrl+Tab stepping.
#include "controls/host/tw_window.h"
#include "window/tw_keys.h"

void Window::activate(bool active) {
  activation_focus(active);
  if (WindowBase::is_alive(this)) WindowBase::activate(active);
}

bool Window::host_focus_possible() const {
  return hwnd && created && !is_closing() && IsWindowVisible(hwnd);
}

void Window::host_menu_bar_mode_leave() {
  if (!(state_flags2 & kState2MenuBarKeyboard)) return;
  state_flags2 &= ~kState2MenuBarKeyboard;
  nc_paint_if_needed();
}

bool Window::focus_key(int32_t key, int32_t flags) {
  if (key != kKeyTab || (flags & kKeyFlagAlt)) return false;
  bool backward = (flags & kKeyFlagShift) != 0;
  if (flags & kKeyFlagCtrl) return page_step(backward);
  return focus_step(!backward);
}
