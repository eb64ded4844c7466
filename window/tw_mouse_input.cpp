// Mouse input of the framework's windows: presses and releases become
// down, up, click and double-click calls by the framework's own timing and
// distance rules (window/tw_mouse_click.h), moves are de-duplicated and
// recorded, hover tracking starts with the first move over the client area,
// and wheel turns are offered to the owned windows under the pointer before
// the window itself.
#include "window/tw_mouse_input.h"

#include "core/tw_fatal.h"
#include "system/tw_message_pump.h"
#include "window/tw_balloon_door.h"
#include "window/tw_framework.h"
#include "window/tw_keys.h"
#include "window/tw_menu_window.h"
#include "window/tw_window.h"
#include "window/tw_window_private.h"

namespace {

// The key flags of a mouse message, with the middle button (0x100).
int32_t mouse_key_flags_from(WPARAM mk) { return mouse_key_flags(mk) | ((mk & MK_MBUTTON) ? kMouseFlagMiddle : 0); }

// Takes unscaled client pixels; right and bottom are excluded, so a client area 100 pixels wide
// accepts x from 0 to 99.
bool client_point_inside(HWND hwnd, const Point& p) {
  RECT r;
  if (!GetClientRect(hwnd, &r)) return false;
  return p.x >= r.left && p.y >= r.top && p.x < r.right && p.y < r.bottom;
}

bool screen_rect_contains(const WindowBase* w, const Point& screen) {
  RECT r;
  if (!w->hwnd() || !GetWindowRect(w->hwnd(), &r)) return false;
  return screen.x >= r.left && screen.y >= r.top && screen.x < r.right && screen.y < r.bottom;
}

// The window a wheel turn goes to: a child window hands it to the first
// window up its owner chain that is not a child.
WindowBase* wheel_target(WindowBase* w) {
  WindowBase* target = w;
  // The climb also ends at a child whose owner is not alive; that child then becomes the target
  // itself.
  while (target && target->state_words().style.has(WindowStyle::Child) && WindowBase::is_alive(target->owner())) {
    target = target->owner();
  }
  return target;
}

// Offers the turn to the owned windows of the window, depth first: each
// asks its own owned windows before itself, and only when the point lies
// inside it. True when one took it or the target died meanwhile.
template <class Offer>
bool wheel_offer_owned(WindowBase* window, WindowBase* target, const Point& screen, Offer offer) {
  // Iterates over a copy, because an offer runs window code that may create or destroy owned
  // windows. The copied pointers can go stale, hence the is_alive test before each use.
  std::vector<WindowBase*> owned = window->window_links().owned_windows;
  for (WindowBase* o : owned) {
    if (!WindowBase::is_alive(o)) continue;
    if (wheel_offer_owned(o, target, screen, offer)) return true;
    // A dead target counts as taken, so every level of the recursion stops and the caller does not
    // touch it.
    if (!WindowBase::is_alive(target)) return true;
    if (!WindowBase::is_alive(o)) continue;
    if (IsWindowVisible(o->hwnd()) && screen_rect_contains(o, screen) && offer(o)) return true;
    if (!WindowBase::is_alive(target)) return true;
  }
  return false;
}

}  // namespace

// Runs a button event through its stages: popup menu, balloon, click tracker, animation, hook,
// then the window's own handlers. Each stage may destroy this window, so is_alive is asked again
// before members are used. The input tick is recorded even when the event is then dropped.
void WindowBase::button_message(int button, bool pressed, WPARAM mk_flags, LPARAM lparam, uint32_t time) {
  last_input_tick_set(time);
  if (input_lock_is_held() || is_closing() || fatal_error_in_progress()) return;
  if (!is_alive(this)) return;
  // A click beside an open popup menu only closes it.
  if (window_identity().kind != 1 && menu_popup_close_current()) return;
  if (!is_alive(this)) return;
  if (pressed) balloon_door_button_pressed(this);
  if (!is_alive(this)) return;
  // The button's own flag is added because a release message no longer reports its button as held:
  // a middle release has no MK_MBUTTON, yet still gets 0x100.
  int32_t flags = mouse_key_flags_from(mk_flags) | mouse_button_flag(button);
  Point point = point_from_lparam(lparam);
  point_scale(point);
  // Each button has its own tracker, so a right click between two left clicks does not disturb the
  // left double click.
  ClickTracker& tracker = input_state().click_trackers[button < 0 || button > 2 ? 0 : button];
  int tolerance = click_tolerance_get();
  if (pressed) {
    flags |= tracker.press(point, time, tolerance);
  } else {
    flags |= tracker.release(point, time, tolerance);
  }
  // A click on an animation that carries a command sends it.
  if (button == 0 && !pressed && (flags & kMouseFlagClick) && !animation_registry().by_id.empty() &&
      animation_click(point))
    return;
  if (!is_alive(this)) return;
  // The hook sees the complete flags before any handler, and by returning true it keeps the event
  // from all of them.
  if (mouse_button_hook(point.x, point.y, flags) || !is_alive(this)) return;
  int x = point.x, y = point.y;
  struct Calls {
    void (WindowBase::*up)(int, int, int32_t);
    void (WindowBase::*double_click)(int, int, int32_t);
    void (WindowBase::*click)(int, int, int32_t);
    void (WindowBase::*down)(int, int, int32_t);
  };
  static const Calls calls[3] = {
      {&WindowBase::left_up, &WindowBase::left_double_click, &WindowBase::left_click, &WindowBase::left_down},
      {&WindowBase::right_up, &WindowBase::right_double_click, &WindowBase::right_click, &WindowBase::right_down},
      {&WindowBase::middle_up, &WindowBase::middle_double_click, &WindowBase::middle_click, &WindowBase::middle_down},
  };
  const Calls& c = calls[button < 0 || button > 2 ? 0 : button];
  if (!pressed) {
    (this->*c.up)(x, y, flags);
    if (!is_alive(this)) return;
    // The double-click flag is tested first because such a release carries the click flag as well
    // (0x20, 0x40 and 0x80 together). The up handler has already run; then one of the two follows,
    // never both.
    if (flags & kMouseFlagDoubleClick) {
      (this->*c.double_click)(x, y, flags);
    } else if (flags & kMouseFlagClick) {
      (this->*c.click)(x, y, flags);
    }
  } else {
    (this->*c.down)(x, y, flags);
  }
}

void WindowBase::mouse_move_message(WPARAM mk_flags, LPARAM lparam, uint32_t time) {
  Point point = point_from_lparam(lparam);
  // A move message that repeats the last position ends here, before the input tick and move time
  // are set, so a resting pointer does not count as activity.
  if (point == input_state().last_client_mouse) return;
  input_state().last_client_mouse = point;
  last_input_tick_set(time);
  last_mouse_move_time_set(time);
  // The history is shared by all windows, so it needs screen coordinates. It is filled even while
  // the input lock holds back the dispatch.
  POINT screen{point.x, point.y};
  if (hwnd()) ClientToScreen(hwnd(), &screen);
  mouse_history_add(Point{screen.x, screen.y}, time);
  if (!input_lock_is_held()) mouse_move_dispatch(point, mouse_key_flags_from(mk_flags));
}

// Takes the point in unscaled client pixels. The inside test needs them that way, so scaling comes
// only after it, just before the drag check and the handler.
void WindowBase::mouse_move_dispatch(Point point, int32_t flags) {
  if (!hwnd() || is_disabled() || !IsWindowVisible(hwnd()) || is_closing()) return;
  bool inside = client_point_inside(hwnd(), point);
  // Moves outside the client area count only while this window has the capture, as during a drag
  // beyond its edge.
  if (!inside && !has_capture()) return;
  if (!(state_words().flags & kStateHoverTracking) && inside) {
    hover_start();
    if (!is_alive(this) || !hwnd()) return;
  }
  point_scale(point);
  // Without a pending drag the button is negative. Once the drag check returns true, the move is
  // used up and mouse_move is not called.
  if (drag_pending().button >= 0 && drag_start_check(point, last_mouse_move_time_get())) return;
  if (!is_alive(this)) return;
  mouse_move(point.x, point.y, flags);
}

// Replays a move from the current cursor position without the duplicate test, so mouse_move can
// run although the pointer rested. The input tick and the history stay unchanged.
void WindowBase::mouse_move_recheck(int32_t flags) {
  if (!hwnd()) return;
  POINT p;
  if (!GetCursorPos(&p) || !ScreenToClient(hwnd(), &p)) return;
  Point point{p.x, p.y};
  if (client_point_inside(hwnd(), point)) mouse_move_dispatch(point, flags);
}

void WindowBase::mouse_move_recheck_now() { mouse_move_recheck(key_flags_now()); }

void WindowBase::hover_start() {
  if (is_closing() || !hwnd()) return;
  // Set before hover_started, so a move dispatched from there does not start the hover a second
  // time.
  state_words().flags |= kStateHoverTracking;
  SetTimer(hwnd(), kTimerHover, 250, nullptr);
  hover_started();
}

// The handle is tested first because GetCapture returns null when nothing is captured, which would
// equal a missing handle.
bool WindowBase::has_capture() const { return hwnd() && GetCapture() == hwnd(); }

void WindowBase::capture_set() {
  if (hwnd()) SetCapture(hwnd());
}

void WindowBase::capture_release() { ReleaseCapture(); }

bool WindowBase::is_under_cursor() const {
  POINT p;
  if (!hwnd() || !GetCursorPos(&p)) return false;
  return screen_rect_contains(this, Point{p.x, p.y}) && IsWindowVisible(hwnd()) && !IsIconic(hwnd());
}

// Succeeds over the whole window, frame included, so the result can lie outside the client area:
// with the client origin at x = 108 and the cursor at 103, x is -5. On false, *out is not written.
bool WindowBase::cursor_client_get(Point* out) const {
  POINT p;
  if (!hwnd() || !GetCursorPos(&p) || !screen_rect_contains(this, Point{p.x, p.y})) return false;
  POINT origin{0, 0};
  ClientToScreen(hwnd(), &origin);
  *out = Point{p.x - origin.x, p.y - origin.y};
  return true;
}

bool WindowBase::cursor_client_scaled_get(Point* out) const {
  if (!cursor_client_get(out)) return false;
  point_scale(*out);
  return true;
}

// An active wait cursor goes before the window's own. False means no cursor was set, and the
// choice is left to the caller.
bool WindowBase::cursor_apply() {
  const bool waiting = wait_cursor_is_active() && !wait_cursor_is_suppressed();
  HCURSOR shown = waiting ? LoadCursorW(nullptr, IDC_WAIT) : input_state().cursor;
  if (!shown) return false;
  SetCursor(shown);
  return true;
}

// ---- Messages ----

namespace mouse_input {

LRESULT button(WindowBase* w, uint32_t message, WPARAM wparam, LPARAM lparam) {
  int button = 0;
  bool pressed = false;
  switch (message) {
    case WM_LBUTTONDOWN: pressed = true; break;
    case WM_LBUTTONUP: break;
    case WM_RBUTTONDOWN: button = 1, pressed = true; break;
    case WM_RBUTTONUP: button = 1; break;
    case WM_MBUTTONDOWN: button = 2, pressed = true; break;
    case WM_MBUTTONUP: button = 2; break;
  }
  // Uses the time the message was posted, not the time it is handled, so a busy program does not
  // stretch the interval between press and release.
  w->button_message(button, pressed, wparam, lparam, static_cast<uint32_t>(GetMessageTime()));
  return 0;
}

LRESULT move(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  WindowRoutes::mouse_move_message(w, wparam, lparam, static_cast<uint32_t>(GetMessageTime()));
  return 0;
}

}  // namespace mouse_input

LRESULT WindowRoutes::wheel(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  WindowBase* target = wheel_target(w);
  // A target that is disabled or has a live modal child swallows the turn: 1 is returned and
  // nothing is offered.
  if (!WindowBase::is_alive(target) || WindowBase::is_alive(target->window_links().modal_child) ||
      target->is_disabled())
    return 1;
  // The high word is signed, 120 per notch, and the sign is turned round: 120 gives -1.0, and
  // 0xFF88 (-120) gives 1.0.
  double notches = -static_cast<int16_t>((wparam >> 16) & 0xFFFF) / 120.0;
  // Wheel messages carry screen coordinates, unlike button and move messages, so the point is
  // compared with window rectangles directly.
  Point screen = point_from_lparam(lparam);
  auto offer = [&](WindowBase* o) { return o->wheel_vertical(screen.x, screen.y, notches); };
  // The target is passed twice: the first argument changes with each level of the recursion, the
  // second stays the window whose survival is checked.
  if (wheel_offer_owned(target, target, screen, offer)) return 1;
  if (WindowBase::is_alive(target)) target->wheel_vertical(screen.x, screen.y, notches);
  return 1;
}

LRESULT WindowRoutes::wheel_horizontal(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  WindowBase* target = wheel_target(w);
  if (!WindowBase::is_alive(target)) return 0;
  // The sign is kept here, unlike in the vertical case: 120 gives 1.0.
  double notches = static_cast<int16_t>((wparam >> 16) & 0xFFFF) / 120.0;
  Point screen = point_from_lparam(lparam);
  int32_t flags = mouse_key_flags_from(wparam & 0xFFFF);
  auto offer = [&](WindowBase* o) { return o->wheel_horizontal(screen, notches, flags); };
  if (wheel_offer_owned(target, target, screen, offer)) return 0;
  if (WindowBase::is_alive(target)) target->wheel_horizontal(screen, notches, flags);
  return 0;
}
