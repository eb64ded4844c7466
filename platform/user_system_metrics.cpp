// The window manager's view of the screen and the desktop's settings:
// system metrics and parameters, system colours and their brushes,
// monitors and their work areas, message boxes, and the test reset that
// returns the manager to its starting state.
#include <cstring>

#include "platform/kernel.h"
#include "platform/session_end.h"
#include "platform/threads.h"
#include "platform/user.h"
#include "platform/user_private.h"

using user_internal::from_ansi;
using user_internal::from_wide;
using user_internal::kSizingFrame;
using user_internal::message_box_buttons;
using user_internal::Monitor;
using user_internal::monitors_load_locked;
using user_internal::caret_present_locked;
using user_internal::presenter_locked;
using user_internal::Queue;
using user_internal::queue_current;
using user_internal::State;
using user_internal::state;
using user_internal::Window;
using user_internal::window_of;

// ---- Metrics, parameters, colours ----

int GetSystemMetrics(int index) {
  // The rectangles are copied out under the lock and the switch works on the copies, so
  // session_is_shutting_down() runs without the lock. The first monitor in the list stands for the
  // primary one, as it does for MONITOR_DEFAULTTOPRIMARY.
  State& s = state();
  RECT screen, work, virtual_screen;
  int count;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    monitors_load_locked();
    screen = s.monitors.front().rect;
    work = s.monitors.front().work;
    virtual_screen = screen;
    // Grows from the first monitor to the box around all of them. With monitors at 0..1920 and
    // -1280..0 across, left becomes -1280 and the width 1920 - -1280 = 3200.
    for (const Monitor& m : s.monitors) UnionRect(&virtual_screen, &virtual_screen, &m.rect);
    count = static_cast<int>(s.monitors.size());
  }
  switch (index) {
    case SM_CXSCREEN: return screen.right - screen.left;
    case SM_CYSCREEN: return screen.bottom - screen.top;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 20;
    case SM_CXFULLSCREEN: return work.right - work.left;
    // The 23 taken off is the caption height that SM_CYCAPTION answers, so the two must change
    // together. A work area 1040 high gives 1017.
    case SM_CYFULLSCREEN: return work.bottom - work.top - 23;
    case SM_CXMIN:
    case SM_CXMINTRACK: return 136;
    case SM_CYMIN:
    case SM_CYMINTRACK: return 39;
    case SM_CXSIZE: return 36;
    case SM_CYSIZE: return 22;
    case SM_CXFRAME:
    case SM_CYFRAME: return kSizingFrame;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_SWAPBUTTON: return 0;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    // A maximized window with a sizing frame hangs over the work area by kSizingFrame on each
    // side; ShowWindow inflates its target by the same amount.
    case SM_CXMAXIMIZED: return work.right - work.left + 2 * kSizingFrame;
    case SM_CYMAXIMIZED: return work.bottom - work.top + 2 * kSizingFrame;
    case SM_XVIRTUALSCREEN: return virtual_screen.left;
    case SM_YVIRTUALSCREEN: return virtual_screen.top;
    case SM_CXVIRTUALSCREEN: return virtual_screen.right - virtual_screen.left;
    case SM_CYVIRTUALSCREEN: return virtual_screen.bottom - virtual_screen.top;
    case SM_CMONITORS: return count;
    case SM_REMOTESESSION: return 0;
    case SM_SHUTTINGDOWN: return session_is_shutting_down() ? 1 : 0;
    default: return 0;
  }
}

BOOL SystemParametersInfoW(UINT action, UINT, void* pvparam, UINT) {
  // Each action handled here writes its answer through pvparam, so a null pointer is refused
  // before the action is looked at.
  if (!pvparam) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  switch (action) {
    case SPI_GETWORKAREA: {
      std::lock_guard<std::mutex> hold(state().lock);
      monitors_load_locked();
      *static_cast<RECT*>(pvparam) = state().monitors.front().work;
      return TRUE;
    }
    case SPI_GETWHEELSCROLLLINES: *static_cast<UINT*>(pvparam) = 3; return TRUE;
    case SPI_GETDROPSHADOW: *static_cast<BOOL*>(pvparam) = FALSE; return TRUE;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
  }
}

BOOL SystemParametersInfoA(UINT action, UINT uparam, void* pvparam, UINT winini) {
  // None of the handled actions carries text, so the narrow form needs no conversion.
  return SystemParametersInfoW(action, uparam, pvparam, winini);
}

DWORD GetSysColor(int index) {
  // COLOR_MENUBAR is the last valid index into the colour and brush arrays. The 0 for a bad index
  // is also the value of black, so a caller can't tell the two apart.
  if (index < 0 || index > COLOR_MENUBAR) return 0;
  std::lock_guard<std::mutex> hold(state().lock);
  return state().colours[index];
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index > COLOR_MENUBAR) return nullptr;
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  // One brush per colour, made on first use and kept for the process.
  if (!s.colour_brushes[index]) s.colour_brushes[index] = CreateSolidBrush(s.colours[index]);
  return s.colour_brushes[index];
}

BOOL SetSysColors(int count, const int* indices, const COLORREF* colours) {
  // A count of zero is accepted even with null arrays; nothing changes then, but the windows are
  // still told.
  if (count < 0 || (count && (!indices || !colours))) return FALSE;
  std::vector<HWND> windows;
  {
    State& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    for (int i = 0; i < count; ++i) {
      int index = indices[i];
      // A bad index is passed over without failing the call, so the other colours in the same call
      // still take effect.
      if (index < 0 || index > COLOR_MENUBAR) continue;
      s.colours[index] = colours[i];
      if (s.colour_brushes[index]) {
        // Brushes handed out keep their handle; a new one holds the colour.
        s.colour_brushes[index] = nullptr;
      }
    }
    for (Window* t : s.top)
      if (!t->message_only) windows.push_back(t->handle);
  }
  // Handles were gathered under the lock and the messages go out after it is released. They are
  // posted, so the caller doesn't wait for any window to repaint.
  for (HWND h : windows) PostMessageW(h, WM_SYSCOLORCHANGE, 0, 0);
  return TRUE;
}

UINT GetDoubleClickTime() { return 500; }

// ---- Monitors ----

namespace {

// One is added so that a low word of zero never names a monitor: index 0 gives 0x4D4F0001, index 1
// gives 0x4D4F0002.
HMONITOR monitor_handle(size_t index) { return reinterpret_cast<HMONITOR>(0x4D4F0000u + index + 1); }

// Undoes monitor_handle: the high part must match and the low word, less one, is the position. A
// handle therefore names a place in the list, not a particular monitor. The pointer points into
// the list and holds only while the caller keeps the lock.
const Monitor* monitor_of_locked(HMONITOR monitor) {
  uintptr_t v = reinterpret_cast<uintptr_t>(monitor);
  if ((v & ~uintptr_t{0xFFFF}) != 0x4D4F0000u) return nullptr;
  size_t index = (v & 0xFFFF);
  auto& list = state().monitors;
  if (index == 0 || index > list.size()) return nullptr;
  return &list[index - 1];
}

// Picks the monitor with the largest overlap. A rectangle 1800..2100 across and 100 high over
// monitors 0..1920 and 1920..3840 overlaps them by 12000 and 18000, so the second wins. On equal
// areas the earlier monitor stays chosen, because the test is strictly greater.
HMONITOR monitor_for_rect_locked(const RECT& rect, DWORD flags) {
  monitors_load_locked();
  auto& list = state().monitors;
  long best = 0;
  size_t chosen = SIZE_MAX;
  for (size_t i = 0; i < list.size(); ++i) {
    RECT inter;
    if (!IntersectRect(&inter, &rect, &list[i].rect)) continue;
    long area = long(inter.right - inter.left) * (inter.bottom - inter.top);
    if (area > best) {
      best = area;
      chosen = i;
    }
  }
  // IntersectRect fails for an empty rectangle, so a point gets its own test. PtInRect leaves out
  // the right and bottom edges, so x = 1920 belongs to the monitor that starts there and not to
  // the one that ends there.
  if (chosen == SIZE_MAX && rect.right == rect.left && rect.bottom == rect.top) {
    POINT p{rect.left, rect.top};
    for (size_t i = 0; i < list.size() && chosen == SIZE_MAX; ++i)
      if (PtInRect(&list[i].rect, p)) chosen = i;
  }
  if (chosen != SIZE_MAX) return monitor_handle(chosen);
  if (flags == MONITOR_DEFAULTTOPRIMARY) return monitor_handle(0);
  if (flags == MONITOR_DEFAULTTONEAREST) {
    // The monitor whose centre is nearest.
    long long best_distance = -1;
    // Squared distances are compared, in long long so that the products don't overflow. From
    // (-100, 500) the centre (960, 540) is 1060² + 40² = 1125200 away, and (2880, 540) is 8882000,
    // so the first is taken. With an empty list this still answers handle 0x4D4F0001, which
    // monitor_of_locked turns into null.
    size_t nearest = 0;
    long cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    for (size_t i = 0; i < list.size(); ++i) {
      long mx = (list[i].rect.left + list[i].rect.right) / 2, my = (list[i].rect.top + list[i].rect.bottom) / 2;
      long long d = (long long)(mx - cx) * (mx - cx) + (long long)(my - cy) * (my - cy);
      if (best_distance < 0 || d < best_distance) {
        best_distance = d;
        nearest = i;
      }
    }
    return monitor_handle(nearest);
  }
  return nullptr;
}

BOOL monitor_info(HMONITOR monitor, MONITORINFO* info, bool unicode) {
  if (!info) return FALSE;
  std::lock_guard<std::mutex> hold(state().lock);
  monitors_load_locked();
  const Monitor* m = monitor_of_locked(monitor);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The caller's cbSize says which structure it passed: the plain one, or one with a device name
  // of 32 bytes or 32 wide characters. Other sizes are refused before anything is written.
  DWORD size = info->cbSize;
  if (size != sizeof(MONITORINFO) && size != sizeof(MONITORINFOEXA) && size != sizeof(MONITORINFOEXW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->rcMonitor = m->rect;
  info->rcWork = m->work;
  info->dwFlags = m->primary ? MONITORINFOF_PRIMARY : 0;
  // A wide-sized block gets its name only through the wide entry point, while a narrow-sized one
  // gets bytes through either. Otherwise just the common fields are filled.
  if (size == sizeof(MONITORINFOEXW) && unicode) {
    auto* ex = reinterpret_cast<MONITORINFOEXW*>(info);
    size_t i = 0;
    // At most 31 characters leave room for the terminator in the array of 32. Going through
    // unsigned char keeps bytes from 0x80 up from being sign-extended.
    for (; i < 31 && m->name[i]; ++i) ex->szDevice[i] = static_cast<unsigned char>(m->name[i]);
    ex->szDevice[i] = 0;
  } else if (size == sizeof(MONITORINFOEXA)) {
    auto* ex = reinterpret_cast<MONITORINFOEXA*>(info);
    // Copies the full 32 bytes of szDevice, so m->name must be at least that long and hold its own
    // terminator.
    std::memcpy(ex->szDevice, m->name, sizeof(ex->szDevice));
  }
  return TRUE;
}

}  // namespace

RECT user_internal::monitor_work_for_rect_locked(const RECT& rect) {
  // With MONITOR_DEFAULTTONEAREST a handle always comes back, so m is null only when the monitor
  // list is empty. The caller must already hold the lock, as ShowWindow does.
  const Monitor* m = monitor_of_locked(monitor_for_rect_locked(rect, MONITOR_DEFAULTTONEAREST));
  // No monitor known: nothing bounds it.
  return m ? m->work : RECT{-32768, -32768, 32767, 32767};
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
  if (!rect) return nullptr;
  std::lock_guard<std::mutex> hold(state().lock);
  return monitor_for_rect_locked(*rect, flags);
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  // A rectangle without size sends the search into its point test.
  RECT r{point.x, point.y, point.x, point.y};
  std::lock_guard<std::mutex> hold(state().lock);
  return monitor_for_rect_locked(r, flags);
}

HMONITOR MonitorFromWindow(HWND window, DWORD flags) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(window);
  if (!w) return flags == MONITOR_DEFAULTTONULL ? nullptr : monitor_for_rect_locked(RECT{0, 0, 0, 0}, flags);
  // A minimized or maximized window is placed by the rectangle it would be restored to. Otherwise
  // the root's rectangle counts, so a child answers with the monitor of its top-level window.
  RECT r = (w->minimized || w->maximized) ? w->normal : window_rect_screen(root_of(w));
  return monitor_for_rect_locked(r, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info) { return monitor_info(monitor, info, true); }
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) { return monitor_info(monitor, info, false); }

BOOL EnumDisplayMonitors(HDC, const RECT* clip, MONITORENUMPROC proc, LPARAM data) {
  if (!proc) return FALSE;
  // The list is built under the lock and the callback runs after its release, so the callback may
  // call other monitor functions, which take the same lock.
  std::vector<std::pair<HMONITOR, RECT>> list;
  {
    std::lock_guard<std::mutex> hold(state().lock);
    monitors_load_locked();
    for (size_t i = 0; i < state().monitors.size(); ++i) {
      RECT r = state().monitors[i].rect;
      // With a clip, monitors outside it are left out and the callback gets just the part inside
      // it.
      if (clip && !IntersectRect(&r, &r, clip)) continue;
      list.emplace_back(monitor_handle(i), r);
    }
  }
  for (auto& m : list)
    if (!proc(m.first, nullptr, &m.second, data)) return FALSE;
  return TRUE;
}

// ---- Message boxes ----

namespace {

int default_button(UINT type) {
  std::vector<int> buttons;
  // Only the returned default button is wanted; the list of buttons is filled because the function
  // asks for one.
  return message_box_buttons(type, &buttons);
}

}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  std::u16string t = from_wide(text), c = caption ? std::u16string(caption) : std::u16string(u"Error");
  UserMessageBoxAnswer answer;
  Presenter* p;
  {
    std::lock_guard<std::mutex> hold(state().lock);
    answer = state().message_box_answer;
    p = presenter_locked();
  }
  // Both ways of answering run without the lock, since they may call back into the window manager.
  // Note the order of arguments: the test answer takes the caption first, the presenter the text
  // first.
  if (answer) return answer(c, t, type);
  int pressed = p->message_box(owner, t, c, type);
  // Zero or less from the presenter means no button was pressed, and the box's default button is
  // answered instead.
  return pressed > 0 ? pressed : default_button(type);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  std::u16string t = from_ansi(text), c = from_ansi(caption);
  // A null caption is handed on as null, not as an empty string, so that MessageBoxW puts in its
  // own default.
  return MessageBoxW(owner, t.c_str(), caption ? c.c_str() : nullptr, type);
}

BOOL MessageBeep(UINT) { return TRUE; }

void user_test_message_box_answer_set(UserMessageBoxAnswer answer) {
  std::lock_guard<std::mutex> hold(state().lock);
  state().message_box_answer = answer;
}

UserMessageBoxAnswer user_test_message_box_answer_get() {
  std::lock_guard<std::mutex> hold(state().lock);
  return state().message_box_answer;
}

void user_test_reset() {
  State& s = state();
  std::vector<HWND> mine;
  DWORD me = GetCurrentThreadId();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    for (Window* t : s.top)
      if (t->thread == me) mine.push_back(t->handle);
  }
  // Destroying comes first and without the lock, because it sends messages to the windows. The
  // queue is emptied afterwards, so whatever the teardown posted to it goes too. Windows of other
  // threads stay.
  for (HWND h : mine) DestroyWindow(h);
  std::lock_guard<std::mutex> hold(s.lock);
  Queue* q = queue_current();
  q->posted.clear();
  q->actions.clear();
  q->quit = false;
  q->timers.clear();
  q->key_chars.clear();
  q->key_states.clear();
  q->keyboard_hooks.clear();
  q->caret_window = nullptr;
  std::memset(s.keys, 0, sizeof(s.keys));
  s.focus = s.active = s.capture = nullptr;
  // Called once the caret's window and the focus are cleared, so that the caret is presented from
  // the cleared state.
  caret_present_locked();
  s.cursor_pos = POINT{0, 0};
  s.clock = nullptr;
  s.message_box_answer = nullptr;
}
