// The balloon's state and its timer: requests, showing, hiding and the
// 200 ms step that decides when a pending balloon appears and when a shown
// one goes.
#include <cmath>

#include "controls/balloon/tw_balloon_help.h"
#include "controls/control/tw_control.h"
#include "controls/control/tw_control_live.h"
#include "controls/host/tw_control_host.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tw_message_pump.h"
#include "system/tw_ticks.h"
#include "system/tw_timers.h"
#include "system/tw_user.h"
#include "window/tw_balloon_door.h"
#include "window/tw_framework.h"
#include "window/tw_message_box_hook.h"
#include "window/tw_mouse_click.h"
#include "window/tw_window.h"

namespace {

// Keeps the program's one balloon and decides when it appears and goes. A request is only recorded
// in the shared state and starts a timer; each timer step takes the pending path while the balloon
// has no native window and the shown path once it has one. The pending path checks the requester,
// the delay and the pointer before the window is measured, placed and shown. Hiding closes the
// native window and forgets the requester, but keeps the window object for the next request.
// Window calls can re-enter this code, so flags guard showing and hiding, and liveness is tested
// again after such calls.
struct BalloonState {
  BalloonWindow* window = nullptr;  // made on first use, kept until shutdown
  WindowBase* requester = nullptr;
  ControlRef control;
  Rect anchor{INT_MAX, INT_MAX, INT32_MIN, INT32_MIN};  // requester's client coordinates
  Rect avoid{INT_MAX, INT_MAX, INT32_MIN, INT32_MIN};
  FlagWord<BalloonFlag> flags;
  uint32_t shown_tick = 0;  // 0: not shown
  Point cursor{INT_MAX, INT_MAX};  // remembered pointer (screen); INT_MAX: none
  uint32_t timer = 0;  // the thread timer while a balloon is pending or shown
  bool in_show = false;
  bool in_hide = false;
  bool has_request_font = false;
  FontChoice request_font;
};

BalloonState& balloon_state() {
  static BalloonState state;
  return state;
}

// The balloon's native window is being closed (the closing mark stays on
// a closed window object until it is made again).
bool balloon_window_closing(const BalloonWindow* w) { return w && w->hwnd() && w->is_closing(); }

// Milliseconds of the clock the window manager's timers run on.
uint32_t balloon_now() { return tick_count_deadline(0); }

void balloon_timer_tick(uint32_t) { balloon_timer(); }

void balloon_timer_start() {
  BalloonState& s = balloon_state();
  // A second request while the timer runs shares it, so there is never more than one to stop.
  if (s.timer) return;
  s.timer = timer_start(balloon_timer_tick, kBalloonTimerPeriodMs);
}

void balloon_timer_stop() {
  BalloonState& s = balloon_state();
  if (!s.timer) return;
  timer_stop(s.timer);
  s.timer = 0;
}

bool balloon_cursor_screen(Point* out) {
  POINT p{0, 0};
  if (!GetCursorPos(&p)) return false;
  *out = Point(p.x, p.y);
  return true;
}

// The pointer in the requesting window's client coordinates.
bool balloon_cursor_client(WindowBase* window, Point* out) {
  if (!balloon_cursor_screen(out)) return false;
  window->point_screen_to_client(*out);
  return true;
}

// Pointer movement of more than 0.2 interface units within ms.
bool balloon_pointer_moving(uint32_t ms) { return mouse_moved_recently(ms); }

// Shows the balloon now: the window is made a popup of the requester,
// measured, placed and shown without activation.
void balloon_show_now() {
  BalloonState& s = balloon_state();
  BalloonWindow* w = s.window;
  WindowBase* requester = s.requester;
  if (!w || !WindowBase::is_alive(requester)) return;
  w->parent_set(requester);
  // The kinds other than 0 paint their own outline, so the text part must not add a border inside
  // it.
  w->text_control.borderless_set(s.flags.has(BalloonFlag::TextBorderless) || w->kind != 0);
  const bool child = s.flags.has(BalloonFlag::ChildWindow);
  if (!w->hwnd()) {
    // Created hidden: it shows without activation once placed.
    const WindowStyle style = WindowStyle::Disabled | WindowStyle::NoDropTarget | WindowStyle::KeepSize |
                              (child ? WindowStyle::Child : WindowStyle::Popup);
    if (!w->create(style)) return;
    if (!WindowBase::is_alive(w) || !w->hwnd()) return;
    // The tooltip is never the program's main window.
    window_main_role_release(w);
  }
  // The flag alone is not enough: a font must also have been stored through balloon_font_set.
  // Fonts have to be settled before measuring, because the size follows from them.
  const bool request_font = s.flags.has(BalloonFlag::RequestFont) && s.has_request_font;
  w->fonts_refresh(request_font);
  if (request_font) {
    w->text_control.font_choice_edit() = s.request_font;
    w->text_control.font_refresh();
  }
  w->text_control.word_wrap_set(!s.flags.has(BalloonFlag::NoWordWrap));
  // The avoid rectangle on the screen.
  Rect avoid = s.avoid;
  // Measuring and placing work in screen coordinates, while the request gave client coordinates.
  // The state keeps the client version, which the pointer tests need.
  requester->rect_client_to_screen_plain(avoid);
  Size size = w->balloon_measure(s.flags, avoid);
  Rect placed;
  if (s.flags.has(BalloonFlag::AtCorner)) {
    // Rectangles include their right and bottom edges, hence the minus one: left 100 and width 50
    // give right 149.
    placed = Rect(avoid.left, avoid.top, avoid.left + size.width - 1, avoid.top + size.height - 1);
  } else {
    Rect area;
    if (child) {
      requester->client_rect_canvas_get(&area);
      requester->rect_client_to_screen_plain(area);
    } else if (s.flags.has(BalloonFlag::WholeMonitor)) {
      display_monitor_rect_for_rect(&area, avoid);
    } else {
      area = requester->anchor_work_area_get(avoid);
    }
    int place = 0;
    if (s.flags.has(BalloonFlag::PlaceAboveFirst)) place |= kPlaceAboveFirst;
    if (s.flags.has(BalloonFlag::Centred)) place |= kPlaceCentered;
    if (s.flags.has(BalloonFlag::Beside)) place |= kPlaceBeside;
    popup_rect_place(&placed, area, avoid, size, place);
  }
  // A child window is positioned in its parent's client coordinates, a popup in screen
  // coordinates.
  if (child) requester->rect_screen_to_client(placed);
  w->frame_rect_set(placed, 1);
  if (!WindowBase::is_alive(w) || !w->hwnd()) return;
  // The stem points at what the balloon is about; the parts move below
  // it when it leaves the top.
  w->shape_build(avoid);
  if (!WindowBase::is_alive(w) || !w->hwnd()) return;
  w->relayout_now();
  if (!WindowBase::is_alive(w) || !w->hwnd()) return;
  // Shown without activation (show answers SW_SHOWNA), then enabled so
  // that a click on it reaches it and hides it.
  w->WindowBase::show(true);
  // The window was created disabled, and a disabled window gets no mouse input.
  if (WindowBase::is_alive(w) && w->hwnd()) w->disable(false);
}

// Records a request and starts the timer; true means accepted, not visible. The balloon itself
// appears from a later timer step.
bool show_balloon(const BalloonRequest& r) {
  BalloonState& s = balloon_state();
  if (!r.force && !setting_bool_get(kSettingBalloonHelpEnabled)) return false;
  if (balloon_window_closing(s.window)) return false;
  // An empty text is a request to take the present balloon away.
  if (r.text.is_empty()) {
    balloon_help_hide();
    return false;
  }
  if (!WindowBase::is_alive(r.window) || r.window->is_closing()) return false;
  if (!s.window) {
    balloon_help_install();
    s.window = new BalloonWindow();
  }
  BalloonWindow* w = s.window;
  // A repeat of the same text from the same window leaves a visible balloon standing and only
  // refreshes its details. Anything else hides the old one first; the requester must be set after
  // that, since hiding clears it.
  if (!r.text.equals(w->text_get()) || r.window != s.requester) {
    balloon_help_hide();
    w->text_set(r.text);
    s.requester = r.window;
  }
  w->text_control.inner_margins = r.margins;
  w->fixed_height = r.height;
  w->max_lines = r.max_lines;
  w->text_control.selection_cancel();
  // Set after the possible hide above, which spoils the anchor.
  s.anchor = r.anchor;
  s.avoid = r.avoid_is_set() ? r.avoid : r.anchor;
  s.flags = r.flags;
  w->icon = r.icon;
  w->icon2 = r.icon2;
  // Kind 3 is handled as kind 1 from here on, so the window code has no case for it.
  w->kind = r.kind == 3 ? 1 : r.kind;
  w->part_text_set(w->title_part, r.title);
  // A negative charset leaves the title's font choice as it is.
  if (w->title_part && r.charset >= 0) w->title_part->font_choice_edit().charset_override = r.charset;
  w->part_text_set(w->hotkey_part, r.hotkey);
  w->part_text_set(w->note_part, r.note);
  s.control = ControlRef(r.control);
  // A remembered pointer position would hold the balloon back until the pointer moves, which a
  // request without waiting must not suffer.
  if (r.flags.has(BalloonFlag::NoWait)) s.cursor = Point(INT_MAX, INT_MAX);
  balloon_timer_start();
  return true;
}

// The pending balloon's step: true when it was shown.
void balloon_timer_pending(BalloonState& s) {
  BalloonWindow* w = s.window;
  if (w->text_get().is_empty() || !s.requester) return;
  if (!WindowBase::is_alive(s.requester)) {
    s.requester = nullptr;
    return;
  }
  WindowBase* asking = s.requester;
  bool usable = !asking->is_closing() && asking->hwnd() && window_is_visible(asking->hwnd()) &&
                !asking->is_minimized() && (s.flags.has(BalloonFlag::EvenInactive) || asking->is_active_native());
  if (!usable) {
    // The request is given up, not postponed: only a new request starts the timer again. The plain
    // returns below leave it running and so try again at the next step.
    balloon_timer_stop();
    return;
  }
  if (asking->popup_running()) return;
  if (!s.flags.has(BalloonFlag::NoWait)) {
    // Unsigned subtraction keeps the age right when the tick count wraps around.
    if (balloon_now() - asking->window_identity().creation_tick < kBalloonYoungWindowMs) return;
    int delay = setting_int_get(kSettingBalloonDelay);
    if (balloon_pointer_moving(static_cast<uint32_t>(delay < 0 ? 0 : delay))) return;
  }
  if (framework_is_shutting_down()) {
    balloon_timer_stop();
    return;
  }
  Point screen;
  // While the pointer rests exactly on the remembered position the balloon stays away; moving it
  // by one pixel lifts the block.
  if (s.cursor.x != INT_MAX && balloon_cursor_screen(&screen) && screen == s.cursor) return;
  if (!s.flags.has(BalloonFlag::OutsideAnchor)) {
    Point p;
    if (!balloon_cursor_client(asking, &p)) return;
    if (!s.anchor.contains_point(p) && !s.avoid.contains_point(p)) return;
  }
  balloon_show_now();
  // Without a native window the showing failed, and the request stays pending for the next step.
  if (!w->hwnd()) return;
  s.shown_tick = balloon_now();
  // Zero means "not shown", so a clock reading of 0 is stored as 1.
  if (s.shown_tick == 0) s.shown_tick = 1;
  balloon_cursor_forget();
}

void balloon_timer_shown(BalloonState& s) {
  BalloonWindow* w = s.window;
  if (s.shown_tick == 0 || w->popup_running()) return;
  // Only a movement after the balloon appeared counts. The signed difference survives a wrapped
  // clock: a move at tick 5 after showing at 0xFFFFFFFB gives 10, which is later.
  if (!s.flags.has(BalloonFlag::IgnoreMoves) && setting_bool_get(kSettingBalloonHelpHideOnMove) &&
      static_cast<int32_t>(last_mouse_move_time_get() - s.shown_tick) > 0 && balloon_pointer_moving(250)) {
    balloon_help_hide();
    return;
  }
  if (!s.flags.has(BalloonFlag::OutsideAnchor)) {
    Point p;
    bool inside = WindowBase::is_alive(s.requester) && balloon_cursor_client(s.requester, &p) &&
                  s.anchor.contains_point(p);
    // The pointer may leave the anchor for the balloon itself without losing it, so that the
    // balloon can be clicked.
    if (!inside && !balloon_mouse_over()) {
      balloon_help_hide();
      return;
    }
  }
  if (setting_bool_get(kSettingUseBalloonTimeout)) {
    // The setting is in seconds: 2.5 becomes 2500 ms. The limit is tested only at timer steps, so
    // the balloon can outstay it by about one period.
    uint32_t limit = static_cast<uint32_t>(std::lround(setting_double_get(kSettingBalloonTimeout) * 1000.0));
    if (balloon_now() - s.shown_tick >= limit) balloon_help_hide();
  }
}

// The window-system door.
WindowBase* balloon_door_window_of() { return balloon_state().window; }

// A window's own tooltip (a caption button's): its text alone, plain.
void balloon_window_tip(WindowBase* window, const char* text, const Rect& anchor) {
  BalloonRequest request;
  request.text = String(text);
  request.window = window;
  request.anchor = anchor;
  request.kind = 0;
  balloon_help_show(request);
}
WindowBase* balloon_door_requester_of() { return balloon_state().requester; }

}  // namespace

void balloon_timer() {
  BalloonState& s = balloon_state();
  if (!s.window || framework_is_stopping()) {
    balloon_timer_stop();
    return;
  }
  // The native window exists only from showing to hiding, so its presence tells the two phases
  // apart.
  if (s.window->hwnd()) {
    balloon_timer_shown(s);
  } else {
    balloon_timer_pending(s);
  }
}

bool balloon_help_show(const BalloonRequest& request) {
  BalloonState& s = balloon_state();
  // A request made from inside another one, for example by a window called during the hide, is
  // refused rather than overwriting half-stored state.
  if (s.in_show) return false;
  s.in_show = true;
  bool shown = show_balloon(request);
  s.in_show = false;
  return shown;
}

void balloon_request_item_set(BalloonRequest& request, const Control& control, const String& text, const Rect& row) {
  request.text = text;
  request.title.free();
  request.hotkey.free();
  request.note.free();
  request.icon = nullptr;
  request.icon2 = nullptr;
  request.kind = 0;
  // Flags already in the request are kept; these are added to them.
  request.flags.add(BalloonFlag::NoWait | BalloonFlag::IgnoreMoves | BalloonFlag::RequestFont | BalloonFlag::Beside);
  // The font goes into the shared state, not into the request, so a later call for another item
  // replaces it.
  balloon_font_set(control.font_choice());
  // The request's rectangles lie in the window's client coordinates.
  const Point origin = control.window()->host_origin_get();
  auto client = [&](Rect r) {
    control.rect_to_window(r);
    r.offset(-origin.x, -origin.y);
    return r;
  };
  request.anchor = client(row);
  // This spans the control's full width at the height of the row, so a balloon placed beside it
  // clears the whole control and not just the row.
  request.avoid = client(Rect(control.rect_get().left, row.top, control.rect_get().right, row.bottom));
}

void balloon_help_hide() {
  BalloonState& s = balloon_state();
  BalloonWindow* w = s.window;
  if (balloon_window_closing(w)) return;
  // No pointer position reaches this left edge, so the old anchor stops matching. It is done ahead
  // of the re-entry test and thus also holds for a nested hide.
  s.anchor.left = INT_MAX;
  if (s.in_hide) return;
  s.in_hide = true;
  balloon_timer_stop();
  if (w && w->hwnd()) {
    // The control is told before the window goes; its reaction may destroy the balloon, hence the
    // new test below.
    if (Control* described = s.control.get()) described->balloon_shown_set(false);
    if (WindowBase::is_alive(w) && w->hwnd()) {
      w->WindowBase::show(false);
      if (WindowBase::is_alive(w)) w->close(CloseFlag::Forced);
    }
    // Clearing the text keeps the next request, even one with the same words, from being taken for
    // a repeat.
    if (WindowBase::is_alive(w)) w->text_set(String());
  }
  s.shown_tick = 0;
  s.requester = nullptr;
  s.in_hide = false;
}

void balloon_help_destroy() {
  BalloonState& s = balloon_state();
  balloon_timer_stop();
  BalloonWindow* w = s.window;
  // The shared state lets go of the window before it is deleted, so code reached from the
  // destructor finds no balloon instead of a dying one.
  s.window = nullptr;
  s.requester = nullptr;
  s.control = ControlRef();
  s.shown_tick = 0;
  if (WindowBase::is_alive(w)) delete w;
}

void balloon_help_dismiss(WindowBase*) { balloon_help_hide(); }

void balloon_help_hide_at(Point screen_point) {
  BalloonWindow* w = balloon_state().window;
  if (!w || !w->hwnd()) return;
  Rect r;
  if (w->screen_rect_get(&r) && r.contains_point(screen_point)) balloon_help_hide();
}

// Hiding is enough, because fonts are set again each time a balloon is shown.
void balloon_help_font_refresh() { balloon_help_hide(); }

void balloon_border_refresh() {
  BalloonWindow* w = balloon_state().window;
  if (w) w->text_control.border_update();
}

// Takes effect at the next showing, and only for requests that carry the RequestFont flag.
void balloon_font_set(const FontChoice& font) {
  balloon_state().request_font = font;
  balloon_state().has_request_font = true;
}

BalloonWindow* balloon_window_get() { return balloon_state().window; }
Control* balloon_control_get() { return balloon_state().control.get(); }
void balloon_control_set(Control* control) { balloon_state().control = ControlRef(control); }
WindowBase* balloon_requester_get() { return balloon_state().requester; }
FlagWord<BalloonFlag> balloon_flags_get() { return balloon_state().flags; }
bool balloon_timer_running() { return balloon_state().timer != 0; }
bool balloon_is_shown() {
  BalloonWindow* w = balloon_state().window;
  // Both tests are needed: while the balloon is being created and placed it has a native window
  // but no shown tick yet.
  return w && w->hwnd() && balloon_state().shown_tick != 0;
}
bool balloon_is_busy() {
  BalloonWindow* w = balloon_state().window;
  return w && w->popup_running();
}

bool balloon_mouse_over() {
  BalloonWindow* w = balloon_state().window;
  if (!w || !w->hwnd() || !window_is_visible(w->hwnd()) || w->is_minimized()) return false;
  Point p;
  Rect r;
  return balloon_cursor_screen(&p) && w->screen_rect_get(&r) && r.contains_point(p);
}

void balloon_cursor_remember() {
  Point p;
  // If the pointer cannot be read, the earlier remembered position stays.
  if (balloon_cursor_screen(&p)) balloon_state().cursor = p;
}

void balloon_cursor_forget() { balloon_state().cursor = Point(INT_MAX, INT_MAX); }

// Hands the window layer the functions it calls for balloons. It runs before the first balloon
// window is made, so the layer can already reach that window when it appears.
void balloon_help_install() {
  BalloonDoor door;
  door.hide = balloon_help_hide;
  door.destroy = balloon_help_destroy;
  door.window = balloon_door_window_of;
  door.requester = balloon_door_requester_of;
  door.cursor_remember = balloon_cursor_remember;
  door.window_tip = balloon_window_tip;
  balloon_door_set(door);
}
