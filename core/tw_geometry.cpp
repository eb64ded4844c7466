/*
 * Does integer layout arithmetic on points, sizes and rectangles whose right and bottom edges
 * belong to them. Fractional results mostly pass through double_round, so the same rule picks the
 * pixel in moves, scaling and interpolation. Rect methods edit the four edges in place, and the
 * two-axis ones are often built from a pair of single-axis methods that leave the other axis
 * alone. Point turns bearings in degrees into pixel moves. DivisionStepper carries state from call
 * to call, so start has to come before next.
 */
#include "core/tw_geometry.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/tw_fatal.h"

namespace {
int abs_int(int v) { return v < 0 ? -v : v; }
int geometry_min_int(int a, int b) { return a < b ? a : b; }
int max_int(int a, int b) { return a > b ? a : b; }
}  // namespace

// The cast truncates toward zero, so moving half a unit outward first sends halves away from zero:
// 2.5 gives 3 and -2.5 gives -3.
int double_round(double x) { return static_cast<int>(x >= 0 ? x + 0.5 : x - 0.5); }
int float_round(float x) { return static_cast<int>(x >= 0 ? x + 0.5f : x - 0.5f); }
int double_floor(double x) { return static_cast<int>(std::floor(x)); }
int double_ceil(double x) { return static_cast<int>(std::ceil(x)); }

// A negative step is an exponent of ten: -2 becomes 0.01, so x = 1.237 gives trunc(124.2) * 0.01 =
// 1.24. A zero step returns x before the division.
double double_round_to_step(double x, double step) {
  if (step < 0) step = std::pow(10.0, step);
  if (step == 0) return x;
  return step * std::trunc((step * 0.5 + x) / step);
}

int int_round_up_to_multiple(int a, int m) {
  if (m > 1 && a % m != 0) return a + m - a % m;
  return a;
}

int int_round_down_to_multiple(int a, int m) { return m > 1 ? a - a % m : a; }

// The sign of b is moved onto a so that ab is positive. Adding ab - 1 makes a positive quotient
// count its partial unit: 7 by 3 is 9 / 3 = 3. A zero divisor answers INT_MAX.
int int_div_ceil(int a, int b) {
  if (b == 0) return INT_MAX;
  int ab = abs_int(b);
  return ((b < 0 ? -a : a) + ab - 1) / ab;
}

// Moves v by whole steps of b, which must be positive: v = 2, a = 10, b = 3 takes k = 3 steps and
// ends at 11. A v already at or above a stays.
void int_step_up_to(int& v, int a, int b) {
  if (v < a) {
    int k = (a - v + b - 1) / b;
    v += b * k;
  }
}

int int_interpolate(double f, int a, int b) { return a + static_cast<int>(std::trunc((b - a) * f)); }

double double_interpolate(double f, double a, double b) { return (b - a) * f + a; }

int double_compare(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

double degrees_to_radians(double x) { return x * 0.0174532925; }
double radians_to_degrees(double x) { return x * 57.2957795786; }
double sin_degrees(double x) { return std::sin(degrees_to_radians(x)); }
double cos_degrees(double x) { return std::cos(degrees_to_radians(x)); }
double atan_degrees(double x) { return radians_to_degrees(std::atan(x)); }

// Bends a around the midpoint, where 0.5 stays 0.5. With a = 0.75 and b = 1, t is 0.5 and c is
// 1.5, giving 0.667; a larger b flattens the bend.
double contrast_curve(double a, double b) {
  double t = 2 * a - 1;
  double c = b - std::fabs(t) + 1;
  if (c == 0) return 0;
  return (t * b / c + 1) * 0.5;
}

double sigmoid_curve(double x) {
  double y = std::exp(12 * x - 6);
  return y / (y + 1);
}

uint32_t bits_merge(uint32_t a, uint32_t b, uint32_t mask) { return (a & ~mask) | (b & mask); }

// ---- Point ----

void Point::scale(double f) { scale_xy(f, f); }

void Point::scale_xy(double fx, double fy) {
  x = double_round(x * fx);
  y = double_round(y * fy);
}

void Point::divide(double f) {
  if (f == 0) return;
  scale(1.0 / f);
}

void Point::divide_xy(double fx, double fy) {
  if (fx == 0 || fy == 0) return;
  x = double_round(x / fx);
  y = double_round(y / fy);
}

double Point::distance_squared_to(const Point& p) const {
  // Widening before the subtraction keeps far-apart coordinates from overflowing int.
  double dx = static_cast<double>(p.x) - x, dy = static_cast<double>(p.y) - y;
  return dx * dx + dy * dy;
}

double Point::distance_to(const Point& p) const { return std::sqrt(distance_squared_to(p)); }

bool Point::is_near(const Point& p, int d) const {
  int dx = abs_int(p.x - x), dy = abs_int(p.y - y);
  // The square test rejects and the diamond test accepts without a square root; only offsets
  // between the two need the true distance. For d = 5, an offset of (3, 4) passes at exactly 5 and
  // (4, 4) fails at 5.66.
  if (dx > d || dy > d) return false;
  if (dx + dy <= d) return true;
  return distance_to(p) <= d;
}

void Point::negate() {
  x = -x;
  y = -y;
}

void Point::modulo(const Size& s) {
  if (s.width != 0) x %= s.width;
  if (s.height != 0) y %= s.height;
}

// modulo leaves a remainder with the sign of the coordinate, so one period is added to negative
// ones: x = -13 with width 10 becomes -3, then 7.
void Point::wrap(const Size& s) {
  modulo(s);
  if (x < 0) x += s.width;
  if (y < 0) y += s.height;
}

// Bearings run clockwise from 0 at the top. Dividing by the absolute row difference gives an angle
// for the upper half, which 180 - b mirrors for points below: three left and three up gives -45,
// then 315; three left and three down gives 225.
double Point::bearing_to(const Point& p) const {
  // Equal rows are settled first because they would divide by zero below; coincident points come
  // out as 90.
  if (p.y == y) return p.x < x ? 270 : 90;
  if (p.x == x) return p.y < y ? 0 : 180;
  double b = atan_degrees(static_cast<double>(p.x - x) / std::fabs(static_cast<double>(p.y - y)));
  if (p.y > y) b = 180 - b;
  if (b < 0) b += 360;
  return b;
}

int Point::move_by_bearing(double bearing, double d) {
  x += double_round(sin_degrees(bearing) * d);
  // The cosine part is subtracted because y grows downward, so the return value is the rounded
  // upward movement: bearing 0 with d = 10 lowers y by 10 and returns 10.
  int dy = double_round(d * cos_degrees(bearing));
  y -= dy;
  return dy;
}

int Point::move_toward(const Point& p, double d) { return move_by_bearing(bearing_to(p), d); }

// ---- Size ----

void Size::shrink_to(int w, int h) {
  width = geometry_min_int(width, w);
  height = geometry_min_int(height, h);
}

void Size::grow_to(int w, int h) {
  width = max_int(width, w);
  height = max_int(height, h);
}

void Size::scale_to_fit(const Size& limit) {
  if ((width <= limit.width && height <= limit.height) || width == 0 || height == 0) return;
  // The smaller ratio satisfies both limits: 400 x 300 into 100 x 100 takes 0.25 rather than 0.333
  // and gives 100 x 75.
  double f = std::fmin(static_cast<double>(limit.width) / width, static_cast<double>(limit.height) / height);
  Point p(width, height);
  p.scale(f);
  width = p.x;
  height = p.y;
  shrink_to_size(limit);
}

// ---- Rect ----

int Rect::set(int l, int t, int r, int b) {
  left = l;
  top = t;
  right = r;
  bottom = b;
  return bottom;
}

void Rect::set_points(const Point& p1, const Point& p2) { set(p1.x, p1.y, p2.x, p2.y); }

void Rect::init_xywh(int x, int y, int w, int h) { set(x, y, x + w - 1, y + h - 1); }

bool Rect::is_near(const Rect& o, int tolerance) const {
  return abs_int(left - o.left) <= tolerance && abs_int(top - o.top) <= tolerance &&
         abs_int(right - o.right) <= tolerance && abs_int(bottom - o.bottom) <= tolerance;
}

void Rect::offset(int dx, int dy) {
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
}

void Rect::offset_xy(int n) {
  left += n;
  top += n;
  right += n;
  bottom += n;
}

Rect Rect::plus_point(const Point& p) const {
  Rect r = *this;
  r.add_point(p);
  return r;
}

// The right edge moves first because the shift is measured from the old left.
void Rect::move_left_to(int x) {
  right += x - left;
  left = x;
}

void Rect::move_top_to(int y) {
  bottom += y - top;
  top = y;
}

void Rect::move_to_origin() {
  right -= left;
  bottom -= top;
  left = top = 0;
}

void Rect::normalize_x() {
  if (right < left) {
    int t = left;
    left = right;
    right = t;
  }
}

void Rect::normalize_y() {
  if (bottom < top) {
    int t = top;
    top = bottom;
    bottom = t;
  }
}

void Rect::normalize() {
  normalize_x();
  normalize_y();
}

// Skips to the first digit or minus sign, then reads four integers separated by commas. Text
// between a number and its comma is passed over, and a field without a number reads as 0. If a
// comma is missing the result is false, with the fields before it already stored.
bool Rect::parse(const char* text) {
  if (!text) return false;
  const char* p = text;
  while (*p && *p != '-' && !(*p >= '0' && *p <= '9')) ++p;
  if (!*p) return false;
  left = std::atoi(p);
  int32_t* fields[3] = {&top, &right, &bottom};
  for (int32_t* f : fields) {
    while (*p && *p != ',') ++p;
    if (*p != ',') return false;
    ++p;
    *f = std::atoi(p);
  }
  return true;
}

bool Rect::contains_point(const Point& p) const { return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom; }

bool Rect::contains_rect(const Rect& o) const {
  return o.left >= left && o.top >= top && o.right <= right && o.bottom <= bottom;
}

bool Rect::overlaps(const Rect& o) const {
  return right >= o.left && bottom >= o.top && o.right >= left && o.bottom >= top;
}

// Disjoint rectangles end up with right < left or bottom < top, which is how overlap_area sees
// that nothing is shared.
void Rect::intersect(const Rect& o) {
  left = max_int(left, o.left);
  top = max_int(top, o.top);
  right = geometry_min_int(right, o.right);
  bottom = geometry_min_int(bottom, o.bottom);
}

void Rect::unite(const Rect& o) {
  left = geometry_min_int(left, o.left);
  top = geometry_min_int(top, o.top);
  right = max_int(right, o.right);
  bottom = max_int(bottom, o.bottom);
}

int Rect::overlap_area(const Rect& o) const {
  Rect r = *this;
  r.intersect(o);
  if (r.is_empty()) return 0;
  return r.width() * r.height();
}

// Cuts the width to that of b, then slides: with b at 0..99, a rectangle at 90..119 keeps w = 30
// and lands on 70..99. Returns whether anything changed.
bool Rect::keep_inside_x(const Rect& b) {
  int w = geometry_min_int(width(), b.width());
  int nl = left;
  if (nl > b.right - w + 1) nl = b.right - w + 1;
  if (nl < b.left) nl = b.left;
  if (nl == left && w == width()) return false;
  left = nl;
  right = nl + w - 1;
  return true;
}

bool Rect::keep_inside_y(const Rect& b) {
  int h = geometry_min_int(height(), b.height());
  int nt = top;
  if (nt > b.bottom - h + 1) nt = b.bottom - h + 1;
  if (nt < b.top) nt = b.top;
  if (nt == top && h == height()) return false;
  top = nt;
  bottom = nt + h - 1;
  return true;
}

bool Rect::keep_inside(const Rect& bounds) {
  // Both axes run before the results are combined; joined directly, || would skip y once x had
  // changed.
  bool x = keep_inside_x(bounds);
  bool y = keep_inside_y(bounds);
  return x || y;
}

// Pulls back the one edge that gives up the least to clear o. A single cut separates the two, so
// the next round's overlap test returns. When o reaches past all four edges there is no candidate
// and nothing changes.
void Rect::cut_away(const Rect& o) {
  for (int round = 0; round < 4; ++round) {
    if (o.left > right || o.right < left || o.top > bottom || o.bottom < top) return;
    // Candidate moves in order of preference on equal cost.
    enum { kBottom, kTop, kRight, kLeft };
    // INT_MAX marks an unavailable side. With this at 0..99 on both axes and o at 80..120 by
    // 40..60, the costs are bottom 59, top 60 and right 19; left is out because o ends beyond it.
    // So right becomes 79.
    int cost[4] = {INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    if (o.top >= top) cost[kBottom] = bottom - o.top;
    if (o.bottom <= bottom) cost[kTop] = o.bottom - top;
    if (o.left >= left) cost[kRight] = right - o.left;
    if (o.right <= right) cost[kLeft] = o.right - left;
    int best = -1;
    for (int i = 0; i < 4; ++i) {
      if (cost[i] == INT_MAX) continue;
      if (best < 0 || cost[i] < cost[best]) best = i;
    }
    if (best < 0) return;
    switch (best) {
      case kBottom: bottom = o.top - 1; break;
      case kTop: top = o.bottom + 1; break;
      case kRight: right = o.left - 1; break;
      default: left = o.right + 1; break;
    }
  }
}

void Rect::center_width(int w) {
  left = (left + right - w + 1) >> 1;
  right = left + w - 1;
}

void Rect::center_height(int h) {
  top = (top + bottom - h + 1) >> 1;
  bottom = top + h - 1;
}

bool Rect::center_span(int w) {
  // right - left is one less than the width, so a span exactly w wide also returns false and stays
  // put.
  if (right - left < w) return false;
  center_width(w);
  return true;
}

bool Rect::shrink_height_centered(int h) {
  if (bottom - top < h) return false;
  center_height(h);
  return true;
}

bool Rect::right_align_span(int w) {
  if (right - left < w) return false;
  left = right - w + 1;
  return true;
}

void Rect::align_span(char letter, int w) {
  if (letter == 'a')
    center_span(w);
  else if (letter == 'b')
    right_align_span(w);
  else
    right = geometry_min_int(right, left + w - 1);
}

// Lacks the + 1 of center_width, so the two can differ by a pixel: 0..9 with a width of 4 gives
// 2..5 here and 3..6 there.
void Rect::center_size(const Size& s) {
  left = (left + right - s.width) / 2;
  right = left + s.width - 1;
  top = (top + bottom - s.height) / 2;
  bottom = top + s.height - 1;
}

Rect Rect::centered_size(const Size& s) const {
  Rect r = *this;
  r.center_size(s);
  return r;
}

void Rect::shrink_to_size_centered(const Size& s) {
  center_span(s.width);
  shrink_height_centered(s.height);
}

void Rect::set_center_x(int x, int w) {
  left = x - (w >> 1);
  right = left + w - 1;
}

void Rect::set_center_y(int y, int h) {
  top = y - (h >> 1);
  bottom = top + h - 1;
}

void Rect::move_center_to(const Point& p) { offset(p.x - width() / 2 - left, p.y - height() / 2 - top); }

int Rect::make_square() {
  int w = width(), h = height();
  if (w < h) {
    top += (h - w) / 2;
    bottom = top + w - 1;
    return w;
  }
  if (h < w) {
    left += (w - h) / 2;
    right = left + h - 1;
  }
  return h;
}

int Rect::make_square_top_left() {
  int w = width(), h = height();
  if (h < w) {
    right = left + h - 1;
    return h;
  }
  bottom = top + w - 1;
  return w;
}

void Rect::grow_to_size(const Size& s) {
  right = max_int(right, left + s.width - 1);
  bottom = max_int(bottom, top + s.height - 1);
}

void Rect::square_around(const Point& p, int a) {
  left = p.x - a / 2;
  right = left + a - 1;
  top = p.y - a / 2;
  bottom = top + a - 1;
}

void Rect::square_at_center(int a) { square_around(Point((left + right) >> 1, (top + bottom) >> 1), a); }

// Trims, about the centre, the side too long for the proportions of s: 100 x 100 with s = 4 x 3
// compares 33.3 with 25 and cuts the height to 3 * 100 / 4 = 75.
void Rect::fit_aspect(const Size& s) {
  if (is_empty() || s.width <= 0 || s.height <= 0) return;
  int w = width(), h = height();
  if (static_cast<double>(h) / s.height > static_cast<double>(w) / s.width)
    center_height(s.height * w / s.width);
  else
    center_width(s.width * h / s.height);
}

Point Rect::anchor_point(int code) const {
  int cx = (left + right) >> 1, cy = (top + bottom) >> 1;
  switch (code) {
    case kAnchorTop: return Point(cx, top);
    case kAnchorTopRight: return Point(right, top);
    case kAnchorRight: return Point(right, cy);
    case kAnchorBottomRight: return Point(right, bottom);
    case kAnchorBottom: return Point(cx, bottom);
    case kAnchorBottomLeft: return Point(left, bottom);
    case kAnchorLeft: return Point(left, cy);
    case kAnchorTopLeft: return Point(left, top);
    default: return Point(cx, cy);
  }
}

int Rect::x_at_fraction(double f) const {
  int x = left + double_round((right - left) * f);
  return x < left ? left : (x > right ? right : x);
}

int Rect::y_at_fraction(double f) const {
  int y = top + double_round((bottom - top) * f);
  return y < top ? top : (y > bottom ? bottom : y);
}

Point Rect::point_at_fraction(double fx, double fy) const { return Point(x_at_fraction(fx), y_at_fraction(fy)); }

void Rect::interpolate_toward(const Rect& o, double f) {
  left += double_round((o.left - left) * f);
  top += double_round((o.top - top) * f);
  right += double_round((o.right - right) * f);
  bottom += double_round((o.bottom - bottom) * f);
}

void Rect::deflate_x(int n) {
  int ol = left, orr = right;
  left += n;
  right -= n;
  // Crossed edges collapse onto the old middle: 0..9 deflated by 6 gives 6..3, then 4..4.
  if (right < left) left = right = (ol + orr) >> 1;
}

void Rect::deflate_y(int n) {
  int ot = top, ob = bottom;
  top += n;
  bottom -= n;
  if (bottom < top) top = bottom = (ot + ob) >> 1;
}

void Rect::deflate_xy(int dx, int dy) {
  deflate_x(dx);
  deflate_y(dy);
}

void Rect::deflate_by_rect(const Rect& m) {
  left += m.left;
  top += m.top;
  right -= m.right;
  bottom -= m.bottom;
}

void Rect::deflate_x_by_fraction(double f) { deflate_x(double_round(width() * f)); }
void Rect::deflate_y_by_fraction(double f) { deflate_y(double_round(height() * f)); }

void Rect::deflate_by_fraction(double f) {
  deflate_x_by_fraction(f);
  deflate_y_by_fraction(f);
}

void Rect::scale_width_from_left(double f) { right = left + double_round(width() * f) - 1; }
void Rect::scale_width_from_right(double f) { left = right - double_round(width() * f) + 1; }
void Rect::scale_width_centered(double f) { center_width(double_round(width() * f)); }
void Rect::scale_height_from_top(double f) { bottom = top + double_round(height() * f) - 1; }
void Rect::scale_height_from_bottom(double f) { top = bottom - double_round(height() * f) + 1; }
void Rect::scale_height_centered(double f) { center_height(double_round(height() * f)); }

void Rect::scale_xy(double fx, double fy) {
  left = double_round(left * fx);
  right = double_round(right * fx);
  top = double_round(top * fy);
  bottom = double_round(bottom * fy);
}

void Rect::divide(double fx, double fy) {
  if (fx == 0 || fy == 0) return;
  scale_xy(1.0 / fx, 1.0 / fy);
}

void Rect::divide_outward(double fx, double fy) {
  if (fx == 0 || fy == 0) return;
  left = double_floor(left * (1.0 / fx));
  top = double_floor(top * (1.0 / fy));
  right = double_ceil(right * (1.0 / fx));
  bottom = double_ceil(bottom * (1.0 / fy));
}

double Rect::diagonal_squared() const {
  double w = width(), h = height();
  return w * w + h * h;
}

double Rect::diagonal() const { return std::sqrt(diagonal_squared()); }

// ---- DivisionStepper ----

int DivisionStepper::start(int total, int n) {
  if (n == 0) internal_error_raise("tw_core", 37467);
  // A negative n passes its sign to the total, so the divisor that next compares against is
  // positive.
  int t = n < 0 ? -total : total;
  negative = t < 0;
  divisor = abs_int(n);
  quotient = t / divisor;
  remainder = abs_int(t % divisor);
  accumulator = 0;
  return quotient;
}

// The remainder is below the divisor, so one subtraction is enough and a call adds at most one
// unit. After divisor calls the accumulator is back at 0: start(-10, 3) yields -3, -3, -4.
int DivisionStepper::next() {
  accumulator += remainder;
  if (accumulator < divisor) return quotient;
  accumulator -= divisor;
  return negative ? quotient - 1 : quotient + 1;
}
