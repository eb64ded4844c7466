// Keeping a window's picture in step with its state: invalidation (only when
// painting can happen), the relayout (once for many requests, deferrable by
// the window through the relayout command), the window region chosen by the
// frame, the size-change handling that ties them together, the adjustments
// of the rectangles proposed while the user moves or sizes a window, the
// frame border of a custom-frame window and the monitor of a window.
#include <algorithm>

#include "draw/tw_surface_objects.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_settings_index.h"
#include "system/tw_user.h"
#include "window/tw_window.h"
#include "window/tw_window_geometry.h"
#include "window/tw_window_private.h"

namespace {

// An inclusive rectangle as the exclusive RECT the native calls take.
RECT exclusive(const Rect& r) { return RECT{r.left, r.top, r.right + 1, r.bottom + 1}; }

}  // namespace

// ---- Invalidation ----

bool WindowBase::can_invalidate() const {
  // Only invalidate() raises this flag, and it does so for the whole client area, so while it is
  // up any smaller request is already covered and can be dropped.
  if (state_words().flags2 & kState2PaintPending) return false;
  if (!hwnd() || !IsWindowVisible(hwnd()) || is_minimized()) return false;
  return !window_guards().paint;
}

// Requests the whole client area and records that a paint is due. Later calls to this and the
// other invalidate methods then return at can_invalidate() until the flag is cleared.
void WindowBase::invalidate() {
  if (!can_invalidate()) return;
  Rect area;
  client_area_get(&area);
  // Paint pending is only set when a paint will come to clear it.
  if (area.is_empty()) return;
  state_words().flags2 |= kState2PaintPending;
  RECT r = exclusive(area);
  InvalidateRect(hwnd(), &r, FALSE);
}

// Takes client pixels, right and bottom included. It leaves the paint-pending flag alone, because
// only part of the window is covered and later requests for other parts must still get through.
void WindowBase::invalidate_client_rect(const Rect& rect) {
  if (!can_invalidate() || rect.is_empty()) return;
  Rect area;
  client_area_get(&area);
  Rect r = rect;
  // The clipping comes before the conversion, so a rectangle wholly outside the client area ends
  // here without a native call.
  r.intersect(area);
  if (r.is_empty()) return;
  RECT native = exclusive(r);
  InvalidateRect(hwnd(), &native, FALSE);
}

void WindowBase::invalidate_rect(const Rect& rect) {
  if (!can_invalidate() || rect.is_empty()) return;
  Rect r = rect;
  rect_sub_origin(r);
  // Rounding outward keeps a pixel that is only partly covered after unscaling inside the
  // repainted area.
  rect_unscale_outward(r);
  invalidate_client_rect(r);
}

// For a rectangle that is already in scaled units: the origin is removed but nothing is unscaled.
// The check whether painting can happen is left to invalidate_client_rect().
void WindowBase::invalidate_scaled_rect(const Rect& rect) {
  Rect r = rect;
  rect_sub_origin(r);
  invalidate_client_rect(r);
}

// ---- Relayout ----

int32_t WindowBase::relayout_request() {
  // The first request raises the pending flag and sends the relayout command; a nonzero answer
  // means the window defers, so the flag stays up for a later relayout_if_pending(). A zero answer
  // lays out at once. Requests that arrive while the flag is up only send the command again and
  // pass its answer on, so many requests end in one layout.
  if (!hwnd()) return 0;
  if (state_words().flags & kStateRelayoutPending) {
    return static_cast<int32_t>(SendMessageW(hwnd(), WM_COMMAND, kCommandRelayout, 0));
  }
  // A relayout started by a size change runs without the pending flag, so this guard is what stops
  // a request made from inside it.
  if (window_guards().relayout_running) return 0;
  state_words().flags |= kStateRelayoutPending;
  client_area_dirty_set();
  int32_t answer = static_cast<int32_t>(SendMessageW(hwnd(), WM_COMMAND, kCommandRelayout, 0));
  if (answer != 0) return answer;
  // SendMessageW runs the handler before it returns, and the handler may have destroyed this
  // object, so no member may be touched before this check.
  if (!is_alive(this)) return 0;
  relayout_if_pending();
  return 0;
}

bool WindowBase::relayout_if_pending() {
  if (!(state_words().flags & kStateRelayoutPending)) return false;
  // The window system is computing a new client area: the relayout waits
  // for the move to end (client_rect_compute).
  if (window_guards().client_computing) return false;
  relayout_now();
  return true;
}

void WindowBase::relayout_now() {
  // The guard stops layout code that causes another size change from entering the relayout again.
  if (!hwnd() || window_guards().relayout_running) return;
  window_guards().relayout_running = true;
  // The border comes first because the layout that follows has to work with the current thickness.
  border_thickness_update();
  bool visible = IsWindowVisible(hwnd()) && !is_minimized();
  layout_before();
  if (!is_alive(this)) return;
  // A hidden or minimized window gets only layout_before(); invalidating and arranging are left
  // out, yet the request still counts as done.
  if (visible) {
    invalidate();
    arrange_before_sizing();
    if (!is_alive(this)) return;
  }
  // The flag drops only after the layout has finished, so requests made while it ran are absorbed
  // by it instead of starting another one.
  state_words().flags &= ~kStateRelayoutPending;
  window_guards().relayout_running = false;
}

void WindowBase::change_notify() {
  if (hwnd()) SendMessageW(hwnd(), WM_COMMAND, kCommandContentChanged, 0);
}

// ---- Window shape ----

int WindowBase::region_kind_get() const {
  // An explicitly set kind wins; 0 means it is derived here. A sizable custom-frame window follows
  // the corner setting: 0 gives kind 3 (round), 1 gives kind 5 (tab), and other values give the
  // plain rectangle, kind 2. A sizable window with a standard frame gets kind 1, for which
  // shape_apply() sets no region.
  if (frame_layout().region_kind != 0 || !hwnd()) return frame_layout().region_kind;
  if (!is_sizable()) return 2;
  if (!frame_layout().custom) return 1;
  switch (setting_int_get(kSettingCorners)) {
    case 0: return 3;
    case 1: return 5;
  }
  return 2;
}

bool WindowBase::shape_apply() {
  if (!hwnd()) return false;
  int kind = region_kind_get();
  if (kind != 2 && kind != 3 && kind != 4 && kind != 5) return false;
  Rect r;
  if (!window_rect_get(&r) || r.is_empty()) return false;
  if (kind == 4) return frame_layout().layered_shape_enabled && layered_shape_apply(r);

  HRGN region = nullptr;
  // Corners scale with the border in whole pixels: a border of 4 gives a corner of 6, a border of
  // 5 gives 7.
  int corner = frame_layout().border * 3 / 2;
  // A fully maximized window is rectangular whatever its kind, so no rounded corners show at the
  // screen edges.
  if (kind == 2 || geometry_detail::is_fully_maximized(this)) {
    region = CreateRectRgn(r.left, r.top, r.right + 1, r.bottom + 1);
  } else {
    Region shape;
    if (kind == 3) {
      shape.create_round(r, Size(corner, corner));
    } else {
      shape.create_tab(r, Size(corner, corner));
    }
    region = shape.get();
    // Detaching the handle keeps the Region object from deleting it on leaving the block; this
    // function now has to delete it or hand it over.
    shape.handle = nullptr;
  }
  if (!region) return false;
  HRGN current = CreateRectRgn(0, 0, 0, 0);
  // Setting an equal region again would only cause a redraw. GetWindowRgn reports RGN_ERROR for a
  // window without a region, and then the new one is set.
  bool same = GetWindowRgn(hwnd(), current) != RGN_ERROR && EqualRgn(current, region);
  DeleteObject(current);
  if (same) {
    DeleteObject(region);
    return true;
  }
  frame_layout().region_temporary = false;
  // The window manager owns the region from here on.
  SetWindowRgn(hwnd(), region, TRUE);
  return true;
}

// ---- Size changes ----

void WindowBase::size_message(WPARAM kind, int width, int height) {
  // A minimize is only remembered. The next restored or maximized size message runs
  // restored_after_minimize() once before the size itself is handled.
  if (kind == SIZE_MINIMIZED) {
    window_placement().minimized_seen = true;
    return;
  }
  if (kind != SIZE_RESTORED && kind != SIZE_MAXIMIZED) return;
  if (window_placement().minimized_seen) {
    window_placement().minimized_seen = false;
    restored_after_minimize();
    if (!is_alive(this)) return;
  }
  if (!is_minimized()) size_changed_message(width, height);
}

// The order matters: the relayout refreshes the border thickness, and shape_apply() derives its
// corners from that border, so the shape comes last. Each step can run window code that destroys
// the object or its native window, hence the check after each one.
void WindowBase::size_changed_message(int width, int height) {
  size_changed(width, height);
  if (!is_alive(this) || !hwnd()) return;
  geometry_detail::frame_refresh(this);
  if (!is_alive(this) || !hwnd()) return;
  relayout_now();
  if (!is_alive(this) || !hwnd()) return;
  shape_apply();
  if (frame_layout().update_immediately) UpdateWindow(hwnd());
}

void WindowBase::client_size_refresh() {
  if (!hwnd() || is_minimized()) return;
  Size size = client_size_get();
  if (size.width > 0 && size.height > 0) size_changed(size.width, size.height);
  if (is_alive(this)) shape_apply();
}

void WindowBase::restored_after_minimize() {
  geometry_detail::caption_refresh(this);
  geometry_detail::minimized_flags_clear(this);
  after_size();
}

// ---- Moving and sizing proposals ----

bool WindowBase::sizing_adjust(Rect* rect) {
  // Returns true only when the rectangle differs from the proposal, so that on_sizing() writes
  // back real changes only. Maximized wins over fixed, and both win over the window's own
  // adjustment.
  if (!rect) return false;
  Rect proposed = *rect;
  Rect fixed;
  if (geometry_detail::is_maximized(this)) {
    geometry_detail::maximized_rect_get(this, rect);
  } else if ((state_words().flags & kStateFixed) && geometry_detail::fixed_rect_get(this, &fixed)) {
    *rect = fixed;
  } else {
    frame_layout().sizing_proposal = rect;
    sizing_rect_adjust(rect);
    if (!is_alive(this)) return false;
    // The pointer refers to the caller's rectangle and must not outlive the call, so it is cleared
    // once the adjustment returns.
    frame_layout().sizing_proposal = nullptr;
    Size minimum = geometry_detail::minimum_size(this);
    // Left and top stay put and the far edges move out. Edges are inclusive: with left 100 and a
    // minimum width of 200, right becomes at least 299.
    rect->right = std::max(rect->right, rect->left + minimum.width - 1);
    rect->bottom = std::max(rect->bottom, rect->top + minimum.height - 1);
  }
  return *rect != proposed;
}

bool WindowBase::moving_adjust(Rect* rect) {
  if (!rect) return false;
  if (geometry_detail::is_maximized(this)) {
    geometry_detail::maximized_rect_get(this, rect);
    return true;
  }
  Rect fixed;
  if (!(state_words().flags & kStateFixed) || !geometry_detail::fixed_rect_get(this, &fixed) || fixed.is_empty())
    return false;
  *rect = fixed;
  // The fixed rectangle of a child window is relative to its owner, so the owner's client origin
  // is added to get the screen coordinates that a moving proposal uses.
  if (style_get() & WS_CHILD) rect->add_point(owner_client_origin_get());
  return true;
}

// ---- The frame border ----

void WindowBase::styles_adjust(uint32_t* style, uint32_t* ex_style) {
  // Only derives the border thickness from the style bits: none without WS_BORDER, the sizable
  // width with WS_THICKFRAME, the static width otherwise. Custom frames take the framework's
  // settings, standard frames the system metrics.
  if (!(*style & WS_BORDER)) {
    frame_layout().border = 0;
  } else if (*style & WS_THICKFRAME) {
    frame_layout().border =
        frame_layout().custom ? tws_window_border_thickness_sizable_get() : GetSystemMetrics(SM_CXFRAME);
  } else {
    frame_layout().border =
        frame_layout().custom ? tws_window_border_thickness_static_get() : GetSystemMetrics(SM_CXDLGFRAME);
  }
}

void WindowBase::styles_refresh() {
  uint32_t style = style_get();
  uint32_t ex_style = ex_style_get();
  // This runs on local copies for its effect on the stored border; the styles are not written back
  // to the window.
  styles_adjust(&style, &ex_style);
}

void WindowBase::border_color_get(Color* out) {
  *out = Color::from_word(
      GetSysColor(geometry_detail::is_shown_active(this) ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
}

int WindowBase::border_type_get() {
  return setting_int_get(is_sizable() ? kSettingBorderTypeSizable : kSettingBorderTypeStatic);
}

void WindowBase::frame_border_paint(Canvas* canvas, FlagWord<FrameBorderFlag> flags) {
  if (frame_layout().border <= 0 || !frame_layout().custom || !canvas) return;
  int thickness = frame_layout().border;
  bool edge = (state_words().flags2 & kState2NoBlackEdge) == 0;
  // The border of a fully maximized window is drawn only for a Render request, with the system
  // frame width and without the black edge.
  if (geometry_detail::is_fully_maximized(this)) {
    if (!flags.has(FrameBorderFlag::Render)) return;
    thickness = GetSystemMetrics(SM_CXFRAME);
    edge = false;
  }
  Rect r;
  if (!window_rect_get(&r)) return;
  Color color;
  border_color_get(&color);
  canvas->border_draw(r, border_type_get(), color, thickness, 0);
  if (!edge || !setting_bool_get(kSettingBlackWindowEdge)) return;
  // A temporary region does not give the lasting outline, so the edge is then drawn as a plain
  // rectangle around the window.
  HRGN region = frame_layout().region_temporary ? nullptr : region_get(nullptr);
  if (region && canvas->hdc_get()) {
    FrameRgn(canvas->hdc_get(), region, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 1, 1);
  } else {
    canvas->rect_frame(r, Color::from_rgb(0, 0, 0), 1);
  }
  // FrameRgn does not take the region over, so the handle from region_get() is released here.
  if (region) DeleteObject(region);
}

bool WindowBase::is_modal_to_owner() const { return owner() && (state_words().flags & kStateModalToOwner); }

// ---- Monitors ----

int WindowBase::monitor_index_get() {
  // A window with no usable rectangle answers for its owner, and so on up the chain; at the end
  // comes the primary monitor, or 0 when there is none.
  Rect current = geometry_detail::current_rect(this);
  if (hwnd() && !current.is_empty()) return display_monitor_index_for_rect(current);
  if (is_alive(owner()) && owner() != this) return owner()->monitor_index_get();
  int primary = display_monitor_primary_index();
  return primary < 0 ? 0 : primary;
}

void WindowBase::monitor_rect_get(Rect* out) {
  Rect current = geometry_detail::current_rect(this);
  if (hwnd() && !current.is_empty()) {
    display_monitor_rect_for_rect(out, current);
    return;
  }
  if (is_alive(owner()) && owner() != this) {
    owner()->monitor_rect_get(out);
    return;
  }
  if (display_monitor_count() > 0) {
    display_monitor_primary_rect(out);
    return;
  }
  *out = Rect(0, 0, GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
}

bool WindowBase::move_to_monitor(int index) {
  if (!hwnd()) return false;
  // A maximized or minimized window is restored first, since its screen rectangle would not be the
  // one to carry to the other monitor.
  if (geometry_detail::is_maximized(this) || is_minimized()) geometry_detail::restore_silent(this);
  if (!is_alive(this) || !hwnd()) return false;
  Rect r;
  if (!screen_rect_get(&r) || r.is_empty()) return false;
  Rect bounds;
  // An index without a monitor falls back to the rectangle of ::screen_rect_get().
  DisplayMonitor* monitor = display_monitor_at(index);
  if (monitor) {
    bounds = monitor->rect;
  } else {
    ::screen_rect_get(&bounds);
  }
  r.keep_inside_x(bounds);
  r.keep_inside_y(bounds);
  frame_rect_set(r, 1);
  // The owner follows to the same monitor, and through its own call so do the owners above it.
  if (is_alive(owner()) && owner() != this) owner()->move_to_monitor(index);
  return true;
}

// ---- Message handlers ----

namespace geometry_detail {

namespace {

LRESULT proposal_adjust(WindowBase* window, LPARAM lparam, bool (*adjust)(WindowBase*, Rect*)) {
  auto* native = reinterpret_cast<RECT*>(lparam);
  if (!native) return FALSE;
  // Native rectangles exclude right and bottom while Rect includes them, so 0,0,800,600 becomes
  // 0,0,799,599 and is widened again on the way back. The native rectangle is untouched when
  // nothing was adjusted.
  Rect r(native->left, native->top, native->right - 1, native->bottom - 1);
  if (!adjust(window, &r)) return FALSE;
  *native = exclusive(r);
  return TRUE;
}

}  // namespace

LRESULT on_sizing(WindowBase* window, WPARAM, LPARAM lparam) {
  return proposal_adjust(window, lparam, &WindowRoutes::sizing_adjust);
}

LRESULT on_moving(WindowBase* window, WPARAM, LPARAM lparam) {
  return proposal_adjust(window, lparam, &WindowRoutes::moving_adjust);
}

LRESULT on_nccalcsize(WindowBase* window, WPARAM wparam, LPARAM lparam) {
  if (!window->frame_layout().custom || window->frame_layout().frameless || !lparam) {
    return WindowRoutes::default_process(window, WM_NCCALCSIZE, wparam, lparam);
  }
  // WM_NCCALCSIZE passes a NCCALCSIZE_PARAMS when wparam is nonzero and a bare RECT otherwise. In
  // both cases the first rectangle holds the proposed window and must be turned into the client
  // area in place.
  RECT* proposed = wparam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam)->rgrc[0] : reinterpret_cast<RECT*>(lparam);
  WindowRoutes::client_rect_compute(window, proposed);
  return 0;
}

}  // namespace geometry_detail
