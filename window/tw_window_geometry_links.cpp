// The maximized and minimized state, the caption strip, the frame refresh
// and the late-bound native entries as geometry and the window shape see
// them.
#include "system/tw_user.h"
#include "window/tw_window.h"
#include "window/tw_window_geometry.h"

namespace geometry_detail {

bool is_maximized(const WindowBase* window) { return window->hwnd && IsZoomed(window->hwnd); }

bool is_fully_maximized(const WindowBase* window) { return is_maximized(window); }

bool is_maximized_partial(const WindowBase* window) { return false; }

bool maximized_rect_get(WindowBase* window, Rect* out) {
  if (!window->hwnd) return false;
  *out = window->work_area_get();
  return true;
}

Rect current_rect(WindowBase* window) {
  Rect r;
  window->screen_rect_get(&r);
  return r;
}

bool restore_rect_take(WindowBase* window, const Rect& rect) { return false; }

void maximized_rect_apply(WindowBase* window) {}

void maximize_now(WindowBase* window) {
  if (window->hwnd) ShowWindow(window->hwnd, SW_SHOWMAXIMIZED);
  window->show_pending_maximized = false;
}

void restore_silent(WindowBase* window) {
  window->state_flags &= ~kStateMinimized;
  if (window->hwnd && IsIconic(window->hwnd)) ShowWindow(window->hwnd, SW_RESTORE);
}

void minimize_silent(WindowBase* window) {
  if (window->hwnd) ShowWindow(window->hwnd, SW_SHOWMINNOACTIVE);
}

void minimized_flags_clear(WindowBase* window) {
  for (int steps = 0; WindowBase::is_alive(window) && steps < 10000; ++steps) {
    window->state_flags &= ~kStateMinimized;
    window = window->owner;
  }
}

int caption_strip_height(const WindowBase* window) { return 0; }

void caption_refresh(WindowBase* window) {}

bool is_shown_active(WindowBase* window) { return window->hwnd && GetActiveWindow() == window->hwnd; }

void frame_change_apply(WindowBase* window) {
  window->state_flags2 &= ~kState2FrameChangePending;
  if (!window->hwnd) return;
  SetWindowPos(window->hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool is_frozen(const WindowBase* window) { return false; }

void frame_refresh(WindowBase* window) {}

bool fixed_rect_get(WindowBase* window, Rect* out) { return false; }

Size minimum_size(WindowBase* window) { return Size(0, 0); }

bool clipboard_listener_add(HWND window) { return false; }

bool layered_attributes_available() { return false; }

bool layered_attributes_set(HWND window, BYTE alpha) { return false; }

}  // namespace geometry_detail
