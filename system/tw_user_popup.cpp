// Top-level windows shown as popups by the window manager's presenter.
#include "platform/presenter.h"
#include "system/tw_user.h"

void window_popup_mode_set(HWND window, bool popup) {
  if (window) user_window_popup_set(window, popup);
}
