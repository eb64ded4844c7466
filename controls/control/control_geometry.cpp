// A control's geometry: its rectangles, the clip rectangles imposed on it,
// hit tests and the conversions between window, canvas and control
// coordinates.
#include <algorithm>
#include <cmath>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"

namespace {

// Rectangles that do not meet give an inverted result, with left beyond right or top beyond
// bottom, so callers test for empty.
Rect geometry_intersection(const Rect& a, const Rect& b) {
  return Rect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom));
}

}  // namespace

// ---- Rectangles ----

int Control::rect_set(const Rect& rect) {
  // A pending layout lets an unchanged rectangle through, since layout_apply still has to run. The
  // result is 0 when nothing was done and 1 otherwise.
  if (!options_has(ControlOption::LayoutPending) && rect == rect_) return 0;
  // The old area is repainted by the window; a control inside an owner is
  // repainted with it.
  if (!owner_ && window_ && is_shown() && !window_->host_is_frozen()) {
    // This must come before rect_ changes, as redraw_rect_get still gives the old area here.
    window_->host_invalidate(redraw_rect_get(), options_has(ControlOption::WindowCoordinates));
  }
  rect_ = rect;
  // The cached visible rectangle was cut from the old place; without this the repaints below would
  // use it.
  visible_rect_dirty_ = true;
  layout_apply();
  if (redraw_pending_ != RedrawPending::None && window_ && is_shown() && !window_->host_is_frozen()) {
    // A request still outstanding covered the old place only.
    top_window()->host_invalidate(redraw_rect_get(), options_has(ControlOption::WindowCoordinates));
  }
  invalidate();
  return 1;
}

int Control::rect_set_natural(int left, int top, int right) {
  // Right and bottom belong to the rectangle: left 10 and right 109 measure a width of 100, and a
  // height of 20 from top 10 ends at 29.
  int height = natural_height_get(right - left + 1);
  return rect_set(Rect(left, top, right, top + height - 1));
}

// Takes window coordinates and multiplies them by the scales to get canvas ones: at 1.5, an edge
// at 10 lands on 15. A control in window coordinates takes them unchanged.
int Control::rect_set_window(const Rect& rect) {
  Rect r = rect;
  if (window_ && window_->host_is_scaled() && !options_has(ControlOption::WindowCoordinates)) {
    double sx = 1.0;
    double sy = 1.0;
    window_->host_scales_get(&sx, &sy);
    r = Rect(static_cast<int>(std::lround(r.left * sx)), static_cast<int>(std::lround(r.top * sy)),
             static_cast<int>(std::lround(r.right * sx)), static_cast<int>(std::lround(r.bottom * sy)));
  }
  return rect_set(r);
}

// Moves and lays out without asking for a repaint, unlike rect_set; the caller sees to that.
void Control::rect_move(int dx, int dy) {
  rect_.offset(dx, dy);
  visible_rect_dirty_ = true;
  layout_apply();
}

// Four zeros stand for a rectangle never set, so a control placed exactly there counts as having
// none.
bool Control::has_rect() const { return rect_.left != 0 || rect_.top != 0 || rect_.right != 0 || rect_.bottom != 0; }

Rect Control::rect_unscaled_get() const {
  Rect r = rect_;
  if (!options_has(ControlOption::WindowCoordinates)) rect_to_window(r);
  return r;
}

Rect Control::rect_screen_get() const {
  Rect r = rect_unscaled_get();
  if (!window_) return r;
  Point client = window_->host_client_origin_screen_get();
  Point origin = window_->host_origin_get();
  // Window coordinates become screen ones by adding the client area's place and taking off the
  // window's origin. Without a window the rectangle is returned in window coordinates.
  r.offset(client.x - origin.x, client.y - origin.y);
  return r;
}

Rect Control::inner_rect_visible_get() {
  // A hidden control answers with the nowhere rectangle, so callers need no separate test.
  if (!is_shown()) return rect_nowhere();
  return geometry_intersection(inner_rect_, redraw_rect_get());
}

Rect Control::inner_rect_window_get() {
  Rect r = inner_rect_;
  if (!options_has(ControlOption::WindowCoordinates)) rect_to_window(r);
  return r;
}

Rect Control::inner_rect_screen_get() {
  Rect r = inner_rect_window_get();
  if (!window_) return r;
  Point client = window_->host_client_origin_screen_get();
  Point origin = window_->host_origin_get();
  r.offset(client.x - origin.x, client.y - origin.y);
  return r;
}

// Spans the inner rectangle's width but starts at the control's own top, so whatever lies above
// the inner part is included.
Rect Control::inner_rect_full_height_get() const {
  Rect r = inner_rect_;
  r.top = rect_.top;
  return r;
}

Rect Control::visible_rect_get() { return is_shown() ? redraw_rect_get() : rect_nowhere(); }

// ---- Clip rectangles ----

void Control::region_rect_set(const Rect& rect, const void* key) {
  if (type_ == ControlType::EditorPreview) return;
  if (options_has(ControlOption::IgnoresOwnerClips)) {
    for (const Control* o = owner_; o; o = o->owner_) {
      // A clip keyed by one of its owners is ignored, and the return also keeps it from this
      // control's parts.
      if (o == key) return;
    }
  }
  auto it = std::find_if(clip_rects_.begin(), clip_rects_.end(), [key](const auto& e) { return e.first == key; });
  // Each key holds at most one clip: the unbounded rectangle removes it, another one replaces it.
  if (rect == rect_unbounded()) {
    if (it != clip_rects_.end()) clip_rects_.erase(it);
  } else if (it != clip_rects_.end()) {
    it->second = rect;
  } else {
    clip_rects_.emplace_back(key, rect);
  }
  visible_rect_dirty_ = true;
  // The parts get the clip under the same key, so a later call with that key changes or removes it
  // all the way down.
  for (Control* part : subcontrols_) part->region_rect_set(rect, key);
}

void Control::region_rects_clear(bool recursive) {
  clip_rects_.clear();
  visible_rect_dirty_ = true;
  if (!recursive) return;
  for (Control* part : subcontrols_) part->region_rects_clear(true);
}

Rect Control::redraw_rect_get() {
  // Worked out on demand: the rectangle is cut by every clip and kept until the flag is set again.
  // Code that changes rect_ or clip_rects_ must set the flag.
  if (visible_rect_dirty_) {
    Rect r = rect_;
    for (const auto& clip : clip_rects_) r = geometry_intersection(r, clip.second);
    visible_rect_ = r;
    visible_rect_dirty_ = false;
  }
  return visible_rect_;
}

// ---- Hit tests ----

bool Control::hit_rect_contains(Point point) { return is_shown() && redraw_rect_get().contains_point(point); }

bool Control::contains_point(Point window_point) {
  // The point is a copy, so converting it leaves the caller's unchanged. hit_rect_contains wants
  // canvas coordinates, while inner_contains converts the rectangle instead.
  point_to_canvas(window_point);
  return hit_rect_contains(window_point);
}

bool Control::inner_contains(Point window_point) const {
  Rect r = inner_rect_;
  if (!options_has(ControlOption::WindowCoordinates)) rect_to_window(r);
  return r.contains_point(window_point);
}

bool Control::inner_visible_contains(Point window_point) {
  Rect r = inner_rect_visible_get();
  // Tested before the conversion, whose outward rounding could make an empty rectangle look
  // filled.
  if (r.is_empty()) return false;
  if (!options_has(ControlOption::WindowCoordinates)) rect_to_window(r);
  return r.contains_point(window_point);
}

// The first part in list order wins, and a part goes before its own parts. A hidden part hides its
// whole branch, but one that is merely missed is still searched, as its parts may lie outside it.
Control* Control::subcontrol_at(Point point) {
  for (Control* part : subcontrols_) {
    if (!part->is_shown()) continue;
    if (part->hit_test(point, 0)) return part;
    if (Control* deeper = part->subcontrol_at(point)) return deeper;
  }
  return nullptr;
}

// ---- Conversions ----

double Control::scale_x_get() const {
  double x = 1.0;
  double y = 1.0;
  if (window_) window_->host_scales_get(&x, &y);
  return x;
}

double Control::scale_y_get() const {
  double x = 1.0;
  double y = 1.0;
  if (window_) window_->host_scales_get(&x, &y);
  return y;
}

void Control::point_to_canvas(Point& point) const {
  if (!window_) return;
  // A control in window coordinates is only shifted by the origin and never scaled; for the others
  // a scaled window's point is multiplied by the scales.
  if (options_has(ControlOption::WindowCoordinates)) {
    Point origin = window_->host_origin_get();
    point.x -= origin.x;
    point.y -= origin.y;
  } else if (window_->host_is_scaled()) {
    double sx = 1.0;
    double sy = 1.0;
    window_->host_scales_get(&sx, &sy);
    point.scale_xy(sx, sy);
  }
}

void Control::point_to_control(Point& point) const {
  point.x -= rect_.left;
  point.y -= rect_.top;
}

void Control::window_point_to_control(Point& point) const {
  // The order matters: rect_ is in canvas units, so its corner can be taken off only after the
  // point is converted.
  point_to_canvas(point);
  point_to_control(point);
}

void Control::rect_to_window(Rect& rect) const {
  if (!window_ || !window_->host_is_scaled()) return;
  double sx = 1.0;
  double sy = 1.0;
  window_->host_scales_get(&sx, &sy);
  // A zero or negative scale cannot be divided by; the rectangle then stays as it was.
  if (sx <= 0 || sy <= 0) return;
  // Rounds outward so that no touched pixel is lost: at 1.5, edges 10 and 20 become 6 and 14.
  // Going to the window and back can therefore make a rectangle larger.
  rect = Rect(static_cast<int>(std::floor(rect.left / sx)), static_cast<int>(std::floor(rect.top / sy)),
              static_cast<int>(std::ceil(rect.right / sx)), static_cast<int>(std::ceil(rect.bottom / sy)));
}
