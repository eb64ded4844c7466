// Regions: sets of pixels held as pixman regions. Shapes become rows of
// spans: a pixel belongs to a shape when its centre lies inside.
#include <algorithm>
#include <cmath>

#include "platform/gdi_private.h"
#include "platform/kernel.h"

namespace gdi {

// Does region arithmetic on pixman boxes and offers it through GDI region handles. PixRegion wraps
// the pixman calls; the shape functions walk the pixel rows, work out where each row enters and
// leaves the shape, and let SpanBuilder turn those spans into one region. The handle functions
// below resolve a handle to its Region, work on the PixRegion inside and mostly report its kind.
// Right and bottom edges are exclusive throughout, and this constructor sorts swapped corners,
// while a rectangle without area becomes an empty region.
PixRegion::PixRegion(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (right > left && bottom > top)
    pixman_region32_init_rect(&r_, left, top, static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top));
  else
    pixman_region32_init(&r_);
}

int PixRegion::kind() const {
  int n = pixman_region32_n_rects(const_cast<pixman_region32_t*>(&r_));
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT PixRegion::box() const {
  if (empty()) return RECT{0, 0, 0, 0};
  const pixman_box32_t* b = pixman_region32_extents(const_cast<pixman_region32_t*>(&r_));
  return RECT{b->x1, b->y1, b->x2, b->y2};
}

void PixRegion::intersect(const PixRegion& other) {
  pixman_region32_intersect(&r_, &r_, const_cast<pixman_region32_t*>(&other.r_));
}

// Unlike the constructor, swapped edges are not sorted but empty the region. The early return also
// keeps a negative size from turning into a huge unsigned one.
void PixRegion::intersect_rect(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) {
    pixman_region32_clear(&r_);
    return;
  }
  pixman_region32_intersect_rect(&r_, &r_, left, top, static_cast<unsigned>(right - left),
                                 static_cast<unsigned>(bottom - top));
}

void PixRegion::unite(const PixRegion& other) {
  pixman_region32_union(&r_, &r_, const_cast<pixman_region32_t*>(&other.r_));
}

void PixRegion::subtract(const PixRegion& other) {
  pixman_region32_subtract(&r_, &r_, const_cast<pixman_region32_t*>(&other.r_));
}

namespace {

// Builds a region from one span per row, merging equal neighbours.
class SpanBuilder {
 public:
  void add(int y, int x0, int x1) {
    if (x1 > x0) boxes_.push_back(pixman_box32_t{x0, y, x1, y + 1});
  }
  PixRegion done() {
    PixRegion r;
    if (!boxes_.empty())
      pixman_region32_init_rects(r.get(), boxes_.data(), static_cast<int>(boxes_.size()));
    return r;
  }

 private:
  std::vector<pixman_box32_t> boxes_;
};

// The pixels whose centres lie in [a, b): their first and end index.
int span_begin(double a) { return static_cast<int>(std::ceil(a - 0.5)); }
// The same rounding as span_begin makes the interval half open. A boundary at 2.5 gives 2 from
// both, so pixel 2 starts the shape on the right and is left out of the one on the left: shapes
// sharing an edge neither overlap nor leave a gap.
int span_end(double b) { return static_cast<int>(std::ceil(b - 0.5)); }

// Keeps coordinates where pixman's 32-bit boxes and the loops stay sane.
constexpr int kCoordinateLimit = 1 << 24;

// The limits are exclusive, and NaN fails the comparisons, so it counts as invalid.
bool shape_box_valid(double left, double top, double right, double bottom) {
  return std::fabs(left) < kCoordinateLimit && std::fabs(right) < kCoordinateLimit &&
         std::fabs(top) < kCoordinateLimit && std::fabs(bottom) < kCoordinateLimit;
}

}  // namespace

// Solves the ellipse equation for the half width at each row's centre. For the box 0, 0, 4, 4, row
// 0 has dy = -0.75 and hw = 1.32, so the span 0.68 to 3.32 covers pixels 1 and 2; row 1 has hw =
// 1.94 and covers 0 to 3.
PixRegion region_of_ellipse(double left, double top, double right, double bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  double rx = (right - left) / 2, ry = (bottom - top) / 2;
  if (rx <= 0 || ry <= 0 || !shape_box_valid(left, top, right, bottom)) return PixRegion();
  double cx = left + rx, cy = top + ry;
  SpanBuilder spans;
  for (int y = static_cast<int>(std::floor(top)); y < static_cast<int>(std::ceil(bottom)); ++y) {
    double dy = (y + 0.5 - cy) / ry;
    // Fractional bounds can bring in a row whose centre lies outside; the square root below would
    // then get a negative number.
    if (dy * dy >= 1) continue;
    double hw = rx * std::sqrt(1 - dy * dy);
    spans.add(y, span_begin(cx - hw), span_end(cx + hw));
  }
  return spans.done();
}

PixRegion region_of_round_rect(int left, int top, int right, int bottom, int width, int height) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // Checked before 1 is subtracted from right and bottom, so that subtraction cannot overflow.
  if (!shape_box_valid(left, top, right, bottom)) return PixRegion();
  // Rounded regions lie within left..right - 1 and top..bottom - 1.
  double r = right - 1, b = bottom - 1;
  if (r <= left || b <= top) return PixRegion();
  // Corner radii are half the given ellipse size, capped at half the side so that opposite corners
  // never overlap.
  double rx = std::min(std::abs(width) / 2.0, (r - left) / 2);
  double ry = std::min(std::abs(height) / 2.0, (b - top) / 2);
  if (rx <= 0 || ry <= 0) return PixRegion(left, top, static_cast<int>(r), static_cast<int>(b));
  SpanBuilder spans;
  for (int y = top; y < static_cast<int>(b); ++y) {
    double yc = y + 0.5;
    double inset = 0;
    // Distance of the row's centre into the upper or lower corner band, 0 between them. For 0, 0,
    // 10, 10 with a 4 x 4 ellipse, row 0 gives dy = 1.5 and an inset of 0.68, so pixels 1 to 7 are
    // set; row 2 gets the full 0 to 8.
    double dy = yc < top + ry ? top + ry - yc : yc > b - ry ? yc - (b - ry) : 0;
    if (dy > 0) {
      double f = dy / ry;
      if (f >= 1) continue;
      inset = rx - rx * std::sqrt(1 - f * f);
    }
    spans.add(y, span_begin(left + inset), span_end(r - inset));
  }
  return spans.done();
}

PixRegion region_of_polygon(const POINT* points, int count, int fill_mode) {
  if (!points || count < 3) return PixRegion();
  long min_y = points[0].y, max_y = points[0].y;
  for (int i = 0; i < count; ++i) {
    if (std::labs(points[i].x) >= kCoordinateLimit || std::labs(points[i].y) >= kCoordinateLimit) return PixRegion();
    min_y = std::min<long>(min_y, points[i].y);
    max_y = std::max<long>(max_y, points[i].y);
  }
  SpanBuilder spans;
  std::vector<std::pair<double, int>> crossings;
  for (long y = min_y; y < max_y; ++y) {
    double yc = y + 0.5;
    crossings.clear();
    for (int i = 0; i < count; ++i) {
      const POINT& a = points[i];
      const POINT& b = points[(i + 1) % count];
      // A horizontal edge crosses no row centre, and its zero height would be the divisor below.
      if (a.y == b.y) continue;
      double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
      // Row centres end in .5 while vertices are whole numbers, so a centre never passes through a
      // vertex and no crossing is counted twice.
      if (yc < lo || yc >= hi) continue;
      // The edge from (0, 0) to (4, 8) is met at y = 2.5 at x = 1.25.
      double x = a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
      crossings.emplace_back(x, b.y > a.y ? 1 : -1);
    }
    std::sort(crossings.begin(), crossings.end());
    if (fill_mode == WINDING) {
      // A span lasts until the directions cancel out. Two nested squares drawn the same way give
      // +1, +1, -1, -1 and hence one solid span; the pairing in the other branch leaves the inner
      // square as a hole.
      int winding = 0;
      double from = 0;
      for (const auto& c : crossings) {
        if (winding == 0) from = c.first;
        winding += c.second;
        if (winding == 0) spans.add(static_cast<int>(y), span_begin(from), span_end(c.first));
      }
    } else {
      for (size_t k = 0; k + 1 < crossings.size(); k += 2)
        spans.add(static_cast<int>(y), span_begin(crossings[k].first), span_end(crossings[k + 1].first));
    }
  }
  return spans.done();
}

}  // namespace gdi

using gdi::PixRegion;
using gdi::Region;
using gdi::object_as;
using gdi::region_of_ellipse;
using gdi::region_of_polygon;
using gdi::region_of_round_rect;

namespace {

// The Region is handed to the registry, which makes its address the handle; it lives until it is
// deleted through that.
HRGN region_new(PixRegion region) {
  Region* r = new Region;
  r->region = std::move(region);
  return static_cast<HRGN>(object_register(r));
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) { return region_new(PixRegion(left, top, right, bottom)); }

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  // Sorted here so that the pixel comes off the true right and bottom edges: 10 to 0 becomes 0 to
  // 9, where subtracting first would give -1 to 10.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return region_new(region_of_ellipse(left, top, right - 1, bottom - 1));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
  return region_new(region_of_round_rect(left, top, right, bottom, width, height));
}

// Zero to two points are no error: the caller gets a valid handle to an empty region.
HRGN CreatePolygonRgn(const POINT* points, int count, int fill_mode) {
  if (!points || count < 0 || (fill_mode != ALTERNATE && fill_mode != WINDING)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return region_new(region_of_polygon(points, count, fill_mode));
}

// The result is built in a copy and stored last, so dest may be the same region as a or b. dest
// must already exist, and b is ignored for RGN_COPY.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  Region* d = object_as<Region>(dest);
  Region* ra = object_as<Region>(a);
  Region* rb = object_as<Region>(b);
  if (!d || !ra || (mode != RGN_COPY && !rb) || mode < RGN_AND || mode > RGN_COPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return RGN_ERROR;
  }
  PixRegion result = ra->region;
  switch (mode) {
    case RGN_AND: result.intersect(rb->region); break;
    case RGN_OR: result.unite(rb->region); break;
    case RGN_DIFF: result.subtract(rb->region); break;
    // Joins what only a has with what only b has; both differences are taken from the unchanged
    // sources.
    case RGN_XOR: {
      PixRegion other = rb->region;
      other.subtract(ra->region);
      result.subtract(rb->region);
      result.unite(other);
      break;
    }
    case RGN_COPY: break;
  }
  d->region = result;
  return d->region.kind();
}

int OffsetRgn(HRGN region, int dx, int dy) {
  Region* r = object_as<Region>(region);
  if (!r) return RGN_ERROR;
  r->region.translate(dx, dy);
  return r->region.kind();
}

BOOL EqualRgn(HRGN a, HRGN b) {
  Region* ra = object_as<Region>(a);
  Region* rb = object_as<Region>(b);
  if (!ra || !rb) return FALSE;
  return pixman_region32_equal(ra->region.get(), rb->region.get()) ? TRUE : FALSE;
}

// An invalid handle and an empty region both give an empty list. The boxes belong to the region,
// so they are copied out.
std::vector<RECT> gdi_region_rects(HRGN region) {
  std::vector<RECT> out;
  Region* r = object_as<Region>(region);
  if (!r) return out;
  int count = 0;
  const pixman_box32_t* boxes = r->region.rects(&count);
  for (int i = 0; i < count; ++i) out.push_back(RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
  return out;
}

int GetRgnBox(HRGN region, RECT* rect) {
  Region* r = object_as<Region>(region);
  if (!r || !rect) return RGN_ERROR;
  *rect = r->region.box();
  return r->region.kind();
}

BOOL PtInRegion(HRGN region, int x, int y) {
  Region* r = object_as<Region>(region);
  if (!r) return FALSE;
  return pixman_region32_contains_point(r->region.get(), x, y, nullptr) ? TRUE : FALSE;
}

// True when at least one pixel is shared; rectangles that merely touch at an edge do not count.
BOOL RectInRegion(HRGN region, const RECT* rect) {
  Region* r = object_as<Region>(region);
  if (!r || !rect) return FALSE;
  PixRegion probe(rect->left, rect->top, rect->right, rect->bottom);
  probe.intersect(r->region);
  return probe.empty() ? FALSE : TRUE;
}

// Replaces the contents under the same handle, whatever shape the region had before.
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  Region* r = object_as<Region>(region);
  if (!r) return FALSE;
  r->region = PixRegion(left, top, right, bottom);
  return TRUE;
}
