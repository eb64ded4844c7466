// Window geometry and state: the rectangles of a window and the coordinate
// systems they live in, the client area that bars reserve, owner links,
// showing, hiding and activating, the caret, the native style wrappers and
// the layered-window alpha.
//
// Every Rect here includes its right and bottom edges; the native calls that
// take or give exclusive rectangles are adapted by one pixel where they are
// called.
#include <algorithm>
#include <cmath>

#include "draw/tw_canvas_units.h"
#include "platform/presenter.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tw_clipboard.h"
#include "system/tw_user.h"
#include "window/tw_window.h"
#include "window/tw_window_geometry.h"
#include "window/tw_window_private.h"

namespace {

// Raw pointer that may outlive its window: focus_window_get checks it with is_alive before handing
// it out, so read it through that function.
WindowBase* g_focus_window = nullptr;

bool rects_equal(const Rect& a, const Rect& b) { return a == b; }

void point_offset(Point& point, const Point& by, int sign) {
  point.x += sign * by.x;
  point.y += sign * by.y;
}

}  // namespace

// ---- Globals and message helpers ----

WindowBase* focus_window_get() { return WindowBase::is_alive(g_focus_window) ? g_focus_window : nullptr; }

// A loss clears the note only when it comes from the noted window. If B's gain is noted before A's
// loss, the late loss of A leaves B in place.
void focus_window_note(WindowBase* window, bool gained) {
  if (gained) {
    g_focus_window = window;
  } else if (g_focus_window == window) {
    g_focus_window = nullptr;
  }
}

// Both halves pass through int16_t to keep their sign, because points left of or above the primary
// monitor are negative: a low word of 0xFFF6 gives -10, not 65526.
Point point_from_lparam(LPARAM lparam) {
  return Point{static_cast<int16_t>(lparam & 0xFFFF), static_cast<int16_t>((lparam >> 16) & 0xFFFF)};
}

// Mouse messages carry Shift, Ctrl and the buttons in wparam but not Alt, so Alt is read from the
// keyboard, where bit 0x8000 means down now. Ctrl with the left button gives 0x2 | 0x8 = 0xA.
int mouse_key_flags(WPARAM wparam) {
  int flags = 0;
  if (wparam & MK_SHIFT) flags |= 0x1;
  if (wparam & MK_CONTROL) flags |= 0x2;
  if (GetAsyncKeyState(VK_MENU) & 0x8000) flags |= 0x4;
  if (wparam & MK_LBUTTON) flags |= 0x8;
  if (wparam & MK_RBUTTON) flags |= 0x10;
  return flags;
}

// ---- Rectangles ----

bool WindowBase::screen_rect_get(Rect* out) const {
  if (hwnd() && ::window_rect_get(hwnd(), out)) return true;
  out->clear();
  return false;
}

// For a child with a live owner the rectangle is relative to the owner's client area, otherwise it
// is in screen coordinates. Those are the coordinates MoveWindow takes, so callers can change the
// result and pass it to frame_rect_set.
bool WindowBase::frame_rect_get(Rect* out) const {
  if (!screen_rect_get(out)) return false;
  if ((style_get() & WS_CHILD) && is_alive(owner())) out->subtract_point(owner()->client_origin_screen_get());
  return true;
}

// While a sizing proposal is set, the rectangle is written into the proposal and nothing moves;
// the sizing already under way applies it. A move_size lock drops the request silently.
void WindowBase::frame_rect_set(const Rect& rect, int flags) {
  if (!hwnd() || window_locks().move_size > 0) return;
  if (frame_layout().sizing_proposal) {
    *frame_layout().sizing_proposal = rect;
  } else {
    // Unless bit 1 of the flags is set, restore_rect_take sees the rectangle first, and when it
    // answers true the window is not moved here.
    if (!(flags & 1) && geometry_detail::restore_rect_take(this, rect)) return;
    // MoveWindow sends its messages before it returns, and their handlers may ask for the client
    // area, so the cache is marked stale before the move and again after it. A handler may also
    // destroy the window, hence the is_alive test at the end.
    client_area_dirty_set();
    // An iconic window has just its normal rectangle changed, which takes effect when it is
    // restored.
    if (IsIconic(hwnd())) {
      window_normal_rect_set(hwnd(), rect);
    } else {
      MoveWindow(hwnd(), rect.left, rect.top, rect.width(), rect.height(), TRUE);
    }
  }
  if (is_alive(this)) client_area_dirty_set();
}

// Takes a screen rectangle. A child's is made relative to the parent's client origin first, which
// also works for a parent that is not a framework window.
void WindowBase::frame_rect_set_relative(const Rect& rect) {
  Rect r = rect;
  if (style_get() & WS_CHILD) r.subtract_point(owner_client_origin_get());
  frame_rect_set(r, 0);
}

bool WindowBase::window_rect_get(Rect* out) const {
  if (!screen_rect_get(out)) return false;
  out->move_to_origin();
  return true;
}

Size WindowBase::window_size_get() const {
  Rect r;
  screen_rect_get(&r);
  return hwnd() ? Size(r.width(), r.height()) : Size();
}

// GetClientRect gives exclusive edges, so a client area of 800 by 600 becomes 0, 0, 799, 599. On
// failure the rectangle is cleared, so callers that ignore the answer still read defined values.
bool WindowBase::client_rect_get(Rect* out) const {
  RECT r{};
  if (!hwnd() || !GetClientRect(hwnd(), &r)) {
    out->clear();
    return false;
  }
  *out = Rect(0, 0, r.right - r.left - 1, r.bottom - r.top - 1);
  return true;
}

void WindowBase::client_rect_canvas_get(Rect* out) const {
  client_rect_get(out);
  rect_add_origin(*out);
}

// The raw origin is already in scaled units, so it is added after the scaling.
// client_rect_canvas_get stays in pixels and therefore uses the divided origin of origin_get.
void WindowBase::client_rect_scaled_get(Rect* out) const {
  client_rect_get(out);
  if (anisotropic) out->scale_xy(scale_x, scale_y);
  out->add_point(origin_raw_get());
}

void WindowBase::client_rect_screen_get(Rect* out) const {
  client_rect_get(out);
  if (hwnd()) out->add_point(client_origin_screen_get());
}

Size WindowBase::client_size_get() const {
  Rect r;
  if (!client_rect_get(&r)) return Size();
  return Size(r.width(), r.height());
}

int WindowBase::client_width_get() const { return client_size_get().width; }

int WindowBase::client_height_get() const { return client_size_get().height; }

int WindowBase::client_height_scaled_get() const {
  int height = client_height_get();
  return anisotropic ? double_round(height * scale_y) : height;
}

// Moves the frame's bottom edge by the difference in client height, so the border and caption
// sizes need not be known. With the bottom at 499 and a client height of 450, asking for 470 puts
// the bottom at 519.
void WindowBase::client_height_set(int height) {
  if (!hwnd() || geometry_detail::is_maximized(this) || (state_words().flags & kStateFixed)) return;
  Rect r;
  frame_rect_get(&r);
  r.bottom += height - client_height_get();
  frame_rect_set(r, 0);
}

// Converts canvas units back to pixels: at a vertical scale of 1.5, 300 units become 200 pixels.
// The test for zero prevents a division by zero.
void WindowBase::client_height_set_units(int canvas_height) {
  client_height_set(anisotropic && scale_y != 0 ? double_round(canvas_height / scale_y) : canvas_height);
}

// Works by differences like client_height_set, but the refusals differ: a minimized window is
// refused here, while one marked kStateFixed is still sized.
void WindowBase::client_size_set(Size size) {
  if (!hwnd() || geometry_detail::is_maximized(this) || is_minimized()) return;
  Size current = client_size_get();
  Rect r;
  frame_rect_get(&r);
  r.right += size.width - current.width;
  r.bottom += size.height - current.height;
  frame_rect_set(r, 0);
}

// ---- The client area that bars reserve ----

void WindowBase::client_area_get(Rect* out) {
  Rect client;
  client_rect_get(&client);
  // Comparing the raw client rectangle as well as the flag catches a size change that nobody
  // reported through client_area_dirty_set.
  if (!frame_layout().reservations.dirty && rects_equal(client, frame_layout().reservations.raw)) {
    *out = frame_layout().reservations.cached;
    return;
  }
  frame_layout().reservations.raw = client;
  Rect area = client;
  // Reservations are cut in the order their keys were first added, each from what the earlier ones
  // left. Changing a bar's rectangle keeps its place in that order; releasing and reserving again
  // moves it to the end.
  for (const auto& entry : frame_layout().reservations.table) area.cut_away(entry.second);
  client_rect_adjust(&area);
  if (!area.is_empty()) {
    frame_layout().reservations.cached = area;
    frame_layout().reservations.dirty = false;
  }
  *out = area;
}

void WindowBase::client_area_canvas_get(Rect* out) {
  client_area_get(out);
  rect_add_origin(*out);
}

// The key is just compared, never dereferenced, and holds one rectangle. Reserving the same
// rectangle again returns early, so a bar that reserves its place during a layout does not ask for
// another layout without end.
void WindowBase::client_area_reserve(const void* key, const Rect& rect) {
  auto& table = frame_layout().reservations.table;
  auto it = std::find_if(table.begin(), table.end(), [key](const auto& e) { return e.first == key; });
  if (it != table.end()) {
    if (it->second == rect) return;
    it->second = rect;
  } else {
    table.emplace_back(key, rect);
  }
  client_area_dirty_set();
  relayout_request();
}

void WindowBase::client_area_release(const void* key) {
  auto& table = frame_layout().reservations.table;
  auto it = std::find_if(table.begin(), table.end(), [key](const auto& e) { return e.first == key; });
  if (it == table.end()) return;
  table.erase(it);
  client_area_dirty_set();
  relayout_request();
}

// ---- Work areas and metrics ----

Rect WindowBase::work_area_get() {
  // Picks the monitor from the window's own rectangle if it has a usable one, else asks the owner,
  // else takes the primary monitor. A left edge of INT_MIN counts as not placed yet, and the test
  // against this prevents endless recursion.
  Rect current = geometry_detail::current_rect(this);
  Rect out;
  if (hwnd() && !current.is_empty() && current.left != INT_MIN) {
    display_monitor_area_get(&out, current);
  } else if (is_alive(owner()) && owner() != this) {
    out = owner()->work_area_get();
  } else {
    primary_work_area_get(&out);
  }
  return out;
}

Rect WindowBase::owner_work_area_get() { return is_alive(owner()) ? owner()->work_area_get() : work_area_get(); }

// A live owner decides even when the rectangle lies on another monitor; the rectangle counts only
// without one.
Rect WindowBase::anchor_work_area_get(const Rect& rect) {
  if (is_alive(owner())) return owner()->work_area_get();
  Rect out;
  display_monitor_area_get(&out, rect);
  return out;
}

bool WindowBase::drop_shadow_shown() const {
  return !frame_layout().custom && !(style_get() & WS_CHILD) && drop_shadow_enabled();
}

int WindowBase::control_margin_get() const {
  double dpi = screen_canvas_get()->dpi_get().height;
  return double_round(dpi * (drop_shadow_shown() ? 0.08 : 0.01));
}

namespace {

// Rounds down but keeps at least one pixel, so a small font or a zero setting still leaves a
// border. With 16 font pixels and a setting of 1 the result is 6 (6.56 rounded down).
int border_thickness_formula(double font_pixels) {
  double thickness = setting_double_get(kSettingBorderThickness);
  return std::max(1, double_floor(font_pixels * thickness * 0.41));
}

}  // namespace

void WindowBase::border_thickness_update() {
  frame_layout().control_border_thickness = border_thickness_formula(font_units_to_pixels_real(1.0, this));
}

// With anisotropic set, the thickness is worked out afresh without a window for the font
// conversion; otherwise the value stored by border_thickness_update is used, which must be updated
// when the font or the setting changes.
int WindowBase::border_thickness_get() const {
  if (anisotropic) return border_thickness_formula(font_units_to_pixels_real(1.0, nullptr));
  return frame_layout().control_border_thickness;
}

double WindowBase::text_units_to_pixels(double value) { return average_char_width_get() * value; }

// ---- Frame metrics ----

int WindowBase::frame_left_get() const {
  // The system lets a maximized window's frame hang over the screen edges, so the client area is
  // inset by the system frame width to stay visible. client_rect_compute uses this value for the
  // right side too.
  return geometry_detail::is_fully_maximized(this) ? GetSystemMetrics(SM_CXFRAME) : frame_layout().border;
}

int WindowBase::frame_top_get() const {
  int edge = geometry_detail::is_fully_maximized(this) ? GetSystemMetrics(SM_CYFRAME) : frame_layout().border;
  return edge + geometry_detail::caption_strip_height(this);
}

int WindowBase::frame_bottom_get() const {
  return geometry_detail::is_fully_maximized(this) ? GetSystemMetrics(SM_CYFRAME) : frame_layout().border;
}

// Shrinks the proposed window rectangle to the client rectangle in place and keeps a copy in
// window coordinates. With a border of 4 and a caption strip of 24, 0, 0, 800, 600 becomes 4, 28,
// 796, 596, stored with inclusive edges as 4, 28, 795, 595.
void WindowBase::client_rect_compute(RECT* proposed) {
  RECT incoming = *proposed;
  int left = frame_left_get();
  proposed->left += left;
  proposed->top += frame_top_get();
  proposed->right -= left;
  proposed->bottom -= frame_bottom_get();
  // A window smaller than its frame gets an empty client area instead of one with crossed edges.
  if (proposed->right < proposed->left) proposed->right = proposed->left;
  if (proposed->bottom < proposed->top) proposed->bottom = proposed->top;
  Rect client(proposed->left, proposed->top, proposed->right - 1, proposed->bottom - 1);
  // A child's proposal is in its parent's client coordinates and has to be converted by way of the
  // screen. A top-level proposal is in screen coordinates, so subtracting its own corner is
  // enough.
  if (style_get() & WS_CHILD) {
    rect_parent_client_to_window(client);
  } else {
    client.offset(-incoming.left, -incoming.top);
  }
  frame_layout().client_rect_window = client;
  if (window_identity().created) {
    // The relayout is asked for now and runs once the window has its new
    // rectangle: here the window system has not taken it yet, so a layout
    // would measure the old one, and a size it gave the window would be
    // undone when the move goes on (the frame then painted to the width
    // of that undone size). WM_SIZE lays the window out at its new size; a
    // frame change without one runs it at WM_WINDOWPOSCHANGED.
    window_guards().client_computing = true;
    relayout_request();
    // The request can end in the window's destruction; its members, the guard included, must not
    // be touched then.
    if (!is_alive(this)) return;
    window_guards().client_computing = false;
    if (state_words().flags & kStateRelayoutPending) window_guards().relayout_after_move = true;
  } else {
    // Still being created: the window is laid out when it is shown.
    state_words().flags |= kStateRelayoutPending;
    client_area_dirty_set();
  }
  state_words().flags2 &= ~kState2FrameChangePending;
}

// ---- Coordinate conversions ----

Point WindowBase::origin_raw_get() const {
  // The origin lives in the device context, so without an hdc the canvas and client coordinates
  // coincide.
  POINT p{0, 0};
  if (!hdc || !GetWindowOrgEx(hdc, &p)) return Point();
  return Point(p.x, p.y);
}

// Divides the origin down to client pixels: a raw y of 300 at a scale of 1.5 gives 200. Points
// must therefore be unscaled before this origin is subtracted and scaled after it is added.
Point WindowBase::origin_get() const {
  Point p = origin_raw_get();
  if (anisotropic) p.divide_xy(scale_x, scale_y);
  return p;
}

void WindowBase::point_add_origin(Point& point) const { point_offset(point, origin_get(), 1); }

void WindowBase::rect_add_origin(Rect& rect) const { rect.add_point(origin_get()); }

void WindowBase::point_sub_origin(Point& point) const { point_offset(point, origin_get(), -1); }

void WindowBase::rect_sub_origin(Rect& rect) const { rect.subtract_point(origin_get()); }

Point WindowBase::client_origin_screen_get() const {
  POINT p{0, 0};
  if (!hwnd() || !ClientToScreen(hwnd(), &p)) return Point();
  return Point(p.x, p.y);
}

void WindowBase::point_client_to_screen(Point& point) const { point_offset(point, client_origin_screen_get(), 1); }

void WindowBase::rect_client_to_screen_plain(Rect& rect) const { rect.add_point(client_origin_screen_get()); }

void WindowBase::point_screen_to_client(Point& point) const { point_offset(point, client_origin_screen_get(), -1); }

void WindowBase::rect_screen_to_client(Rect& rect) const { rect.subtract_point(client_origin_screen_get()); }

void WindowBase::point_to_screen(Point& point) const {
  point_sub_origin(point);
  point_client_to_screen(point);
}

void WindowBase::rect_client_to_screen(Rect& rect) const {
  rect_sub_origin(rect);
  rect_client_to_screen_plain(rect);
}

// With a scale of 2, a raw origin of 100 and a client area at screen position 20, canvas 300 is
// unscaled to 150, loses the origin 50 and lands at 120. point_from_screen takes the same steps in
// reverse.
void WindowBase::point_unscaled_to_screen(Point& point) const {
  point_unscale(point);
  point_to_screen(point);
}

void WindowBase::rect_to_screen(Rect& rect) const {
  rect_unscale(rect);
  rect_client_to_screen(rect);
}

void WindowBase::point_unscale_sub_origin(Point& point) const {
  point_unscale(point);
  point_sub_origin(point);
}

void WindowBase::point_from_screen_unscaled(Point& point) const {
  point_screen_to_client(point);
  point_add_origin(point);
}

void WindowBase::rect_from_screen_unscaled(Rect& rect) const {
  rect_screen_to_client(rect);
  rect_add_origin(rect);
}

void WindowBase::point_from_screen(Point& point) const {
  point_from_screen_unscaled(point);
  point_scale(point);
}

void WindowBase::rect_from_screen(Rect& rect) const {
  rect_from_screen_unscaled(rect);
  rect_scale(rect);
}

// Window coordinates count from the outer corner of the frame, so they differ from client
// coordinates by the border and the caption strip.
void WindowBase::point_screen_to_window(Point& point) const {
  Rect r;
  screen_rect_get(&r);
  point.x -= r.left;
  point.y -= r.top;
}

void WindowBase::rect_screen_to_window(Rect& rect) const {
  Rect r;
  screen_rect_get(&r);
  rect.offset(-r.left, -r.top);
}

void WindowBase::point_window_to_screen(Point& point) const {
  Rect r;
  screen_rect_get(&r);
  point.x += r.left;
  point.y += r.top;
}

void WindowBase::rect_window_to_screen(Rect& rect) const {
  Rect r;
  screen_rect_get(&r);
  rect.offset(r.left, r.top);
}

// Goes by way of the screen: with the parent's client origin at 100, 100 and this window at 150,
// 130, the offset is -50, -30, so the parent's point 50, 30 becomes 0, 0.
void WindowBase::rect_parent_client_to_window(Rect& rect) const {
  POINT p{0, 0};
  if (window_links().parent_handle) ClientToScreen(window_links().parent_handle, &p);
  Rect r;
  screen_rect_get(&r);
  rect.offset(p.x - r.left, p.y - r.top);
}

// Without a live owner the scale is asked of the native parent. Both factors start at 1, so
// without a parent the rectangle keeps its values.
void WindowBase::rect_from_parent_units(Rect& rect) const {
  if (is_alive(owner())) {
    owner()->rect_unscale(rect);
    return;
  }
  double x = 1, y = 1;
  if (window_links().parent_handle) window_scale_get(window_links().parent_handle, &x, &y);
  rect.divide(x, y);
}

// ---- Containment ----

namespace {

// A minimized window keeps its visible style, so IsWindowVisible alone would accept it.
bool shown_and_not_minimized(const WindowBase* w) {
  return w->hwnd() && IsWindowVisible(w->hwnd()) && !w->is_minimized();
}

}  // namespace

bool WindowBase::client_contains(const Point& client_point) const {
  if (!shown_and_not_minimized(this)) return false;
  Rect r;
  client_rect_get(&r);
  return r.contains_point(client_point);
}

bool WindowBase::client_screen_contains(const Point& point) const {
  if (!shown_and_not_minimized(this)) return false;
  Rect r;
  client_rect_screen_get(&r);
  return r.contains_point(point);
}

bool WindowBase::screen_contains(const Point& point) const {
  if (!shown_and_not_minimized(this)) return false;
  Rect r;
  screen_rect_get(&r);
  return r.contains_point(point);
}

// Asks the system which window is on top at the point, so unlike screen_contains this is false
// where another window, or a native child of this one, covers it.
bool WindowBase::under_point(const Point& point) const {
  if (!shown_and_not_minimized(this)) return false;
  return WindowFromPoint(POINT{point.x, point.y}) == hwnd();
}

bool WindowBase::menu_bar_contains(const Point& window_point) const {
  if (!shown_and_not_minimized(this)) return false;
  return menu_strip().shown && menu_strip().rect.contains_point(window_point);
}

// ---- Links ----

void WindowBase::parent_set(WindowBase* new_owner) {
  if (new_owner == this) return;
  // Setting the same owner again still refreshes the stored handle, since the owner's native
  // window may have been created or replaced meanwhile.
  if (new_owner == owner()) {
    if (new_owner && is_alive(new_owner)) window_links().parent_handle = new_owner->hwnd();
    return;
  }
  if (new_owner && !is_alive(new_owner)) return;
  // The old owner must drop this window before the link is overwritten, or it would keep a stale
  // entry in its list.
  if (is_alive(owner())) owner()->owned_remove(this);
  owner_window_ = new_owner;
  window_links().parent_handle = new_owner ? new_owner->hwnd() : nullptr;
  if (hwnd()) SetParent(hwnd(), window_links().parent_handle);
  // An owned window leaves the top-level list. One without an owner joins it once it has a native
  // window.
  if (new_owner) {
    new_owner->owned_add(this);
    window_detail::top_level_remove(this);
  } else if (hwnd()) {
    window_detail::top_level_add(this);
  }
}

bool WindowBase::owned_add(WindowBase* window) {
  if (!window || std::find(window_links().owned_windows.begin(), window_links().owned_windows.end(), window) !=
                     window_links().owned_windows.end())
    return false;
  window_links().owned_windows.push_back(window);
  return true;
}

// The modal and related links are cleared even if the window is not in the list, because a link
// left behind would point to a window that may soon be gone.
bool WindowBase::owned_remove(WindowBase* window) {
  if (window_links().modal_child == window) window_links().modal_child = nullptr;
  if (window_links().related_window == window) window_links().related_window = nullptr;
  auto it = std::find(window_links().owned_windows.begin(), window_links().owned_windows.end(), window);
  if (it == window_links().owned_windows.end()) return false;
  window_links().owned_windows.erase(it);
  return true;
}

// Stops below a dead owner without changing the link, whereas root_owner_get cuts it.
WindowBase* WindowBase::root_get() {
  WindowBase* w = this;
  while (w->owner() && is_alive(w->owner()) && w->owner() != this) w = w->owner();
  return w;
}

WindowBase* WindowBase::root_owner_get(WindowBase* window) {
  if (!window) return nullptr;
  WindowBase* w = window;
  // The chain is bounded by the number of live windows; a cycle (which the
  // links never make) would otherwise not end.
  for (int steps = 0; w->owner() && steps < 10000; ++steps) {
    // Cutting the link to a dead owner makes this window its own root, and later walks no longer
    // meet the stale pointer.
    if (!is_alive(w->owner())) {
      w->owner_window_ = nullptr;
      break;
    }
    w = w->owner();
  }
  return w;
}

HWND WindowBase::root_owner_handle_get(WindowBase* window) {
  WindowBase* root = root_owner_get(window);
  return root ? root->hwnd() : nullptr;
}

// The state belongs to the top of the owner chain: the walk climbs to the last live owner and
// answers for that window, so an owned window counts as minimized with its root. A window of
// non-zero kind on the way ends the walk with false.
bool WindowBase::is_minimized() const {
  const WindowBase* w = this;
  for (int steps = 0; steps < 10000; ++steps) {
    if (w->window_identity().kind != 0) return false;
    if (!w->owner() || !is_alive(w->owner())) break;
    w = w->owner();
  }
  if (w->state_words().flags & kStateMinimized) return true;
  if (w->hwnd() && IsIconic(w->hwnd())) return true;
  return w->window_links().parent_handle && IsIconic(w->window_links().parent_handle);
}

bool WindowBase::is_minimized_or_owner_minimized() const {
  if (is_minimized()) return true;
  return is_alive(owner()) && owner()->is_minimized_or_owner_minimized();
}

// One hidden or minimized window anywhere up the chain is enough. The native parent handle is
// consulted just where the chain of live owners ends.
bool WindowBase::owner_hidden() const {
  if (is_alive(owner())) {
    if (!owner()->hwnd() || !IsWindowVisible(owner()->hwnd()) || owner()->is_minimized()) return true;
    return owner()->owner_hidden();
  }
  return window_links().parent_handle &&
         (!IsWindowVisible(window_links().parent_handle) || IsIconic(window_links().parent_handle));
}

Point WindowBase::owner_client_origin_get() const {
  if (is_alive(owner())) return owner()->client_origin_screen_get();
  POINT p{0, 0};
  if (window_links().parent_handle) ClientToScreen(window_links().parent_handle, &p);
  return Point(p.x, p.y);
}

void WindowBase::owner_disable(bool disabled) {
  if (is_alive(owner())) {
    owner()->disable(disabled);
  } else if (window_links().parent_handle) {
    EnableWindow(window_links().parent_handle, disabled ? FALSE : TRUE);
  }
}

bool WindowBase::is_disabled() const { return hwnd() && (GetWindowLongW(hwnd(), GWL_STYLE) & WS_DISABLED) != 0; }

// Answers true if the state already holds or the window was enabled before the change; enabling a
// disabled window therefore answers false, though it worked.
bool WindowBase::disable(bool disabled) {
  if (!hwnd()) return false;
  if (is_disabled() == disabled) return true;
  // EnableWindow answers non-zero when the window was disabled before.
  bool was_enabled = !EnableWindow(hwnd(), disabled ? FALSE : TRUE);
  geometry_detail::caption_refresh(this);
  return was_enabled;
}

// Climbs the owners only: a foreground window owned by this one does not count.
bool WindowBase::is_foreground_chain() const {
  if (window_locks().z_order > 0) return false;
  HWND foreground = GetForegroundWindow();
  if (!foreground) return false;
  const WindowBase* w = this;
  for (int steps = 0; w && steps < 10000; ++steps) {
    if (w->hwnd() == foreground) return true;
    w = is_alive(w->owner()) ? w->owner() : nullptr;
  }
  return false;
}

// The framework's own note takes precedence over the system; GetFocus decides only when no live
// window is noted.
bool WindowBase::has_focus() const {
  if (!hwnd()) return false;
  WindowBase* focused = focus_window_get();
  if (focused) return focused == this;
  return GetFocus() == hwnd();
}

// Looks in turn at the window itself, at the owner if this window is a child or not modal to it,
// down the chain of modal children, and finally up the native parents of the focused window.
bool WindowBase::has_focus_within() const {
  if (!hwnd()) return false;
  if (has_focus()) return true;
  if (((style_get() & WS_CHILD) || !(state_words().flags & kStateModalToOwner)) && is_alive(owner()) &&
      owner()->has_focus_within()) {
    return true;
  }
  const WindowBase* m = this;
  for (int steps = 0; steps < 10000 && is_alive(m->window_links().modal_child) && m->window_links().modal_child != this;
       ++steps) {
    m = m->window_links().modal_child;
    if (m->has_focus()) return true;
  }
  // GetFocus answers null when the focus is not in this thread, so the active window stands in for
  // it. The climb ends after 50 parents.
  HWND h = GetFocus();
  if (!h) h = GetActiveWindow();
  for (int steps = 0; h && steps < 50; ++steps) {
    if (h == hwnd()) return true;
    h = GetParent(h);
  }
  return false;
}

// ---- Showing and activation ----

bool WindowBase::show(bool on) {
  // ShowWindow sends messages before it returns, and a handler that calls show again would run
  // into a half-finished change; the guard refuses such a call.
  if (!hwnd() || window_locks().show > 0 || window_guards().show) return false;
  window_guards().show = true;
  bool answer = true;
  if (!on) {
    // ShowWindow answers whether the window was visible before, so hiding an already hidden window
    // answers false.
    answer = ShowWindow(hwnd(), SW_HIDE) != 0;
  } else if (!is_minimized()) {
    if (fade_state().in_pending) {
      fade_state().in_pending = false;
      if (is_top_level()) fade_in_start();
    }
    if (is_alive(this) && hwnd()) {
      bool partial = geometry_detail::is_maximized_partial(this);
      // A partly maximized window is shown normally without activation and then given its
      // rectangle, since the system's own maximizing would cover the whole work area. The else
      // branch leaves an ordinary pending maximize to the system.
      if (!window_placement().show_pending_maximized || partial) {
        ShowWindow(hwnd(), SW_SHOWNA);
        if (partial) geometry_detail::maximized_rect_apply(this);
        if (window_placement().show_pending_maximized) geometry_detail::maximize_now(this);
        if (is_alive(this) && !(state_words().flags2 & kState2FrameChangePending)) client_size_refresh();
      } else {
        ShowWindow(hwnd(), SW_SHOWMAXIMIZED);
        window_placement().show_pending_maximized = false;
      }
    }
    // A pending frame change goes before the relayout because it alters the client area that the
    // layout measures.
    if (is_alive(this) && (state_words().flags2 & kState2FrameChangePending)) geometry_detail::frame_change_apply(this);
    if (is_alive(this)) answer = relayout_if_pending();
  }
  if (is_alive(this)) window_guards().show = false;
  return answer;
}

// With false, the chain of modal children is first shown from this window down and then hidden on
// the way back, so the deepest window disappears first.
void WindowBase::show_chain(bool on) {
  show(true);
  WindowBase* child = window_links().modal_child;
  if (is_alive(child) && child != this) child->show_chain(on);
  if (!on && is_alive(this)) show(false);
}

// Follows the modal_child links downward from this window and answers the last window shown.
WindowBase* WindowBase::show_up_owner_chain() {
  WindowBase* w = this;
  w->show(true);
  for (int steps = 0; steps < 10000 && is_alive(w->window_links().modal_child) && w->window_links().modal_child != this;
       ++steps) {
    w = w->window_links().modal_child;
    w->show(true);
  }
  return w;
}

// Shows the windows down the modal chain and activates the deepest one, because the windows it
// blocks cannot take input. A closing or z_order-locked window on the way ends it with false; true
// does not prove that the activation succeeded.
bool WindowBase::bring_to_front() {
  WindowBase* w = this;
  for (int steps = 0; steps < 10000; ++steps) {
    if (!is_alive(w) || !w->hwnd() || w->is_closing() || w->window_locks().z_order > 0) return false;
    w->show(true);
    if (!is_alive(w)) return false;
    if (is_alive(w->window_links().modal_child) && w->window_links().modal_child != w) {
      w = w->window_links().modal_child;
      continue;
    }
    w->activate_native();
    return true;
  }
  return false;
}

void WindowBase::activate_native() {
  if (!hwnd()) return;
  if (window_locks().activate > 0) {
    GetActiveWindow();
    return;
  }
  SetActiveWindow(hwnd());
}

bool WindowBase::restore_and_activate() {
  if (window_locks().z_order > 0) return false;
  // Must come before bring_to_front, whose show call does nothing for a minimized window.
  if (is_minimized()) geometry_detail::restore_silent(this);
  return is_alive(this) && bring_to_front();
}

bool WindowBase::activate_window() {
  if (!hwnd() || is_closing() || window_locks().z_order > 0) return false;
  if (is_alive(owner()) && owner()->is_minimized()) state_words().flags |= kStateMinimized;
  // Under a hidden owner the window is minimized silently instead of shown. That also answers
  // true, so the result does not say whether the window is visible.
  if (!owner_hidden()) {
    bring_to_front();
    if (is_alive(this)) focus_take();
    return true;
  }
  geometry_detail::minimize_silent(this);
  return true;
}

bool WindowBase::activate_by_kind(int kind) {
  switch (kind) {
    case 1: return activate_window();
    case 2: return bring_to_front();
    case 3: return restore_and_activate();
  }
  return false;
}

// Focus goes to the deepest modal child if there is one, so the user cannot type into a window
// that a dialog blocks.
void WindowBase::focus_take() {
  WindowBase* w = this;
  for (int steps = 0; steps < 10000 && is_alive(w->window_links().modal_child) && w->window_links().modal_child != w;
       ++steps)
    w = w->window_links().modal_child;
  if (w != this) {
    if (w->hwnd()) SetFocus(w->hwnd());
    return;
  }
  if (hwnd() && IsWindowEnabled(hwnd()) && window_locks().activate <= 0) SetFocus(hwnd());
}

bool WindowBase::foreground_take() {
  WindowBase* w = this;
  for (int steps = 0; steps < 10000; ++steps) {
    if (w->window_locks().z_order > 0) return false;
    if (!is_alive(w->window_links().modal_child) || w->window_links().modal_child == w) break;
    w = w->window_links().modal_child;
  }
  if (!w->hwnd()) return false;
  w->show(true);
  if (!is_alive(w) || !w->hwnd()) return false;
  // The system may refuse the foreground to a background process. The fallback activates the
  // window within its own thread, and the answer then tells whether that worked.
  if (SetForegroundWindow(w->hwnd())) return true;
  w->activate_native();
  return GetActiveWindow() == w->hwnd();
}

// Moves the other window, not this one: it is placed directly behind this window without being
// moved, sized or activated.
void WindowBase::insert_after(WindowBase* other) {
  if (window_locks().z_order > 0 || !hwnd() || !is_alive(other) || !other->hwnd()) return;
  SetWindowPos(other->hwnd(), hwnd(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// UpdateWindow paints before it returns, so the paint guard keeps a paint handler from starting a
// nested paint.
void WindowBase::update() {
  if (!hwnd() || window_guards().paint || !window_identity().created || !IsWindowVisible(hwnd()) || is_minimized())
    return;
  if (geometry_detail::is_frozen(this)) return;
  UpdateWindow(hwnd());
}

// ---- The caret ----

bool WindowBase::caret_create(int width, int height) {
  // The system has one caret per message queue, meant for the window with the focus, so creation
  // is refused without it.
  if (width < 0 || height < 0 || !hwnd() || !IsWindowVisible(hwnd()) || is_minimized() || !has_focus()) return false;
  caret_destroy();
  input_state().caret_size = Size(width, height);
  HWND target = (state_words().flags & kStateCaretOnParent) && window_links().parent_handle
                    ? window_links().parent_handle
                    : hwnd();
  if (!CreateCaret(target, nullptr, width, height)) return false;
  state_words().flags |= kStateCaretCreated;
  return true;
}

void WindowBase::caret_destroy() {
  // Cleared even if no caret exists, because caret_show ignores a request for the state already
  // noted and would not show the next caret.
  state_words().flags &= ~kStateCaretShown;
  if (state_words().flags & kStateCaretCreated) {
    state_words().flags &= ~kStateCaretCreated;
    DestroyCaret();
  }
}

bool WindowBase::caret_move(int x, int y) {
  if (!(state_words().flags & kStateCaretCreated) || !hwnd() || GetFocus() != hwnd()) return false;
  input_state().caret_position = Point(x, y);
  return SetCaretPos(x, y) != 0;
}

// The system counts HideCaret calls, and two hides need two shows. Filtering out repeated requests
// by the flag keeps that count balanced.
bool WindowBase::caret_show(bool on) {
  bool shown = (state_words().flags & kStateCaretShown) != 0;
  if (shown == on || !(state_words().flags & kStateCaretCreated)) return false;
  if (!hwnd() || GetFocus() != hwnd()) return false;
  HWND target = (state_words().flags & kStateCaretOnParent) && window_links().parent_handle
                    ? window_links().parent_handle
                    : hwnd();
  bool done = on ? ShowCaret(target) != 0 : HideCaret(target) != 0;
  if (on) {
    state_words().flags |= kStateCaretShown;
  } else {
    state_words().flags &= ~kStateCaretShown;
  }
  return done;
}

bool WindowBase::caret_place(const Rect& rect) {
  if (!caret_create(rect.width(), rect.height())) return false;
  caret_move(rect.left, rect.top);
  caret_show(true);
  return true;
}

// Counterpart of caret_forget, which drops the native caret but leaves the created flag set as a
// reminder. The caret comes back with its stored size and position, provided caret_create finds
// the window visible and focused.
bool WindowBase::caret_restore() {
  if (!(state_words().flags & kStateCaretCreated)) return false;
  Point position = input_state().caret_position;
  if (!caret_create(input_state().caret_size.width, input_state().caret_size.height)) return false;
  caret_move(position.x, position.y);
  caret_show(true);
  return true;
}

void WindowBase::caret_forget() {
  if (!(state_words().flags & kStateCaretCreated)) return;
  POINT p{0, 0};
  if (GetCaretPos(&p)) input_state().caret_position = Point(p.x, p.y);
  caret_destroy();
  // The caret is to come back when the window regains the focus.
  state_words().flags |= kStateCaretCreated;
}

// ---- Native wrappers ----

uint32_t WindowBase::style_get() const { return hwnd() ? static_cast<uint32_t>(GetWindowLongW(hwnd(), GWL_STYLE)) : 0; }

// The system caches frame data, so a changed border or caption style shows only after a frame
// change is applied to the window.
void WindowBase::style_set(uint32_t style) {
  if (hwnd()) SetWindowLongW(hwnd(), GWL_STYLE, static_cast<LONG>(style));
}

uint32_t WindowBase::ex_style_get() const {
  return hwnd() ? static_cast<uint32_t>(GetWindowLongW(hwnd(), GWL_EXSTYLE)) : 0;
}

void WindowBase::ex_style_set(uint32_t style) {
  if (hwnd()) SetWindowLongW(hwnd(), GWL_EXSTYLE, static_cast<LONG>(style));
}

bool WindowBase::is_sizable() const { return (style_get() & WS_THICKFRAME) != 0; }

// WS_CAPTION is made of two bits, one of which is WS_BORDER, so a plain test for non-zero would
// accept a window with just a border.
bool WindowBase::has_caption() const { return (style_get() & WS_CAPTION) == WS_CAPTION; }

bool WindowBase::is_top_level() const { return hwnd() && !(style_get() & WS_CHILD); }

bool WindowBase::is_foreground() const { return hwnd() && GetForegroundWindow() == hwnd(); }

bool WindowBase::is_active_native() const { return hwnd() && GetActiveWindow() == hwnd(); }

UINT_PTR WindowBase::timer_set(uint32_t period, uint32_t id) {
  return hwnd() ? SetTimer(hwnd(), id, period, nullptr) : 0;
}

bool WindowBase::timer_kill(uint32_t id) { return hwnd() && KillTimer(hwnd(), id); }

void WindowBase::caption_native_set(const char* text) {
  if (hwnd() && frame_layout().custom) SetWindowTextA(hwnd(), text ? text : "");
}

String WindowBase::native_text_get() const {
  String text;
  if (!hwnd()) return text;
  int length = GetWindowTextLengthA(hwnd());
  if (length <= 0) return text;
  // One byte more for the terminator. The reported length can exceed the real one, so the text is
  // cut to the count actually copied.
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  int got = GetWindowTextA(hwnd(), buffer.data(), length + 1);
  text = String(buffer.data(), std::max(0, got));
  return text;
}

bool WindowBase::is_main_window() const { return main_window_get() == this; }

HRGN WindowBase::region_get(Rect* box) const {
  if (!hwnd()) return nullptr;
  int type = 0;
  HRGN region = window_region_get(hwnd(), &type);
  if (region && box) {
    RECT r{};
    GetRgnBox(region, &r);
    *box = Rect(r.left, r.top, r.right - 1, r.bottom - 1);
  }
  return region;
}

void WindowBase::region_set(HRGN region, bool redraw) {
  if (hwnd()) {
    window_region_set(hwnd(), region, redraw);
  } else if (region) {
    // Without a native window to take the region over it is deleted here, so the caller must not
    // use the handle afterwards.
    DeleteObject(region);
  }
}

bool WindowBase::clipboard_listener_add() { return ::clipboard_listener_add(hwnd()); }

// ---- Transparency ----

bool WindowBase::transparency_supported() const {
  // The system does not support layering for windows whose class has its own device context.
  return geometry_detail::layered_attributes_available() && !(state_words().flags & kStateOwnDc);
}

bool WindowBase::opacity_set(double opacity) { return hwnd() && user_window_opacity_set(hwnd(), opacity); }

// The fraction is transparency, not opacity: 0 gives alpha 255, 0.25 gives 191 and 1 gives 0.
// Values outside 0 to 1 are clamped.
bool WindowBase::alpha_set(double fraction) {
  if (!hwnd() || !geometry_detail::layered_attributes_available()) return false;
  int alpha = std::clamp(static_cast<int>((1.0 - fraction) * 255.0), 0, 255);
  // The layered style has to be present before the attributes can be set. If setting them fails,
  // the style is taken off again, since a layered window without attributes is not displayed.
  if (alpha != 255) ex_style_set(ex_style_get() | WS_EX_LAYERED);
  if (!geometry_detail::layered_attributes_set(hwnd(), static_cast<BYTE>(alpha))) {
    ex_style_set(ex_style_get() & ~static_cast<uint32_t>(WS_EX_LAYERED));
    return false;
  }
  return true;
}

// The percentage is kept even if alpha_set fails, so transparency_apply can try it again later. It
// is stored in whole percent: 0.333 is remembered as 33 and applied later as 0.33.
bool WindowBase::transparency_set(double fraction) {
  bool done = alpha_set(fraction);
  fade_state().transparency_percent = double_round(fraction * 100.0);
  return done;
}

bool WindowBase::transparency_apply() { return transparency_show(fade_state().transparency_percent / 100.0); }
