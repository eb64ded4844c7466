// The canvas's vector toolbox: lines, pixels, rectangle outlines, dots,
// ellipses, diamonds, the crosshair, rounded frames, and the directional
// shapes (arrows, darts, chevrons, arrowheads, polylines) the stock glyphs
// are built from. Temporary pens and brushes go through the canvas's
// restore stacks, so the caller's selection is unchanged afterwards. Smooth
// shapes go through GDI+ when it runs and fall back to GDI.
#include <algorithm>
#include <climits>
#include <cmath>

#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_shape.h"
#include "draw/tw_surface_objects.h"

namespace {

// A solid pen and brush of one colour selected for a shape, popped when it
// goes.
class SolidSelection {
 public:
  // Either object may fail to be created; a stock null pen or a hollow brush then takes its place,
  // so that something is selected in each case and the two pops in the destructor match the two
  // pushes here.
  SolidSelection(Canvas& c, Color pen_color, int pen_width, Color brush_color) : canvas_(c) {
    pen_.create_solid(pen_color, pen_width);
    brush_.create_solid(brush_color);
    canvas_.object_select(pen_.get() ? pen_.get() : static_cast<HPEN>(GetStockObject(NULL_PEN)));
    if (!brush_.get()) brush_.create_hollow();
    canvas_.brush_push(brush_);
  }
  ~SolidSelection() {
    // The destructor's body runs before pen_ and brush_ are destroyed, so both are out of the
    // device context by the time their owners go.
    canvas_.brush_pop();
    canvas_.object_pop();
  }

 private:
  Canvas& canvas_;
  Pen pen_;
  Brush brush_;
};

// An anti-aliased stroke of the points through GDI+; false when GDI+ is not
// running or the drawing failed.
bool smooth_lines(HDC dc, Color color, int width, const GpPoint* points, int count) {
  if (!Canvas::gdiplus_available()) return false;
  GpPen* pen = nullptr;
  if (GdipCreatePen1(gdiplus_argb_from_rgb(color), static_cast<float>(width), GP_UNIT_WORLD, &pen) != GP_OK)
    return false;
  // The record is created and deleted whatever its status; the status must be checked before
  // graphics is used, which the order of the && below ensures.
  GdiplusRecord* record = gdiplus_graphics_create(dc, kGdiplusSmooth);
  bool ok = record->status == GP_OK && GdipDrawLinesI(record->graphics, pen, points, count) == GP_OK;
  gdiplus_graphics_delete(record);
  GdipDeletePen(pen);
  return ok;
}

// Takes the point by value and returns the moved copy, so calls can be nested and the starting
// point stays usable.
Point moved(Point p, double bearing, double d) {
  p.move_by_bearing(bearing, d);
  return p;
}

}  // namespace

// The rectangle stands for two end points, not an area: left/top is the start and right/bottom the
// end, in any order of size.
void Canvas::line_draw(const Rect& points) { line_draw_xy(points.left, points.top, points.right, points.bottom); }

// LineTo leaves out the end pixel: with a one-pixel pen, (0,0) to (5,0) paints x 0 to 4. The
// current position ends at (x1, y1), from where line_to goes on.
void Canvas::line_draw_xy(int x0, int y0, int x1, int y1) {
  if (!hdc) return;
  MoveToEx(hdc, x0, y0, nullptr);
  LineTo(hdc, x1, y1);
}

void Canvas::line_to(int x, int y) {
  if (hdc) LineTo(hdc, x, y);
}

bool Canvas::line_color_draw(int x0, int y0, int x1, int y1, Color color) {
  if (!hdc || color.is_none()) return false;
  Pen pen;
  // Width 0 gives a pen one device pixel wide under any mapping, so the line does not thicken on a
  // scaled canvas.
  if (!pen.create_solid(color, 0)) return false;
  object_select(pen.get());
  line_draw_xy(x0, y0, x1, y1);
  object_pop();
  return true;
}

void Canvas::pixel_set(int x, int y, Color color) {
  if (hdc && !color.is_none()) SetPixelV(hdc, x, y, color.word());
}

// Rectangle() excludes its right and bottom edge, while the rectangles here include theirs, hence
// the + 1: right = 9 puts the border on column 9. The inside is filled with whatever brush is
// selected.
bool Canvas::rect_outline_current(const Rect& rect) {
  if (!hdc || rect.is_empty()) return false;
  return Rectangle(hdc, rect.left, rect.top, rect.right + 1, rect.bottom + 1) != 0;
}

// Selects a hollow brush around rect_outline_current, so the area inside the border keeps its
// pixels.
bool Canvas::rect_outline_hollow(const Rect& rect) {
  if (!hdc || rect.is_empty()) return false;
  Brush hollow;
  hollow.create_hollow();
  brush_push(hollow);
  bool ok = rect_outline_current(rect);
  brush_pop();
  return ok;
}

bool Canvas::rect_outline_pen(const Rect& rect, Pen& pen) {
  if (!hdc || rect.is_empty() || !pen.get()) return false;
  object_select(pen.get());
  bool ok = rect_outline_hollow(rect);
  object_pop();
  return ok;
}

bool Canvas::rect_outline(const Rect& rect, Pen& pen) {
  // A wide pen is centred on its path, so the path is moved inward to keep the stroke inside the
  // rectangle. With width 4 the left side moves by 2 and the right by 1: the stroke covers left to
  // left + 3 and right - 3 to right. Width 0 counts as 1.
  int k = std::max(pen.width, 1);
  Rect r(rect.left + k / 2, rect.top + k / 2, rect.right - (k - 1) / 2, rect.bottom - (k - 1) / 2);
  return rect_outline_pen(r, pen);
}

bool Canvas::dot_draw_selected(Point center, int size) {
  if (!hdc || size <= 0) return false;
  // Ellipse() excludes right and bottom, so the dot is size pixels across: center 10 and size 5
  // cover 8 to 12. An even size has its extra pixel on the left and top: size 4 covers 8 to 11.
  int left = center.x - size / 2, top = center.y - size / 2;
  return Ellipse(hdc, left, top, left + size, top + size) != 0;
}

bool Canvas::dot_draw(Point center, int size, Color color) {
  if (!hdc || color.is_none() || size <= 0) return false;
  SolidSelection s(*this, color, 0, color);
  return dot_draw_selected(center, size);
}

bool Canvas::dot_draw_with(Point center, int size, Pen& pen, Brush& brush) {
  if (!hdc || !pen.get() || !brush.get()) return false;
  object_select(pen.get());
  brush_push(brush);
  // A size of 0 or less is refused only inside this call, after the selections, so the result is
  // kept and the pops still run.
  bool ok = dot_draw_selected(center, size);
  brush_pop();
  object_pop();
  return ok;
}

bool Canvas::ellipse_fill(const Rect& rect, Color color, int flags) {
  if (!hdc || rect.is_empty() || color.is_none()) return false;
  // A GDI+ failure at any step is not final: the plain GDI ellipse below is drawn instead, and its
  // result is the one returned.
  if ((flags & kEllipseSmooth) && gdiplus_available()) {
    GpBrush* brush = nullptr;
    GdipCreateSolidFill(gdiplus_argb_from_rgb(color), &brush);
    GdiplusRecord* record = gdiplus_graphics_create(hdc, kGdiplusSmooth);
    bool ok = brush && record->status == GP_OK &&
              GdipFillEllipseI(record->graphics, brush, rect.left, rect.top, rect.width(), rect.height()) == GP_OK;
    gdiplus_graphics_delete(record);
    if (brush) GdipDeleteBrush(brush);
    if (ok) return true;
  }
  Brush brush;
  if (!brush.create_solid(color)) return false;
  // Ellipse() would outline the shape with the selected pen; the null pen leaves just the fill.
  object_select(static_cast<HPEN>(GetStockObject(NULL_PEN)));
  brush_push(brush);
  bool ok = Ellipse(hdc, rect.left, rect.top, rect.right + 1, rect.bottom + 1) != 0;
  brush_pop();
  object_pop();
  return ok;
}

bool Canvas::circle_outline_draw(const Rect& rect, Color color, int width) {
  if (!hdc || rect.is_empty() || color.is_none()) return false;
  Pen pen;
  if (!pen.create_solid(color, width)) return false;
  object_select(pen.get());
  // Equal start and end points make Arc draw the whole ellipse. Unlike Ellipse it does not fill,
  // so no hollow brush is needed.
  bool ok = Arc(hdc, rect.left, rect.top, rect.right, rect.bottom, 0, 0, 0, 0) != 0;
  object_pop();
  return ok;
}

bool Canvas::diamond_draw(Point c, int size, Color fill, Color outline) {
  if (!hdc || size <= 0) return false;
  int d = size / 2;
  // The corners span exactly size pixels each way. Size 7 (d = 3) reaches 3 pixels to every side;
  // size 8 (d = 4) reaches 4 up and right but 3 down and left, as an even size has no middle
  // pixel.
  POINT p[4] = {{c.x, c.y - d}, {c.x + d, c.y}, {c.x, c.y + size - d - 1}, {c.x + d - size + 1, c.y}};
  SolidSelection s(*this, outline, 0, fill);
  return polygon(p, 4);
}

void Canvas::crosshair_draw(int x, int y, Color color) {
  if (!hdc || color.is_none()) return;
  // All measures follow the font size: t is the thickness of the four bars, g the gap left open
  // around the centre and l the distance from the centre to the outer ends.
  int t = font_units_to_pixels(0.06, this), g = font_units_to_pixels(0.15, this), l = font_units_to_pixels(0.6, this);
  rect_fill(Rect(x, y - l, x + t, y - g), color);
  rect_fill(Rect(x, y + g, x + t, y + l), color);
  rect_fill(Rect(x - l, y, x - g, y + t), color);
  rect_fill(Rect(x + g, y, x + l, y + t), color);
}

namespace {

// A rounded ring of width k: the rounded rectangle (corners c) less the
// rectangle shrunk by k (corners d), less the widened gap.
bool ring_fill(Canvas& canvas, const Rect& rect, int k, int c, int d, Color color, const Rect* gap, int margin) {
  Region ring, hole;
  if (!ring.create_round(rect, Size(c, c))) return false;
  Rect in = rect;
  in.deflate(k);
  // When the frame is so small that nothing remains after shrinking, no hole is cut and the
  // rounded rectangle is filled solid.
  if (!in.is_empty() && hole.create_round(in, Size(d, d))) ring.subtract(hole.get());
  // The margin widens the gap only sideways; its top and bottom are taken as given, so the gap
  // must itself reach across the edge it is to interrupt.
  if (gap) ring.subtract_rect(Rect(gap->left - margin, gap->top, gap->right + margin, gap->bottom));
  return canvas.region_fill(ring, color);
}

}  // namespace

bool Canvas::round_frame_draw(const Rect& rect, Color color, int w, const Rect* gap, int gap_margin) {
  if (!hdc || rect.is_empty() || color.is_none() || w <= 0) return false;
  int c = 3 * w, d = 2 * w;
  // Up to 3 pixels the frame is one ring in the plain colour; wider frames are built from two
  // rings of different brightness.
  if (w <= 3) return ring_fill(*this, rect, w, c, d, color, gap, gap_margin);
  int f = w / 2;
  Color outer = color.brightness_adjusted(0.1), inner = color.brightness_adjusted(-0.1);
  Rect in = rect;
  in.deflate(f);
  if (gdiplus_available()) {
    GdiplusRecord* record = gdiplus_graphics_create(hdc, kGdiplusSmooth);
    if (record->status == GP_OK) {
      // The outer ring is made wider than its share f, and the inner ring is painted over the
      // excess, so no background shows between them. With w = 6, f is 3 and the outer ring 3 + 2 =
      // 5 wide, while the inner ring covers 3 to 6.
      gdiplus_rounded_rect_draw(record, rect, outer, f + std::max(1, double_round(0.51 * (w - f))), gap, gap_margin,
                                double_round(w * 2.4));
      gdiplus_rounded_rect_draw(record, in, inner, w - f, gap, gap_margin, w * 2);
    }
    bool ok = record->status == GP_OK;
    gdiplus_graphics_delete(record);
    if (ok) return true;
  }
  bool ok = ring_fill(*this, rect, f + std::max(1, double_round(0.38 * (w - f))), c, d, outer, gap, gap_margin);
  // The inner ring is called first in the expression, so it is drawn even when the outer one
  // failed; both must succeed for true.
  return ring_fill(*this, in, w - f, c, d, inner, gap, gap_margin) && ok;
}

bool Canvas::arrowhead_triangle_draw(int x, int y, int length, int width, double bearing) {
  if (!hdc || length <= 0 || width <= 0) return false;
  // e is half the angle at the tip and f the length of a slanted side. Width 6 and length 4 give e
  // = 36.87 degrees and f = 3 / 0.6 = 5; at bearing 0 the other corners are (x + 3, y + 4) and (x
  // - 3, y + 4), so the tip points up. The triangle takes the pen and brush already selected.
  double e = atan_degrees(width / (2.0 * length));
  double f = double_round(width / (2 * sin_degrees(e)));
  double a = bearing + 90;
  POINT p[3] = {{x, y},
                {x + double_round(f * cos_degrees(a - e)), y + double_round(f * sin_degrees(a - e))},
                {x + double_round(f * cos_degrees(a + e)), y + double_round(f * sin_degrees(a + e))}};
  return polygon(p, 3);
}

bool Canvas::arrow_draw(Point tip, Point tail, int width, Color color) {
  if (!hdc || color.is_none()) return false;
  // The head takes at most half the distance, and the stroke is limited likewise but stays at
  // least 1. Over 100 pixels, width 2 gives a head 14 long and 10 wide; over 10 pixels, width 3
  // gives one 5 by 5.
  int half = static_cast<int>(tip.distance_to(tail)) / 2;
  int w = std::max(1, std::min(width, half));
  int head_length = std::min(7 * w, half), head_width = std::min(5 * w, head_length);
  SolidSelection s(*this, color, w, color);
  arrowhead_triangle_draw(tip.x, tip.y, head_length, head_width, tail.bearing_to(tip));
  Point shaft = tip;
  // The shaft starts at the base of the head, so a thick stroke does not blunt the tip. When tip
  // and tail are under 2 pixels apart there is no head, and the line starts at the tip.
  if (head_length > 0) shaft.move_toward(tail, head_length);
  line_draw_xy(shaft.x, shaft.y, tail.x, tail.y);
  return true;
}

bool Canvas::dart_draw(int x, int y, double bearing, int width, int length, Color color) {
  if (!hdc || width < 2 || length < 2 || color.is_none()) return false;
  // g is the depth of the notch in the back, a quarter of the length rounded up: length 10 gives
  // 3, so p2 lies on the axis 7 behind the tip, between the rear corners p1 and p3.
  int g = (length + 3) / 4;
  Point p0(x, y);
  Point p1 = moved(moved(p0, bearing + 180, length), bearing + 90, width / 2);
  Point p2 = moved(moved(p1, bearing + 270, width / 2), bearing, g);
  Point p3 = moved(moved(p2, bearing + 180, g), bearing + 270, width / 2);
  POINT p[4] = {{p0.x, p0.y}, {p1.x, p1.y}, {p2.x, p2.y}, {p3.x, p3.y}};
  SolidSelection s(*this, color, 0, color);
  return polygon(p, 4);
}

bool Canvas::arrowhead_draw(int x, int y, double bearing, int width, int length, Color color) {
  if (!hdc || width <= 0 || length <= 0 || color.is_none()) return false;
  Point p0(x, y);
  Point p1 = moved(moved(p0, bearing + 180, length), bearing + 90, width / 2);
  // The second rear corner is measured from the first by the full width, so an odd width is not
  // lost to rounding: width 7 puts 3 on one side of the axis and 4 on the other.
  Point p2 = moved(p1, bearing + 270, width);
  SolidSelection s(*this, color, 0, color);
  return triangle(p0, p1, p2);
}

bool Canvas::chevron_draw(int x, int y, double bearing, int width, int length, Color color) {
  if (!hdc || color.is_none() || (width <= 0 && length <= 0)) return false;
  // The larger dimension sets the stroke: k = 20 gives strokes 5 wide and ends shifted by 2. Below
  // 4 the width becomes 0, which GDI still draws one pixel wide.
  int k = std::max(width, length);
  Point apex(x, y);
  Point b = moved(apex, bearing + 180, length);
  Point b1 = moved(b, bearing + 90, width / 2), b2 = moved(b, bearing - 90, width / 2);
  if (gdiplus_available()) {
    // The strokes cross just behind the tip so that thick strokes meet in
    // a point.
    Point a1 = moved(apex, bearing - 45, k / 8), a2 = moved(apex, bearing + 45, k / 8);
    GpPoint first[2] = {{a1.x, a1.y}, {b1.x, b1.y}}, second[2] = {{a2.x, a2.y}, {b2.x, b2.y}};
    smooth_lines(hdc, color, k / 4, first, 2);
    // Only the second stroke's result decides; if it fails, GDI draws both strokes again over
    // whatever the first one left.
    if (smooth_lines(hdc, color, k / 4, second, 2)) return true;
  }
  Pen pen;
  if (!pen.create_solid(color, k / 4)) return false;
  object_select(pen.get());
  line_draw_xy(x, y, b1.x, b1.y);
  line_draw_xy(x, y, b2.x, b2.y);
  object_pop();
  return true;
}

bool Canvas::polyline_fraction_draw(const Rect& rect, Color color, int pen_width, const float (*points)[2],
                                    int count) {
  if (!hdc || pen_width < 1 || color.is_none() || !points || count < 2 || rect.is_empty()) return false;
  // Widened before subtracting, so that extreme coordinates cannot overflow an int; spans beyond
  // INT_MAX are refused.
  long long w = static_cast<long long>(rect.right) - rect.left + 1;
  long long h = static_cast<long long>(rect.bottom) - rect.top + 1;
  if (w > INT_MAX || h > INT_MAX) return false;
  GpPoint stack[16];
  GpPoint* p = count <= 16 ? stack : new GpPoint[static_cast<size_t>(count)];
  // Fractions are scaled by the inclusive size and cut to whole pixels: from left 10 to right 29
  // the width is 20, so 0.5 gives 20 and 1.0 gives 30, one past the right edge.
  for (int i = 0; i < count; ++i)
    p[i] = GpPoint{rect.left + static_cast<int>(points[i][0] * w), rect.top + static_cast<int>(points[i][1] * h)};
  bool ok = smooth_lines(hdc, color, pen_width, p, count);
  // The GDI fallback reuses the points already converted, so both ways follow the same path.
  if (!ok) {
    Pen pen;
    ok = pen.create_solid(color, pen_width) != nullptr;
    if (ok) {
      object_select(pen.get());
      MoveToEx(hdc, p[0].X, p[0].Y, nullptr);
      for (int i = 1; i < count; ++i) LineTo(hdc, p[i].X, p[i].Y);
      object_pop();
    }
  }
  // Up to 16 points live on the stack; only a larger array was allocated and has to be freed.
  if (p != stack) delete[] p;
  return ok;
}
