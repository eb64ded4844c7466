// Lines, shapes, fills, single pixels and paths.
//
// Geometry runs in device pixels. A point (x, y) names the pixel x, y: pens
// draw through those pixels, and a filled shape covers the pixels whose
// centres lie inside its outline, so a filled rectangle covers left..right - 1
// and top..bottom - 1. A line leaves out its last pixel. Pens one device
// pixel wide (cosmetic pens, and geometric pens that the mapping makes no
// wider) are drawn pixel by pixel with their dash pattern; wider pens are
// stroked by cairo.
#include <cmath>

#include "platform/gdi_private.h"
#include "platform/kernel.h"

namespace gdi {
namespace {

using Points = std::vector<std::pair<double, double>>;

// On and off lengths of the standard dash styles, in pixels (cosmetic pens)
// or pen widths (geometric pens).
std::vector<double> dash_pattern(const Pen* pen, double device_scale, double device_width) {
  // Standard styles scale with device_width, which pen_stroke sets to 1 for cosmetic pens. A
  // geometric PS_DASH pen 3 pixels wide gets 54 on and 18 off.
  switch (pen->dash_style()) {
    case PS_DASH: return {18 * device_width, 6 * device_width};
    case PS_DOT: return {3 * device_width, 3 * device_width};
    case PS_DASHDOT: return {9 * device_width, 6 * device_width, 3 * device_width, 6 * device_width};
    case PS_DASHDOTDOT:
      return {9 * device_width, 3 * device_width, 3 * device_width, 3 * device_width, 3 * device_width,
              3 * device_width};
    // Stays one pixel on and one off whatever the pen width is.
    case PS_ALTERNATE: return {1, 1};
    case PS_USERSTYLE: {
      // Works on a copy, because the pen's own lengths must survive for the next stroke. Geometric
      // pens have them scaled by the mapping, not multiplied by the pen width.
      std::vector<double> d = pen->dashes;
      if (pen->geometric())
        for (double& v : d) v *= device_scale;
      return d;
    }
    // An empty pattern means a solid line: DashWalker then reports every position as on, and
    // stroke_wide sets no dash.
    default: return {};
  }
}

// Whether position p along a dashed line is on.
class DashWalker {
 public:
  // The loop sums the member, not the parameter, which has already been moved from. Even entries
  // are on lengths and odd entries are off lengths.
  explicit DashWalker(std::vector<double> pattern) : pattern_(std::move(pattern)) {
    for (double v : pattern_) period_ += v;
  }
  // Reduces p to one period, then takes off entry lengths until the remainder falls inside one.
  // With {3, 3}, p = 7 leaves 1, inside entry 0, so it is on; p = 4 passes entry 0 and leaves 1 in
  // entry 1, so it is off.
  bool on(double p) const {
    // Covers the empty pattern and one whose lengths are all zero; std::fmod with a period of 0
    // would give NaN.
    if (period_ <= 0) return true;
    double t = std::fmod(p, period_);
    for (size_t i = 0; i < pattern_.size(); ++i) {
      if (t < pattern_[i]) return (i % 2) == 0;
      t -= pattern_[i];
    }
    return false;
  }

 private:
  std::vector<double> pattern_;
  double period_ = 0;
};

// Pixels gathered into horizontal runs, filled at once.
class PixelRuns {
 public:
  // Looks at the newest run only, which is enough because a line walk visits neighbouring pixels
  // in order. Run {4, 2, 7, 3} grows to x2 = 8 when (7, 2) arrives and to x1 = 3 when (3, 2)
  // arrives, so walks to the left merge as well.
  void add(int x, int y) {
    if (!runs_.empty()) {
      pixman_box32_t& last = runs_.back();
      if (last.y1 == y && last.x2 == x) {
        ++last.x2;
        return;
      }
      if (last.y1 == y && last.x1 == x + 1) {
        --last.x1;
        return;
      }
    }
    runs_.push_back(pixman_box32_t{x, y, x + 1, y + 1});
  }
  // Each run is exactly one row high, hence the fixed height of 1. All runs go into one path and
  // one cairo_fill.
  void fill(cairo_t* cr) {
    for (const pixman_box32_t& b : runs_) cairo_rectangle(cr, b.x1, b.y1, b.x2 - b.x1, 1);
    cairo_fill(cr);
  }

 private:
  std::vector<pixman_box32_t> runs_;
};

// Averages the horizontal and vertical scale into the single factor used for pen widths and corner
// sizes. Absolute values keep it positive under a mirrored mapping: sx = 2 and sy = -4 give 3.
double pen_device_scale(const Dc* dc) {
  Xform x = dc_xform(dc);
  return (std::fabs(x.sx) + std::fabs(x.sy)) / 2;
}

// The pen's width in device pixels (cosmetic pens: 1).
double pen_device_width(const Dc* dc, const Pen* pen) {
  // CreatePen's pens are as wide as asked (0 and 1: one pixel); cosmetic
  // extended pens have width 0.
  if (!pen->geometric()) return pen->width > 1 ? pen->width * pen_device_scale(dc) : 1;
  double w = pen->width * pen_device_scale(dc);
  // A geometric pen never gets thinner than one pixel, so zooming out cannot make it vanish.
  return w < 1 ? 1 : w;
}

// Expects at least two points, which pen_stroke checks; with none, n - 1 would wrap around. The
// dash position runs on through all segments, so the pattern does not restart at corners.
void stroke_pixels(cairo_t* cr, const Points& points, bool closed, const DashWalker& dashes) {
  PixelRuns runs;
  double position = 0;
  size_t n = points.size();
  // A closed figure has one more segment, from the last point back to the first; the modulo below
  // supplies that end point.
  size_t segments = closed ? n : n - 1;
  for (size_t s = 0; s < segments; ++s) {
    int x0 = round_half_up(points[s].first), y0 = round_half_up(points[s].second);
    int x1 = round_half_up(points[(s + 1) % n].first), y1 = round_half_up(points[(s + 1) % n].second);
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // One pixel per step along the longer axis. A segment whose ends round to the same pixel has
    // zero steps and adds nothing.
    int steps = dx > dy ? dx : dy;
    // Trace from (0, 0) to (4, 2): dx = 4, dy = 2 and err starts at 2. The walk adds (0, 0), (1,
    // 0), (2, 1) and (3, 1), and stops on (4, 2) without adding it.
    int err = (dx > dy ? dx : -dy) / 2;
    int x = x0, y = y0;
    // Bresenham's walk; the last pixel is left to the next segment.
    for (int i = 0; i < steps; ++i) {
      if (dashes.on(position)) runs.add(x, y);
      // Advances on off pixels too, and by 1 on a diagonal step, so dash lengths count pixels
      // along the walk rather than true distance.
      position += 1;
      // Both tests below must see the error from before this step; testing err itself would let
      // the x move influence the y decision.
      int e = err;
      if (e > -dx) {
        err -= dy;
        x += sx;
      }
      if (e < dy) {
        err += dx;
        y += sy;
      }
    }
  }
  runs.fill(cr);
}

// Takes its colour from the source that pen_stroke has already set on cr, and reads points[0]
// without a check, relying on pen_stroke's minimum of two points.
void stroke_wide(cairo_t* cr, const Points& points, bool closed, const Pen* pen, double width,
                 const std::vector<double>& dashes) {
  DWORD cap = pen->style & PS_ENDCAP_MASK;
  DWORD join = pen->style & PS_JOIN_MASK;
  bool extended = pen->type == OBJ_EXTPEN;
  cairo_set_line_width(cr, width);
  // Only extended pens carry cap and join styles that count here; other pens always get round caps
  // and round joins.
  cairo_set_line_cap(cr, !extended || cap == PS_ENDCAP_ROUND ? CAIRO_LINE_CAP_ROUND
                         : cap == PS_ENDCAP_SQUARE           ? CAIRO_LINE_CAP_SQUARE
                                                             : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, !extended || join == PS_JOIN_ROUND ? CAIRO_LINE_JOIN_ROUND
                          : join == PS_JOIN_BEVEL            ? CAIRO_LINE_JOIN_BEVEL
                                                             : CAIRO_LINE_JOIN_MITER);
  if (!dashes.empty()) cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
  // Points name pixels, while cairo's whole coordinates lie on pixel edges. The half pixel moves
  // the line onto pixel centres, so a pen 3 wide at x = 5 covers 4 to 7, that is pixels 4, 5 and
  // 6.
  cairo_move_to(cr, points[0].first + 0.5, points[0].second + 0.5);
  for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].first + 0.5, points[i].second + 0.5);
  // Closing the path puts a join at the start point, where an open line would show two caps.
  if (closed) cairo_close_path(cr);
  cairo_stroke(cr);
  // The dash belongs to the caller's context and would otherwise apply to later strokes on it.
  cairo_set_dash(cr, nullptr, 0, 0);
}

// A flattened closed outline of an ellipse or rounded rectangle in pixel
// coordinates.
Points outline_flatten(double left, double top, double right, double bottom, double rx, double ry) {
  // Nothing is painted on this surface; cairo needs one to create a context, and the context is
  // used only to build and flatten the path.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  // Limits the distance between the flattened line and the true curve to 0.05 pixel, finer than
  // cairo's default of 0.1.
  cairo_set_tolerance(cr, 0.05);
  auto corner = [&](double cx, double cy, double a0) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A scale of 0 would make the matrix singular and put the context into an error state. The
    // tiny value shrinks the corner to practically a point instead.
    cairo_scale(cr, rx > 0 ? rx : 1e-9, ry > 0 ? ry : 1e-9);
    // When a current point exists, cairo_arc first draws a line to the start of the arc. That line
    // forms the straight side between two corners, so the sides need no calls of their own.
    cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
    cairo_restore(cr);
  };
  // Angles grow from +x towards +y, which is downward, so the corners must follow in this order,
  // clockwise on the screen: bottom right, bottom left, top left, top right. Another order would
  // make the joining lines cross.
  corner(right - rx, bottom - ry, 0);
  corner(left + rx, bottom - ry, M_PI / 2);
  corner(left + rx, top + ry, M_PI);
  corner(right - rx, top + ry, 3 * M_PI / 2);
  cairo_close_path(cr);
  cairo_path_t* path = cairo_copy_path_flat(cr);
  Points points;
  // Each element is a header followed by its points, and length counts both, so this steps from
  // header to header.
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t& d = path->data[i];
    // After flattening only moves and lines carry a point; a close element has none, so reading
    // the entry after it would hit the next header.
    if (d.header.type == CAIRO_PATH_MOVE_TO || d.header.type == CAIRO_PATH_LINE_TO)
      points.emplace_back(path->data[i + 1].point.x, path->data[i + 1].point.y);
  }
  cairo_path_destroy(path);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  return points;
}

// The DC's drawing pieces for one operation.
struct Drawing {
  Dc* dc = nullptr;
  Target target;
  cairo_t* cr = nullptr;

  // Must succeed before dc or cr is used. A bad handle sets the last error here; a failed
  // target_acquire returns false with cr still null.
  bool begin(HDC handle) {
    dc = dc_of(handle);
    if (!dc) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    if (!target_acquire(dc, &target)) return false;
    cr = dc_cairo(dc, target);
    return true;
  }
  // Also runs after a failed begin, when cr is null and the target is reported as unmodified. The
  // context goes first because it draws on the target being released.
  ~Drawing() {
    if (cr) cairo_destroy(cr);
    target.modified = cr != nullptr;
    target_release(&target);
  }
};

// Gives null both for an unknown handle and for a DC with no path open, so callers need a single
// test.
Dc* recording(HDC handle) {
  Dc* dc = dc_of(handle);
  return dc && dc->path_recording ? dc : nullptr;
}

void path_figure_add(Dc* dc, Points points, bool closed) {
  PathFigure f;
  f.points = std::move(points);
  f.closed = closed;
  dc->path.push_back(std::move(f));
}

// Keeps fractions: stroke_wide uses them as they are, while stroke_pixels and points_region round
// later. The count must not be negative, since it is cast to size_t for the reserve.
Points device_points(const Dc* dc, const POINT* points, int count) {
  Xform x = dc_xform(dc);
  Points out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out.emplace_back(x.x(points[i].x), x.y(points[i].y));
  return out;
}

// Fills a region of device pixels with the DC's brush.
void shape_fill(Dc* dc, const PixRegion& region) {
  if (dc->state.brush && dc->state.brush->style != BS_NULL) region_fill(dc, region, dc->state.brush, PATCOPY);
}

// Rounds with round_half_up just as stroke_pixels does, so the filled area and a thin outline
// agree on the same corner pixels.
PixRegion points_region(const Points& points, int fill_mode) {
  std::vector<POINT> p;
  for (const auto& q : points) p.push_back(POINT{round_half_up(q.first), round_half_up(q.second)});
  return region_of_polygon(p.data(), static_cast<int>(p.size()), fill_mode);
}

// Acquires its own target, so callers finish any fill before calling it. It returns true even if
// the pen draws nothing, for example with PS_NULL.
bool outline_draw(HDC handle, const Points& points, bool closed) {
  Drawing d;
  if (!d.begin(handle)) return false;
  pen_stroke(d.dc, d.cr, points, closed);
  return true;
}

}  // namespace

void pen_stroke(Dc* dc, cairo_t* cr, const Points& points, bool closed) {
  const Pen* pen = dc->state.pen;
  // The size test protects both stroke functions. It also lets a figure that holds only a MoveToEx
  // point pass through a path stroke without drawing.
  if (!pen || pen->dash_style() == PS_NULL || points.size() < 2) return;
  double width = pen_device_width(dc, pen);
  color_source_set(cr, pen->color);
  std::vector<double> dashes = dash_pattern(pen, pen_device_scale(dc), pen->geometric() ? width : 1);
  // Widths that round to one pixel take the exact pixel walk: a pen of 1 at scale 1.4 is walked,
  // at scale 1.5 it is stroked by cairo.
  if (width < 1.5)
    stroke_pixels(cr, points, closed, DashWalker(dashes));
  else
    stroke_wide(cr, points, closed, pen, width, dashes);
}

}  // namespace gdi

using gdi::Brush;
using gdi::Dc;
using gdi::Drawing;
using gdi::PathFigure;
using gdi::Pen;
using gdi::PixRegion;
using gdi::Points;
using gdi::Region;
using gdi::Target;
using gdi::Xform;
using gdi::argb_to_color;
using gdi::color_to_argb;
using gdi::dc_of;
using gdi::device_points;
using gdi::object_as;
using gdi::outline_draw;
using gdi::outline_flatten;
using gdi::path_figure_add;
using gdi::pen_device_scale;
using gdi::pen_device_width;
using gdi::points_region;
using gdi::recording;
using gdi::region_of_ellipse;
using gdi::region_of_round_rect;
using gdi::round_half_up;
using gdi::shape_fill;

BOOL MoveToEx(HDC handle, int x, int y, POINT* old) {
  Dc* dc = dc_of(handle);
  if (!dc) return FALSE;
  // The old position is copied out before it is replaced. Both are logical coordinates, so a later
  // change of mapping also moves where the next LineTo starts.
  if (old) *old = dc->state.position;
  dc->state.position = POINT{x, y};
  if (dc->path_recording) {
    Xform t = dc_xform(dc);
    // Every move starts a new open figure with this single point, to which following LineTo calls
    // append.
    path_figure_add(dc, Points{{t.x(x), t.y(y)}}, false);
  }
  return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
  Dc* dc = dc_of(handle);
  if (!dc) return FALSE;
  POINT from = dc->state.position;
  // The position moves on before any drawing, so it stays at the new point even if outline_draw
  // fails.
  dc->state.position = POINT{x, y};
  POINT points[2] = {from, POINT{x, y}};
  Points p = device_points(dc, points, 2);
  if (dc->path_recording) {
    // With no figure yet, or after a closed one, the line needs a fresh figure that starts at the
    // old position. Appending to a closed figure would change its shape.
    if (dc->path.empty() || dc->path.back().closed) path_figure_add(dc, Points{p[0]}, false);
    dc->path.back().points.push_back(p[1]);
    return TRUE;
  }
  return outline_draw(handle, p, false) ? TRUE : FALSE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
  Dc* dc = dc_of(handle);
  // Rejecting counts below 2 also keeps negative counts away from the reserve in device_points.
  // The current position is neither read nor changed.
  if (!dc || !points || count < 2) return FALSE;
  Points p = device_points(dc, points, count);
  if (dc->path_recording) {
    path_figure_add(dc, p, false);
    return TRUE;
  }
  return outline_draw(handle, p, false) ? TRUE : FALSE;
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
  Dc* dc = dc_of(handle);
  if (!dc || !points || count < 2) return FALSE;
  Points p = device_points(dc, points, count);
  if (dc->path_recording) {
    path_figure_add(dc, p, true);
    return TRUE;
  }
  // The fill comes before the outline, because both cover the boundary pixels and the pen has to
  // end up on top.
  shape_fill(dc, points_region(p, dc->state.poly_fill_mode));
  return outline_draw(handle, p, true) ? TRUE : FALSE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
  Dc* dc = dc_of(handle);
  if (!dc) return FALSE;
  RECT d = dc_rect_to_device(dc, left, top, right, bottom);
  // The pen runs through the last covered pixels, so right and bottom are reduced by 1. A
  // rectangle from 0 to 10 fills pixels 0 to 9 and has its right edge drawn on pixel 9.
  Points corners{{d.left, d.top}, {d.right - 1, d.top}, {d.right - 1, d.bottom - 1}, {d.left, d.bottom - 1}};
  if (dc->path_recording) {
    path_figure_add(dc, corners, true);
    return TRUE;
  }
  // An empty rectangle counts as success and draws neither fill nor frame.
  if (d.right <= d.left || d.bottom <= d.top) return TRUE;
  shape_fill(dc, PixRegion(d.left, d.top, d.right, d.bottom));
  const Pen* pen = dc->state.pen;
  if (pen && pen->dash_style() == PS_INSIDEFRAME) {
    // The frame lies inside the rectangle.
    double w = pen_device_width(dc, pen);
    // The stroke is centred on its line, so the line moves inward by half the extra width. For w =
    // 5 the inset is 2, and the stroke covers exactly the five outermost pixels; for w = 1 nothing
    // moves.
    double inset = (w - 1) / 2;
    corners = Points{{d.left + inset, d.top + inset},
                     {d.right - 1 - inset, d.top + inset},
                     {d.right - 1 - inset, d.bottom - 1 - inset},
                     {d.left + inset, d.bottom - 1 - inset}};
  }
  return outline_draw(handle, corners, true) ? TRUE : FALSE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
  Dc* dc = dc_of(handle);
  if (!dc) return FALSE;
  RECT d = dc_rect_to_device(dc, left, top, right, bottom);
  if (d.right <= d.left || d.bottom <= d.top) return TRUE;
  // Radii of half the pixel span make neighbouring corners meet, so the straight sides shrink to
  // nothing and an ellipse remains. For edges 0 and 11 the outline runs from 0 to 10 with a radius
  // of 5.
  Points outline = outline_flatten(d.left, d.top, d.right - 1, d.bottom - 1, (d.right - 1 - d.left) / 2.0,
                                   (d.bottom - 1 - d.top) / 2.0);
  if (dc->path_recording) {
    path_figure_add(dc, outline, true);
    return TRUE;
  }
  shape_fill(dc, region_of_ellipse(d.left, d.top, d.right, d.bottom));
  return outline_draw(handle, outline, true) ? TRUE : FALSE;
}

BOOL RoundRect(HDC handle, int left, int top, int right, int bottom, int width, int height) {
  Dc* dc = dc_of(handle);
  if (!dc) return FALSE;
  RECT d = dc_rect_to_device(dc, left, top, right, bottom);
  if (d.right <= d.left || d.bottom <= d.top) return TRUE;
  double scale = pen_device_scale(dc);
  // The width and height arguments are full diameters, hence the halving. The limit of half a side
  // keeps opposite corners from overlapping: 30 on a rectangle from 0 to 21 asks for 15 and gets
  // 10.
  double rx = std::fmin(std::fabs(width * scale) / 2, (d.right - 1 - d.left) / 2.0);
  double ry = std::fmin(std::fabs(height * scale) / 2, (d.bottom - 1 - d.top) / 2.0);
  Points outline = outline_flatten(d.left, d.top, d.right - 1, d.bottom - 1, rx, ry);
  if (dc->path_recording) {
    path_figure_add(dc, outline, true);
    return TRUE;
  }
  shape_fill(dc, region_of_round_rect(d.left, d.top, d.right + 1, d.bottom + 1, round_half_up(2 * rx),
                                      round_half_up(2 * ry)));
  return outline_draw(handle, outline, true) ? TRUE : FALSE;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
  Dc* dc = dc_of(handle);
  Brush* b = object_as<Brush>(brush);
  if (!dc || !rect || !b) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  RECT d = dc_rect_to_device(dc, rect->left, rect->top, rect->right, rect->bottom);
  // A null brush or an empty rectangle has nothing to paint but still reports success.
  if (b->style == BS_NULL || d.right <= d.left || d.bottom <= d.top) return 1;
  return region_fill(dc, PixRegion(d.left, d.top, d.right, d.bottom), b, PATCOPY) ? 1 : 0;
}

namespace {

// A logical region in device pixels.
PixRegion region_to_device(const Dc* dc, const PixRegion& logical) {
  Xform x = dc_xform(dc);
  // A mapping that only shifts by whole pixels keeps the region's shape exactly, so the region can
  // be moved as a whole. Any other mapping converts it box by box below.
  if (x.sx == 1 && x.sy == 1 && x.dx == std::floor(x.dx) && x.dy == std::floor(x.dy)) {
    PixRegion r = logical;
    r.translate(static_cast<int>(x.dx), static_cast<int>(x.dy));
    return r;
  }
  PixRegion out;
  int n = 0;
  const pixman_box32_t* boxes = logical.rects(&n);
  for (int i = 0; i < n; ++i) {
    RECT d = dc_rect_to_device(dc, boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2);
    // Uniting also absorbs overlaps that appear when neighbouring boxes are mapped to whole
    // pixels.
    out.unite(PixRegion(d.left, d.top, d.right, d.bottom));
  }
  return out;
}

}  // namespace

BOOL FillRgn(HDC handle, HRGN region, HBRUSH brush) {
  Dc* dc = dc_of(handle);
  Region* r = object_as<Region>(region);
  Brush* b = object_as<Brush>(brush);
  if (!dc || !r || !b) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (b->style == BS_NULL) return TRUE;
  return region_fill(dc, region_to_device(dc, r->region), b, PATCOPY) ? TRUE : FALSE;
}

BOOL FrameRgn(HDC handle, HRGN region, HBRUSH brush, int width, int height) {
  Dc* dc = dc_of(handle);
  Region* r = object_as<Region>(region);
  Brush* b = object_as<Brush>(brush);
  if (!dc || !r || !b || width <= 0 || height <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PixRegion outer = region_to_device(dc, r->region);
  Xform x = dc_xform(dc);
  // The widths follow the mapping's scale on each axis but never fall below one pixel, so a frame
  // stays visible when zoomed far out.
  int w = std::max(1, round_half_up(width * std::fabs(x.sx)));
  int h = std::max(1, round_half_up(height * std::fabs(x.sy)));
  // The frame is what is left when the region is worn down by the widths.
  PixRegion inner = outer;
  // A pixel stays in inner only if its neighbours at every distance up to w, on both sides, belong
  // to outer. For a row from 0 to 10 with w = 2, inner becomes 2 to 8 and the frame keeps pixels
  // 0, 1, 8 and 9. Testing each k also catches gaps narrower than w.
  for (int k = 1; k <= w; ++k) {
    PixRegion a = outer, c = outer;
    a.translate(k, 0);
    c.translate(-k, 0);
    inner.intersect(a);
    inner.intersect(c);
  }
  // The shifted copies come from outer, not from the already reduced inner, so the horizontal and
  // vertical widths do not add up.
  for (int k = 1; k <= h; ++k) {
    PixRegion a = outer, c = outer;
    a.translate(0, k);
    c.translate(0, -k);
    inner.intersect(a);
    inner.intersect(c);
  }
  outer.subtract(inner);
  if (b->style == BS_NULL) return TRUE;
  return region_fill(dc, outer, b, PATCOPY) ? TRUE : FALSE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
  Dc* dc = dc_of(handle);
  if (!dc) return CLR_INVALID;
  Xform t = dc_xform(dc);
  int dx = round_half_up(t.x(x)), dy = round_half_up(t.y(y));
  Target target;
  if (!target_acquire(dc, &target)) return CLR_INVALID;
  // A one-pixel rectangle asks whether this pixel may be painted. An empty answer leaves the
  // result at CLR_INVALID and keeps the direct memory access below from happening.
  PixRegion where = dc_paint_region(dc, target, RECT{dx, dy, dx + 1, dy + 1});
  COLORREF result = CLR_INVALID;
  if (!where.empty()) {
    // The target's origin converts device coordinates into positions within its surface.
    target_row(target, dy + target.origin.y)[dx + target.origin.x] = color_to_argb(color);
    // The pixel was written behind cairo's back, so cairo must be told that its surface has
    // changed.
    cairo_surface_mark_dirty(target.surface);
    target.modified = true;
    // Clearing the high byte means a successful result can never equal CLR_INVALID, which
    // SetPixelV relies on.
    result = color & 0xFFFFFF;
  }
  target_release(&target);
  return result;
}

COLORREF GetPixel(HDC handle, int x, int y) {
  Dc* dc = dc_of(handle);
  if (!dc) return CLR_INVALID;
  Xform t = dc_xform(dc);
  int dx = round_half_up(t.x(x)), dy = round_half_up(t.y(y));
  // With a provider set, screen reads go to it in device pixels and skip both the target and the
  // paint region test.
  if (dc->kind == gdi::DcKind::screen && gdi::g_screen_pixel_provider) return gdi::g_screen_pixel_provider(dx, dy);
  Target target;
  if (!target_acquire(dc, &target)) return CLR_INVALID;
  PixRegion where = dc_paint_region(dc, target, RECT{dx, dy, dx + 1, dy + 1});
  COLORREF result = CLR_INVALID;
  if (!where.empty()) result = argb_to_color(target_row(target, dy + target.origin.y)[dx + target.origin.x]);
  target_release(&target);
  return result;
}

// ---- Paths ----

BOOL BeginPath(HDC handle) {
  Dc* dc = dc_of(handle);
  if (!dc) return FALSE;
  // Starting again discards any earlier path, whether it was still being recorded or already
  // finished.
  dc->path.clear();
  dc->path_recording = true;
  dc->path_done = false;
  return TRUE;
}

BOOL EndPath(HDC handle) {
  Dc* dc = recording(handle);
  if (!dc) return FALSE;
  dc->path_recording = false;
  // The figures stay in the DC; this flag is what allows path_render to use them.
  dc->path_done = true;
  return TRUE;
}

BOOL AbortPath(HDC handle) {
  Dc* dc = dc_of(handle);
  // Works in every path state, so it can also drop a finished path that was never rendered.
  if (!dc) return FALSE;
  dc->path.clear();
  dc->path_recording = false;
  dc->path_done = false;
  return TRUE;
}

BOOL CloseFigure(HDC handle) {
  Dc* dc = recording(handle);
  if (!dc || dc->path.empty()) return FALSE;
  // Only the newest figure is marked. The next LineTo sees the mark and begins a new figure.
  dc->path.back().closed = true;
  return TRUE;
}

namespace {

BOOL path_render(HDC handle, bool fill, bool stroke) {
  Dc* dc = dc_of(handle);
  if (!dc || !dc->path_done) return FALSE;
  std::vector<PathFigure> figures;
  // The path is taken out of the DC before drawing, so it can be rendered only once, and it is
  // gone even if a later stroke fails.
  figures.swap(dc->path);
  dc->path_done = false;
  if (fill) {
    // Figures with fewer than three points enclose no area and are left out of the fill, though a
    // two-point figure can still be stroked.
    PixRegion all;
    for (const PathFigure& f : figures)
      if (f.points.size() >= 3) all.unite(points_region(f.points, dc->state.poly_fill_mode));
    shape_fill(dc, all);
  }
  if (stroke) {
    // Filling treats each figure as closed, so when fill and stroke are combined the outline is
    // closed too. StrokePath alone leaves open figures open.
    for (const PathFigure& f : figures)
      if (!outline_draw(handle, f.points, f.closed || fill)) return FALSE;
  }
  return TRUE;
}

}  // namespace

BOOL StrokeAndFillPath(HDC handle) { return path_render(handle, true, true); }
BOOL StrokePath(HDC handle) { return path_render(handle, false, true); }
BOOL FillPath(HDC handle) { return path_render(handle, true, false); }

// ---- Single pixels and arcs ----

BOOL SetPixelV(HDC handle, int x, int y, COLORREF color) {
  return SetPixel(handle, x, y, color) != CLR_INVALID ? TRUE : FALSE;
}

BOOL Arc(HDC handle, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
  Dc* dc = dc_of(handle);
  if (!dc) return FALSE;
  RECT d = dc_rect_to_device(dc, left, top, right, bottom);
  if (d.right <= d.left || d.bottom <= d.top) return TRUE;
  double l = d.left, t = d.top, r = d.right - 1, b = d.bottom - 1;
  double rx = (r - l) / 2, ry = (b - t) / 2;
  Points outline;
  // Equal start and end points mean the whole ellipse, handled as a closed outline with no angles
  // to compute.
  if (x1 == x2 && y1 == y2) {
    outline = outline_flatten(l, t, r, b, rx, ry);
    if (dc->path_recording) {
      path_figure_add(dc, outline, true);
      return TRUE;
    }
    return outline_draw(handle, outline, true) ? TRUE : FALSE;
  }
  Xform xf = dc_xform(dc);
  double cx = l + rx, cy = t + ry;
  // Angles counter-clockwise on the screen (y grows downward).
  double a1 = std::atan2(-(xf.y(y1) - cy), xf.x(x1) - cx);
  double a2 = std::atan2(-(xf.y(y2) - cy), xf.x(x2) - cx);
  // The sweep must run counter-clockwise from a1, so a2 has to be the larger one. With a1 = pi / 2
  // and a2 = 0, a2 becomes 2 pi and the arc covers three quarters.
  if (a2 <= a1) a2 += 2 * M_PI;
  // Angle times the larger radius approximates the arc length, giving about one point per pixel: a
  // quarter circle of radius 100 gets 157 steps. The minimum of 8 keeps small arcs round.
  int steps = std::max(8, static_cast<int>((a2 - a1) * std::max(rx, ry)));
  for (int i = 0; i <= steps; ++i) {
    double a = a1 + (a2 - a1) * i / steps;
    outline.emplace_back(cx + rx * std::cos(a), cy - ry * std::sin(a));
  }
  if (dc->path_recording) {
    path_figure_add(dc, outline, false);
    return TRUE;
  }
  // The last point is drawn too: an arc ends on its radial.
  outline.push_back(outline.back());
  outline.back().first += 0.01;
  return outline_draw(handle, outline, false) ? TRUE : FALSE;
}

// ---- Gradient fills ----

namespace {

// Vertex channels have 16 bits, and only the high byte is used: 0x8000 becomes 128 / 255. The
// vertex's alpha is not read.
void vertex_stop(cairo_pattern_t* p, double offset, const TRIVERTEX& v) {
  cairo_pattern_add_color_stop_rgb(p, offset, (v.Red >> 8) / 255.0, (v.Green >> 8) / 255.0, (v.Blue >> 8) / 255.0);
}

}  // namespace

BOOL GradientFill(HDC handle, const TRIVERTEX* vertices, ULONG vertex_count, const void* mesh, ULONG mesh_count,
                  ULONG mode) {
  if (!vertices || !mesh || vertex_count == 0 || mode > GRADIENT_FILL_TRIANGLE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Drawing d;
  if (!d.begin(handle)) return FALSE;
  Xform xf = dc_xform(d.dc);
  if (mode != GRADIENT_FILL_TRIANGLE) {
    const GRADIENT_RECT* rects = static_cast<const GRADIENT_RECT*>(mesh);
    for (ULONG i = 0; i < mesh_count; ++i) {
      // Each rectangle is checked just before it is drawn, so those ahead of a bad index are
      // already painted when FALSE is returned.
      if (rects[i].UpperLeft >= vertex_count || rects[i].LowerRight >= vertex_count) return FALSE;
      const TRIVERTEX& a = vertices[rects[i].UpperLeft];
      const TRIVERTEX& b = vertices[rects[i].LowerRight];
      RECT r = dc_rect_to_device(d.dc, a.x, a.y, b.x, b.y);
      if (r.right <= r.left || r.bottom <= r.top) continue;
      // Pixel i of n takes the colour i / n of the way, so that the first
      // row or column carries the first colour exactly.
      bool across = mode == GRADIENT_FILL_RECT_H;
      double span = across ? r.right - r.left : r.bottom - r.top;
      double x0 = across ? r.left : 0, y0 = across ? 0 : r.top;
      double x1 = across ? r.left + span : 0, y1 = across ? 0 : r.top + span;
      // The half pixel puts offset 0 on the centre of the first pixel, where cairo samples the
      // colour. Without it, a span of 4 would start at 0.125 instead of 0.
      cairo_pattern_t* p = cairo_pattern_create_linear(x0 + (across ? 0.5 : 0), y0 + (across ? 0 : 0.5),
                                                       x1 + (across ? 0.5 : 0), y1 + (across ? 0 : 0.5));
      // Offset 0 belongs to the left or top device edge. If the vertices come in the other order,
      // or the mapping mirrors the axis, the two colours must swap.
      bool left_first = across ? xf.x(a.x) <= xf.x(b.x) : xf.y(a.y) <= xf.y(b.y);
      vertex_stop(p, 0, left_first ? a : b);
      vertex_stop(p, 1, left_first ? b : a);
      cairo_set_source(d.cr, p);
      cairo_rectangle(d.cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
      cairo_fill(d.cr);
      // The context holds its own reference to its source, so this releases only the one held
      // here.
      cairo_pattern_destroy(p);
    }
    return TRUE;
  }
  // One mesh of all triangles, painted over their common box, so that
  // shared edges leave no seams.
  const GRADIENT_TRIANGLE* triangles = static_cast<const GRADIENT_TRIANGLE*>(mesh);
  cairo_pattern_t* p = cairo_pattern_create_mesh();
  // Starting values beyond any coordinate, so the first vertex sets all four bounds.
  double min_x = 1e18, min_y = 1e18, max_x = -1e18, max_y = -1e18;
  for (ULONG i = 0; i < mesh_count; ++i) {
    ULONG ids[3] = {triangles[i].Vertex1, triangles[i].Vertex2, triangles[i].Vertex3};
    // Unlike the rectangles, triangles are painted only after the loop, so a bad index leaves
    // nothing drawn. The pattern has to be released by hand here, while Drawing cleans up after
    // itself.
    if (ids[0] >= vertex_count || ids[1] >= vertex_count || ids[2] >= vertex_count) {
      cairo_pattern_destroy(p);
      return FALSE;
    }
    // Two lines are enough for a triangle, since ending the patch closes it back to the first
    // corner. Corner numbers follow the order in which the points were added.
    cairo_mesh_pattern_begin_patch(p);
    for (int k = 0; k < 3; ++k) {
      const TRIVERTEX& v = vertices[ids[k]];
      double x = xf.x(v.x), y = xf.y(v.y);
      if (k == 0)
        cairo_mesh_pattern_move_to(p, x, y);
      else
        cairo_mesh_pattern_line_to(p, x, y);
      min_x = std::min(min_x, x);
      min_y = std::min(min_y, y);
      max_x = std::max(max_x, x);
      max_y = std::max(max_y, y);
    }
    for (int k = 0; k < 3; ++k) {
      const TRIVERTEX& v = vertices[ids[k]];
      cairo_mesh_pattern_set_corner_color_rgb(p, static_cast<unsigned>(k), (v.Red >> 8) / 255.0,
                                              (v.Green >> 8) / 255.0, (v.Blue >> 8) / 255.0);
    }
    cairo_mesh_pattern_end_patch(p);
  }
  // Skips an empty mesh and triangles that collapse to a line. Painting the whole box is fine
  // because a cairo mesh is transparent outside its patches.
  if (mesh_count > 0 && max_x > min_x && max_y > min_y) {
    cairo_set_source(d.cr, p);
    cairo_rectangle(d.cr, min_x, min_y, max_x - min_x, max_y - min_y);
    cairo_fill(d.cr);
  }
  cairo_pattern_destroy(p);
  return TRUE;
}

// ---- GDI+ ----

struct GpGraphics {
  // Only the handle is kept; gp_draw looks the DC up again for every drawing, so a handle that has
  // gone bad yields GP_WIN32_ERROR.
  HDC dc = nullptr;
  int smoothing = 0;
};
struct GpPen {
  ARGB color = 0;
  // In logical units; pen_apply turns it into pixels with the mean scale.
  float width = 1;
};
struct GpBrush {
  ARGB color = 0;
};

namespace {

// Nonzero between startup and shutdown. GdipCreateFromHDC refuses to work while it is 0.
ULONG_PTR gdiplus_token = 0;

// Alpha is the top byte, followed by red, green and blue: 0x80FF0000 is pure red at 128 / 255
// opacity.
void argb_source(cairo_t* cr, ARGB c) {
  cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                        (c >> 24) / 255.0);
}

// Runs a drawing on the graphics' device context in device pixels, with
// antialiasing when the graphics smooths; draw gets the context, the
// transform and the mean scale.
template <class F>
GpStatus gp_draw(GpGraphics* g, F draw) {
  if (!g) return GP_INVALID_PARAMETER;
  Drawing d;
  if (!d.begin(g->dc)) return GP_WIN32_ERROR;
  // Any other mode leaves the antialiasing as dc_cairo set it up.
  if (g->smoothing == GP_SMOOTHING_MODE_ANTIALIAS) cairo_set_antialias(d.cr, CAIRO_ANTIALIAS_DEFAULT);
  Xform xf = dc_xform(d.dc);
  draw(d.cr, xf, (std::fabs(xf.sx) + std::fabs(xf.sy)) / 2);
  return GP_OK;
}

void pen_apply(cairo_t* cr, const GpPen* pen, double scale) {
  argb_source(cr, pen->color);
  // At least half a pixel wide, so a pen of width 0 still leaves a mark.
  cairo_set_line_width(cr, std::max(0.5, pen->width * scale));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
}

}  // namespace

GpStatus GdiplusStartup(ULONG_PTR* token, const void*, void*) {
  if (!token) return GP_INVALID_PARAMETER;
  // The token is the same on each call and calls are not counted, so one matching shutdown ends
  // the session however many startups came before.
  gdiplus_token = *token = 0x6470;
  return GP_OK;
}

void GdiplusShutdown(ULONG_PTR token) {
  if (token == gdiplus_token) gdiplus_token = 0;
}

// Returns null instead of throwing when memory runs out. Blocks must be returned through GdipFree,
// which uses the matching operator delete and accepts null.
void* GdipAlloc(size_t size) { return ::operator new(size, std::nothrow); }
void GdipFree(void* memory) { ::operator delete(memory); }

GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics) {
  if (!graphics) return GP_INVALID_PARAMETER;
  *graphics = nullptr;
  // The result has been set to null by now, so a caller never sees a stale pointer after this or
  // the next failure. On success the caller owns the object until GdipDeleteGraphics.
  if (!gdiplus_token) return GP_GDIPLUS_NOT_INITIALIZED;
  if (!dc_of(dc)) return GP_WIN32_ERROR;
  *graphics = new GpGraphics{dc, 0};
  return GP_OK;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
  if (!graphics) return GP_INVALID_PARAMETER;
  delete graphics;
  return GP_OK;
}

GpStatus GdipSetSmoothingMode(GpGraphics* graphics, int mode) {
  if (!graphics) return GP_INVALID_PARAMETER;
  // The value is stored as given; gp_draw compares it with the antialias mode at each drawing.
  graphics->smoothing = mode;
  return GP_OK;
}

GpStatus GdipCreatePen1(ARGB color, float width, int, GpPen** pen) {
  // Written as a negated comparison so that NaN is refused along with negative widths. Zero is
  // allowed.
  if (!pen || !(width >= 0)) return GP_INVALID_PARAMETER;
  *pen = new GpPen{color, width};
  return GP_OK;
}

GpStatus GdipDeletePen(GpPen* pen) {
  if (!pen) return GP_INVALID_PARAMETER;
  delete pen;
  return GP_OK;
}

GpStatus GdipCreateSolidFill(ARGB color, GpBrush** brush) {
  if (!brush) return GP_INVALID_PARAMETER;
  *brush = new GpBrush{color};
  return GP_OK;
}

GpStatus GdipDeleteBrush(GpBrush* brush) {
  if (!brush) return GP_INVALID_PARAMETER;
  delete brush;
  return GP_OK;
}

GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, int x1, int y1, int x2, int y2) {
  GpPoint points[2] = {{x1, y1}, {x2, y2}};
  // The null checks for pen and graphics happen further down, in GdipDrawLinesI and gp_draw.
  return GdipDrawLinesI(graphics, pen, points, 2);
}

GpStatus GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count) {
  if (!pen || !points || count < 2) return GP_INVALID_PARAMETER;
  return gp_draw(graphics, [&](cairo_t* cr, const Xform& xf, double scale) {
    pen_apply(cr, pen, scale);
    // The same shift to pixel centres as in stroke_wide, so lines from both interfaces lie on the
    // same pixels.
    cairo_move_to(cr, xf.x(points[0].X) + 0.5, xf.y(points[0].Y) + 0.5);
    for (int i = 1; i < count; ++i) cairo_line_to(cr, xf.x(points[i].X) + 0.5, xf.y(points[i].Y) + 0.5);
    cairo_stroke(cr);
  });
}

GpStatus GdipDrawBeziersI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count) {
  // One start point plus three points per curve: 4, 7, 10 and so on are valid counts.
  if (!pen || !points || count < 4 || (count - 1) % 3 != 0) return GP_INVALID_PARAMETER;
  return gp_draw(graphics, [&](cairo_t* cr, const Xform& xf, double scale) {
    pen_apply(cr, pen, scale);
    auto px = [&](int i) { return xf.x(points[i].X) + 0.5; };
    auto py = [&](int i) { return xf.y(points[i].Y) + 0.5; };
    cairo_move_to(cr, px(0), py(0));
    // Each curve starts where the last one ended. With 7 points, i = 1 uses points 1 to 3 and i =
    // 4 uses points 4 to 6.
    for (int i = 1; i + 2 < count; i += 3) cairo_curve_to(cr, px(i), py(i), px(i + 1), py(i + 1), px(i + 2), py(i + 2));
    cairo_stroke(cr);
  });
}

GpStatus GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, int x, int y, int width, int height) {
  if (!brush || width <= 0 || height <= 0) return GP_INVALID_PARAMETER;
  return gp_draw(graphics, [&](cairo_t* cr, const Xform& xf, double) {
    // Both corners are mapped, then reduced to a centre and absolute radii, so a mirrored mapping
    // gives the same ellipse. There is no half pixel shift, since a fill is bounded by pixel
    // edges.
    double l = xf.x(x), t = xf.y(y), r = xf.x(x + width), b = xf.y(y + height);
    argb_source(cr, brush->color);
    cairo_save(cr);
    cairo_translate(cr, (l + r) / 2, (t + b) / 2);
    cairo_scale(cr, std::fabs(r - l) / 2, std::fabs(b - t) / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path keeps the ellipse, because its points were transformed when they were added; only
    // the matrix goes back.
    cairo_restore(cr);
    cairo_fill(cr);
  });
}
