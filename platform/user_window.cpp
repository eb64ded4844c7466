// The window manager's window state: z-order, moving and sizing, showing,
// relations and the default window procedure.
#include <algorithm>
#include <cstring>

#include "platform/kernel.h"
#include "platform/threads.h"
#include "platform/user.h"
#include "platform/user_private.h"

namespace user_internal {

// Each list runs from front to back. Among the top-level windows the topmost ones come before the
// plain ones; children have no such bands. The window is taken out first, so the same code serves
// a new window and one that moves, and none is listed twice.
void z_insert_locked(Window* w, HWND after) {
  State& s = state();
  std::vector<Window*>& list = w->parent ? w->parent->children : s.top;
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
  // Searched afresh at each use because the list changes in between. In [T1, T2, A, B] with T1 and
  // T2 topmost it points at A; with no plain window it is the end.
  auto first_plain = [&] {
    return std::find_if(list.begin(), list.end(), [](Window* t) { return !(t->ex_style & WS_EX_TOPMOST); });
  };
  bool top_level = !w->parent;
  if (after == HWND_TOPMOST && top_level) {
    w->ex_style |= WS_EX_TOPMOST;
    list.insert(list.begin(), w);
  } else if (after == HWND_NOTOPMOST && top_level) {
    w->ex_style &= ~WS_EX_TOPMOST;
    list.insert(first_plain(), w);
  } else if (after == HWND_BOTTOM) {
    // Going to the bottom costs a window its topmost style; keeping it there would leave a topmost
    // window behind plain ones.
    if (top_level) w->ex_style &= ~WS_EX_TOPMOST;
    list.push_back(w);
  } else if (after == HWND_TOP || after == HWND_NOTOPMOST || after == HWND_TOPMOST) {
    // A plain top-level window goes to the front of the plain band, behind all topmost ones. For a
    // child, HWND_TOPMOST and HWND_NOTOPMOST mean no more than HWND_TOP.
    if (top_level && !(w->ex_style & WS_EX_TOPMOST))
      list.insert(first_plain(), w);
    else
      list.insert(list.begin(), w);
  } else {
    Window* a = window_of_quiet(after);
    auto it = a ? std::find(list.begin(), list.end(), a) : list.end();
    if (it == list.end()) {
      list.insert(list.begin(), w);
    } else {
      // Insertion happens before the iterator, so it steps past the named window. Placing plain W
      // after T1 in [T1, T2, A] first points at T2, is pushed on to A, and gives [T1, T2, W, A].
      ++it;
      // A window that is not topmost never goes in front of a topmost one.
      if (top_level && !(w->ex_style & WS_EX_TOPMOST) && it < first_plain()) it = first_plain();
      list.insert(it, w);
    }
  }
  if (top_level && w->presented) {
    Presenter* p = presenter_locked();
    p->window_topmost_set(w->handle, (w->ex_style & WS_EX_TOPMOST) != 0);
  }
  // The move may have put the window in front of windows it owns, so those are lifted over it
  // again.
  if (top_level) owned_in_front_locked(w);
}

// An owned window stays in front of its owner, as the desktop keeps it
// (WM_TRANSIENT_FOR): the owned windows the owner went in front of go in
// front of it again, in their order, and theirs in front of them, so that
// the window a click lands on is the one the screen shows there.
void owned_in_front_locked(Window* owner) {
  std::vector<Window*>& list = state().top;
  auto at = std::find(list.begin(), list.end(), owner);
  if (at == list.end()) return;
  std::vector<Window*> behind;
  // Only what lies behind the owner is gathered; owned windows already in front keep their place.
  // In [O, X, D1, D2], where O owns D1 and D2, the result is [D1, D2, O, X].
  for (auto it = at + 1; it != list.end(); ++it) {
    // A plain window never goes in front of a topmost one.
    if ((*it)->owner == owner && ((*it)->ex_style & WS_EX_TOPMOST) >= (owner->ex_style & WS_EX_TOPMOST))
      behind.push_back(*it);
  }
  if (behind.empty()) return;
  for (Window* t : behind) list.erase(std::remove(list.begin(), list.end(), t), list.end());
  // The owner is looked up again because the erasures made the earlier iterator invalid.
  list.insert(std::find(list.begin(), list.end(), owner), behind.begin(), behind.end());
  // Each lifted window may now be in front of windows it owns itself, so the same is done for it.
  // The recursion ends at a window with none behind it.
  for (Window* t : behind) owned_in_front_locked(t);
}

namespace {

bool is_top_level(const Window* w) { return !w->parent && !w->message_only; }

// The window that takes activation when a window of the thread goes away
// (leaving, null when it has gone already): its owner when that is
// visible and enabled, else the frontmost such window of the thread.
HWND activation_successor_locked(Window* leaving, Window* owner, DWORD thread) {
  State& s = state();
  // The owner has to pass the same test as the rest, including belonging to the same thread. A
  // null leaving matches no window, which suits a caller whose window is already gone.
  auto usable = [&](Window* t) {
    return t != leaving && !t->destroying && !t->message_only && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED) &&
           !t->minimized && t->thread == thread && !(t->ex_style & WS_EX_NOACTIVATE);
  };
  if (owner && usable(owner)) return owner->handle;
  // The list is in z-order, so the first match is the frontmost.
  for (Window* t : s.top)
    if (usable(t)) return t->handle;
  return nullptr;
}

HWND activation_successor_locked(Window* leaving) {
  return activation_successor_locked(leaving, leaving->owner, leaving->thread);
}

}  // namespace

// Serves callers that have just the owner's handle and the thread left. A stale owner handle
// simply leads to the search through the thread's windows.
HWND activation_heir(HWND owner, DWORD thread) {
  std::lock_guard<std::mutex> hold(state().lock);
  return activation_successor_locked(nullptr, window_of_quiet(owner), thread);
}

void focus_leaving(Window* window) {
  (void)window;
  HWND old;
  {
    std::lock_guard<std::mutex> hold(state().lock);
    // Whichever window holds the focus loses it, not just the one passed in. The focus is cleared
    // before WM_KILLFOCUS goes out, so the handler finds none set and may set a new one without it
    // being wiped afterwards.
    old = state().focus;
    state().focus = nullptr;
  }
  if (old) SendMessageW(old, WM_KILLFOCUS, 0, 0);
}

void activation_leaving(HWND window) {
  HWND next;
  {
    std::lock_guard<std::mutex> hold(state().lock);
    // Does nothing unless the window is the active one, so callers needn't check first.
    if (state().active != window) return;
    Window* w = window_of_quiet(window);
    if (!w) return;
    next = activation_successor_locked(w);
  }
  // Activation sends messages, so the lock is released before it and the successor is carried over
  // as a handle.
  SetActiveWindow(next);
  if (!next) {
    std::lock_guard<std::mutex> hold(state().lock);
    // Without a successor the activation is dropped here. The check is repeated because handlers
    // may have activated another window in the meantime.
    if (state().active == window) state().active = nullptr;
    caret_present_locked();
  }
}

void capture_leaving(HWND window) {
  {
    std::lock_guard<std::mutex> hold(state().lock);
    if (state().capture != window) return;
    // Cleared before the message, so a handler that takes the capture again keeps it.
    state().capture = nullptr;
  }
  SendMessageW(window, WM_CAPTURECHANGED, 0, 0);
}

// Carries out a change of place, size, z-order or visibility in a fixed order: ask the window,
// work out its client area, store the result, tell the presenter, settle focus and activation,
// then report. The lock is dropped around each message, and since a handler may destroy the
// window, it is looked up again by handle before its state is touched.
BOOL set_window_pos(HWND window, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  State& s = state();
  WINDOWPOS pos{window, insert_after, x, y, cx, cy, flags};
  RECT old_rect;
  bool was_visible;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    Window* w = window_of(window);
    if (!w) return FALSE;
    old_rect = w->rect;
    was_visible = (w->style & WS_VISIBLE) != 0;
    // The current place or size is filled in where the caller gave none, so the handler sees real
    // numbers and the code below can compare rectangles without looking at these flags.
    if (flags & SWP_NOMOVE) {
      pos.x = w->rect.left;
      pos.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
      pos.cx = w->rect.right - w->rect.left;
      pos.cy = w->rect.bottom - w->rect.top;
    }
  }
  if (!(flags & SWP_NOSENDCHANGING)) SendMessageW(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  // The handler of WM_WINDOWPOSCHANGING may have altered the flags, place and size, so they are
  // read back from pos.
  flags = pos.flags;
  if (pos.cx < 0) pos.cx = 0;
  if (pos.cy < 0) pos.cy = 0;
  RECT rect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  // Judged by comparing rectangles, not by flags. A window of 100 by 50 going from (10, 10) to
  // (30, 10) is moved but not sized.
  bool moved = rect.left != old_rect.left || rect.top != old_rect.top;
  bool sized = (rect.right - rect.left) != (old_rect.right - old_rect.left) ||
               (rect.bottom - rect.top) != (old_rect.bottom - old_rect.top);
  // These are true only for a real change: SWP_SHOWWINDOW on a visible window doesn't count as
  // showing.
  bool showing = (flags & SWP_SHOWWINDOW) && !was_visible;
  bool hiding = (flags & SWP_HIDEWINDOW) && was_visible;
  bool task_bar_button = false;
  if (sized || (flags & SWP_FRAMECHANGED)) {
    RECT proposed = rect;
    // The window turns its proposed rectangle into its client rectangle, which is then stored
    // relative to the window's corner. For 100,100,500,400 answered with 104,123,496,396 the
    // client becomes 4,23,396,296.
    SendMessageW(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&proposed));
    std::lock_guard<std::mutex> hold(s.lock);
    Window* w = window_of_quiet(window);
    if (!w) return FALSE;
    w->client = RECT{proposed.left - rect.left, proposed.top - rect.top, proposed.right - rect.left,
                     proposed.bottom - rect.top};
    // A handler may take off more than the window has. The client area then becomes empty instead
    // of negative.
    w->client.right = std::max(w->client.right, w->client.left);
    w->client.bottom = std::max(w->client.bottom, w->client.top);
  }
  bool activate = false;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    Window* w = window_of_quiet(window);
    if (!w) return FALSE;
    Presenter* p = presenter_locked();
    Window* parent = w->parent;
    // What the window covered in its parent is painted again by the parent.
    if (parent && (moved || sized || hiding) && (w->style & WS_VISIBLE) && !(flags & SWP_NOREDRAW)) {
      // A child's rectangle is in its parent's client coordinates, so the old one can be
      // invalidated there as it is. This must come before the style changes below, since hiding
      // would already have cleared WS_VISIBLE.
      HRGN old_area = CreateRectRgnIndirect(&old_rect);
      invalidate_locked(parent, old_area, true, false);
      DeleteObject(old_area);
    }
    w->rect = rect;
    // The restored place follows the window only in its plain state. ShowWindow sets the minimized
    // or maximized mark before it calls here, so the maximized rectangle never overwrites it.
    if (!w->minimized && !w->maximized) w->normal = rect;
    if (!(flags & SWP_NOZORDER)) z_insert_locked(w, insert_after);
    if (showing) w->style |= WS_VISIBLE;
    if (hiding) w->style &= ~WS_VISIBLE;
    // The drawing surface belongs to the top-level window, so a child has none to fit.
    if (!w->parent) {
      surface_fit_locked(w);
    }
    if (!(flags & SWP_NOREDRAW) && (w->style & WS_VISIBLE) &&
        (sized || showing || (flags & SWP_FRAMECHANGED) || (moved && parent))) {
      // A top-level window that merely moved isn't painted again, but a moved child is, because it
      // now covers another part of its parent.
      invalidate_locked(w, nullptr, true, true);
      if (sized || showing || (flags & SWP_FRAMECHANGED)) frame_invalidate_locked(w);
    }
    if (w->presented) {
      if (moved || sized) p->window_moved(window, rect);
      if (showing || hiding) p->window_shown(window, showing, !(flags & SWP_NOACTIVATE));
      // A desktop that shows task bar buttons has made one for an unowned
      // window of the program at its first showing.
      if (showing && !w->parent && !w->owner && !w->popup && !w->task_bar_told &&
          !(w->ex_style & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) && p->task_bar_shown()) {
        // Marked under the lock so that each window is told once; the message itself is posted
        // after the lock is released.
        w->task_bar_told = true;
        task_bar_button = true;
      }
      // A maximized window's shape follows its place; leaving or entering
      // the state changes it.
      if (((moved || sized) && w->maximized) || (flags & kSwpStateChanged)) shape_present_locked(w);
    }
    // A new size, visibility or state may change whether and where the caret can be seen.
    if (sized || showing || hiding || (flags & kSwpStateChanged)) caret_present_locked();
    // Decided here while the window's state is at hand, and acted on further down without the
    // lock.
    activate = is_top_level(w) && (w->style & WS_VISIBLE) && !(flags & SWP_NOACTIVATE) &&
               !(w->ex_style & WS_EX_NOACTIVATE) && s.active != window;
    // The flags are turned into a report of what happened, from which the default
    // WM_WINDOWPOSCHANGED handler derives WM_MOVE and WM_SIZE. A change of state keeps the size
    // open even when the size is equal.
    if (!moved) flags |= SWP_NOMOVE;
    if (!sized && !(flags & kSwpStateChanged)) flags |= SWP_NOSIZE;
  }
  if (hiding) {
    // A hidden window keeps neither the focus nor activation.
    HWND focus = GetFocus();
    // IsChild takes the same lock, which can't be taken twice by one thread, so the test is made
    // before locking.
    if (focus && (focus == window || IsChild(window, focus))) {
      std::lock_guard<std::mutex> hold(s.lock);
      s.focus = nullptr;
    }
    if (focus && (focus == window || IsChild(window, focus))) SendMessageW(focus, WM_KILLFOCUS, 0, 0);
    // Comes after the style lost WS_VISIBLE, so the search for a successor can't pick the window
    // being hidden.
    activation_leaving(window);
  }
  if (activate) SetActiveWindow(window);
  if (task_bar_button) PostMessageW(window, RegisterWindowMessageW(u"TaskbarButtonCreated"), 0, 0);
  pos.x = rect.left;
  pos.y = rect.top;
  pos.cx = rect.right - rect.left;
  pos.cy = rect.bottom - rect.top;
  // The private state flag is taken out of what WM_WINDOWPOSCHANGED carries. In its place
  // SWP_NOSIZE is cleared, so minimizing, which ShowWindow requests with SWP_NOSIZE, still leads
  // to a WM_SIZE with SIZE_MINIMIZED.
  pos.flags = flags & ~kSwpStateChanged;
  if (flags & kSwpStateChanged) pos.flags &= ~SWP_NOSIZE;
  SendMessageW(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

// Serves both the wide and the narrow entry point; unicode decides how text behind lparam is read
// or written. Locks are held in small scopes, because most branches send messages or call
// functions that lock for themselves.
LRESULT default_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, bool unicode) {
  State& s = state();
  switch (message) {
    case WM_NCCREATE: {
      if (lparam) {
        std::u16string text;
        if (unicode) {
          auto* cs = reinterpret_cast<CREATESTRUCTW*>(lparam);
          // The name may be a resource number in place of a pointer, and reading text through that
          // would fail, so such a name leaves the text empty.
          if (cs->lpszName && !IS_INTRESOURCE_PTR(cs->lpszName)) text = cs->lpszName;
        } else {
          auto* cs = reinterpret_cast<CREATESTRUCTA*>(lparam);
          if (cs->lpszName && !IS_INTRESOURCE_PTR(cs->lpszName)) text = from_ansi(cs->lpszName);
        }
        std::lock_guard<std::mutex> hold(s.lock);
        if (Window* w = window_of_quiet(window)) {
          w->text = text;
          if (w->presented) presenter_locked()->window_title_set(window, text);
        }
      }
      return TRUE;
    }
    // The proposed rectangle is left as it is, so by default the client area covers the whole
    // window.
    case WM_NCCALCSIZE: return 0;
    case WM_NCHITTEST: {
      // The macros keep the sign, which matters on monitors left of or above the primary one,
      // where coordinates are negative.
      POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      std::lock_guard<std::mutex> hold(s.lock);
      Window* w = window_of_quiet(window);
      if (!w) return HTNOWHERE;
      RECT r = window_rect_screen(w);
      if (!PtInRect(&r, p)) return HTNOWHERE;
      POINT o = client_origin_screen(w);
      // The stored client rectangle is relative to the window, so its size is put at the client's
      // origin on the screen. A point in the window but outside this is reported as border.
      RECT c{o.x, o.y, o.x + (w->client.right - w->client.left), o.y + (w->client.bottom - w->client.top)};
      return PtInRect(&c, p) ? HTCLIENT : HTBORDER;
    }
    case WM_SETTEXT: {
      std::u16string text;
      if (lparam)
        text =
            unicode ? std::u16string(reinterpret_cast<LPCWSTR>(lparam)) : from_ansi(reinterpret_cast<LPCSTR>(lparam));
      std::lock_guard<std::mutex> hold(s.lock);
      Window* w = window_of_quiet(window);
      if (!w) return FALSE;
      w->text = text;
      if (w->presented) presenter_locked()->window_title_set(window, text);
      return TRUE;
    }
    case WM_GETTEXT: {
      // The size counts the terminator, so at least one place is needed. A buffer of 5 for
      // "Window" gets "Wind" and the terminator, and 4 is returned.
      if (!lparam || wparam == 0) return 0;
      std::u16string text;
      {
        std::lock_guard<std::mutex> hold(s.lock);
        Window* w = window_of_quiet(window);
        if (!w) return 0;
        text = w->text;
      }
      size_t size = wparam;
      if (unicode) {
        size_t n = std::min(size - 1, text.size());
        auto* out = reinterpret_cast<WCHAR*>(lparam);
        std::copy_n(text.data(), n, out);
        out[n] = 0;
        return static_cast<LRESULT>(n);
      }
      // Converted before it is cut, because the size counts bytes of the narrow text and that can
      // differ from the number of wide characters.
      std::string a = to_ansi(text);
      size_t n = std::min(size - 1, a.size());
      std::memcpy(reinterpret_cast<char*>(lparam), a.data(), n);
      reinterpret_cast<char*>(lparam)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::mutex> hold(s.lock);
      Window* w = window_of_quiet(window);
      if (!w) return 0;
      // The narrow length is measured on the converted text, to agree with what the narrow
      // WM_GETTEXT copies.
      return static_cast<LRESULT>(unicode ? w->text.size() : to_ansi(w->text).size());
    }
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_SYSCOMMAND:
      // The low four bits can carry a hit code or an edge, so they are masked off before the
      // command is compared.
      switch (wparam & 0xFFF0) {
        case SC_CLOSE:
          // A greyed Close in the system menu refuses the close button and
          // Alt+F4, which both arrive here.
          if (!system_menu_close_refused(window)) SendMessageW(window, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(window, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
        case SC_MONITORPOWER:
          // The monitors' power, where the desktop can switch it.
          if (!user_presenter()->monitor_power_set(static_cast<int>(lparam))) SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
          break;
        case SC_MOVE:
        case SC_SIZE: {
          // The desktop carries the move or the size on (HTCAPTION, or the
          // WMSZ_ edge in the low bits).
          if (IsZoomed(window) || IsIconic(window)) break;
          int low = static_cast<int>(wparam & 0xF);
          // Turns the edge into a hit code; both sets run in the same order. WMSZ_LEFT (1) becomes
          // HTLEFT (10) and WMSZ_BOTTOMRIGHT (8) becomes HTBOTTOMRIGHT (17). Without an edge the
          // window is moved.
          int hit = (wparam & 0xFFF0) == SC_MOVE ? HTCAPTION : low ? low - WMSZ_LEFT + HTLEFT : HTCAPTION;
          POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
          // Moving and sizing: the window hears of the start now and of
          // the end with the next pointer input (the desktop holds the
          // pointer until the button is let go), as around Windows' own
          // move loop.
          HWND previous;
          {
            std::lock_guard<std::mutex> hold(s.lock);
            // size_move names the window that is still owed its WM_EXITSIZEMOVE. That is paid
            // before a new move starts, so every start gets its end.
            previous = s.size_move;
            s.size_move = nullptr;
          }
          if (previous) SendMessageW(previous, WM_EXITSIZEMOVE, 0, 0);
          SendMessageW(window, WM_ENTERSIZEMOVE, 0, 0);
          {
            std::lock_guard<std::mutex> hold(s.lock);
            // Set after the handler of WM_ENTERSIZEMOVE has run, and only if the window survived
            // it.
            if (window_of_quiet(window)) s.size_move = window;
          }
          if (!user_presenter()->window_move_start(window, hit, at.x, at.y)) {
            // Nobody carries it on: the window moves with the pointer here.
            {
              std::lock_guard<std::mutex> hold(s.lock);
              // The mark stands for a move the desktop carries, so it is taken back before the
              // local loop takes over.
              if (s.size_move == window) s.size_move = nullptr;
            }
            user_internal::move_size_loop(window, hit, at);
          }
          break;
        }
        default: break;
      }
      return 0;
    // The reverse of the conversion under SC_SIZE: HTRIGHT (11) is sent on as SC_SIZE with edge 2,
    // WMSZ_RIGHT. Going through WM_SYSCOMMAND lets a window refuse the move or size.
    case WM_NCLBUTTONDOWN:
      // Pressing on the caption moves the window, on a border sizes it.
      if (wparam == HTCAPTION)
        SendMessageW(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lparam);
      else if (wparam >= HTLEFT && wparam <= HTBOTTOMRIGHT)
        SendMessageW(window, WM_SYSCOMMAND, SC_SIZE | (wparam - HTLEFT + WMSZ_LEFT), lparam);
      return 0;
    case WM_NCLBUTTONDBLCLK:
      // A double click on the caption maximises or restores.
      if (wparam == HTCAPTION && (GetWindowLongW(window, GWL_STYLE) & WS_MAXIMIZEBOX))
        SendMessageW(window, WM_SYSCOMMAND, IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE, lparam);
      return 0;
    // Bit 29 of lparam says that Alt is held. The key arrives at the focused window, which may be
    // a child, so the command goes to its root. It is posted, so the closing begins after this key
    // message is done.
    case WM_SYSKEYDOWN:
      // Alt+F4 asks the top-level window to close.
      if (wparam == VK_F4 && (lparam & (1 << 29)))
        PostMessageW(GetAncestor(window, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSKEYUP: {
      // Alt or F10 pressed and let go alone is the menu key.
      bool alone;
      {
        std::lock_guard<std::mutex> hold(s.lock);
        // Any other key pressed in between becomes the last key down. After Alt+F4 that is F4, so
        // letting go of Alt doesn't open the menu.
        alone = (wparam == VK_MENU || wparam == VK_F10) && s.last_key_down == static_cast<int>(wparam);
      }
      if (alone) SendMessageW(GetAncestor(window, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Beginning and ending a paint marks the window as painted; without it WM_PAINT would keep
      // coming.
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush;
      {
        std::lock_guard<std::mutex> hold(s.lock);
        Window* w = window_of_quiet(window);
        if (!w) return 0;
        brush = w->cls->background;
      }
      if (!brush) return 0;
      uintptr_t value = reinterpret_cast<uintptr_t>(brush);
      // A class may give a system colour plus one in place of a brush: COLOR_WINDOW + 1 is 6 and
      // leads to index 5. GetSysColorBrush takes the lock itself, so it had to be released above.
      if (value >= 1 && value <= 31) brush = GetSysColorBrush(static_cast<int>(value - 1));
      RECT r;
      GetClientRect(window, &r);
      FillRect(reinterpret_cast<HDC>(wparam), &r, brush);
      return 1;
    }
    // WM_MOVE and WM_SIZE come from here, so a window procedure that handles this message without
    // passing it on must do without them.
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
      if (!pos) return 0;
      RECT client;
      POINT origin;
      WPARAM kind = SIZE_RESTORED;
      {
        std::lock_guard<std::mutex> hold(s.lock);
        Window* w = window_of_quiet(window);
        if (!w) return 0;
        client = w->client;
        origin = POINT{w->rect.left + w->client.left, w->rect.top + w->client.top};
        // Minimized is tested first, because a window minimized from the maximized state keeps
        // both marks.
        kind = w->minimized ? SIZE_MINIMIZED : w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
      }
      if (!(pos->flags & SWP_NOMOVE)) SendMessageW(window, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
      if (!(pos->flags & SWP_NOSIZE))
        SendMessageW(window, WM_SIZE, kind, MAKELPARAM(client.right - client.left, client.bottom - client.top));
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE && !IsIconic(window)) {
        HWND focus = GetFocus();
        // Focus already inside the window is left alone, so a child that took it during activation
        // keeps it.
        if (!focus || (focus != window && !IsChild(window, focus))) SetFocus(window);
      }
      return 0;
    case WM_MOUSEACTIVATE: {
      HWND parent = (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
      if (parent) {
        // The parent is asked first and a non-zero answer stands. If its procedure also ends here,
        // the question climbs on up the chain of children.
        LRESULT r = SendMessageW(parent, WM_MOUSEACTIVATE, wparam, lparam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    }
    case WM_SETCURSOR: {
      HWND parent = (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
      // A parent that answers TRUE has set the cursor, and this window must not replace it.
      if (parent && SendMessageW(parent, WM_SETCURSOR, wparam, lparam)) return TRUE;
      if (LOWORD(lparam) == HTCLIENT) {
        HCURSOR cursor = reinterpret_cast<HCURSOR>(GetClassLongPtrW(window, GCLP_HCURSOR));
        if (cursor) {
          SetCursor(cursor);
          return TRUE;
        }
        // A class without a cursor leaves the current one showing.
        return FALSE;
      }
      SetCursor(LoadCursorW(nullptr, IDC_ARROW));
      return FALSE;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_APPCOMMAND: {
      // Children pass these on to their parent.
      if (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) {
        HWND parent = GetParent(window);
        if (parent) return SendMessageW(parent, message, wparam, lparam);
      }
      return 0;
    }
    case WM_SETICON: {
      HICON old, shown;
      bool presented;
      {
        std::lock_guard<std::mutex> hold(s.lock);
        Window* w = window_of_quiet(window);
        if (!w) return 0;
        // Any wparam other than ICON_SMALL selects the big icon. The slot is a reference into the
        // window, so it is used only under the lock.
        HICON& slot = wparam == ICON_SMALL ? w->icon_small : w->icon_big;
        old = slot;
        slot = reinterpret_cast<HICON>(lparam);
        shown = w->icon_big ? w->icon_big : w->icon_small;
        presented = w->presented;
      }
      if (presented) {
        // The desktop shows the big icon, or the small one without it.
        cairo_surface_t* picture = user_icon_surface(shown);
        Presenter* p = user_presenter();
        // The surface is released right after this call, so a presenter that keeps the picture
        // needs a reference or copy of its own. With no icon left it is passed null.
        p->window_icon_set(window, picture);
        if (picture) cairo_surface_destroy(picture);
      }
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: {
      std::lock_guard<std::mutex> hold(s.lock);
      Window* w = window_of_quiet(window);
      if (!w) return 0;
      return reinterpret_cast<LRESULT>(wparam == ICON_SMALL ? w->icon_small : w->icon_big);
    }
    case WM_SETFONT: {
      std::lock_guard<std::mutex> hold(s.lock);
      if (Window* w = window_of_quiet(window)) w->font = reinterpret_cast<HFONT>(wparam);
      return 0;
    }
    case WM_GETFONT: {
      std::lock_guard<std::mutex> hold(s.lock);
      Window* w = window_of_quiet(window);
      return w ? reinterpret_cast<LRESULT>(w->font) : 0;
    }
    case WM_QUERYENDSESSION:
    case WM_NCACTIVATE: return TRUE;
    case WM_CANCELMODE:
      // A window cancels its own capture and leaves another window's alone.
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    case WM_SHOWWINDOW:
    default: return 0;
  }
}

}  // namespace user_internal

using user_internal::activation_leaving;
using user_internal::caret_present_locked;
using user_internal::default_proc;
using user_internal::kSizingFrame;
using user_internal::kSwpStateChanged;
using user_internal::monitor_work_for_rect_locked;
using user_internal::presenter_locked;
using user_internal::set_window_pos;
using user_internal::State;
using user_internal::state;
using user_internal::Window;
using user_internal::window_of;
using user_internal::window_of_quiet;

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return default_proc(window, message, wparam, lparam, true);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return default_proc(window, message, wparam, lparam, false);
}

LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The parameters are passed on unchanged in both forms; no text is converted between wide and
  // narrow.
  return proc ? proc(window, message, wparam, lparam) : 0;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return proc ? proc(window, message, wparam, lparam) : 0;
}

// ---- Showing and state ----

namespace {

// Hides the visible windows the window owns (WM_SHOWWINDOW with
// SW_PARENTCLOSING first), or shows again those it hid (SW_PARENTOPENING).
void owned_windows_follow(HWND owner, bool show) {
  State& s = state();
  // Windows are marked and gathered under the lock, then messaged without it. The mark separates
  // those hidden along with the owner from those the program hid itself, which must stay hidden
  // when the owner comes back.
  std::vector<HWND> owned;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    for (Window* t : s.top) {
      if (t->message_only || !t->owner || t->owner->handle != owner) continue;
      if (!show && (t->style & WS_VISIBLE)) {
        t->hidden_by_owner = true;
        owned.push_back(t->handle);
      } else if (show && t->hidden_by_owner) {
        t->hidden_by_owner = false;
        owned.push_back(t->handle);
      }
    }
  }
  for (HWND h : owned) {
    SendMessageW(h, WM_SHOWWINDOW, show, show ? SW_PARENTOPENING : SW_PARENTCLOSING);
    SetWindowPos(h, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  }
}

}  // namespace

// Answers whether the window was visible before, not whether the call succeeded. It sets the state
// marks and works out the target place, then leaves the rest to set_window_pos.
BOOL ShowWindow(HWND window, int command) {
  State& s = state();
  bool was_visible, minimized, maximized, child, message_only;
  RECT normal;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    Window* w = window_of(window);
    if (!w) return FALSE;
    was_visible = (w->style & WS_VISIBLE) != 0;
    minimized = w->minimized;
    maximized = w->maximized;
    child = w->parent != nullptr;
    message_only = w->message_only;
    normal = w->normal;
    w->hidden_by_owner = false;  // shown or hidden for itself from now on
  }
  if (message_only) return was_visible;
  bool show = command != SW_HIDE;
  // Sent only when the visibility really changes; the zero lparam says that a ShowWindow call is
  // the cause.
  if (show != was_visible) SendMessageW(window, WM_SHOWWINDOW, show, 0);
  UINT flags = SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
  bool activates = command == SW_SHOWNORMAL || command == SW_SHOW || command == SW_SHOWMAXIMIZED ||
                   command == SW_RESTORE || command == SW_SHOWDEFAULT;
  if (!activates || child) flags |= SWP_NOACTIVATE;
  RECT target{};
  bool place = false;
  int state_change = 0;  // 1 minimised, 2 maximised, 3 restored
  switch (command) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      if (!minimized) state_change = 1;
      flags |= SWP_NOACTIVATE;
      break;
    case SW_SHOWMAXIMIZED:
      // A window minimized from the maximized state still has its maximized mark, so the minimized
      // one must be looked at too.
      if (!maximized || minimized) state_change = 2;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      if (minimized || maximized) state_change = 3;
      break;
    default: break;
  }
  {
    std::lock_guard<std::mutex> hold(s.lock);
    Window* w = window_of_quiet(window);
    // The WM_SHOWWINDOW handler may have destroyed the window.
    if (!w) return was_visible;
    if (state_change == 1) {
      // Remembers which state to go back to: maximized, minimized and then restored ends
      // maximized. The rectangle is left untouched while the window is minimized.
      w->restore_maximized = w->maximized;
      w->minimized = true;
      flags |= kSwpStateChanged | SWP_NOMOVE | SWP_NOSIZE;
    } else if (state_change == 2) {
      // Saved only from the plain state, since in the other states the current rectangle may be
      // the maximized one and the way back would be lost.
      if (!w->maximized && !w->minimized) w->normal = w->rect;
      w->minimized = false;
      w->maximized = true;
      if (!w->parent) {
        // The work area of the monitor the window is on.
        target = monitor_work_for_rect_locked(w->rect);
        // Pushes the sizing frame out over the edges of the work area. With a frame of 4, for
        // example, 0..1920 becomes -4..1924.
        if (w->style & WS_THICKFRAME) InflateRect(&target, kSizingFrame, kSizingFrame);
      } else {
        // A maximized child fills its parent's client area, in that area's own coordinates, so it
        // starts at 0,0.
        RECT pc{0, 0, w->parent->client.right - w->parent->client.left,
                w->parent->client.bottom - w->parent->client.top};
        target = pc;
      }
      place = true;
      flags |= kSwpStateChanged;
    } else if (state_change == 3) {
      // Back to maximized needs no new place, because minimizing never changed the rectangle.
      bool back_to_max = w->minimized && w->restore_maximized;
      w->minimized = false;
      if (back_to_max) {
        w->maximized = true;
        flags |= kSwpStateChanged | SWP_NOMOVE | SWP_NOSIZE;
      } else {
        bool was_max = w->maximized;
        w->maximized = false;
        if (was_max) {
          // Only leaving the maximized state needs the saved place; a plain window that was
          // minimized still has its rectangle.
          target = normal;
          place = true;
        } else {
          flags |= SWP_NOMOVE | SWP_NOSIZE;
        }
        flags |= kSwpStateChanged;
      }
    } else {
      flags |= SWP_NOMOVE | SWP_NOSIZE;
    }
    if (w->presented && state_change) presenter_locked()->window_state_set(window, w->minimized, w->maximized);
  }
  // The commands that place the window must have both flags off, or set_window_pos would put the
  // old place and size over the target. Otherwise the target stays all zero and is ignored.
  if (place) flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
  set_window_pos(window, nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top,
                 flags);
  // Runs after the window has its minimized mark, which keeps it from being chosen as its own
  // successor.
  if (state_change == 1) activation_leaving(window);
  // Owned windows go with their owner: hidden while it is minimized, and
  // those hidden so shown again when it comes back.
  if (!child && state_change == 1) owned_windows_follow(window, false);
  if (!child && minimized && (state_change == 2 || state_change == 3)) owned_windows_follow(window, true);
  return was_visible;
}

BOOL IsWindowVisible(HWND window) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of_quiet(window);
  return w && visible_really(w);
}

BOOL IsIconic(HWND window) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of_quiet(window);
  return w && w->minimized;
}

BOOL IsZoomed(HWND window) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of_quiet(window);
  // A window minimized from the maximized state counts as minimized alone until it comes back.
  return w && w->maximized && !w->minimized;
}

BOOL BringWindowToTop(HWND window) { return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// ---- Relations ----

HWND GetParent(HWND window) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(window);
  if (!w) return nullptr;
  if (w->parent) return w->parent->handle;
  // A pop-up window answers its owner; an overlapped window none.
  return (w->style & WS_POPUP) && w->owner ? w->owner->handle : nullptr;
}

HWND SetParent(HWND window, HWND parent) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  Window* w = window_of(window);
  if (!w) return nullptr;
  Window* p = nullptr;
  if (parent) {
    p = window_of(parent);
    // Putting a window under one of its own descendants would close the tree into a ring, and
    // walks up the parents would not end.
    if (!p || is_descendant(w, p)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  }
  HWND old = w->parent ? w->parent->handle : nullptr;
  // Taken before any link is changed, because the place on the screen is worked out through the
  // old parent.
  RECT screen = window_rect_screen(w);
  if (w->parent) {
    auto& list = w->parent->children;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
  } else {
    s.top.erase(std::remove(s.top.begin(), s.top.end(), w), s.top.end());
    if (w->presented) {
      // As a child the window is drawn as part of its new root, so its own presenter window and
      // surface are given up.
      presenter_locked()->window_destroyed(window);
      w->presented = false;
    }
    surface_free_locked(w);
  }
  // The window keeps its place on the screen.
  if (p) {
    w->parent = p;
    w->owner = nullptr;
    POINT o = client_origin_screen(p);
    // Screen coordinates less the parent's client origin: a window at (300, 200) under a parent
    // whose client starts at (250, 150) gets (50, 50).
    w->rect = RECT{screen.left - o.x, screen.top - o.y, screen.right - o.x, screen.bottom - o.y};
    p->children.insert(p->children.begin(), w);
    w->style |= WS_CHILD;
  } else {
    w->parent = nullptr;
    w->rect = screen;
    s.top.insert(s.top.begin(), w);
    w->style &= ~WS_CHILD;
    if (!w->message_only) {
      // The presenter's window is made anew with its owner, pop-up state and shape, and shown
      // last, so that it doesn't appear before these are set. Message-only windows are never
      // presented.
      presenter_locked()->window_created(window, w->rect, w->style, w->ex_style);
      if (w->owner) presenter_locked()->window_owner_set(window, w->owner->handle);
      w->presented = true;
      if (w->popup) presenter_locked()->window_popup_set(window, true);
      user_internal::shape_present_locked(w);
      if (w->style & WS_VISIBLE) presenter_locked()->window_shown(window, true, false);
    }
  }
  if (w->style & WS_VISIBLE) invalidate_locked(w, nullptr, true, true);
  return old;
}

HWND GetWindow(HWND window, UINT command) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  Window* w = window_of(window);
  if (!w) return nullptr;
  const std::vector<Window*>& siblings = w->parent ? w->parent->children : s.top;
  // Siblings are in z-order, so next means the one behind: in [A, B, C], B has C as next and A as
  // previous. At either end the answer is null.
  auto it = std::find(siblings.begin(), siblings.end(), w);
  switch (command) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front()->handle;
    case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back()->handle;
    case GW_HWNDNEXT: return (it != siblings.end() && it + 1 != siblings.end()) ? (*(it + 1))->handle : nullptr;
    case GW_HWNDPREV: return (it != siblings.end() && it != siblings.begin()) ? (*(it - 1))->handle : nullptr;
    case GW_OWNER: return w->owner ? w->owner->handle : nullptr;
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front()->handle;
    case GW_ENABLEDPOPUP:
      // The frontmost owned window that is visible and enabled, or null; the window itself is not
      // offered in its place.
      for (Window* t : s.top)
        if (t->owner == w && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED)) return t->handle;
      return nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HWND GetAncestor(HWND window, UINT flags) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(window);
  if (!w) return nullptr;
  switch (flags) {
    // Unlike GetParent, this never answers with an owner.
    case GA_PARENT: return w->parent ? w->parent->handle : nullptr;
    case GA_ROOT: return root_of(w)->handle;
    case GA_ROOTOWNER: {
      // Climbs to the top-level window first and then along its owners, so a control in an owned
      // dialog leads to the main window.
      Window* r = root_of(w);
      while (r->owner) r = r->owner;
      return r->handle;
    }
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND window) {
  State& s = state();
  if (!window) {
    std::lock_guard<std::mutex> hold(s.lock);
    return s.top.empty() ? nullptr : s.top.front()->handle;
  }
  // GetWindow takes the lock itself, which is why the lock above is confined to the other branch.
  return GetWindow(window, GW_CHILD);
}

// There is no window for the desktop. Null stands for it elsewhere too: GetTopWindow and
// EnumChildWindows then work on the top-level windows, and SetParent makes a window top-level.
HWND GetDesktopWindow() { return nullptr; }

BOOL IsChild(HWND parent, HWND window) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* p = window_of_quiet(parent);
  Window* w = window_of_quiet(window);
  // A window isn't its own child; below that, a descendant at any depth counts.
  if (!p || !w || p == w) return FALSE;
  return is_descendant(p, w);
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM data) {
  if (!proc) return FALSE;
  // The callback runs on a copy of the handles without the lock, so it may create or destroy
  // windows. Ones destroyed meanwhile are skipped by IsWindow, and new ones aren't reported.
  std::vector<HWND> list;
  {
    std::lock_guard<std::mutex> hold(state().lock);
    for (Window* t : state().top)
      if (!t->message_only) list.push_back(t->handle);
  }
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, data)) return FALSE;
  return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data) {
  if (!parent) return EnumWindows(proc, data);
  if (!proc) return FALSE;
  std::vector<HWND> list;
  {
    std::lock_guard<std::mutex> hold(state().lock);
    Window* p = window_of(parent);
    if (!p) return FALSE;
    list = subtree_handles(p);
    // The first handle is the parent itself, which must not be reported among its children.
    list.erase(list.begin());
  }
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, data)) return FALSE;
  return TRUE;
}

BOOL EnumThreadWindows(DWORD thread_id, WNDENUMPROC proc, LPARAM data) {
  if (!proc) return FALSE;
  std::vector<HWND> list;
  {
    std::lock_guard<std::mutex> hold(state().lock);
    // Children aren't listed. A thread without windows gives TRUE and no callback.
    for (Window* t : state().top)
      if (t->thread == thread_id && !t->message_only) list.push_back(t->handle);
  }
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, data)) return FALSE;
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(dialog);
  if (!w) return nullptr;
  // Looks at direct children, front to back, so of two with the same id the one in front is found.
  for (Window* c : w->children)
    if (static_cast<int>(c->id) == id) return c->handle;
  return nullptr;
}

int GetDlgCtrlID(HWND window) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(window);
  // A top-level window answers 0, the same as a handle that isn't a window.
  return w && w->parent ? static_cast<int>(w->id) : 0;
}
