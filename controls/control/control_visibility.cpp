// Showing, hiding, enabling and redrawing a control. A control never paints
// by itself: it asks its window to repaint an area, once until the window
// painted it (the pending marker); requests of a control that is not shown,
// has no window or whose window is frozen paint nothing. Also the font
// size taken from the control's height.
#include <algorithm>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "draw/tw_canvas.h"
#include "system/tw_ticks.h"

namespace {

Rect visibility_intersection(const Rect& a, const Rect& b) {
  return Rect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom));
}

}  // namespace

// ---- Displayed ----

void Control::display_set(bool on) {
  if (!window_ || is_displayed() == on) return;
  unread_edit().displayed_once = false;
  ControlRef self(this);
  if (on) {
    if (state_has(ControlState::NoDisplay)) return;
    state_set(ControlState::Displayed, true);
    displayed_before(true);
    if (!self.alive()) return;
    if (has_rect()) {
      relayout();
      if (state_has(ControlState::FontFollowsHeight)) font_size_from_height();
    }
    if (unclipped_window_) unclipped_position();
    if (tick_reasons_ != 0) tick_join();
    invalidate();
  } else {
    invalidate();
    if (options_has(ControlOption::HasCapture)) window_->control_capture_set(this, false);
    tick_leave();
    window_->focus_release(this, !dying_);
    if (!self.alive() || !window_) return;
    displayed_before(false);
    if (!self.alive()) return;
    state_set(ControlState::Displayed, false);
    redraw_pending_ = RedrawPending::None;
  }
  displayed_after(on);
}

// ---- Hidden ----

bool Control::hidden_set(bool hidden) {
  if (options_has(ControlOption::AlwaysHidden)) hidden = true;
  if (is_hidden() == hidden) return false;
  hidden_apply(hidden);
  return true;
}

void Control::hidden_apply(bool hidden) {
  ControlRef self(this);
  hidden_before(hidden);
  if (!self.alive()) return;
  if (is_displayed()) {
    if (window_) window_->focus_release(this, true);
    if (!self.alive()) return;
    invalidate();  // while it is still visible
  }
  state_set(ControlState::Hidden, hidden);
  // A hidden control is not painted, so its request is done with once the
  // window repaints the area it covered.
  if (hidden) redraw_pending_ = RedrawPending::None;
  if (is_displayed()) {
    if (!hidden && has_rect()) relayout();
    invalidate();
  }
  hidden_after(hidden);
}

// ---- Enabled ----

bool Control::enable(bool on) {
  if (is_enabled() == on) return false;
  if (!on && state_has(ControlState::NeverDisabled)) return false;
  ControlRef self(this);
  if (!on) {
    hot_set(false);
    // The window takes the focus away before the control is disabled.
    if (window_) window_->focus_release_from(this);
    if (!self.alive()) return false;
  }
  state_set(ControlState::Disabled, !on);
  focus_child_ = nullptr;
  enabled_changed(on);
  return true;
}

// ---- Transparency ----

bool Control::transparent_set(bool on) {
  bool previous = state_has(ControlState::Transparent);
  if (!state_change(ControlState::Transparent, on)) return previous;
  if (is_displayed()) {
    relayout();
    invalidate();
    return false;
  }
  return previous;
}

// ---- Redraw requests ----

void Control::invalidate() {
  if (redraw_pending_ == RedrawPending::Whole || !is_shown() || !window_) return;
  redraw_pending_ = RedrawPending::Whole;
  if (window_->host_is_frozen()) return;
  top_window()->host_invalidate(redraw_rect_get(), options_has(ControlOption::WindowCoordinates));
}

void Control::invalidate_inner() {
  if (redraw_pending_ != RedrawPending::None || !is_shown() || !window_) return;
  redraw_pending_ = RedrawPending::Inner;
  if (window_->host_is_frozen()) return;
  Rect r = visibility_intersection(inner_rect_, redraw_rect_get());
  if (!r.is_empty()) top_window()->host_invalidate(r, options_has(ControlOption::WindowCoordinates));
}

void Control::invalidate_rect(const Rect& rect) {
  if (redraw_pending_ == RedrawPending::Whole || !is_shown() || !window_ || window_->host_is_frozen()) return;
  Rect r = visibility_intersection(rect, redraw_rect_get());
  if (!r.is_empty()) top_window()->host_invalidate(r, options_has(ControlOption::WindowCoordinates));
}

void Control::invalidate_item(int32_t item) {
  if (redraw_pending_ != RedrawPending::None || !is_shown() || !window_ || window_->host_is_frozen()) return;
  Rect r = visibility_intersection(item_rect_get(item), redraw_rect_get());
  if (!r.is_empty()) top_window()->host_invalidate(r, options_has(ControlOption::WindowCoordinates));
}

// ---- Layout ----

void Control::layout_apply() {
  layout_valid_ = true;
  ControlRef self(this);
  relayout();
  if (!self.alive()) return;
  if (state_has(ControlState::FontFollowsHeight)) font_size_from_height();
  if (unclipped_window_ && is_shown()) unclipped_position();
  options_set(ControlOption::LayoutPending, false);
}

void Control::layout_refresh() {
  relayout();
  invalidate();
}

namespace {

// Fitting a font to a height can re-arrange the window, which can change
// the height again; a size that never settles stops after a few nested
// fits.
constexpr int kVisibilityFitDepthMax = 4;
thread_local int visibility_fit_depth = 0;

}  // namespace

void Control::font_size_from_pixels(bool apply) {
  if (!window_ || visibility_fit_depth >= kVisibilityFitDepthMax) return;
  Canvas* canvas = window_->host_canvas();
  int height = content_height_get();
  if (!canvas || height < 2) return;
  double points = std::clamp(canvas->points_from_pixels(height), 2.0, 200.0);
  if (points == font_.size) return;
  font_.size = points;
  if (!apply) return;
  ++visibility_fit_depth;
  font_apply(true);
  --visibility_fit_depth;
}

void Control::font_size_from_height() { font_size_from_pixels(true); }

// ---- Focusable ----

bool Control::focusable_set(bool on) {
  // A scrollbar never takes the focus.
  if (on && type_ == ControlType::Scrollbar) return false;
  if (state_has(ControlState::NotFocusable) != on) return false;
  ControlRef self(this);
  state_set(ControlState::NotFocusable, !on);
  if (!on) {
    focus_release(true);
    if (!self.alive()) return true;
  }
  std::vector<Control*> parts = subcontrols_;
  for (Control* part : parts) {
    if (!Control::is_alive(part)) continue;
    if (on && part->type_ == ControlType::Scrollbar) continue;
    part->focusable_set(on);
  }
  return true;
}

// ---- Flashing ----

void Control::highlight_flash(int count, uint32_t interval, FlagWord<HighlightFlag> flags) {
  if (!is_shown() || !window_) return;
  ControlRef self(this);
  ControlHost* host = window_;
  bool original = state_has(ControlState::Highlighted);
  for (int i = 0; i < count; ++i) {
    if (i > 0) thread_sleep(interval);
    for (bool on : {!original, original}) {
      if (!self.alive() || !ControlHost::host_is_alive(host)) return;
      highlighted_set(on, flags);
      host->host_update();
      if (on != original) thread_sleep(interval);
    }
  }
  if (ControlHost::host_is_alive(host)) host->host_input_discard();
}
