// The window manager's window classes: registering and unregistering them,
// reading their description back and their class words.
#include "platform/user.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/kernel.h"
#include "platform/threads.h"
#include "platform/user_private.h"

// ---- Classes ----

namespace user_internal {

// Finds a class by atom when atom is nonzero, ignoring the name, and otherwise by name without
// regard to case. The caller must hold state().lock, and the pointer is good only as long as the
// class stays registered.
WindowClass* class_find_locked(const std::u16string& name, ATOM atom) {
  for (auto& c : state().classes) {
    if (atom ? c->atom == atom : to_lower(c->name) == to_lower(name)) return c.get();
  }
  return nullptr;
}

// Sorts out the two meanings of a class argument: a small integer in the pointer is an atom,
// anything else a string. It takes no lock itself, so the caller must hold state().lock.
WindowClass* class_find_w(LPCWSTR name) {
  if (!name) return nullptr;
  if (IS_INTRESOURCE_PTR(name)) return class_find_locked({}, static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name)));
  return class_find_locked(name, 0);
}

}  // namespace user_internal

using user_internal::class_find_locked;
using user_internal::class_find_w;
using user_internal::from_ansi;
using user_internal::State;
using user_internal::state;
using user_internal::to_ansi;
using user_internal::Window;
using user_internal::window_of;
using user_internal::WindowClass;

namespace {

// Empty for null and for an atom, neither of which is a string to convert; callers that accept
// atoms test for them on the original pointer.
std::u16string class_name_arg_a(LPCSTR name) {
  if (!name || IS_INTRESOURCE_PTR(name)) return {};
  return from_ansi(name);
}

// The common end of all four register functions. Returns the new atom, or 0 with the last error
// set; name is already wide, whichever function was called.
ATOM class_register(const WNDCLASSEXW& wc, std::u16string name, ATOM by_atom, bool unicode) {
  // The extra sizes are signed, so negative ones are refused before a cast to size_t could turn
  // them into huge allocations. 40000 itself is still accepted.
  if (wc.cbSize != sizeof(WNDCLASSEXW) || !wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 ||
      wc.cbClsExtra > 40000 || wc.cbWndExtra > 40000 || (name.empty() && !by_atom)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  State& s = state();
  // Held from the search to the push_back, so two threads cannot both find a name free and
  // register it twice.
  std::lock_guard<std::mutex> hold(s.lock);
  // The instance handle plays no part in the search: a name is taken for every module once one has
  // registered it.
  if (class_find_locked(name, by_atom)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_unique<WindowClass>();
  // Atoms come from a running counter, and class_unregister does not hand them back.
  c->atom = s.next_atom++;
  c->name = std::move(name);
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->class_extra = wc.cbClsExtra;
  c->window_extra = wc.cbWndExtra;
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->icon_small = wc.hIconSm;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  // Only a menu given by string is kept; a resource id becomes an empty name.
  c->menu_name = (wc.lpszMenuName && !IS_INTRESOURCE_PTR(wc.lpszMenuName)) ? wc.lpszMenuName : u"";
  c->unicode = unicode;
  // Class extra bytes start at zero, and the size of this buffer is the bound GetClassLongPtrW and
  // SetClassLongPtrW check against.
  c->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
  // Read out before the move, after which c is empty.
  ATOM atom = c->atom;
  s.classes.push_back(std::move(c));
  return atom;
}

// Runs find under the lock, so find must not lock by itself. Lookup, window check and removal form
// one step that no other thread can break into.
BOOL class_unregister(WindowClass* (*find)(const void*), const void* name) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  WindowClass* c = find(name);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // Windows point to their class through cls, so the class must outlive the last of them.
  if (c->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  // Matched by address, not by name. Erasing the entry frees the class, so c must not be used
  // afterwards.
  s.classes.erase(std::remove_if(s.classes.begin(), s.classes.end(), [&](auto& p) { return p.get() == c; }),
                  s.classes.end());
  return TRUE;
}

// Copies the description while the caller holds the lock. cbSize is left as it was, and
// lpszClassName points into the class itself, so it is valid only until the class is unregistered.
void class_info_fill(const WindowClass& c, WNDCLASSEXW* out) {
  out->style = c.style;
  out->lpfnWndProc = c.proc;
  out->cbClsExtra = c.class_extra;
  out->cbWndExtra = c.window_extra;
  out->hInstance = c.instance;
  out->hIcon = c.icon;
  out->hCursor = c.cursor;
  out->hbrBackground = c.background;
  out->lpszMenuName = nullptr;
  out->lpszClassName = c.name.c_str();
  out->hIconSm = c.icon_small;
}

}  // namespace

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  if (!wc || !wc->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // An atom cannot name a new class; registration needs a string.
  if (IS_INTRESOURCE_PTR(wc->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return class_register(*wc, wc->lpszClassName, 0, true);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  // The size is checked here against the ANSI structure, because the copy below gets the wide size
  // and class_register can no longer tell.
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE_PTR(wc->lpszClassName) || wc->cbSize != sizeof(WNDCLASSEXA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSEXW w;
  // The two structures differ only in the character type their string pointers point to, so the
  // bytes can be copied as they are.
  std::memcpy(&w, wc, sizeof(w));
  w.cbSize = sizeof(WNDCLASSEXW);
  // After the copy both pointers still lead to narrow strings, which must not be read as wide. The
  // class name travels converted as its own argument; the menu name is dropped.
  w.lpszMenuName = nullptr;
  w.lpszClassName = nullptr;
  return class_register(w, from_ansi(wc->lpszClassName), 0, false);
}

BOOL UnregisterClassW(LPCWSTR name, HINSTANCE) {
  // The lambda captures nothing, so it converts to the plain function pointer class_unregister
  // takes. The instance is ignored, as it is when registering.
  return class_unregister([](const void* n) { return class_find_w(static_cast<LPCWSTR>(n)); }, name);
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE) {
  // An atom has no characters to convert and passes through unchanged.
  if (name && IS_INTRESOURCE_PTR(name)) return UnregisterClassW(reinterpret_cast<LPCWSTR>(name), nullptr);
  std::u16string wide = class_name_arg_a(name);
  if (wide.empty()) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  return UnregisterClassW(wide.c_str(), nullptr);
}

// Returns the atom as its true value. An unknown class is reported ahead of a null out, so the
// error tells the two apart.
BOOL GetClassInfoExW(HINSTANCE, LPCWSTR name, WNDCLASSEXW* out) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  WindowClass* c = class_find_w(name);
  if (!c || !out) {
    SetLastError(c ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  class_info_fill(*c, out);
  return c->atom;
}

BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR name, WNDCLASSEXA* out) {
  std::u16string wide = class_name_arg_a(name);
  LPCWSTR key = IS_INTRESOURCE_PTR(name) ? reinterpret_cast<LPCWSTR>(name) : wide.c_str();
  WNDCLASSEXW w{};
  // A null out is passed on as null, so the wide function fails with ERROR_INVALID_PARAMETER and
  // the copy below is never reached.
  BOOL ok = GetClassInfoExW(instance, key, out ? &w : nullptr);
  if (!ok) return FALSE;
  std::memcpy(out, &w, sizeof(w));
  // The copy brought along the zero cbSize of w, so it is set again here.
  out->cbSize = sizeof(WNDCLASSEXA);
  out->lpszMenuName = nullptr;
  // The wide name cannot be returned in a narrow field; the caller gets back its own pointer, or
  // null if it asked by atom.
  out->lpszClassName = IS_INTRESOURCE_PTR(name) ? nullptr : name;
  return ok;
}

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Filled by position, so the order must follow the WNDCLASSEXW members. The last one, the small
  // icon, does not exist in the older structure and stays null.
  WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                 wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                 wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExW(&ex);
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                 wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                 wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExA(&ex);
}

BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR name, WNDCLASSW* out) {
  WNDCLASSEXW ex{};
  ex.cbSize = sizeof(ex);
  BOOL ok = GetClassInfoExW(instance, name, &ex);
  // Without an out this still reports whether the class exists, since ex stands in for it;
  // GetClassInfoExW fails in that case.
  if (!ok || !out) return ok;
  *out = WNDCLASSW{ex.style, ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
                   ex.hIcon, ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return ok;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR name, WNDCLASSA* out) {
  WNDCLASSEXA ex{};
  ex.cbSize = sizeof(ex);
  BOOL ok = GetClassInfoExA(instance, name, &ex);
  if (!ok || !out) return ok;
  *out = WNDCLASSA{ex.style, ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
                   ex.hIcon, ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return ok;
}

int GetClassNameW(HWND window, LPWSTR out, int size) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  Window* w = window_of(window);
  if (!w || !out || size <= 0) return 0;
  // One place is kept for the terminator: the name Button with size 4 gives But and returns 3.
  int n = std::min<int>(size - 1, static_cast<int>(w->cls->name.size()));
  std::copy_n(w->cls->name.data(), n, out);
  out[n] = 0;
  return n;
}

int GetClassNameA(HWND window, LPSTR out, int size) {
  // Room for 256 characters, the longest class name Windows allows, and the terminator. The wide
  // call also takes the lock, so none is held here.
  WCHAR buffer[257];
  int n = GetClassNameW(window, buffer, 257);
  if (n <= 0 || !out || size <= 0) return 0;
  std::string a = to_ansi(std::u16string(buffer, static_cast<size_t>(n)));
  int m = std::min<int>(size - 1, static_cast<int>(a.size()));
  std::memcpy(out, a.data(), static_cast<size_t>(m));
  out[m] = 0;
  return m;
}

// An index from 0 up is a byte offset into the class extra bytes; a negative one names a field of
// the class. A returned 0 may be a real value.
ULONG_PTR GetClassLongPtrW(HWND window, int index) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  Window* w = window_of(window);
  if (!w) return 0;
  WindowClass* c = w->cls;
  if (index >= 0) {
    // The whole value must fit: with 16 extra bytes and 8 byte values, offset 8 is the last
    // accepted, as 8 + 8 = 16, and 9 is refused.
    if (static_cast<size_t>(index) + sizeof(ULONG_PTR) > c->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    ULONG_PTR v;
    // memcpy because the offset need not be aligned for a ULONG_PTR.
    std::memcpy(&v, c->extra.data() + index, sizeof(v));
    return v;
  }
  switch (index) {
    case GCL_STYLE: return c->style;
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c->proc);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c->cursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c->icon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c->icon_small);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c->background);
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c->window_extra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c->class_extra);
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

DWORD GetClassLongA(HWND window, int index) { return static_cast<DWORD>(GetClassLongPtrW(window, index)); }

// Swaps in a value under the lock and returns the old one, with the index rules of
// GetClassLongPtrW. The change is to the class shared by all its windows. The two extra sizes can
// be read but not set, and fall to the invalid index case.
ULONG_PTR SetClassLongPtrW(HWND window, int index, LONG_PTR value) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  Window* w = window_of(window);
  if (!w) return 0;
  WindowClass* c = w->cls;
  ULONG_PTR old = 0;
  if (index >= 0) {
    if (static_cast<size_t>(index) + sizeof(ULONG_PTR) > c->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    std::memcpy(&old, c->extra.data() + index, sizeof(old));
    std::memcpy(c->extra.data() + index, &value, sizeof(value));
    return old;
  }
  switch (index) {
    case GCL_STYLE:
      old = c->style;
      c->style = static_cast<UINT>(value);
      break;
    case GCLP_WNDPROC:
      old = reinterpret_cast<ULONG_PTR>(c->proc);
      // Replaces only the class's procedure; each window has a proc of its own, which is set
      // through GWLP_WNDPROC.
      c->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GCLP_HCURSOR:
      old = reinterpret_cast<ULONG_PTR>(c->cursor);
      c->cursor = reinterpret_cast<HCURSOR>(value);
      break;
    case GCLP_HICON:
      old = reinterpret_cast<ULONG_PTR>(c->icon);
      c->icon = reinterpret_cast<HICON>(value);
      break;
    case GCLP_HICONSM:
      old = reinterpret_cast<ULONG_PTR>(c->icon_small);
      c->icon_small = reinterpret_cast<HICON>(value);
      break;
    case GCLP_HBRBACKGROUND:
      old = reinterpret_cast<ULONG_PTR>(c->background);
      c->background = reinterpret_cast<HBRUSH>(value);
      break;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
  return old;
}
