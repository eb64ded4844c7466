// The window manager: its state, the handle table, shared helpers, and
// creating and destroying windows.
#include "platform/user.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/kernel.h"
#include "platform/threads.h"
#include "platform/user_private.h"

namespace user_internal {

// The static initialiser runs once even when several threads arrive together. Nothing it calls may
// come back to state(), because re-entering the initialisation of a static local is undefined.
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

// A clock set in the state replaces the tick count for the window code. The lock is not taken
// here, so this can be called with it held or not.
DWORD now() {
  State& s = state();
  return s.clock ? s.clock() : GetTickCount();
}

namespace {

constexpr uintptr_t kHandleTag = 0x2;

// Packs the generation into the upper 32 bits, slot + 1 above the low four bits, and the tag into
// those four. Slot 5 of generation 3 gives 0x300000062. The slot number must stay below 28 bits or
// it would run into the generation.
HWND window_handle_make(uint32_t slot, uint32_t generation) {
  uintptr_t value = (static_cast<uintptr_t>(generation) << 32) | (static_cast<uintptr_t>(slot + 1) << 4) | kHandleTag;
  return reinterpret_cast<HWND>(value);
}

}  // namespace

// Decodes a handle without ever following it as a pointer, so a stale or made-up value just gives
// null. Call it with State::lock held, since the table can grow or change under another thread;
// the last error stays as it was.
Window* window_of_quiet(HWND handle) {
  uintptr_t value = reinterpret_cast<uintptr_t>(handle);
  if ((value & 0xF) != kHandleTag) return nullptr;
  uint32_t generation = static_cast<uint32_t>(value >> 32);
  uint64_t slot = ((value & 0xFFFFFFFFu) >> 4);
  // window_alloc_locked never hands out generation 0, and slots are stored plus one, so a zero in
  // either part cannot come from a real handle.
  if (slot == 0 || generation == 0) return nullptr;
  State& s = state();
  if (slot - 1 >= s.slots.size()) return nullptr;
  auto& entry = s.slots[slot - 1];
  // Both tests are needed: a freed slot keeps its generation and only loses its pointer, while a
  // reused slot has a pointer again but a newer generation.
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

// A window shows only if it and all its ancestors have WS_VISIBLE; owners play no part. For a null
// window the loop does not run and the answer is true.
bool visible_really(const Window* window) {
  for (; window; window = window->parent)
    if (!(window->style & WS_VISIBLE)) return false;
  return true;
}

// A window counts as its own descendant, which DestroyWindow relies on when the focus is on the
// very window that goes.
bool is_descendant(const Window* ancestor, const Window* window) {
  for (; window; window = window->parent)
    if (window == ancestor) return true;
  return false;
}

// A window's rect is relative to its parent's client area, and its client rect to its own top left
// corner, so both are added at each level. A child at (10,10) without a border, in a window at
// (100,100) whose client area starts at (8,30), gives (118,140).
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

// Lists parents before their children; read backwards, the list gives children before parents, and
// the callers use both directions. It holds handles rather than pointers so that a window freed
// while messages run is noticed at the next lookup.
std::vector<HWND> subtree_handles(Window* window) {
  std::vector<HWND> out;
  std::vector<Window*> stack{window};
  while (!stack.empty()) {
    Window* w = stack.back();
    stack.pop_back();
    out.push_back(w->handle);
    // Pushed in reverse so that the first child is popped first. A with children B and C, where B
    // has child D, comes out as A, B, D, C.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

// A negative length means the text ends at its zero. One UTF-16 unit per byte is room enough, and
// a failed conversion gives an empty string.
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
  // Three bytes per UTF-16 unit is the worst case for UTF-8: a surrogate pair takes four bytes for
  // its two units.
  std::string out(text.size() * 3, '\0');
  int n = WideCharToMultiByte(65001, 0, text.data(), size, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

// Null and empty text both become an empty string, so callers that must tell them apart keep the
// original pointer test, as CreateWindowExW does for the window name.
std::u16string from_wide(const WCHAR* text) { return text ? std::u16string(text) : std::u16string(); }

// Only A to Z are folded; accented and other letters keep their case, so names that differ in
// those stay different.
std::u16string to_lower(std::u16string text) {
  for (auto& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return text;
}

}  // namespace user_internal

using user_internal::activation_leaving;
using user_internal::call_window;
using user_internal::capture_leaving;
using user_internal::caret_present_locked;
using user_internal::class_find_locked;
using user_internal::class_find_w;
using user_internal::from_ansi;
using user_internal::from_wide;
using user_internal::monitors_load_locked;
using user_internal::presenter_locked;
using user_internal::Queue;
using user_internal::queue_current;
using user_internal::queue_of;
using user_internal::set_window_pos;
using user_internal::State;
using user_internal::state;
using user_internal::Timer;
using user_internal::to_ansi;
using user_internal::to_lower;
using user_internal::Window;
using user_internal::window_handle_make;
using user_internal::window_of;
using user_internal::window_of_quiet;
using user_internal::WindowClass;

namespace {

// ---- Creation ----

struct CreateArgs {
  DWORD ex_style;
  // Null when the class was not found; create_window turns that into the error.
  WindowClass* cls;
  // Points at a string local to the CreateWindowEx call, so it must not be kept beyond
  // create_window. Null means the caller gave no name, which the creation record passes on as
  // null.
  const std::u16string* name;
  DWORD style;
  int x, y, width, height;
  HWND parent;
  // For a WS_CHILD window this value is the child's id, not a menu.
  HMENU menu;
  HINSTANCE instance;
  LPVOID param;
  bool unicode;  // the caller's character width, for WM_NCCREATE and WM_CREATE
};

// Removes each reference the state holds to the window, then deletes it. It sends no messages and
// does not tell the presenter, so callers do that first. State::lock must be held, and w must be a
// live window.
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
  // Owners are stored as plain pointers, and create_window sets them only on windows in the top
  // list, so this scan is enough to leave none dangling.
  for (Window* other : s.top)
    if (other->owner == w) other->owner = nullptr;
  for (Window* child : w->children) child->parent = nullptr;  // already freed children are gone from the list
  if (s.focus == w->handle) s.focus = nullptr;
  if (s.active == w->handle) s.active = nullptr;
  caret_present_locked();
  if (s.capture == w->handle) s.capture = nullptr;
  if (w->update) DeleteObject(w->update);
  if (w->shape) DeleteObject(w->shape);
  surface_free_locked(w);
  if (w->cls) w->cls->windows--;
  // The generation stays in the entry: window_alloc_locked counts on from it, so old handles to
  // this slot remain invalid after reuse.
  s.slots[w->slot].second = nullptr;
  s.free_slots.push_back(w->slot);
  s.window_count--;
  delete w;
}

}  // namespace

// Frees what a thread leaves behind, without WM_DESTROY or WM_NCDESTROY. A whole subtree goes at
// once, children made by other threads included, so the search starts afresh after each one.
// State::lock must be held throughout.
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
  // A new slot starts at 0, so its first window gets generation 1. The count keeps to 31 bits and
  // skips 0 when it wraps: 0x7FFFFFFF is followed by 1.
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
  // The window starts hidden whatever the caller asked for; create_window shows it at the end,
  // from its own copy of the style, once the creation messages have been answered.
  w->style = a.style & ~WS_VISIBLE;
  w->ex_style = a.ex_style;
  w->instance = a.instance;
  w->extra.assign(static_cast<size_t>(a.cls->window_extra), 0);
  if (a.style & WS_CHILD) w->id = reinterpret_cast<LONG_PTR>(a.menu);
  return w;
}

}  // namespace

// ---- Creating and destroying windows ----

namespace {

// State::lock is held only while state is read or changed, and released around each message,
// because it is not recursive and a window procedure may call functions that take it. A procedure
// may also destroy the window, so the handle is looked up again after each message instead of
// keeping the Window pointer.
HWND create_window(CreateArgs a) {
  State& s = state();
  if (!a.cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  // HWND_MESSAGE is a marker, not a window, so it is cleared before the parent lookup. Such a
  // window is never treated as a child and joins the top list, but the presenter is not told of
  // it.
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
    // Must come before the default placement below, which reads the first monitor's work area.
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
        // Default positions step 26 pixels right and down and start over after eight windows: the
        // fourth sits at 78, the ninth at 0 again, counted from the corner of the work area. A
        // default x overrides y as well, as a default width does the height.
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
    // Until WM_NCCALCSIZE is answered, the client area is the whole window.
    w->client = RECT{0, 0, a.width, a.height};
    w->normal = w->rect;
    if (child) {
      w->parent = parent;
      w->style |= (a.style & WS_CHILD);
      // New children go to the bottom: the first child made stays first.
      parent->children.push_back(w);
    } else {
      w->style &= ~WS_CHILD;
      // Only top-level windows own others: when the given parent is a child window, its outermost
      // ancestor becomes the owner.
      w->owner = parent ? root_of(parent) : nullptr;
      if (w->ex_style & WS_EX_TOPMOST) {
        s.top.insert(s.top.begin(), w);
      } else {
        // The top list runs from front to back with the WS_EX_TOPMOST windows first, so an
        // ordinary window goes in just behind the last of those.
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
      // The upper bound is raised to the lower one because std::clamp needs them in order and the
      // window procedure may have written anything; the minimum wins. A sizable window asked for
      // at width 50 gets 136 if the procedure leaves the limits alone.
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
  // Declared out here because the record sent with WM_NCCREATE is used again for WM_CREATE, and
  // its pointers must still be good then.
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
    // The two records differ only in the type of their string pointers, so the bytes are copied
    // and the two strings replaced.
    std::memcpy(&ca, &cw, sizeof(ca));
    ca.lpszName = a.name ? name_a.c_str() : nullptr;
    ca.lpszClass = class_a.c_str();
    cs = reinterpret_cast<LPARAM>(&ca);
  }
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (Window* w = window_of_quiet(handle); w && top_level) {
      presenter_locked()->window_created(handle, w->rect, w->style, w->ex_style);
      if (w->owner) presenter_locked()->window_owner_set(handle, w->owner->handle);
      // Remembered so that the presenter hears of the destruction only of windows it was told
      // about.
      w->presented = true;
    }
  }
  LRESULT ok = call_window(handle, WM_NCCREATE, 0, cs, a.unicode);
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (Window* w = window_of_quiet(handle)) w->created = ok != 0;
  }
  if (!ok) {
    // Destroying first and setting the error afterwards keeps the messages sent on the way from
    // overwriting the code the caller reads.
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
      // The procedure answers in the same coordinates as the window rect, so the window's corner
      // is subtracted. A rect of (100,100,500,400) answered with (108,130,492,392) gives a client
      // rect of (8,30,392,292). An inverted answer is reduced to an empty area below.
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
    // Copies what the next messages need, so that they can be sent without the lock.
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
  // Showing the window sends messages too, so it may be gone by now.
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
    // A class can be given as an atom, a small number in place of a pointer. It must be passed on
    // as it is, since reading it as text would follow a bad address.
    if (class_name && IS_INTRESOURCE_PTR(class_name))
      cls = class_find_w(reinterpret_cast<LPCWSTR>(class_name));
    else
      cls = class_name ? class_find_locked(from_ansi(class_name), 0) : nullptr;
  }
  std::u16string name = from_ansi(window_name);
  return create_window(CreateArgs{ex_style, cls, window_name ? &name : nullptr, style, x, y, width, height, parent,
                                  menu, instance, param, false});
}

// Only the thread that made the window may destroy it. Windows are hidden and lose focus and
// capture first, then get WM_DESTROY from the top down and WM_NCDESTROY from the bottom up, each
// being freed right after its WM_NCDESTROY.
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
    // Marks the whole subtree, so that a handler calling DestroyWindow on this window or a child
    // of it gets TRUE at once and the sequence is not started twice.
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
        // The lock is dropped before focus_leaving and not taken again in this block.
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
    // The messages sent so far may have added or removed children, so the tree is read only now.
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
      // Freeing c last takes it out of w's child list, which is what lets the surrounding loop
      // end.
      for (auto r = rest.rbegin(); r != rest.rend(); ++r) window_free_locked(window_of_quiet(*r));
    }
    window_free_locked(w);
  }
  return TRUE;
}

// Uses the quiet lookup, so asking about a dead handle leaves the last error alone.
BOOL IsWindow(HWND window) {
  std::lock_guard<std::mutex> hold(state().lock);
  return window_of_quiet(window) != nullptr;
}

BOOL IsWindowUnicode(HWND window) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(window);
  return w && w->unicode;
}

// All windows belong to this process, so its own id is the answer. For an invalid handle the
// result is 0 and *process_id is not written.
DWORD GetWindowThreadProcessId(HWND window, DWORD* process_id) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(window);
  if (!w) return 0;
  if (process_id) *process_id = GetCurrentProcessId();
  return w->thread;
}

// Counts child and message-only windows as well as top-level ones, from allocation until they are
// freed.
int user_window_count() {
  std::lock_guard<std::mutex> hold(state().lock);
  return state().window_count;
}
