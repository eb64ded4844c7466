// The window manager's window data: window words, properties, window text
// and finding top-level windows by class and title.
#include "platform/user.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/kernel.h"
#include "platform/threads.h"
#include "platform/user_private.h"

using user_internal::class_find_w;
using user_internal::from_ansi;
using user_internal::presenter_locked;
using user_internal::State;
using user_internal::state;
using user_internal::to_lower;
using user_internal::Window;
using user_internal::window_of;
using user_internal::window_of_quiet;
using user_internal::WindowClass;

// ---- Window data ----

namespace {

// size: 4 for the Long functions, 8 for the LongPtr ones (extra bytes).
LONG_PTR window_long_get(HWND window, int index, size_t size) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  Window* w = window_of(window);
  if (!w) return 0;
  // From 0 up the index is a byte offset into the window's extra bytes, and all size bytes must
  // lie inside them.
  if (index >= 0) {
    if (static_cast<size_t>(index) + size > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    // Reads just four bytes, so a LONG at the very end of the extra bytes can be read; the value
    // is sign-extended on return.
    if (size == sizeof(LONG)) {
      LONG v;
      std::memcpy(&v, w->extra.data() + index, sizeof(v));
      return v;
    }
    LONG_PTR v;
    std::memcpy(&v, w->extra.data() + index, sizeof(v));
    return v;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      // A parent takes precedence; the owner is reported only for a window without one.
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent->handle : w->owner ? w->owner->handle : nullptr);
    case GWLP_ID: return w->id;
    // Through LONG the style is sign-extended: WS_POPUP, 0x80000000, comes back as a negative
    // LONG_PTR.
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->ex_style);
    case GWLP_USERDATA: return w->user_data;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

// Stores value and returns what was there before. size matters only for the extra bytes, and
// unicode only for GWLP_WNDPROC.
LONG_PTR window_long_set(HWND window, int index, LONG_PTR value, bool unicode, size_t size) {
  State& s = state();
  std::unique_lock<std::mutex> hold(s.lock);
  Window* w = window_of(window);
  if (!w) return 0;
  LONG_PTR old = 0;
  if (index >= 0) {
    if (static_cast<size_t>(index) + size > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    // Writes only four bytes, so a LONG stored next to this one is not overwritten.
    if (size == sizeof(LONG)) {
      LONG o, v = static_cast<LONG>(value);
      std::memcpy(&o, w->extra.data() + index, sizeof(o));
      std::memcpy(w->extra.data() + index, &v, sizeof(v));
      return o;
    }
    std::memcpy(&old, w->extra.data() + index, sizeof(old));
    std::memcpy(w->extra.data() + index, &value, sizeof(value));
    return old;
  }
  // The old value can properly be 0, as can a failure. With the error cleared first, a caller can
  // tell them apart by GetLastError.
  SetLastError(ERROR_SUCCESS);
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      // The flag follows the function that set the procedure: true from the W functions, false
      // from the A ones.
      w->unicode = unicode;
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT: {
      // The owner of a top-level window.
      old = reinterpret_cast<LONG_PTR>(w->owner ? w->owner->handle : nullptr);
      // A child keeps its parent: the value is ignored for it.
      if (!w->parent) {
        // Null or an unknown handle leaves o null and so removes the owner.
        Window* o = window_of_quiet(reinterpret_cast<HWND>(value));
        // Owners are top-level windows, so a child given as the owner stands for its root.
        w->owner = o ? root_of(o) : nullptr;
        // The root can be the window itself, for instance when one of its own children was passed;
        // a window must not own itself.
        if (w->owner == w) w->owner = nullptr;
        // The presenter hears of the new owner only if it already shows this window.
        if (w->presented) presenter_locked()->window_owner_set(w->handle, w->owner ? w->owner->handle : nullptr);
      }
      return old;
    }
    case GWLP_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWLP_USERDATA:
      old = w->user_data;
      w->user_data = value;
      return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: break;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
  // Styles: the window hears WM_STYLECHANGING and WM_STYLECHANGED in
  // Windows; here the change is applied at once. WS_VISIBLE and WS_CHILD
  // follow what ShowWindow and SetParent did, as a caller expects them.
  if (index == GWL_STYLE) {
    old = static_cast<LONG>(w->style);
    DWORD keep = WS_CHILD;
    // WS_CHILD is taken from the present style and everything else from value. Setting WS_BORDER
    // on 0x50000000, a visible child, gives 0x40800000: still a child, but hidden now.
    w->style = (static_cast<DWORD>(value) & ~keep) | (w->style & keep);
    bool was_visible = (old & WS_VISIBLE) != 0, visible = (w->style & WS_VISIBLE) != 0;
    // Only a real change of WS_VISIBLE reaches the presenter, so setting other bits does not show
    // or hide the window again.
    if (was_visible != visible && w->presented) presenter_locked()->window_shown(w->handle, visible, false);
    // A window that has just become visible needs painting. The lock is still held, hence the
    // locked variant.
    if (visible && !was_visible) invalidate_locked(w, nullptr, true, true);
  } else {
    old = static_cast<LONG>(w->ex_style);
    w->ex_style = static_cast<DWORD>(value);
  }
  return old;
}

}  // namespace

LONG_PTR GetWindowLongPtrW(HWND window, int index) { return window_long_get(window, index, sizeof(LONG_PTR)); }
LONG_PTR GetWindowLongPtrA(HWND window, int index) { return window_long_get(window, index, sizeof(LONG_PTR)); }
// The A and W setters differ only in the flag they pass, which is recorded when the window
// procedure is replaced.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  return window_long_set(window, index, value, true, sizeof(LONG_PTR));
}
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  return window_long_set(window, index, value, false, sizeof(LONG_PTR));
}
// Not a cut-down LongPtr call: with 4 extra bytes, index 0 works here but fails in
// GetWindowLongPtrW, which needs 8.
LONG GetWindowLongW(HWND window, int index) { return static_cast<LONG>(window_long_get(window, index, sizeof(LONG))); }
LONG GetWindowLongA(HWND window, int index) { return static_cast<LONG>(window_long_get(window, index, sizeof(LONG))); }
LONG SetWindowLongW(HWND window, int index, LONG value) {
  return static_cast<LONG>(window_long_set(window, index, value, true, sizeof(LONG)));
}
LONG SetWindowLongA(HWND window, int index, LONG value) {
  return static_cast<LONG>(window_long_set(window, index, value, false, sizeof(LONG)));
}

namespace {

// Makes one kind of key from both forms of property name: strings are lowered, so case does not
// matter, and an atom becomes # and one character with its value. The callers have ruled out null.
std::u16string prop_key(LPCWSTR name) {
  if (IS_INTRESOURCE_PTR(name))
    return u"#" + std::u16string(1, static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(name)));
  return to_lower(name);
}

}  // namespace

BOOL SetPropW(HWND window, LPCWSTR name, HANDLE data) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(window);
  if (!w || !name) return FALSE;
  std::u16string key = prop_key(name);
  // An existing entry is overwritten, which keeps at most one entry for each key; the lookup and
  // removal below rely on that and stop at the first match.
  for (auto& p : w->props) {
    if (p.first == key) {
      p.second = data;
      return TRUE;
    }
  }
  w->props.emplace_back(std::move(key), data);
  return TRUE;
}

// Null means no such window or property, but also a property stored with null data.
HANDLE GetPropW(HWND window, LPCWSTR name) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(window);
  if (!w || !name) return nullptr;
  std::u16string key = prop_key(name);
  for (auto& p : w->props)
    if (p.first == key) return p.second;
  return nullptr;
}

HANDLE RemovePropW(HWND window, LPCWSTR name) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(window);
  if (!w || !name) return nullptr;
  std::u16string key = prop_key(name);
  for (auto it = w->props.begin(); it != w->props.end(); ++it) {
    if (it->first == key) {
      // Taken out before erase makes the iterator invalid. The property list does not free
      // handles, so the caller gets it back to release.
      HANDLE h = it->second;
      w->props.erase(it);
      return h;
    }
  }
  return nullptr;
}

BOOL SetPropA(HWND window, LPCSTR name, HANDLE data) {
  // An atom is passed on untouched, since converting it would read the small integer as an
  // address.
  if (IS_INTRESOURCE_PTR(name)) return SetPropW(window, reinterpret_cast<LPCWSTR>(name), data);
  // The converted string is a temporary that lives until the call returns, which is enough because
  // prop_key makes its own copy.
  return SetPropW(window, from_ansi(name).c_str(), data);
}
HANDLE GetPropA(HWND window, LPCSTR name) {
  if (IS_INTRESOURCE_PTR(name)) return GetPropW(window, reinterpret_cast<LPCWSTR>(name));
  return GetPropW(window, from_ansi(name).c_str());
}
HANDLE RemovePropA(HWND window, LPCSTR name) {
  if (IS_INTRESOURCE_PTR(name)) return RemovePropW(window, reinterpret_cast<LPCWSTR>(name));
  return RemovePropW(window, from_ansi(name).c_str());
}

// ---- Window text ----

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  if (!IsWindow(window)) return FALSE;
  // The text goes through WM_SETTEXT, so the window's procedure can handle it in its own way. The
  // manager's lock is not held here, as the procedure may call back into functions that take it.
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  if (!IsWindow(window)) return FALSE;
  return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int GetWindowTextW(HWND window, LPWSTR out, int size) {
  if (!out || size <= 0) return 0;
  // Ended first, so the caller has an empty string whichever way the call fails.
  out[0] = 0;
  if (!IsWindow(window)) return 0;
  // The size passed counts the terminator, as WM_GETTEXT expects; the result does not.
  return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(out)));
}

int GetWindowTextA(HWND window, LPSTR out, int size) {
  if (!out || size <= 0) return 0;
  out[0] = 0;
  if (!IsWindow(window)) return 0;
  return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(out)));
}

int GetWindowTextLengthW(HWND window) {
  if (!IsWindow(window)) return 0;
  return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

int GetWindowTextLengthA(HWND window) {
  if (!IsWindow(window)) return 0;
  return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}

// Returns the first match in the order of s.top, skipping message-only windows. A null class or
// title matches anything. The title is compared exactly and with case, unlike the class name, and
// is read straight from the window, without a message, while the lock is held.
HWND FindWindowW(LPCWSTR class_name, LPCWSTR title) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  WindowClass* cls = nullptr;
  if (class_name) {
    cls = class_find_w(class_name);
    // No window can be of an unregistered class, so the search ends here; going on with a null cls
    // would match every class.
    if (!cls) return nullptr;
  }
  for (Window* w : s.top) {
    if (w->message_only) continue;
    if (cls && w->cls != cls) continue;
    if (title && w->text != title) continue;
    return w->handle;
  }
  return nullptr;
}

HWND FindWindowA(LPCSTR class_name, LPCSTR title) {
  // A named string, because cp may point into it until FindWindowW has returned.
  std::u16string c = class_name && !IS_INTRESOURCE_PTR(class_name) ? from_ansi(class_name) : std::u16string();
  std::u16string t = from_ansi(title);
  LPCWSTR cp =
      class_name ? (IS_INTRESOURCE_PTR(class_name) ? reinterpret_cast<LPCWSTR>(class_name) : c.c_str()) : nullptr;
  // A missing title must stay null: the empty string would match only windows without text.
  return FindWindowW(cp, title ? t.c_str() : nullptr);
}
