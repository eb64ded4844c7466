// The canvas's scale helpers, its window-origin stack and the clip and
// pixel queries that window painting uses.
#include "draw/tw_canvas.h"

// Converts between logical and device units, moves the window origin and answers clip and pixel
// queries on the canvas's device context. Scaling applies only while the canvas is anisotropic;
// otherwise values pass through. The origin stack holds device coordinates, and each origin_set or
// origin_save needs one origin_restore to stay balanced.
void Canvas::point_unscale(Point& point) const {
  if (anisotropic) point.divide_xy(scale_x, scale_y);
}

void Canvas::rect_scale(Rect& rect) const {
  if (anisotropic) rect.scale_xy(scale_x, scale_y);
}

void Canvas::rect_unscale_outward(Rect& rect) const {
  if (anisotropic) rect.divide_outward(scale_x, scale_y);
}

int Canvas::y_scaled(int value) const { return anisotropic ? double_round(value * scale_y) : value; }

int Canvas::x_unscaled(int value) const {
  // A zero scale returns the value unchanged instead of dividing by zero.
  return anisotropic && scale_x != 0 ? double_round(value / scale_x) : value;
}

int Canvas::y_unscaled(int value) const {
  return anisotropic && scale_y != 0 ? double_round(value / scale_y) : value;
}

int Canvas::length_scaled(double value) const { return double_round(anisotropic ? value * scale_x : value); }

Point Canvas::origin_current_get() const {
  POINT p{0, 0};
  if (!hdc || !GetWindowOrgEx(hdc, &p)) return Point();
  return Point(p.x, p.y);
}

Point Canvas::origin_raw_set(const Point& origin) {
  POINT previous{0, 0};
  if (!hdc || !SetWindowOrgEx(hdc, origin.x, origin.y, &previous)) return Point();
  return Point(previous.x, previous.y);
}

Point Canvas::origin_set(const Point& origin) {
  Point previous = origin_raw_set(origin);
  // Pushed even when the origin could not be set, so a matching restore still finds its entry.
  origin_stack.add(previous);
  return previous;
}

Point Canvas::origin_set_logical(const Point& origin) {
  Point device = origin;
  point_scale(device);
  Point previous = origin_set(device);
  // Only the returned copy is unscaled; the stack entry stays in device units.
  point_unscale(previous);
  return previous;
}

void Canvas::origin_save() { origin_stack.add(origin_current_get()); }

Point Canvas::origin_restore() {
  int count = origin_stack.count;
  // An empty stack leaves the origin alone and just reports it.
  if (count == 0) return origin_current_get();
  Point origin = *origin_stack.at(count - 1);
  origin_stack.remove_at(count - 1);
  origin_raw_set(origin);
  return origin;
}

// Leaves the stack untouched, so an earlier save can still be restored.
Point Canvas::origin_reset() { return origin_raw_set(Point()); }

// A null region removes the clipping.
bool Canvas::clip_region_select(HRGN region) { return hdc && SelectClipRgn(hdc, region) != RGN_ERROR; }

bool Canvas::clip_exclude(const Rect& rect) {
  if (!hdc) return false;
  int grow_x = anisotropic ? rounded_scale_x : 1;
  int grow_y = anisotropic ? rounded_scale_y : 1;
  // GDI leaves out the right and bottom edges, while Rect includes them, so both are moved
  // outward.
  return ExcludeClipRect(hdc, rect.left, rect.top, rect.right + grow_x, rect.bottom + grow_y) != RGN_ERROR;
}

bool Canvas::rect_invisible(const Rect& rect) const {
  if (!hdc || rect.is_empty()) return true;
  RECT r{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
  return !RectVisible(hdc, &r);
}

COLORREF Canvas::pixel_get(const Point& point) const {
  // The same value as CLR_INVALID, which GetPixel returns for a point outside the clipping region.
  if (!hdc) return static_cast<COLORREF>(-1);
  Point p = point;
  point_unscale(p);
  return GetPixel(hdc, p.x, p.y);
}
