// The window manager's focus, activation, capture and enabling, with the
// popup and opacity marks of a window and flashing.
#include <algorithm>
#include <cstring>

#include "platform/kernel.h"
#include "platform/threads.h"
#include "platform/user.h"
#include "platform/user_private.h"

using user_internal::caret_present_locked;
using user_internal::presenter_locked;
using user_internal::State;
using user_internal::state;
using user_internal::Window;
using user_internal::window_of;
using user_internal::window_of_quiet;

// ---- Focus, activation, capture ----

HWND GetFocus() {
  // The state lock guards the shared handles, and the functions here that send messages release it
  // first: it is a plain mutex, and handlers call back into functions such as this one.
  std::lock_guard<std::mutex> hold(state().lock);
  return state().focus;
}

// Moves the keyboard focus and returns the window that had it. Null takes the focus away from
// whichever window holds it. Otherwise the window must exist and belong to the calling thread, its
// root may be activated first, and the swap is made under the lock before any message goes out.
HWND SetFocus(HWND window) {
  State& s = state();
  if (!window) {
    HWND old;
    {
      std::lock_guard<std::mutex> hold(s.lock);
      old = s.focus;
      s.focus = nullptr;
    }
    if (old) SendMessageW(old, WM_KILLFOCUS, 0, 0);
    return old;
  }
  HWND root;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    Window* w = window_of(window);
    if (!w) return nullptr;
    if (w->thread != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    // Nothing changes, so no messages are sent, and the answer is the window itself.
    if (s.focus == window) return window;
    root = root_of(w)->handle;
  }
  HWND active = GetActiveWindow();
  if (active != root && !IsChild(root, window)) {
    // Activation sends messages and takes the lock itself, so it runs between the two locked
    // blocks.
    if (!(GetWindowLongW(root, GWL_STYLE) & WS_CHILD)) SetActiveWindow(root);
    // Activation may already have given the window the focus.
    if (GetFocus() == window) return window;
  }
  HWND old;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    // Looked up again, because a handler run by the activation may have destroyed the window.
    if (!window_of(window)) return nullptr;
    // Read only now, since those handlers may also have moved the focus.
    old = s.focus;
    s.focus = window;
  }
  // The loser hears first and is told who gains; then the gainer is told who lost, null if nobody.
  if (old) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetActiveWindow() {
  std::lock_guard<std::mutex> hold(state().lock);
  return state().active;
}

// Makes the root of a window active, or none for null, and returns the one active before. State,
// stacking and the desktop are settled under the lock; the messages follow from handles saved in
// locals, as their handlers may change any of it.
HWND SetActiveWindow(HWND window) {
  State& s = state();
  HWND old;
  std::vector<HWND> app_windows;
  bool app_gains = false, app_loses = false;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (window) {
      Window* w = window_of(window);
      if (!w) return nullptr;
      w = root_of(w);
      // A message-only window is refused, and the present activation stays as it was.
      if (w->message_only) return nullptr;
      window = w->handle;
    }
    old = s.active;
    if (old == window) return old;
    // A handle whose window is gone counts as none: it gets no farewell messages, and the
    // application counts as gaining activation.
    if (old && !window_of_quiet(old)) old = nullptr;
    s.active = window;
    // Going from none to A gains, from A to none loses; from A to B is neither, so WM_ACTIVATEAPP
    // is not sent.
    app_gains = !old && window;
    app_loses = old && !window;
    if (app_gains || app_loses) {
      // Handles are copied, not pointers, because handlers may create or destroy windows while the
      // list is walked.
      for (Window* t : s.top)
        if (!t->message_only) app_windows.push_back(t->handle);
    }
    if (window) {
      Window* w = window_of_quiet(window);
      z_insert_locked(w, HWND_TOP);
      // The owner remembers its latest active box for user_foreground_target and
      // GetLastActivePopup; a window also starts over as its own latest.
      if (w->owner) w->owner->last_active_popup = window;
      w->last_active_popup = window;
      // A window the desktop activated is not asked for again: while two
      // requests were on their way, each echo would undo the other, and
      // the focus would pass to and fro for ever.
      if (w->presented) {
        if (window != s.desktop_activated) {
          presenter_locked()->window_activated(window);
        } else {
          presenter_locked()->window_activated_by_desktop(window);
        }
      }
    }
    // The caret shows in the active window only.
    caret_present_locked();
  }
  DWORD thread = GetCurrentThreadId();
  // The old window is told first, then the application's windows, then the new window.
  if (old) {
    SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), reinterpret_cast<LPARAM>(window));
  }
  if (app_loses)
    for (HWND h : app_windows) SendMessageW(h, WM_ACTIVATEAPP, FALSE, thread);
  if (app_gains)
    for (HWND h : app_windows) SendMessageW(h, WM_ACTIVATEAPP, TRUE, thread);
  // The messages above may have led to the window's destruction.
  if (window && IsWindow(window)) {
    SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(window)), reinterpret_cast<LPARAM>(old));
  }
  // The focus stays inside the active window.
  HWND focus = GetFocus();
  // The focus is dropped only if this window is still active; a handler may have activated
  // another, whose focus must stay.
  if (focus && focus != window && !IsChild(window, focus) && GetActiveWindow() == window) {
    {
      std::lock_guard<std::mutex> hold(s.lock);
      // The lock was free since the focus was read, so it is cleared only if it is still the same
      // window.
      if (s.focus == focus) s.focus = nullptr;
    }
    SendMessageW(focus, WM_KILLFOCUS, 0, 0);
  }
  return old;
}

namespace {

// The window a person is brought to for a top-level window: the window
// itself, or, while a box it owns disables it (a modal question), that
// box (the one last active, else the frontmost shown), and so on down.
HWND user_foreground_target(HWND window) {
  // Example: a disabled main window owns a disabled dialog, which owns an enabled question. The
  // first turn steps to the dialog, the second to the question, and the loop ends there as it is
  // not disabled.
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  Window* w = window_of_quiet(window);
  // An unknown handle goes back unchanged, for the caller to deal with.
  if (!w) return window;
  w = user_internal::root_of(w);
  // Fit to be brought forward is a box owned directly by this window, shown, not being destroyed,
  // and neither marked as a popup nor barred from activation.
  auto takes = [](const Window* owned, const Window* owner) {
    return owned && owned != owner && owned->owner == owner && !owned->destroying && (owned->style & WS_VISIBLE) &&
           !owned->popup && !(owned->ex_style & WS_EX_NOACTIVATE);
  };
  // The count of top-level windows bounds the walk, so a ring of owners can't keep it going.
  for (size_t depth = 0; depth < s.top.size() && (w->style & WS_DISABLED); ++depth) {
    Window* box = window_of_quiet(w->last_active_popup);
    if (!takes(box, w)) {
      box = nullptr;
      for (Window* t : s.top) {
        if (takes(t, w)) {
          box = t;
          break;
        }
      }
    }
    // With no fitting box the walk stops at the disabled window itself.
    if (!box) break;
    w = box;
  }
  return w->handle;
}

}  // namespace

// Activates the window or the box that blocks it, then has the desktop present it. The second step
// also runs when the window was active already, where SetActiveWindow returns early.
BOOL SetForegroundWindow(HWND window) {
  if (!IsWindow(window)) return FALSE;
  window = user_foreground_target(window);
  SetActiveWindow(window);
  // The person sees it: the desktop brings it from another workspace too.
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  // Looked up anew, since activation ran handlers with the lock free.
  Window* w = window_of_quiet(window);
  if (w) w = user_internal::root_of(w);
  if (w && w->presented) presenter_locked()->window_present(w->handle);
  return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

// Gives the remembered box only while it is still owned by this window, shown and enabled;
// otherwise the window itself.
HWND GetLastActivePopup(HWND window) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(window);
  if (!w) return nullptr;
  Window* popup = window_of_quiet(w->last_active_popup);
  if (popup && popup->owner == w && (popup->style & WS_VISIBLE) && !(popup->style & WS_DISABLED)) return popup->handle;
  return window;
}

// A null window gives up the capture; an unknown one returns null and leaves it alone.
HWND SetCapture(HWND window) {
  State& s = state();
  HWND old;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (window && !window_of(window)) return nullptr;
    old = s.capture;
    s.capture = window;
  }
  // Only a real change is announced, with the new holder in the last parameter.
  if (old && old != window) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return old;
}

BOOL ReleaseCapture() {
  State& s = state();
  HWND old;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    old = s.capture;
    // Cleared before the message, so a handler that asks GetCapture finds the capture already
    // gone. Without a holder the call still succeeds.
    s.capture = nullptr;
  }
  if (old) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

void user_window_popup_set(HWND window, bool popup) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  Window* w = window_of(window);
  // Children carry no popup mark, and an unchanged mark isn't passed to the desktop again.
  if (!w || w->parent || w->popup == popup) return;
  // The mark is kept even before the window is presented; it also stops user_foreground_target
  // from choosing the window.
  w->popup = popup;
  if (w->presented) presenter_locked()->window_popup_set(window, popup);
}

// Hands the opacity to the desktop without storing it; false for a child or a window not
// presented. Values outside 0 to 1 are clamped, so 1.5 becomes 1.
bool user_window_opacity_set(HWND window, double opacity) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  Window* w = window_of(window);
  if (!w || w->parent || !w->presented) return false;
  return presenter_locked()->window_opacity_set(window, std::clamp(opacity, 0.0, 1.0));
}

BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  Window* w = window_of(window);
  if (!w) return FALSE;
  // Only a layered window takes them, as on Windows.
  if (!(w->ex_style & WS_EX_LAYERED)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Without LWA_ALPHA the stored alpha stays as it is.
  if (!(flags & LWA_ALPHA)) return TRUE;
  w->layered_alpha = alpha;
  // Shown where a compositor can show it (the desktop's window opacity);
  // kept as the window's state everywhere.
  if (!w->parent && w->presented) presenter_locked()->window_opacity_set(window, alpha / 255.0);
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  Window* w = window_of(window);
  if (!w || !(w->ex_style & WS_EX_LAYERED)) {
    // The parameter error is for a window that exists but isn't layered.
    if (w) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Each result pointer may be null.
  if (key) *key = 0;
  if (alpha) *alpha = w->layered_alpha;
  if (flags) *flags = LWA_ALPHA;
  return TRUE;
}

// Gives 0 when the window is unknown or its root isn't presented.
unsigned long user_window_desktop_id(HWND window) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  Window* w = window_of_quiet(window);
  if (!w) return 0;
  w = user_internal::root_of(w);
  return w->presented ? presenter_locked()->window_desktop_id(w->handle) : 0;
}

namespace {

// The presented top-level window of a window (null for none).
HWND user_focus_presented_root(HWND window) {
  // The caller must hold the state lock, and keep it while it passes the handle to the presenter.
  Window* w = window_of_quiet(window);
  if (!w) return nullptr;
  w = user_internal::root_of(w);
  return w->presented ? w->handle : nullptr;
}

}  // namespace

// A window inside a dialog works as owner too, as its presented root is what lends the focus.
bool user_window_focus_lend(HWND owner, int pid) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  HWND top = user_focus_presented_root(owner);
  return top && presenter_locked()->window_focus_lend(top, pid);
}

void user_window_focus_return(HWND owner) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  if (HWND top = user_focus_presented_root(owner)) presenter_locked()->window_focus_return(top);
}

void user_window_attention_set(HWND window, bool on) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  Window* w = window_of_quiet(window);
  if (w && !w->parent && w->presented) presenter_locked()->window_attention_set(window, on);
}

HWND GetCapture() {
  std::lock_guard<std::mutex> hold(state().lock);
  return state().capture;
}

// Returns whether the window was disabled before, not whether the call worked.
BOOL EnableWindow(HWND window, BOOL enable) {
  State& s = state();
  bool was_disabled;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    Window* w = window_of(window);
    if (!w) return FALSE;
    was_disabled = (w->style & WS_DISABLED) != 0;
    // An enabled window enabled again compares false with false and returns here, so WM_ENABLE
    // marks real changes only.
    if (was_disabled == !enable) return was_disabled;
    if (enable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
  }
  if (!enable) {
    // A disabled window loses the focus and the capture.
    HWND focus = GetFocus();
    // The style is changed already, so the handler of WM_KILLFOCUS sees a disabled window.
    if (focus && (focus == window || IsChild(window, focus))) SetFocus(nullptr);
    if (GetCapture() == window) ReleaseCapture();
  }
  SendMessageW(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return was_disabled;
}

// Looks at the window's own style only: a disabled parent doesn't count. An unknown window gives
// FALSE.
BOOL IsWindowEnabled(HWND window) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of_quiet(window);
  return w && !(w->style & WS_DISABLED);
}

BOOL FlashWindowEx(const FLASHWINFO* info) {
  if (!info || info->cbSize != sizeof(FLASHWINFO)) return FALSE;
  // Nothing flashes here; the answer tells whether the window was active.
  return GetActiveWindow() == info->hwnd && info->hwnd;
}

BOOL FlashWindow(HWND window, BOOL) { return GetActiveWindow() == window && window; }
