// Fills, framed and bevelled boxes, shaded boxes, polygons, the diagonal
// cross, the rounded surface and the GDI+ outlines the skin and the glyphs
// build on. Rectangles include their right and bottom edges; GDI calls that
// leave them out get right + 1 and bottom + 1.
#include "draw/tw_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "draw/tw_canvas.h"
#include "draw/tw_skin_surface.h"
#include "draw/tw_surface_objects.h"

namespace {

// Zero means GDI+ is not running. gdiplus_start and gdiplus_stop are the writers, and
// Canvas::gdiplus_available reads it so that cross_draw can choose between GDI+ and plain GDI.
ULONG_PTR gdiplus_token = 0;

}  // namespace

// GDI's clip box leaves out its right and bottom edges, so both move in by one to match the
// inclusive rectangles here: a box of 0 to 100 becomes 0 to 99. On false, the edges are not
// adjusted.
bool clip_box_inclusive(const Canvas& canvas, Rect* out) {
  if (!canvas.clip_box_get(*out)) return false;
  --out->right;
  --out->bottom;
  return true;
}

// A repeated call finds the token set and returns true without a second startup. Starts are not
// counted, so a single gdiplus_stop ends GDI+ for every user.
bool gdiplus_start() {
  if (gdiplus_token) return true;
  ULONG_PTR token = 0;
  if (GdiplusStartup(&token, nullptr, nullptr) != GP_OK) return false;
  gdiplus_token = token;
  return token != 0;
}

// Clearing the token makes a second stop harmless and lets gdiplus_start run again.
void gdiplus_stop() {
  if (!gdiplus_token) return;
  GdiplusShutdown(gdiplus_token);
  gdiplus_token = 0;
}

bool Canvas::gdiplus_available() { return gdiplus_token != 0; }

// The record comes back even when creation fails, so callers check its status before drawing. The
// caller owns it and hands it to gdiplus_graphics_delete.
GdiplusRecord* gdiplus_graphics_create(HDC dc, int options) {
  GdiplusRecord* record = new GdiplusRecord;
  record->status = GdipCreateFromHDC(dc, &record->graphics);
  if (record->status == GP_OK && (options & kGdiplusSmooth)) {
    GpStatus s = GdipSetSmoothingMode(record->graphics, GP_SMOOTHING_MODE_ANTIALIAS);
    if (s != GP_OK) record->status = s;
  }
  return record;
}

void gdiplus_graphics_delete(GdiplusRecord* record) {
  if (!record) return;
  if (record->graphics) GdipDeleteGraphics(record->graphics);
  delete record;
}

// The alpha byte is always opaque and red sits above blue, the reverse of a COLORREF: red 0x12,
// green 0x34, blue 0x56 give 0xFF123456.
uint32_t gdiplus_argb_from_rgb(Color c) {
  return 0xFF000000u | (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | c.blue;
}

// Builds the outline as joined Bezier segments, one start point and then three points for each
// segment. Closed, that is 1 + 8 * 3 = 25 points; a gap with room to its left adds one more
// segment, 28 in all, which out must be able to hold.
int gdiplus_rounded_rect_points(const Rect& rect, int pen_width, const Rect* gap, int gap_margin, int radius,
                                GpPoint* out) {
  // The path is inset by half the pen width because the stroke is centred on it.
  int h = pen_width / 2;
  int l = rect.left + h, t = rect.top + h, r = rect.right - h, b = rect.bottom - h;
  // The radius is held to half the shorter side so that opposite corners cannot overlap, and never
  // falls below zero.
  int R = std::max(0, std::min(radius, std::min(r - l, b - t) / 2));
  // Distance of the control points from the corner's ends, the usual Bezier approximation of a
  // quarter circle.
  int k = double_round(R * 0.5522847498);
  int n = 0;
  auto put = [&](int x, int y) { out[n++] = GpPoint{x, y}; };
  // An edge as a Bezier segment whose control points lie on it.
  auto straight = [&](int x, int y) {
    GpPoint from = out[n - 1];
    put(from.X, from.Y);
    put(x, y);
    put(x, y);
  };
  auto corner = [&](int c1x, int c1y, int c2x, int c2y, int x, int y) {
    put(c1x, c1y);
    put(c2x, c2y);
    put(x, y);
  };
  // Clockwise from the top edge: right part of the top edge, top-right
  // corner, right edge, bottom-right, bottom, bottom-left, left, top-left.
  int start_x = l + R;
  int gap_left = 0;
  bool open = gap != nullptr;
  if (open) {
    // The start stays on the straight part of the top edge. With l 0, r 100, R 10, a gap from 20
    // to 50 and margin 2, the path starts at 52 and ends at 18, leaving 18 to 52 open.
    start_x = std::min(std::max(gap->right + gap_margin, l + R), r - R);
    gap_left = gap->left - gap_margin;
  }
  put(start_x, t);
  straight(r - R, t);
  corner(r - R + k, t, r, t + R - k, r, t + R);
  straight(r, b - R);
  corner(r, b - R + k, r - R + k, b, r - R, b);
  straight(l + R, b);
  corner(l + R - k, b, l, b - R + k, l, b - R);
  straight(l, t + R);
  corner(l, t + R - k, l + R - k, t, l + R, t);
  // Closed, the path ends where it began; open, it goes on to the gap.
  if (open && gap_left > l + R) {
    straight(std::min(gap_left, start_x), t);
  }
  return n;
}

void gdiplus_rounded_rect_draw(GdiplusRecord* record, const Rect& rect, Color color, int pen_width, const Rect* gap,
                               int gap_margin, int radius) {
  if (!record || !record->graphics) return;
  GpPen* pen = nullptr;
  GpStatus s = GdipCreatePen1(gdiplus_argb_from_rgb(color), static_cast<float>(pen_width), GP_UNIT_WORLD, &pen);
  if (s != GP_OK) {
    record->status = s;
    return;
  }
  // Room for the longest path, the open one.
  GpPoint points[28];
  int n = gdiplus_rounded_rect_points(rect, pen_width, gap, gap_margin, radius, points);
  s = GdipDrawBeziersI(record->graphics, pen, points, n);
  if (s != GP_OK) record->status = s;
  GdipDeletePen(pen);
}

bool Canvas::rect_fill(const Rect& rect, Color color) {
  if (!hdc || rect.is_empty()) return false;
  Brush brush;
  if (!brush.create_solid(color)) return false;
  RECT r{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
  return FillRect(hdc, &r, brush.get()) != 0;
}

// The frame is drawn first and the fill is shrunk by its thickness, so the fill does not paint
// over it. The result is that of the inner fill alone.
bool Canvas::rect_fill_framed(const Rect& rect, Color fill, Color frame, int thickness) {
  if (!hdc || rect.is_empty()) return false;
  Rect inner = rect;
  if (thickness > 0) {
    rect_frame(rect, frame, thickness);
    inner.deflate(thickness);
  }
  return rect_fill(inner, fill);
}

bool Canvas::rect_fill_beveled(const Rect& rect, Color color, int bevel_width, int bevel_flags) {
  if (!hdc || rect.is_empty()) return false;
  Rect inner = rect;
  if (bevel_width > 0) {
    bevel_draw(rect, color, bevel_flags, bevel_width);
    inner.deflate(bevel_width);
  }
  return rect_fill(inner, color);
}

bool Canvas::rect_pattern_fill(const Rect& rect, Brush& brush) {
  if (!hdc || rect.is_empty() || !brush.get()) return false;
  // PATCOPY paints with the brush selected in the device context, hence the push before and the
  // pop whether or not PatBlt succeeds.
  brush_push(brush);
  bool ok = PatBlt(hdc, rect.left, rect.top, rect.width(), rect.height(), PATCOPY) != 0;
  brush_pop();
  return ok;
}

bool Canvas::region_fill_brush(Region& region, Brush& brush) {
  if (!hdc || !region.get() || !brush.get()) return false;
  return FillRgn(hdc, region.get(), brush.get()) != 0;
}

bool Canvas::region_fill(Region& region, Color color) {
  if (color.is_none()) return false;
  Brush brush;
  if (!brush.create_solid(color)) return false;
  return region_fill_brush(region, brush);
}

bool Canvas::region_frame(Region& region, Brush& brush, Size thickness) {
  if (!hdc || !region.get() || !brush.get()) return false;
  return FrameRgn(hdc, region.get(), brush.get(), thickness.width, thickness.height) != 0;
}

// The fill comes first because FrameRgn paints inside the region's edge and would otherwise be
// covered. The frame is tried even when the fill fails.
bool Canvas::region_fill_framed(Region& region, Brush& fill, Brush& frame, Size thickness) {
  bool filled = region_fill_brush(region, fill);
  bool framed = region_frame(region, frame, thickness);
  return filled && framed;
}

// GDI outlines with the selected pen and fills with the selected brush, so the caller selects both
// beforehand.
bool Canvas::polygon(const POINT* points, int count) {
  if (!hdc || !points || count < 2) return false;
  return Polygon(hdc, points, count) != 0;
}

bool Canvas::triangle(Point a, Point b, Point c) {
  POINT p[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
  return polygon(p, 3);
}

bool Canvas::rect_fill_shaded(const Rect& rect, int style, Color color, int flags) {
  if (!hdc || rect.is_empty()) return false;
  const int left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  // Four wedges meet in the middle: left and top in one shade, right and bottom in the other.
  // Style 3 swaps the lighter and darker shades of style 2.
  if (style == 2 || style == 3) {
    Color a = color.brightness_adjusted(style == 2 ? 0.15 : -0.15);
    Color b = color.brightness_adjusted(style == 2 ? -0.15 : 0.15);
    int cx = (left + right) / 2, cy = (top + bottom) / 2;
    for (int x = left; x < cx; ++x) {
      int d = x - left;
      rect_fill(Rect(x, top + d + 1, x, bottom - d - 1), a);
      SetPixelV(hdc, x, top + d, b.word());
    }
    for (int y = top; y < cy; ++y) {
      int d = y - top;
      rect_fill(Rect(left + d + 1, y, right - d - 1, y), a);
    }
    for (int x = cx; x <= right; ++x) {
      int d = right - x;
      rect_fill(Rect(x, top + d, x, bottom - d - 1), b);
      SetPixelV(hdc, x, bottom - d, a.word());
    }
    for (int y = cy; y <= bottom; ++y) {
      int d = bottom - y;
      rect_fill(Rect(left + d, y, right - d - 1, y), b);
    }
    // With an even number of columns the right-hand loop overwrites the end of the upper-left
    // diagonal. In a square from 0 to 9, pixel (4, 4) has just been set to a and is put back to b.
    if ((left & 1) != (right & 1)) SetPixelV(hdc, cx, top + cx - left, b.word());
  } else if (style == 4 || style == 5) {
    Color axis = color.brightness_adjusted(style == 4 ? 0.15 : -0.15);
    Color edge = color.brightness_adjusted(style == 4 ? -0.15 : 0.15);
    // Bands run along the longer side, so the shading changes across the shorter one.
    bool rows = rect.width() > rect.height();
    int first = rows ? top : left, last = rows ? bottom : right;
    int n = last - first + 1;
    int h = n >> 1;
    // Signed distance from the middle band, counting down: ten bands give 4 to -5 with h 5, so the
    // blend ratio goes from 0.8 through 0 to 1.
    int d = (first + last) / 2 - first;
    for (int band = first; band <= last; ++band, --d) {
      // A single band has no edge: it takes the axis colour.
      Color c = h == 0 ? axis : Color::blend(static_cast<double>(std::abs(d)) / h, axis, edge);
      rect_fill(rows ? Rect(left, band, right, band) : Rect(band, top, band, bottom), c);
    }
  } else {
    rect_fill(rect, color);
  }
  if (flags & 2) rect_frame(rect, Color::from_rgb(0, 0, 0), 1);
  return true;
}

bool Canvas::surface_paint_rounded(const Rect& rect, const Surface& surface, int frame_width, double corner_factor) {
  if (!hdc || rect.is_empty()) return false;
  Rect device = rect;
  // Clip regions are in device units and ignore the mapping mode, so the rounded region is built
  // from the unscaled rectangle.
  if (anisotropic) rect_unscale(device);
  int c = static_cast<int>(device.height() * corner_factor);
  Region region;
  bool ok = region.create_round(device, Size(c, c));
  if (ok) clip_push_region(region.get());
  ok = ok && surface_render(rect, surface, 1.0, 0);
  if (ok && frame_width > 0) {
    Color frame = surface.average_color();
    // A dark surface gets a lighter frame and a light one a darker frame, so that it stands out.
    frame = frame.lightness() < 86 ? frame.brightness_adjusted(0.15) : frame.brightness_adjusted(-0.15);
    Brush brush;
    brush.create_solid(frame);
    // FrameRgn takes logical coordinates, unlike clipping, so a scaled canvas needs a second
    // region with its corner scaled to match.
    if (anisotropic) {
      Point corner(c, c);
      point_scale(corner);
      Region logical;
      ok = logical.create_round(rect, Size(corner.x, corner.y)) &&
           region_frame(logical, brush, Size(frame_width, frame_width));
    } else {
      ok = region_frame(region, brush, Size(frame_width, frame_width));
    }
  }
  if (region.get()) clip_pop();
  return ok;
}

void Canvas::line_pair_draw(const Rect& rect) {
  if (!hdc) return;
  MoveToEx(hdc, rect.left, rect.top, nullptr);
  LineTo(hdc, rect.right, rect.bottom);
  MoveToEx(hdc, rect.right, rect.top, nullptr);
  LineTo(hdc, rect.left, rect.bottom);
}

void Canvas::move_to(Point point) {
  if (hdc) MoveToEx(hdc, point.x, point.y, nullptr);
}

bool Canvas::cross_draw(const Rect& rect, Color color, int width) {
  if (!hdc || rect.is_empty() || color.is_none()) return false;
  Rect r = rect;
  // This width asks for automatic sizing: 8 percent comes off each side, and the pen is a quarter
  // of the shorter remaining side, rounded up. A remaining side of 84 gives 21.
  if (width == static_cast<int>(0x80000000u)) {
    r.deflate_xy(double_round(rect.width() * 0.08), double_round(rect.height() * 0.08));
    width = std::max(1, (std::min(r.width(), r.height()) + 3) / 4);
  }
  if (gdiplus_available()) {
    GpPen* pen = nullptr;
    GdipCreatePen1(gdiplus_argb_from_rgb(color), static_cast<float>(width), GP_UNIT_WORLD, &pen);
    GdiplusRecord* record = gdiplus_graphics_create(hdc, kGdiplusSmooth);
    // The first line decides: if it fails, nothing has been drawn and plain GDI takes over below;
    // once it succeeds, the result is true whatever the second line does.
    bool first = record->status == GP_OK && pen &&
                 GdipDrawLineI(record->graphics, pen, r.left, r.top, r.right, r.bottom) == GP_OK;
    if (first) GdipDrawLineI(record->graphics, pen, r.left, r.bottom, r.right, r.top);
    gdiplus_graphics_delete(record);
    if (pen) GdipDeletePen(pen);
    if (first) return true;
  }
  Pen pen;
  if (!pen.create_extended(color, nullptr, 0, width, PS_GEOMETRIC | PS_ENDCAP_FLAT)) return false;
  object_select(pen.get());
  line_pair_draw(r);
  // The pen is deselected before its destructor runs, as GDI does not delete a selected pen.
  object_pop();
  return true;
}
