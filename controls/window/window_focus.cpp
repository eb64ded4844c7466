// The window's side of the keyboard focus: activation changes and the state
// a focus change asks of the native window. Tab and Ctrl+Tab step the focus
// in the key routing (controls/window/window_keys.cpp).
#include "controls/window/tw_window.h"

void Window::activate(bool active) {
  activation_focus(active);
  if (WindowBase::is_alive(this)) WindowBase::activate(active);
}

bool Window::host_focus_possible() const {
  return hwnd() && window_identity().created && !is_closing() && IsWindowVisible(hwnd());
}

void Window::host_menu_bar_mode_leave() {
  if (!(state_words().flags2 & kState2MenuBarKeyboard)) return;
  state_words().flags2 &= ~kState2MenuBarKeyboard;
  nc_paint_if_needed();
}
