// The window manager: handle table, classes, creation and destruction,
// window data and text, and the default window procedure.
#include "platform/user.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/kernel.h"
#include "platform/threads.h"
#include "platform/user_private.h"

namespace user_internal {

State& state() {
  // Never destroyed: windows of threads that end late (and the main
  // thread's queue at exit) still find it.
  static State* s = [] {
    State* made = new State;
    static const COLORREF kColours[31] = {
        RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
        RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
        RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
        RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(0, 120, 215),
        RGB(240, 240, 240)};
    std::memcpy(made->colours, kColours, sizeof(kColours));
    made->cursor = LoadCursorW(nullptr, IDC_ARROW);
    paint_provider_install();
    return made;
  }();
  return *s;
}

DWORD now() {
  State& s = state();
  return s.clock ? s.clock() : GetTickCount();
}

namespace {

constexpr uintptr_t kHandleTag = 0x2;

HWND window_handle_make(uint32_t slot, uint32_t generation) {
  uintptr_t value = (static_cast<uintptr_t>(generation) << 32) | (static_cast<uintptr_t>(slot + 1) << 4) | kHandleTag;
  return reinterpret_cast<HWND>(value);
}

}  // namespace

Window* window_of_quiet(HWND handle) {
  uintptr_t value = reinterpret_cast<uintptr_t>(handle);
  if ((value & 0xF) != kHandleTag) return nullptr;
  uint32_t generation = static_cast<uint32_t>(value >> 32);
  uint64_t slot = ((value & 0xFFFFFFFFu) >> 4);
  if (slot == 0 || generation == 0) return nullptr;
  State& s = state();
  if (slot - 1 >= s.slots.size()) return nullptr;
  auto& entry = s.slots[slot - 1];
  if (entry.first != generation || !entry.second) return nullptr;
  return entry.second;
}

Window* window_of(HWND handle) {
  Window* w = window_of_quiet(handle);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

Window* root_of(Window* window) {
  while (window && window->parent) window = window->parent;
  return window;
}

bool visible_really(const Window* window) {
  for (; window; window = window->parent)
    if (!(window->style & WS_VISIBLE)) return false;
  return true;
}

bool is_descendant(const Window* ancestor, const Window* window) {
  for (; window; window = window->parent)
    if (window == ancestor) return true;
  return false;
}

POINT client_origin_screen(const Window* window) {
  POINT p{window->rect.left + window->client.left, window->rect.top + window->client.top};
  for (const Window* w = window->parent; w; w = w->parent) {
    p.x += w->rect.left + w->client.left;
    p.y += w->rect.top + w->client.top;
  }
  return p;
}

RECT window_rect_screen(const Window* window) {
  RECT r = window->rect;
  if (window->parent) {
    POINT o = client_origin_screen(window->parent);
    OffsetRect(&r, o.x, o.y);
  }
  return r;
}

std::vector<HWND> subtree_handles(Window* window) {
  std::vector<HWND> out;
  std::vector<Window*> stack{window};
  while (!stack.empty()) {
    Window* w = stack.back();
    stack.pop_back();
    out.push_back(w->handle);
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

std::u16string from_ansi(const char* text, int length) {
  if (!text) return {};
  if (length < 0) length = static_cast<int>(std::strlen(text));
  if (length == 0) return {};
  std::u16string out(static_cast<size_t>(length), u'\0');
  int n = MultiByteToWideChar(CP_ACP, 0, text, length, out.data(), length);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

std::string to_ansi(const std::u16string& text) {
  if (text.empty()) return {};
  int size = static_cast<int>(text.size());
  std::string out(text.size() * 2, '\0');
  int n = WideCharToMultiByte(CP_ACP, 0, text.data(), size, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

std::string to_utf8(const std::u16string& text) {
  if (text.empty()) return {};
  int size = static_cast<int>(text.size());
  std::string out(text.size() * 3, '\0');
  int n = WideCharToMultiByte(65001, 0, text.data(), size, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

std::u16string from_wide(const WCHAR* text) { return text ? std::u16string(text) : std::u16string(); }

std::u16string to_lower(std::u16string text) {
  for (auto& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return text;
}

}  // namespace user_internal

using user_internal::Queue;
using user_internal::State;
using user_internal::Timer;
using user_internal::Window;
using user_internal::WindowClass;
using user_internal::activation_leaving;
using user_internal::call_window;
using user_internal::capture_leaving;
using user_internal::from_ansi;
using user_internal::from_wide;
using user_internal::monitors_load_locked;
using user_internal::presenter_locked;
using user_internal::queue_current;
using user_internal::queue_of;
using user_internal::set_window_pos;
using user_internal::state;
using user_internal::to_ansi;
using user_internal::to_lower;
using user_internal::window_handle_make;
using user_internal::window_of;
using user_internal::window_of_quiet;

namespace {

// ---- Classes ----

WindowClass* class_find_locked(const std::u16string& name, ATOM atom) {
  for (auto& c : state().classes) {
    if (atom ? c->atom == atom : to_lower(c->name) == to_lower(name)) return c.get();
  }
  return nullptr;
}

WindowClass* class_find_w(LPCWSTR name) {
  if (!name) return nullptr;
  if (IS_INTRESOURCE_PTR(name)) return class_find_locked({}, static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name)));
  return class_find_locked(name, 0);
}

std::u16string class_name_arg_a(LPCSTR name) {
  if (!name || IS_INTRESOURCE_PTR(name)) return {};
  return from_ansi(name);
}

ATOM class_register(const WNDCLASSEXW& wc, std::u16string name, ATOM by_atom, bool unicode) {
  if (wc.cbSize != sizeof(WNDCLASSEXW) || !wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 ||
      wc.cbClsExtra > 40000 || wc.cbWndExtra > 40000 || (name.empty() && !by_atom)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  if (class_find_locked(name, by_atom)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_unique<WindowClass>();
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
  c->menu_name = (wc.lpszMenuName && !IS_INTRESOURCE_PTR(wc.lpszMenuName)) ? wc.lpszMenuName : u"";
  c->unicode = unicode;
  c->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
  ATOM atom = c->atom;
  s.classes.push_back(std::move(c));
  return atom;
}

BOOL class_unregister(WindowClass* (*find)(const void*), const void* name) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  WindowClass* c = find(name);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (c->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  s.classes.erase(std::remove_if(s.classes.begin(), s.classes.end(), [&](auto& p) { return p.get() == c; }),
                  s.classes.end());
  return TRUE;
}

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

// ---- Creation ----

struct CreateArgs {
  DWORD ex_style;
  WindowClass* cls;
  const std::u16string* name;
  DWORD style;
  int x, y, width, height;
  HWND parent;
  HMENU menu;
  HINSTANCE instance;
  LPVOID param;
  bool unicode;  // the caller's character width, for WM_NCCREATE and WM_CREATE
};

void window_free_locked(Window* w) {
  State& s = state();
  // Timers, posted messages and the caret of the window go with it.
  if (Queue* q = queue_of(w->thread)) {
    q->timers.erase(
        std::remove_if(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return t.window == w->handle; }),
        q->timers.end());
    q->posted.erase(
        std::remove_if(q->posted.begin(), q->posted.end(), [&](const MSG& m) { return m.hwnd == w->handle; }),
        q->posted.end());
    if (q->caret_window == w->handle) q->caret_window = nullptr;
  }
  if (w->parent) {
    auto& list = w->parent->children;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
  } else {
    s.top.erase(std::remove(s.top.begin(), s.top.end(), w), s.top.end());
  }
  for (Window* other : s.top)
    if (other->owner == w) other->owner = nullptr;
  for (Window* child : w->children) child->parent = nullptr;  // already freed children are gone from the list
  if (s.focus == w->handle) s.focus = nullptr;
  if (s.active == w->handle) s.active = nullptr;
  if (s.capture == w->handle) s.capture = nullptr;
  if (w->update) DeleteObject(w->update);
  if (w->shape) DeleteObject(w->shape);
  surface_free_locked(w);
  if (w->cls) w->cls->windows--;
  s.slots[w->slot].second = nullptr;
  s.free_slots.push_back(w->slot);
  s.window_count--;
  delete w;
}

}  // namespace

void user_internal::windows_free_of_thread_locked(DWORD thread) {
  State& s = state();
  for (;;) {
    Window* found = nullptr;
    for (auto& slot : s.slots) {
      if (slot.second && slot.second->thread == thread) {
        found = slot.second;
        break;
      }
    }
    if (!found) return;
    std::vector<HWND> order = subtree_handles(found);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      Window* w = window_of_quiet(*it);
      if (w->presented) presenter_locked()->window_destroyed(w->handle);
      window_free_locked(w);
    }
  }
}

namespace {

Window* window_alloc_locked(const CreateArgs& a) {
  State& s = state();
  uint32_t slot;
  if (!s.free_slots.empty()) {
    slot = s.free_slots.back();
    s.free_slots.pop_back();
  } else {
    slot = static_cast<uint32_t>(s.slots.size());
    s.slots.emplace_back(0, nullptr);
  }
  auto& entry = s.slots[slot];
  entry.first = (entry.first + 1) & 0x7FFFFFFF;
  if (entry.first == 0) entry.first = 1;
  Window* w = new Window;
  w->slot = slot;
  w->handle = window_handle_make(slot, entry.first);
  entry.second = w;
  s.window_count++;
  w->cls = a.cls;
  a.cls->windows++;
  w->thread = GetCurrentThreadId();
  w->proc = a.cls->proc;
  w->unicode = a.cls->unicode;
  w->style = a.style & ~WS_VISIBLE;
  w->ex_style = a.ex_style;
  w->instance = a.instance;
  w->extra.assign(static_cast<size_t>(a.cls->window_extra), 0);
  if (a.style & WS_CHILD) w->id = reinterpret_cast<LONG_PTR>(a.menu);
  return w;
}

}  // namespace

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  if (!wc || !wc->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (IS_INTRESOURCE_PTR(wc->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return class_register(*wc, wc->lpszClassName, 0, true);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE_PTR(wc->lpszClassName) || wc->cbSize != sizeof(WNDCLASSEXA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSEXW w;
  std::memcpy(&w, wc, sizeof(w));
  w.cbSize = sizeof(WNDCLASSEXW);
  w.lpszMenuName = nullptr;
  w.lpszClassName = nullptr;
  return class_register(w, from_ansi(wc->lpszClassName), 0, false);
}

BOOL UnregisterClassW(LPCWSTR name, HINSTANCE) {
  return class_unregister([](const void* n) { return class_find_w(static_cast<LPCWSTR>(n)); }, name);
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE) {
  if (name && IS_INTRESOURCE_PTR(name)) return UnregisterClassW(reinterpret_cast<LPCWSTR>(name), nullptr);
  std::u16string wide = class_name_arg_a(name);
  if (wide.empty()) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  return UnregisterClassW(wide.c_str(), nullptr);
}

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
  BOOL ok = GetClassInfoExW(instance, key, out ? &w : nullptr);
  if (!ok) return FALSE;
  std::memcpy(out, &w, sizeof(w));
  out->cbSize = sizeof(WNDCLASSEXA);
  out->lpszMenuName = nullptr;
  out->lpszClassName = IS_INTRESOURCE_PTR(name) ? nullptr : name;
  return ok;
}

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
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
  int n = std::min<int>(size - 1, static_cast<int>(w->cls->name.size()));
  std::copy_n(w->cls->name.data(), n, out);
  out[n] = 0;
  return n;
}

int GetClassNameA(HWND window, LPSTR out, int size) {
  WCHAR buffer[257];
  int n = GetClassNameW(window, buffer, 257);
  if (n <= 0 || !out || size <= 0) return 0;
  std::string a = to_ansi(std::u16string(buffer, static_cast<size_t>(n)));
  int m = std::min<int>(size - 1, static_cast<int>(a.size()));
  std::memcpy(out, a.data(), static_cast<size_t>(m));
  out[m] = 0;
  return m;
}

ULONG_PTR GetClassLongPtrW(HWND window, int index) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  Window* w = window_of(window);
  if (!w) return 0;
  WindowClass* c = w->cls;
  if (index >= 0) {
    if (static_cast<size_t>(index) + sizeof(ULONG_PTR) > c->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    ULONG_PTR v;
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

// ---- Creating and destroying windows ----

namespace {

HWND create_window(CreateArgs a) {
  State& s = state();
  if (!a.cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  bool message_only = a.parent == HWND_MESSAGE;
  if (message_only) a.parent = nullptr;
  bool child = (a.style & WS_CHILD) != 0 && !message_only;
  HWND handle;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (!class_find_locked(a.cls->name, a.cls->atom)) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    Window* parent = nullptr;
    if (a.parent) {
      parent = window_of(a.parent);
      if (!parent) return nullptr;
    }
    if (child && !parent) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
    monitors_load_locked();
    queue_current();  // the window's messages need its thread's queue
    // Windows that are neither children nor pop-ups are overlapped windows:
    // they always clip their siblings and have a caption.
    if (!child && !(a.style & WS_POPUP)) a.style |= WS_CLIPSIBLINGS | WS_CAPTION;
    const RECT work = s.monitors.front().work;
    if (a.x == CW_USEDEFAULT) {
      if (child) {
        a.x = a.y = 0;
      } else {
        int step = static_cast<int>(s.cascade++ % 8) * 26;
        a.x = work.left + step;
        a.y = work.top + step;
      }
    }
    if (a.width == CW_USEDEFAULT) {
      if (child) {
        a.width = a.height = 0;
      } else {
        a.width = (work.right - work.left) * 3 / 4;
        a.height = (work.bottom - work.top) * 3 / 4;
      }
    }
    if (a.width < 0) a.width = 0;
    if (a.height < 0) a.height = 0;
    Window* w = window_alloc_locked(a);
    w->message_only = message_only;
    w->rect = RECT{a.x, a.y, a.x + a.width, a.y + a.height};
    w->client = RECT{0, 0, a.width, a.height};
    w->normal = w->rect;
    if (child) {
      w->parent = parent;
      w->style |= (a.style & WS_CHILD);
      // New children go to the bottom: the first child made stays first.
      parent->children.push_back(w);
    } else {
      w->style &= ~WS_CHILD;
      w->owner = parent ? root_of(parent) : nullptr;
      if (w->ex_style & WS_EX_TOPMOST) {
        s.top.insert(s.top.begin(), w);
      } else {
        auto it = std::find_if(s.top.begin(), s.top.end(), [](Window* t) { return !(t->ex_style & WS_EX_TOPMOST); });
        s.top.insert(it, w);
      }
    }
    handle = w->handle;
  }

  const bool top_level = !child && !message_only;
  if (top_level) {
    MINMAXINFO mm{};
    {
      std::lock_guard<std::mutex> hold(s.lock);
      const RECT work = s.monitors.front().work;
      mm.ptMaxSize = POINT{work.right - work.left, work.bottom - work.top};
      mm.ptMaxPosition = POINT{work.left, work.top};
      // The smallest sizable window (SM_CXMINTRACK, SM_CYMINTRACK); no
      // limit above but cairo's.
      if (a.style & WS_THICKFRAME) mm.ptMinTrackSize = POINT{136, 39};
      mm.ptMaxTrackSize = POINT{32767, 32767};
    }
    call_window(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm), true);
    std::lock_guard<std::mutex> hold(s.lock);
    if (Window* w = window_of_quiet(handle)) {
      int cx = std::clamp<int>(a.width, mm.ptMinTrackSize.x, std::max(mm.ptMinTrackSize.x, mm.ptMaxTrackSize.x));
      int cy = std::clamp<int>(a.height, mm.ptMinTrackSize.y, std::max(mm.ptMinTrackSize.y, mm.ptMaxTrackSize.y));
      w->rect.right = w->rect.left + cx;
      w->rect.bottom = w->rect.top + cy;
      w->client = RECT{0, 0, cx, cy};
      w->normal = w->rect;
      a.width = cx;
      a.height = cy;
    }
  }

  // WM_NCCREATE and WM_CREATE carry the creation record in the caller's
  // character width; call_window converts it for the window.
  std::u16string class_name = a.cls->name;
  std::string name_a, class_a;
  CREATESTRUCTW cw{a.param,
                   a.instance,
                   a.menu,
                   a.parent,
                   a.height,
                   a.width,
                   a.y,
                   a.x,
                   static_cast<LONG>(a.style),
                   a.name ? a.name->c_str() : nullptr,
                   class_name.c_str(),
                   a.ex_style};
  CREATESTRUCTA ca;
  LPARAM cs = reinterpret_cast<LPARAM>(&cw);
  if (!a.unicode) {
    name_a = a.name ? to_ansi(*a.name) : std::string();
    class_a = to_ansi(class_name);
    std::memcpy(&ca, &cw, sizeof(ca));
    ca.lpszName = a.name ? name_a.c_str() : nullptr;
    ca.lpszClass = class_a.c_str();
    cs = reinterpret_cast<LPARAM>(&ca);
  }
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (Window* w = window_of_quiet(handle); w && top_level) {
      presenter_locked()->window_created(handle, w->rect, w->style, w->ex_style);
      w->presented = true;
    }
  }
  LRESULT ok = call_window(handle, WM_NCCREATE, 0, cs, a.unicode);
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (Window* w = window_of_quiet(handle)) w->created = ok != 0;
  }
  if (!ok) {
    DestroyWindow(handle);
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  {
    RECT r;
    {
      std::lock_guard<std::mutex> hold(s.lock);
      Window* w = window_of_quiet(handle);
      if (!w) return nullptr;
      r = w->rect;
    }
    RECT proposed = r;
    call_window(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&proposed), true);
    std::lock_guard<std::mutex> hold(s.lock);
    if (Window* w = window_of_quiet(handle)) {
      w->client = RECT{proposed.left - r.left, proposed.top - r.top, proposed.right - r.left, proposed.bottom - r.top};
      if (w->client.right < w->client.left) w->client.right = w->client.left;
      if (w->client.bottom < w->client.top) w->client.bottom = w->client.top;
    }
  }
  if (call_window(handle, WM_CREATE, 0, cs, a.unicode) == -1) {
    DestroyWindow(handle);
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  RECT client;
  POINT origin;
  HWND parent_handle = nullptr;
  LONG_PTR id = 0;
  bool notify_parent = false;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    Window* w = window_of_quiet(handle);
    if (!w) return nullptr;
    client = w->client;
    origin = POINT{w->rect.left + w->client.left, w->rect.top + w->client.top};
    if (w->parent) {
      parent_handle = w->parent->handle;
      id = w->id;
      notify_parent = !(w->ex_style & WS_EX_NOPARENTNOTIFY);
    }
  }
  call_window(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top), true);
  call_window(handle, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y), true);
  if (notify_parent)
    SendMessageW(parent_handle, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, id), reinterpret_cast<LPARAM>(handle));
  if (!IsWindow(handle)) return nullptr;
  if (a.style & WS_VISIBLE) {
    int show = (a.style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (a.style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW;
    ShowWindow(handle, show);
  } else if (a.style & WS_MAXIMIZE) {
    ShowWindow(handle, SW_MAXIMIZE);
  }
  return IsWindow(handle) ? handle : nullptr;
}

}  // namespace

HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  WindowClass* cls;
  {
    std::lock_guard<std::mutex> hold(state().lock);
    cls = class_find_w(class_name);
  }
  std::u16string name = from_wide(window_name);
  return create_window(CreateArgs{ex_style, cls, window_name ? &name : nullptr, style, x, y, width, height, parent,
                                  menu, instance, param, true});
}

HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  WindowClass* cls;
  {
    std::lock_guard<std::mutex> hold(state().lock);
    if (class_name && IS_INTRESOURCE_PTR(class_name))
      cls = class_find_w(reinterpret_cast<LPCWSTR>(class_name));
    else
      cls = class_name ? class_find_locked(from_ansi(class_name), 0) : nullptr;
  }
  std::u16string name = from_ansi(window_name);
  return create_window(CreateArgs{ex_style, cls, window_name ? &name : nullptr, style, x, y, width, height, parent,
                                  menu, instance, param, false});
}

BOOL DestroyWindow(HWND window) {
  State& s = state();
  std::vector<HWND> owned;
  HWND parent = nullptr;
  LONG_PTR id = 0;
  bool notify_parent = false;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    Window* w = window_of(window);
    if (!w) return FALSE;
    if (w->thread != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (w->destroying) return TRUE;
    for (HWND h : subtree_handles(w)) window_of_quiet(h)->destroying = true;
    for (Window* t : s.top)
      if (t->owner == w) owned.push_back(t->handle);
    if (w->parent) {
      parent = w->parent->handle;
      id = w->id;
      notify_parent = !(w->ex_style & WS_EX_NOPARENTNOTIFY);
    }
  }
  // Owned windows go first, then the window is hidden and loses focus,
  // activation and capture.
  for (HWND h : owned) DestroyWindow(h);
  if (IsWindowVisible(window) || GetFocus() == window)
    set_window_pos(window, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  {
    std::unique_lock<std::mutex> hold(s.lock);
    Window* w = window_of_quiet(window);
    if (w && s.focus) {
      Window* f = window_of_quiet(s.focus);
      if (f && is_descendant(w, f)) {
        hold.unlock();
        focus_leaving(w);
      }
    }
  }
  activation_leaving(window);
  capture_leaving(window);
  if (notify_parent)
    SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, id), reinterpret_cast<LPARAM>(window));

  // WM_DESTROY parents first.
  std::vector<HWND> order;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    Window* w = window_of_quiet(window);
    if (!w) return TRUE;
    order = subtree_handles(w);
  }
  for (HWND h : order) call_window(h, WM_DESTROY, 0, 0, true);
  // WM_NCDESTROY children first; windows made meanwhile go too.
  {
    std::lock_guard<std::mutex> hold(s.lock);
    Window* w = window_of_quiet(window);
    if (!w) return TRUE;
    order = subtree_handles(w);
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    call_window(*it, WM_NCDESTROY, 0, 0, true);
    std::lock_guard<std::mutex> hold(s.lock);
    Window* w = window_of_quiet(*it);
    if (!w) continue;
    if (w->presented) presenter_locked()->window_destroyed(w->handle);
    while (!w->children.empty()) {
      // Children still listed were made during destruction and missed
      // their messages; they go without them.
      Window* c = w->children.back();
      std::vector<HWND> rest = subtree_handles(c);
      for (auto r = rest.rbegin(); r != rest.rend(); ++r) window_free_locked(window_of_quiet(*r));
    }
    window_free_locked(w);
  }
  return TRUE;
}

BOOL IsWindow(HWND window) {
  std::lock_guard<std::mutex> hold(state().lock);
  return window_of_quiet(window) != nullptr;
}

BOOL IsWindowUnicode(HWND window) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(window);
  return w && w->unicode;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* process_id) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(window);
  if (!w) return 0;
  if (process_id) *process_id = GetCurrentProcessId();
  return w->thread;
}

int user_window_count() {
  std::lock_guard<std::mutex> hold(state().lock);
  return state().window_count;
}

// ---- Window data ----

namespace {

// size: 4 for the Long functions, 8 for the LongPtr ones (extra bytes).
LONG_PTR window_long_get(HWND window, int index, size_t size) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  Window* w = window_of(window);
  if (!w) return 0;
  if (index >= 0) {
    if (static_cast<size_t>(index) + size > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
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
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent->handle : w->owner ? w->owner->handle : nullptr);
    case GWLP_ID: return w->id;
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->ex_style);
    case GWLP_USERDATA: return w->user_data;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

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
  SetLastError(ERROR_SUCCESS);
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      w->unicode = unicode;
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT: {
      // The owner of a top-level window.
      old = reinterpret_cast<LONG_PTR>(w->owner ? w->owner->handle : nullptr);
      if (!w->parent) {
        Window* o = window_of_quiet(reinterpret_cast<HWND>(value));
        w->owner = o ? root_of(o) : nullptr;
        if (w->owner == w) w->owner = nullptr;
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
    w->style = (static_cast<DWORD>(value) & ~keep) | (w->style & keep);
    bool was_visible = (old & WS_VISIBLE) != 0, visible = (w->style & WS_VISIBLE) != 0;
    if (was_visible != visible && w->presented) presenter_locked()->window_shown(w->handle, visible, false);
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
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  return window_long_set(window, index, value, true, sizeof(LONG_PTR));
}
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  return window_long_set(window, index, value, false, sizeof(LONG_PTR));
}
LONG GetWindowLongW(HWND window, int index) { return static_cast<LONG>(window_long_get(window, index, sizeof(LONG))); }
LONG GetWindowLongA(HWND window, int index) { return static_cast<LONG>(window_long_get(window, index, sizeof(LONG))); }
LONG SetWindowLongW(HWND window, int index, LONG value) {
  return static_cast<LONG>(window_long_set(window, index, value, true, sizeof(LONG)));
}
LONG SetWindowLongA(HWND window, int index, LONG value) {
  return static_cast<LONG>(window_long_set(window, index, value, false, sizeof(LONG)));
}

namespace {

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
  for (auto& p : w->props) {
    if (p.first == key) {
      p.second = data;
      return TRUE;
    }
  }
  w->props.emplace_back(std::move(key), data);
  return TRUE;
}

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
      HANDLE h = it->second;
      w->props.erase(it);
      return h;
    }
  }
  return nullptr;
}

BOOL SetPropA(HWND window, LPCSTR name, HANDLE data) {
  if (IS_INTRESOURCE_PTR(name)) return SetPropW(window, reinterpret_cast<LPCWSTR>(name), data);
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
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  if (!IsWindow(window)) return FALSE;
  return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int GetWindowTextW(HWND window, LPWSTR out, int size) {
  if (!out || size <= 0) return 0;
  out[0] = 0;
  if (!IsWindow(window)) return 0;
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

HWND FindWindowW(LPCWSTR class_name, LPCWSTR title) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  WindowClass* cls = nullptr;
  if (class_name) {
    cls = class_find_w(class_name);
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
  std::u16string c = class_name && !IS_INTRESOURCE_PTR(class_name) ? from_ansi(class_name) : std::u16string();
  std::u16string t = from_ansi(title);
  LPCWSTR cp =
      class_name ? (IS_INTRESOURCE_PTR(class_name) ? reinterpret_cast<LPCWSTR>(class_name) : c.c_str()) : nullptr;
  return FindWindowW(cp, title ? t.c_str() : nullptr);
}
