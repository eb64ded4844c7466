// The maximized and minimized state, the caption strip, the frame refresh
// and the late-bound native entries as geometry and the window shape see
// them.
#include "platform/module.h"
#include "platform/user.h"
#include "system/tw_user.h"
#include "window/tw_window.h"
#include "window/tw_window_geometry.h"
#include "window/tw_window_private.h"

namespace geometry_detail {

bool is_maximized(const WindowBase* window) { return window->is_maximized(); }

bool is_fully_maximized(const WindowBase* window) { return WindowRoutes::is_fully_maximized(window); }

bool is_maximized_partial(const WindowBase* window) { return WindowRoutes::is_maximized_partial(window); }

// Fails only when the window has no native handle, and then leaves out untouched. The rectangle is
// computed for the stored maximize_mode, and nothing here checks that the window is maximized at
// the moment.
bool maximized_rect_get(WindowBase* window, Rect* out) {
  if (!window->hwnd()) return false;
  *out = WindowRoutes::maximized_rect_get(window, window->window_placement().maximize_mode);
  return true;
}

Rect current_rect(WindowBase* window) { return WindowRoutes::current_rect_get(window); }

// Only the stored placement changes; the window itself does not move here.
bool restore_rect_take(WindowBase* window, const Rect& rect) {
  if (!WindowRoutes::is_framework_maximized(window)) return false;
  window->window_placement().restore_rect = rect;
  return true;
}

void maximized_rect_apply(WindowBase* window) {
  WindowRoutes::maximized_rect_apply(window, window->window_placement().maximize_mode);
}

void maximize_now(WindowBase* window) {
  // Cleared ahead of both branches, so no pending request outlives this call, whichever one runs.
  window->window_placement().show_pending_maximized = false;
  if (WindowRoutes::is_framework_maximized(window)) {
    WindowRoutes::maximized_rect_apply(window, window->window_placement().maximize_mode);
  } else {
    window->maximize(true, kMaximizeSilent);
  }
}

void restore_silent(WindowBase* window) { window->minimize(false, kMaximizeSilent); }

void minimize_silent(WindowBase* window) { window->minimize(true, kMaximizeSilent); }

void minimized_flags_clear(WindowBase* window) {
  // is_alive is tested before each window is touched, and the step limit ends the walk even if the
  // owner chain loops back on itself.
  for (int steps = 0; WindowBase::is_alive(window) && steps < 10000; ++steps) {
    window->state_words().flags &= ~kStateMinimized;
    window = window->owner();
  }
}

int caption_strip_height(const WindowBase* window) {
  // The parentheses matter, since + binds tighter than ?:. With a caption of 30 and a menu bar of
  // 20 the result is 50, or 30 while the menu strip is hidden.
  return WindowRoutes::caption_height_get(window) + (window->menu_strip().shown ? menubar_height_get() : 0);
}

void caption_refresh(WindowBase* window) { WindowRoutes::caption_refresh(window); }

bool is_shown_active(WindowBase* window) { return WindowRoutes::is_shown_active(window); }

void frame_change_apply(WindowBase* window) {
  // The bit goes before SetWindowPos, which sends messages synchronously, so a handler that runs
  // inside the call no longer sees the change as pending. It is cleared even without a native
  // handle.
  window->state_words().flags2 &= ~kState2FrameChangePending;
  if (!window->hwnd()) return;
  // The zero position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE; SWP_FRAMECHANGED
  // forces WM_NCCALCSIZE although the size stays the same.
  SetWindowPos(window->hwnd(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool is_frozen(const WindowBase* window) { return WindowRoutes::window_guards(window).freeze_count > 0; }

void frame_refresh(WindowBase* window) { WindowRoutes::caption_refresh_if_custom(window); }

bool fixed_rect_get(WindowBase* window, Rect* out) {
  if (!WindowRoutes::is_fixed(window)) return false;
  *out = window->window_placement().fixed_rect;
  return true;
}

Size minimum_size(WindowBase* window) { return window->window_placement().min_size; }

namespace {

typedef BOOL (*LayeredAttributesSet)(HWND, COLORREF, BYTE, DWORD);

// SetLayeredWindowAttributes, bound by name on first use.
LayeredAttributesSet layered_attributes_entry() {
  // The lookup runs once, and a null result is kept too, so a failed lookup is not repeated.
  static LayeredAttributesSet entry = [] {
    HMODULE user = GetModuleHandleA("user32.dll");
    return user ? reinterpret_cast<LayeredAttributesSet>(GetProcAddress(user, "SetLayeredWindowAttributes")) : nullptr;
  }();
  return entry;
}

}  // namespace

bool layered_attributes_available() { return layered_attributes_entry() != nullptr; }

bool layered_attributes_set(HWND window, BYTE alpha) {
  LayeredAttributesSet entry = layered_attributes_entry();
  // With LWA_ALPHA alone the colour key 0 is ignored; alpha runs from 0 (transparent) to 255
  // (opaque). A missing entry and a failed call both give false.
  return entry && entry(window, 0, alpha, LWA_ALPHA) != FALSE;
}

}  // namespace geometry_detail
