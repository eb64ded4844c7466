// Maximize, minimize, scaling, centring, the saved position text and the
// size request of a window.
#include "window/tw_window_maximize.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "draw/tw_canvas.h"
#include "storage/tw_settings_access.h"
#include "system/tw_sound.h"
#include "system/tw_user.h"
#include "window/tw_menu_window.h"
#include "window/tw_window.h"
#include "window/tw_window_private.h"

// ---- Pure parts ----

Rect maximized_rect_compute(const Rect& work, const Rect& current, int mode, int frame_x, int frame_y) {
  // The tests form a priority: left, right, vertical, horizontal, then full. With a work area from
  // 0 to 1919, left ends at 959 and right starts at 960, so the halves meet without overlap.
  // Vertical and horizontal keep the other axis from the current rectangle.
  Rect r = work;
  // Shifts the work area to 0,0 for callers that need a rectangle relative to the monitor; the
  // current rectangle is not shifted.
  if (mode & kMaximizeAtOrigin) r.offset(-r.left, -r.top);
  if (mode & kMaximizeLeft) {
    r.right = (r.left + r.right) / 2;
  } else if (mode & kMaximizeRight) {
    r.left = (r.left + r.right) / 2 + 1;
  } else if (mode & kMaximizeVertical) {
    r.left = current.left;
    r.right = current.right;
  } else if (mode & kMaximizeHorizontal) {
    r.top = current.top;
    r.bottom = current.bottom;
  } else {
    // Full: the frame lies outside the work area.
    r.left -= frame_x;
    r.right += frame_x;
    r.top -= frame_y;
    r.bottom += frame_y;
  }
  return r;
}

namespace {

// The index is the mode word shared by position_text_parse(), position_text_format(),
// position_mode_word() and position_word_mode(); 0 means not maximized. The order must match in
// all of them, and the trailing blank is part of the stored text.
const char* const kModeWords[] = {"", "max ", "left ", "right ", "horizontal ", "vertical "};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// One integer with an optional sign; advances the text.
bool int_read(const char*& p, const char* end, int* out) {
  const char* q = p;
  bool negative = false;
  if (q < end && (*q == '-' || *q == '+')) negative = *q++ == '-';
  if (q >= end || *q < '0' || *q > '9') return false;
  long long value = 0;
  while (q < end && *q >= '0' && *q <= '9') {
    value = value * 10 + (*q++ - '0');
    // One more than INT_MAX is let through here so that -2147483648 can be read; the range test
    // below refuses the same digits without the minus. Stopping early also keeps the sum from
    // overflowing.
    if (value > 0x80000000LL) return false;
  }
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) return false;
  *out = static_cast<int>(value);
  // The text position moves only on success, so a failed read consumes nothing.
  p = q;
  return true;
}

}  // namespace

bool position_text_parse(const char* text, Rect* out, int* mode_word) {
  // Reads an optional mode word and four integers separated by bare commas: "left 100,50,899,649"
  // gives word 2 and that rectangle. Blanks are accepted only around the whole text and after the
  // word. The outputs are written only once everything has been accepted.
  if (!text) return false;
  const char* p = text;
  const char* end = text + std::strlen(text);
  while (p < end && is_blank(*p)) ++p;
  while (end > p && is_blank(end[-1])) --end;
  if (p == end) return false;
  int word = 0;
  for (int i = 1; i <= 5; ++i) {
    size_t n = std::strlen(kModeWords[i]);
    if (static_cast<size_t>(end - p) >= n && std::strncmp(p, kModeWords[i], n) == 0) {
      word = i;
      p += n;
      break;
    }
  }
  int v[4];
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (p >= end || *p != ',') return false;
      ++p;
    }
    if (!int_read(p, end, &v[i])) return false;
  }
  // Leftover characters refuse the text. Edges are inclusive, so equal left and right still make a
  // rectangle one pixel wide.
  if (p != end || v[2] < v[0] || v[3] < v[1]) return false;
  *out = Rect{v[0], v[1], v[2], v[3]};
  if (mode_word) *mode_word = word;
  return true;
}

String position_text_format(const Rect& rect, int mode_word) {
  String text;
  if (mode_word > 0 && mode_word <= 5) text = kModeWords[mode_word];
  text.append_format("%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
  return text;
}

int position_mode_word(int mode) {
  // A mode with none of the partial flags, 0 included, becomes "max". Callers that mean a normal
  // window must pass word 0 to the formatter themselves.
  if (mode & kMaximizeLeft) return 2;
  if (mode & kMaximizeRight) return 3;
  if (mode & kMaximizeHorizontal) return 4;
  if (mode & kMaximizeVertical) return 5;
  return 1;
}

int position_word_mode(int word) {
  // Each mode carries the silent flag, so restoring a saved position plays no sound. An unknown
  // word gives 0.
  static const int kModes[] = {0,
                               kMaximizeSilent,
                               kMaximizeSilent | kMaximizeLeft,
                               kMaximizeSilent | kMaximizeRight,
                               kMaximizeSilent | kMaximizeHorizontal,
                               kMaximizeSilent | kMaximizeVertical};
  return word >= 0 && word <= 5 ? kModes[word] : 0;
}

void popup_rect_place(Rect* out, const Rect& bounds, const Rect& anchor, Size size, int flags) {
  // Builds two candidates on opposite sides of the anchor, with the room each leaves inside the
  // bounds; a negative room is the amount that sticks out. By default the first lies below the
  // anchor and the second above; beside the anchor they are right and left.
  int w = size.width, h = size.height;
  Rect first, second;
  long long room_first, room_second;
  if (flags & kPlaceBeside) {
    first = Rect{anchor.right + 1, anchor.top, anchor.right + w, anchor.top + h - 1};
    // The room is computed in 64 bits because coordinates near the int limits could overflow.
    room_first = static_cast<long long>(bounds.right) - (static_cast<long long>(anchor.right) + w);
    second = Rect{anchor.left - w, anchor.top, anchor.left - 1, anchor.top + h - 1};
    room_second = static_cast<long long>(anchor.left) - w - bounds.left;
  } else {
    int left;
    if (flags & kPlaceCentered) {
      // Floor rounds down for negative coordinates too: an anchor from -5 to 0 has its centre at
      // -3, where integer division would give -2 and shift popups left of the primary monitor.
      int centre = static_cast<int>(std::floor((static_cast<double>(anchor.left) + anchor.right) / 2));
      left = centre - w / 2;
    } else if (flags & kPlaceRightAligned) {
      left = anchor.right - w + 1;
    } else {
      left = anchor.left;
    }
    first = Rect{left, anchor.bottom + 1, left + w - 1, anchor.bottom + h};
    room_first = static_cast<long long>(bounds.bottom) - (static_cast<long long>(anchor.bottom) + h);
    second = Rect{left, anchor.top - h, left + w - 1, anchor.top - 1};
    room_second = static_cast<long long>(anchor.top) - h - bounds.top;
  }
  if (flags & kPlaceAboveFirst) {
    std::swap(first, second);
    std::swap(room_first, room_second);
  }
  Rect r = first;
  // The second side is taken only when the first does not fit and the second sticks out less. With
  // rooms of -30 and -10 the second wins; with -10 and -10 the first stays.
  if (room_first < 0 && !(room_second < 0 && room_second <= room_first)) r = second;
  if (flags & kPlaceClipX) {
    // Clipping shrinks the popup before keep_inside() moves it, so what is cut off no longer
    // pushes the popup away from its anchor.
    r.left = std::max(r.left, bounds.left);
    r.right = std::min(r.right, bounds.right);
  }
  if (flags & kPlaceClipY) {
    r.top = std::max(r.top, bounds.top);
    r.bottom = std::min(r.bottom, bounds.bottom);
  }
  r.keep_inside(bounds);
  *out = r;
}

namespace {

// The size centred in the bounds, as the centring of a window places it.
Rect centered_in(const Rect& bounds, Size size) {
  int left = bounds.left + (bounds.width() - size.width) / 2;
  int top = bounds.top + (bounds.height() - size.height) / 2;
  return Rect{left, top, left + size.width - 1, top + size.height - 1};
}

}  // namespace

Rect size_fraction_rect(const Rect& bounds, double fx, double fy, Size minimum, Size maximum) {
  // The fraction is taken of at least 1280 by 1024, so windows do not get tiny on a small screen:
  // half of a 1024 by 768 area gives 640 by 512. The limits then apply in order, and the bounds
  // come last, so they win over the minimum.
  int bw = std::max(bounds.width(), 1280), bh = std::max(bounds.height(), 1024);
  Size size{static_cast<int>(std::lround(bw * fx)), static_cast<int>(std::lround(bh * fy))};
  size.grow_to(minimum.width, minimum.height);
  size.shrink_to(maximum.width, maximum.height);
  size.shrink_to(bounds.width(), bounds.height());
  Rect r = centered_in(bounds, size);
  r.keep_inside(bounds);
  return r;
}

// ---- Native helpers ----

namespace {

// The window's screen rectangle, right and bottom included.
Rect screen_rect_of(const WindowBase* w) {
  Rect r{0, 0, -1, -1};
  w->screen_rect_get(&r);
  return r;
}

// Moves the window (a minimized one through its placement); flag 1 moves
// even a window maximized by the framework.
void window_move_to(WindowBase* w, const Rect& rect) { w->frame_rect_set(rect, 1); }

void sound_unless_silent(int mode, const char* alias) {
  if (!(mode & kMaximizeSilent)) system_sound_play(alias);
}

// The guard's value for the duration of a transition; put back only while
// the window still lives.
class MinMaxGuard {
 public:
  // Marks the transition on the window so that maximize(), minimize() and
  // minimize_to_tray_guarded() refuse to start inside it. The destructor writes 0, not the earlier
  // value, so a guard may be created only after the flag has been tested.
  MinMaxGuard(WindowBase* w, int32_t value) : w_(w) { WindowRoutes::window_guards(w_).min_max = value; }
  ~MinMaxGuard() {
    // The transition may have destroyed the window, and writing to it then would touch freed
    // memory.
    if (WindowBase::is_alive(w_)) WindowRoutes::window_guards(w_).min_max = 0;
  }
  MinMaxGuard(const MinMaxGuard&) = delete;
  MinMaxGuard& operator=(const MinMaxGuard&) = delete;

 private:
  WindowBase* w_;
};

}  // namespace

// ---- Queries ----

bool WindowBase::is_native_maximized() const { return hwnd() && IsZoomed(hwnd()); }

bool WindowBase::is_maximized() const { return is_framework_maximized() || is_native_maximized(); }

bool WindowBase::is_fully_maximized() const {
  // A left, right, horizontal or vertical maximize carries the partial bit and does not count as
  // full.
  return is_maximized() && !(window_placement().maximize_mode & kMaximizePartial);
}

bool WindowBase::is_maximized_partial() const {
  return is_maximized() && (window_placement().maximize_mode & kMaximizePartial);
}

bool WindowBase::is_maximized_left() const {
  return is_maximized() && (window_placement().maximize_mode & kMaximizeLeft);
}

bool WindowBase::is_maximized_right() const {
  return is_maximized() && (window_placement().maximize_mode & kMaximizeRight);
}

bool WindowBase::is_maximized_horizontal() const {
  return is_maximized() && (window_placement().maximize_mode & kMaximizeHorizontal);
}

bool WindowBase::is_maximized_vertical() const {
  return is_maximized() && (window_placement().maximize_mode & kMaximizeVertical);
}

bool WindowBase::is_iconic() const { return hwnd() && IsIconic(hwnd()); }

bool WindowBase::is_normal() { return !is_maximized() && !is_minimized(); }

bool WindowBase::can_maximize_or_unmaximize() {
  return hwnd() && is_sizable() && window_placement().maximizable && !is_minimized() && !is_fixed();
}

bool WindowBase::can_minimize() { return hwnd() && !is_minimized() && !is_fixed(); }

bool WindowBase::can_center() { return hwnd() && !is_minimized() && !is_maximized() && !is_fixed(); }

bool WindowBase::tray_minimize_allowed() const { return tray_state().icon != nullptr && owner() == nullptr; }

bool WindowBase::no_min_max_running() {
  // Walks from the root owner down the modal children. A window that names itself as its modal
  // child ends the chain; without that test the loop would not stop.
  for (WindowBase* w = root_owner(); is_alive(w); w = w->window_links().modal_child) {
    if (w->window_guards().min_max) return false;
    if (w->window_links().modal_child == w) break;
  }
  return true;
}

bool WindowBase::may_enlarge() { return hwnd() && !is_fixed() && !is_maximized() && !is_minimized() && is_sizable(); }

bool WindowBase::may_shrink() { return may_enlarge(); }

Rect WindowBase::current_rect_get() const {
  // Gives the rectangle the window has when neither maximized nor minimized. The framework's saved
  // one comes first, because a partial maximize is an ordinary move that the native placement does
  // not tell apart from a normal position.
  if (is_maximized() && is_framework_maximized()) return window_placement().restore_rect;
  if (is_iconic() || is_native_maximized()) {
    WINDOWPLACEMENT p{};
    p.length = sizeof(p);
    if (GetWindowPlacement(hwnd(), &p)) {
      const RECT& n = p.rcNormalPosition;
      // The native normal position excludes right and bottom, hence the minus one.
      return Rect{n.left, n.top, n.right - 1, n.bottom - 1};
    }
  }
  return screen_rect_of(this);
}

// ---- Maximize ----

Rect WindowBase::maximized_rect_get(int mode) {
  return maximized_rect_compute(work_area_get(), current_rect_get(), mode, GetSystemMetrics(SM_CXFRAME),
                                GetSystemMetrics(SM_CYFRAME));
}

void WindowBase::maximized_rect_apply(int mode) {
  // A partial maximize is a plain move. A full one uses the native maximize, but ShowWindow would
  // also make a hidden window visible, so for a hidden one the wish is only recorded, and
  // position_text_get() already counts it as maximized.
  window_placement().show_pending_maximized = false;
  if (mode & kMaximizePartial) {
    window_move_to(this, maximized_rect_get(mode));
  } else if (hwnd() && IsWindowVisible(hwnd())) {
    ShowWindow(hwnd(), SW_SHOWMAXIMIZED);
  } else {
    window_placement().show_pending_maximized = true;
  }
}

bool WindowBase::maximize(bool on, int mode) {
  // Refused while another transition runs on this window, while it has no native window, and while
  // moving or sizing is locked.
  if (window_guards().min_max || !hwnd() || window_locks().move_size > 0) return false;
  MinMaxGuard guard(this, kGuardMaximize);
  if (on) {
    if (!is_sizable() || !window_placement().maximizable || is_fixed()) return false;
    // Saved only when coming from the normal state, so going from left to full keeps the original
    // rectangle and not the left half.
    if (!is_maximized()) window_placement().restore_rect = screen_rect_of(this);
    // Changing from a half to full while the native window is zoomed first takes it out of that
    // state, so that the native maximize that follows really takes effect.
    if (mode == 0 && (window_placement().maximize_mode & (kMaximizeLeft | kMaximizeRight)) && IsZoomed(hwnd())) {
      ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
    }
    // Flag and mode are set before the window moves, so handlers that run during the move already
    // see the new state.
    state_words().flags |= kStateMaximized;
    window_placement().maximize_mode = mode;
    // A minimized window only records the mode; minimize(false) applies it for a custom-frame
    // window when it is restored.
    if (!IsIconic(hwnd())) maximized_rect_apply(mode);
    if (!is_alive(this)) return true;
    sound_unless_silent(mode, "Maximize");
    zoom_changed(true, mode);
    return true;
  }
  bool framework = is_framework_maximized();
  // Not maximized either way: nothing to do, and the answer is success.
  if (!framework && !IsZoomed(hwnd())) return true;
  // The monitor the window came from may be gone or smaller by now, so the rectangle to return to
  // is moved into a present one before the restore. For a native maximize it sits in the window
  // placement, otherwise in restore_rect.
  if (!framework) {
    placement_keep_on_monitor();
  } else {
    Rect area;
    display_monitor_area_get(&area, window_placement().restore_rect);
    window_placement().restore_rect.keep_inside(area);
  }
  // Kept for the rollback below, as the state has to be cleared before ShowWindow runs the
  // window's size handlers.
  uint32_t saved_flags = state_words().flags;
  int saved_mode = window_placement().maximize_mode;
  state_words().flags &= ~kStateMaximized;
  window_placement().maximize_mode = 0;
  if (IsZoomed(hwnd())) ShowWindow(hwnd(), SW_RESTORE);
  if (!is_alive(this)) return false;
  // The window is still zoomed after the restore. Only the maximized bit is put back, because
  // handlers may have changed other flags in the meantime.
  if (hwnd() && IsZoomed(hwnd())) {
    state_words().flags = (state_words().flags & ~kStateMaximized) | (saved_flags & kStateMaximized);
    window_placement().maximize_mode = saved_mode;
    return false;
  }
  // A framework maximize has its own rectangle, which the native restore does not know about, so
  // the window is moved there explicitly.
  if (framework) window_move_to(this, window_placement().restore_rect);
  if (!is_alive(this)) return true;
  sound_unless_silent(mode, "RestoreDown");
  window_placement().show_pending_maximized = false;
  zoom_changed(false, mode);
  return true;
}

bool WindowBase::maximize_toggle(int mode) { return maximize(!is_maximized(), mode); }

// ---- Minimize ----

namespace {

}  // namespace

// Sets or clears the minimized flag down the modal chain from a window,
// telling each window whose flag changes.
void WindowRoutes::minimized_chain_set(WindowBase* root, bool on, int flags) {
  for (WindowBase* w = root; WindowBase::is_alive(w);) {
    bool was = w->minimized_flag_get();
    if (on) {
      w->state_words().flags |= kStateMinimized;
    } else {
      w->state_words().flags &= ~kStateMinimized;
    }
    // The next window is read before minimized_changed(), as that call may destroy this one. Only
    // windows whose flag really changes are told.
    WindowBase* next = w->window_links().modal_child;
    if (was != on) w->minimized_changed(on, flags);
    if (next == w) break;
    w = next;
  }
}

bool WindowBase::minimize(bool on, int flags) {
  if (window_guards().min_max || !hwnd() || window_locks().move_size > 0) return false;
  // A restore is handed up to the outermost owner, which then brings back the whole modal chain
  // below it.
  if (!on && is_alive(owner()) && owner() != this && owner()->hwnd()) return owner()->minimize(false, flags);
  MinMaxGuard guard(this, kGuardMinimize);
  if (on) {
    if (is_fixed()) return false;
    // A window that may go to the tray goes there; where no tray takes its
    // icon it minimizes normally below, and the answer says so.
    if (window_switches().minimize_to_tray && tray_minimize_allowed() && !tray_state().minimize_fallback)
      return minimize_to_tray_run(flags);
    // The outermost owner is minimized in place of this window, so a dialog never disappears while
    // its owner stays on screen.
    WindowBase* root = this;
    while (is_alive(root->owner()) && root->owner() != root && root->owner()->hwnd()) root = root->owner();
    if (root->is_fixed()) return false;
    bool tray_wanted = tray_state().minimize_fallback;
    if (tray_state().icon_state != 0) tray_hide();
    // An owner disabled by a modal child is enabled while minimized; the restore below disables it
    // again for each child that is modal to it.
    EnableWindow(root->hwnd(), TRUE);
    ShowWindow(root->hwnd(), SW_MINIMIZE);
    if (!is_alive(this)) return true;
    WindowRoutes::minimized_chain_set(root, true, flags);
    if (!is_alive(this)) return true;
    sound_unless_silent(flags, "Minimize");
    if (state_words().flags & kStateHoverTracking) nc_mouse_leave();
    // Answers false when this was the fallback for a tray request: the window is minimized but not
    // in the tray.
    return !tray_wanted;
  }
  // Must be read before the next call clears the flag.
  bool was_minimized = minimized_flag_get() || IsIconic(hwnd());
  WindowRoutes::minimized_chain_set(this, false, flags);
  if (!is_alive(this)) return true;
  // Nothing was minimized, so the chain is only shown, without activating any window.
  if (!was_minimized) {
    for (WindowBase* w = this; is_alive(w) && w->hwnd(); w = w->window_links().modal_child) {
      ShowWindow(w->hwnd(), SW_SHOWNA);
      if (w->window_links().modal_child == w) break;
    }
    return true;
  }
  // The saved placement may lie on a monitor that is no longer there, so it is moved before
  // SW_RESTORE uses it.
  if (IsIconic(hwnd())) placement_keep_on_monitor();
  caption_refresh();
  if (tray_state().icon_state != 0) tray_hide();
  // The count is above zero exactly while ShowWindow runs, so handlers called from it can see that
  // this restore is under way.
  ++window_placement().native_restore_count;
  ShowWindow(hwnd(), SW_RESTORE);
  if (!is_alive(this)) return true;
  --window_placement().native_restore_count;
  // The native restore does not bring back the framework's own maximized rectangle, so it is
  // applied again.
  if (is_framework_maximized() && frame_layout().custom) maximized_rect_apply(window_placement().maximize_mode);
  // Goes down the modal chain, bringing back each maximized window and disabling the one above a
  // modal child. For a main window with dialog A and its dialog B, the main window and A end up
  // disabled and innermost is B.
  WindowBase* innermost = this;
  for (WindowBase* w = window_links().modal_child; is_alive(w) && w != innermost; w = w->window_links().modal_child) {
    if (w->is_framework_maximized()) w->maximized_rect_apply(w->window_placement().maximize_mode);
    if (w->state_words().flags & kStateModalToOwner) EnableWindow(innermost->hwnd(), FALSE);
    innermost = w;
  }
  // Shown from the outside in, so each dialog comes after its owner; activation and focus then go
  // to the innermost window only.
  for (WindowBase* w = this; is_alive(w) && w->hwnd(); w = w->window_links().modal_child) {
    ShowWindow(w->hwnd(), SW_SHOWNA);
    if (w == innermost) break;
  }
  if (is_alive(innermost) && innermost->hwnd()) {
    SetForegroundWindow(innermost->hwnd());
    BringWindowToTop(innermost->hwnd());
    SetFocus(innermost->hwnd());
  }
  if (!is_alive(this)) return true;
  InvalidateRect(hwnd(), nullptr, FALSE);
  sound_unless_silent(flags, "RestoreUp");
  return true;
}

bool WindowBase::minimize_to_tray_guarded(int flags) {
  if (!hwnd() || window_guards().min_max) return false;
  // minimize() already holds the guard when it calls minimize_to_tray_run(); this entry is for
  // callers that do not, so the guard is set here.
  MinMaxGuard guard(this, kGuardMinimize);
  return minimize_to_tray_run(flags);
}

bool WindowBase::minimize_to_tray_run(int flags) {
  // Climbs through modal owners, because hiding a modal dialog alone would leave its owner
  // disabled on screen. A window already minimized into the tray is refused.
  WindowBase* w = this;
  while ((w->state_words().flags & kStateModalToOwner) && is_alive(w->owner()) && w->owner() != w) w = w->owner();
  if (!w->hwnd() || w->is_fixed() || (w->minimized_flag_get() && w->tray_state().icon_state != 0)) return false;
  menu_popup_close_current();
  // Closing the menu can run window code, so the window is checked again before the tray is asked.
  if (!is_alive(w) || !w->hwnd()) return false;
  if (!w->tray_show()) {
    // No tray took the icon: a normal minimize, answered as not in the tray.
    if (!is_alive(w) || !w->hwnd()) return false;
    w->tray_state().minimize_fallback = true;
    // minimize() refuses to run while a guard is set, so the guard is lifted for the nested call
    // and then put back for the outer transition. A destroyed window is left untouched.
    int guard = w->window_guards().min_max;
    w->window_guards().min_max = 0;
    w->minimize(true, flags);
    if (!is_alive(w)) return false;
    w->window_guards().min_max = guard;
    w->tray_state().minimize_fallback = false;
    return false;
  }
  // The tray icon is in place, so the whole modal chain is hidden; the minimized flags follow once
  // all windows are gone from the screen.
  for (WindowBase* c = w; is_alive(c) && c->hwnd(); c = c->window_links().modal_child) {
    ShowWindow(c->hwnd(), SW_HIDE);
    if (c->window_links().modal_child == c) break;
  }
  if (!is_alive(w)) return true;
  WindowRoutes::minimized_chain_set(w, true, flags);
  if (!is_alive(w)) return true;
  sound_unless_silent(flags, "Minimize");
  if (w->state_words().flags & kStateHoverTracking) w->nc_mouse_leave();
  if (is_alive(w)) w->timer_kill(kTimerHover);
  return true;
}

// ---- Scaling, centring, limits ----

void WindowBase::scale_by(double fraction) {
  if (fraction == 0 || !may_enlarge()) return;
  Rect r = screen_rect_of(this);
  // The sign is turned round so that a positive fraction enlarges the window.
  r.deflate_by_fraction(-fraction);
  Rect work = work_area_get();
  // Moving comes before cutting, so only what cannot fit into the work area at all is lost.
  r.keep_inside(work);
  r.intersect(work);
  window_move_to(this, r);
}

void WindowBase::center(Size size) {
  if (!hwnd() || is_fixed() || is_maximized()) return;
  Rect work = work_area_get();
  // std::clamp needs its upper limit not below the lower one, so the upper limit is raised to the
  // minimum when the work area is smaller. The lines below then let the work area win: with a
  // minimum of 1000 and a work area of 800, the result is 800.
  int w = std::clamp(size.width, std::max(20, window_placement().min_size.width),
                     std::max(work.width(), std::max(20, window_placement().min_size.width)));
  int h = std::clamp(size.height, std::max(10, window_placement().min_size.height),
                     std::max(work.height(), std::max(10, window_placement().min_size.height)));
  w = std::min(w, work.width());
  h = std::min(h, work.height());
  int left = work.left + std::max(0, (work.width() - w) / 2);
  int top = work.top + std::max(0, (work.height() - h) / 2);
  window_move_to(this, Rect{left, top, left + w - 1, top + h - 1});
}

void WindowBase::center_current() {
  Rect r = screen_rect_of(this);
  center(Size{r.width(), r.height()});
}

void WindowBase::size_center_set(int half_width, int half_height) {
  // The arguments are halves: 300 and 200 give a window of 600 by 400. A maximized window is
  // restored first, because center() leaves one alone.
  maximize(false, 0);
  center(Size{2 * half_width, 2 * half_height});
}

void WindowBase::min_size_set(Size size) {
  Rect work = work_area_get();
  // INT_MIN leaves that dimension as it was; other values are held between 0 and the work area.
  if (size.width != INT_MIN) window_placement().min_size.width = std::clamp(size.width, 0, std::max(0, work.width()));
  if (size.height != INT_MIN)
    window_placement().min_size.height = std::clamp(size.height, 0, std::max(0, work.height()));
  if (!hwnd() || !is_normal()) return;
  Rect r = screen_rect_of(this);
  // The window is only ever grown to the new minimum, with its left and top edges kept. A
  // maximized or minimized window keeps its size for now.
  if (r.width() >= window_placement().min_size.width && r.height() >= window_placement().min_size.height) return;
  r.right = std::max(r.right, r.left + window_placement().min_size.width - 1);
  r.bottom = std::max(r.bottom, r.top + window_placement().min_size.height - 1);
  window_move_to(this, r);
}

void WindowBase::keep_in_work_area() {
  if (!hwnd() || state_words().style.has(WindowStyle::Child) || is_minimized()) return;
  // The work area may have changed, so a maximized window is fitted to it anew instead of being
  // pushed inside it.
  if (is_maximized()) {
    maximized_rect_apply(window_placement().maximize_mode);
    return;
  }
  Rect r = screen_rect_of(this);
  Rect work = work_area_get();
  if (work.contains_rect(r)) return;
  r.keep_inside(work);
  window_move_to(this, r);
}

void WindowBase::fixed_rect_set(const Rect& rect) {
  // The fixed flag is down during the move, so code that holds a window to its fixed rectangle
  // does not hold it to the previous one.
  state_words().flags &= ~kStateFixed;
  window_move_to(this, rect);
  if (!is_alive(this)) return;
  state_words().flags |= kStateFixed;
  window_placement().fixed_rect = rect;
}

void WindowBase::placement_keep_on_monitor() {
  if (!hwnd()) return;
  WINDOWPLACEMENT p{};
  p.length = sizeof(p);
  if (!GetWindowPlacement(hwnd(), &p)) return;
  Rect r{p.rcNormalPosition.left, p.rcNormalPosition.top, p.rcNormalPosition.right - 1,
         p.rcNormalPosition.bottom - 1};
  Rect area;
  display_monitor_area_get(&area, r);
  // The placement is written back only when keep_inside() reports a change, which spares the
  // native call otherwise.
  if (!r.keep_inside(area)) return;
  p.rcNormalPosition = RECT{r.left, r.top, r.right + 1, r.bottom + 1};
  SetWindowPlacement(hwnd(), &p);
}

// ---- Position text ----

String WindowBase::position_text_get() {
  // A maximized window stores the rectangle it returns to, with the mode as a word in front, such
  // as "right 100,100,899,699". A hidden window waiting to be maximized counts as maximized.
  if (window_placement().show_pending_maximized || is_maximized()) {
    Rect r = is_framework_maximized() ? window_placement().restore_rect : current_rect_get();
    return position_text_format(r, position_mode_word(window_placement().maximize_mode));
  }
  return position_text_format(current_rect_get(), 0);
}

String WindowBase::position_text_or_saved_get() {
  return hwnd() ? position_text_get() : window_placement().saved_position_text;
}

bool WindowBase::position_text_apply(const char* text) {
  if (!text || !*text || is_fixed()) return false;
  if (is_maximized()) maximize(false, kMaximizeSilent);
  if (!is_alive(this)) return false;
  Rect r;
  int word = 0;
  if (!position_text_parse(text, &r, &word)) return false;
  Rect area;
  // A modal window is kept on its owner's work area even if the saved position lies on another
  // monitor.
  if ((state_words().flags & kStateModalToOwner) && is_alive(owner())) {
    area = owner()->work_area_get();
  } else {
    display_monitor_area_get(&area, r);
  }
  r.keep_inside(area);
  // The window takes its normal rectangle first and is maximized afterwards, so a later restore
  // returns to the saved position.
  window_move_to(this, r);
  if (!is_alive(this)) return false;
  if (word) {
    window_placement().restore_rect = r;
    maximize(true, position_word_mode(word));
  }
  return true;
}

namespace {

const char* position_name(const char* name) { return name && *name ? name : "WindowPosition"; }

}  // namespace

bool WindowBase::position_exchange(VarStore& store, const char* name) {
  return store.writing ? position_store(store, name) : position_load(store, name);
}

bool WindowBase::position_load(VarStore& store, const char* name) {
  if (!hwnd()) return false;
  // The store is switched to reading here and stays so after the call. A stored value that cannot
  // be applied counts as not restored.
  store.writing = false;
  String text;
  window_placement().position_restored =
      store.value_exchange(position_name(name), &text) && position_text_apply(text.c_str());
  return window_placement().position_restored;
}

bool WindowBase::position_store(VarStore& store, const char* name) {
  store.writing = true;
  String text;
  if (!hwnd()) {
    // Without a native window the text kept from before is stored; if there is none, nothing is
    // written, and what is stored stays.
    if (window_placement().saved_position_text.length == 0) return false;
    text = window_placement().saved_position_text;
  } else if (!is_at_default_position()) {
    text = position_text_get();
  }
  return store.value_exchange(position_name(name), &text);
}

void WindowBase::state_exchange(VarStore& store) {
  position_exchange(store, nullptr);
  options_exchange(store);
  controls_exchange(store);
}

bool WindowBase::is_at_default_position() {
  // Without a size request there is no default to compare with. A window whose maximized state
  // differs from the requested start state has been changed, whatever its rectangle.
  if (window_placement().size_request.kind == 0 || window_placement().size_request.start_maximized != is_maximized())
    return false;
  Rect r;
  window_placement().size_request.rect_compute(this, &r);
  // One pixel of difference is tolerated, so rounding does not make an untouched window look
  // moved.
  return r.is_near(current_rect_get(), 1);
}

// ---- Size requests ----

void WindowBase::size_rect_set(const Rect& rect) {
  // The rectangle is an anchor for this kind, not the window's own place: rect_compute() puts the
  // window below or above it.
  window_placement().size_request.kind = 4;
  window_placement().size_request.rect = rect;
}

void WindowBase::size_fraction_set(double fraction) { size_fractions_set(fraction, fraction); }

void WindowBase::size_fractions_set(double fx, double fy) {
  window_placement().size_request.kind = 2;
  window_placement().size_request.factor_x = fx;
  window_placement().size_request.factor_y = fy;
}

void WindowBase::size_set(double width_units, double height_units) {
  // A width of one unit or less is ignored, and an earlier request stays in force.
  if (width_units <= 1) return;
  window_placement().size_request.kind = 6;
  window_placement().size_request.factor_x = width_units;
  window_placement().size_request.factor_y = height_units;
}

void SizeSpec::reset() {
  kind = 0;
  max_width = INT_MAX;
  max_height = INT_MAX;
  start_maximized = false;
  above_first = false;
  width = GetSystemMetrics(SM_CXSCREEN) / 2;
  height = GetSystemMetrics(SM_CYSCREEN) / 2;
}

void SizeSpec::size_set(Size size) {
  kind = 1;
  width = size.width;
  height = size.height;
}

void SizeSpec::client_size_set(WindowBase* window, Size client) {
  kind = 1;
  width = client.width;
  height = client.height;
  if (!window || !window->hwnd()) return;
  RECT outer{}, inner{};
  if (GetWindowRect(window->hwnd(), &outer) && GetClientRect(window->hwnd(), &inner)) {
    // Adds the frame, measured as outer minus inner size: 816 by 639 around a client area of 800
    // by 600 adds 16 and 39. Without a native window the client size is used as it is.
    width += (outer.right - outer.left) - (inner.right - inner.left);
    height += (outer.bottom - outer.top) - (inner.bottom - inner.top);
  }
}

bool SizeSpec::position_text_set(const String& text) {
  if (text.length == 0) return false;
  kind = 5;
  position_text = text;
  return true;
}

void SizeSpec::rect_compute(WindowBase* window, Rect* out) {
  Rect bounds;
  // An owned window is placed on its owner's work area, so a dialog appears on the monitor of the
  // window it belongs to.
  if (WindowBase::is_alive(window) && WindowBase::is_alive(window->owner())) {
    bounds = window->owner()->work_area_get();
  } else if (window) {
    bounds = window->work_area_get();
  } else {
    primary_work_area_get(&bounds);
  }
  Size minimum = window ? window->window_placement().min_size : Size{0, 0};
  Size size{width, height};
  // The minimum is applied first and the bounds last, so a window never gets larger than the work
  // area even when its minimum asks for it.
  size.grow_to(minimum.width, minimum.height);
  size.shrink_to(max_width, max_height);
  size.shrink_to(bounds.width(), bounds.height());
  // The centred rectangle is the answer for kinds 0 and 1, and for kind 5 when its text cannot be
  // read.
  Rect r = centered_in(bounds, size);
  switch (kind) {
    case 2: r = size_fraction_rect(bounds, factor_x, factor_y, minimum, Size{max_width, max_height}); break;
    // Kind 3 takes only the top left corner from the stored rectangle; the size comes from width
    // and height.
    case 3: r = Rect{rect.left, rect.top, rect.left + size.width - 1, rect.top + size.height - 1}; break;
    case 4: {
      Rect area;
      // The anchor may lie on another monitor than the window, so the side with enough room is
      // chosen on the anchor's monitor unless an owner decides.
      if (window && WindowBase::is_alive(window->owner())) {
        area = window->owner()->work_area_get();
      } else {
        display_monitor_area_get(&area, rect);
      }
      popup_rect_place(&r, area, rect, size, above_first ? kPlaceAboveFirst : 0);
      break;
    }
    case 5: {
      Rect parsed;
      if (position_text_parse(position_text.c_str(), &parsed, nullptr)) r = parsed;
      break;
    }
    case 6: {
      Canvas* screen = screen_canvas_get();
      // The units are average character widths and control font heights: 104 by 24 units with a
      // character width of 7 and a font height of 16 give 728 by 384 pixels.
      Size units{static_cast<int>(std::lround(factor_x * screen->average_char_width_get())),
                 static_cast<int>(std::lround(factor_y * control_font_pixel_height_get()))};
      units.grow_to(minimum.width, minimum.height);
      units.shrink_to(max_width, max_height);
      units.shrink_to(bounds.width(), bounds.height());
      r = centered_in(bounds, units);
      break;
    }
    default: break;
  }
  r.keep_inside(bounds);
  *out = r;
}

void SizeSpec::apply(WindowBase* window) {
  if (!window) return;
  if (kind != 0) {
    if (kind == 5) {
      // A text that could be applied has placed the window and set its maximized state, so the
      // rest, start_maximized included, is skipped.
      if (window->position_text_apply(position_text.c_str())) return;
      if (!WindowBase::is_alive(window)) return;
      // An unusable text changes the request itself to a size of 104 by 24 units, and later calls
      // of rect_compute() then work from that.
      kind = 6;
      factor_x = 104;
      factor_y = 24;
    }
    Rect r;
    rect_compute(window, &r);
    if (window->is_maximized()) {
      // Set before the restore, because maximize(false) moves a framework-maximized window to this
      // rectangle.
      window->window_placement().restore_rect = r;
      window->maximize(false, kMaximizeSilent);
    }
    window_move_to(window, r);
    if (!WindowBase::is_alive(window)) return;
    // Arranging can change the window's size after the move, so the window is centred again with
    // the size it really has.
    if (kind == 1 || kind == 2 || kind == 6) {
      WindowRoutes::arrange_before_sizing(window);
      if (!WindowBase::is_alive(window)) return;
      WindowRoutes::center_current(window);
    } else if (kind == 4) {
      WindowRoutes::arrange_before_sizing(window);
      if (!WindowBase::is_alive(window)) return;
      // The same holds for an anchored window: its actual size may now fit on the other side of
      // the anchor only, so the side is chosen afresh.
      Rect actual = screen_rect_of(window);
      Rect area;
      if (WindowBase::is_alive(window->owner())) {
        area = window->owner()->work_area_get();
      } else {
        display_monitor_area_get(&area, rect);
      }
      Rect placed;
      popup_rect_place(&placed, area, rect, Size{actual.width(), actual.height()},
                       above_first ? kPlaceAboveFirst : 0);
      placed.keep_inside(window->is_alive(window->owner()) ? window->owner()->work_area_get() : area);
      window_move_to(window, placed);
    }
  }
  // Comes last, so that the normal rectangle to return to is already in place when maximize()
  // saves it.
  if (start_maximized && WindowBase::is_alive(window)) window->maximize(true, kMaximizeSilent);
}
