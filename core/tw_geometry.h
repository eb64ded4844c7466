// Points, sizes and rectangles, and the numeric helpers that lay things out.
// Screen convention: y grows downward. A Rect includes its right and bottom
// edges: its width is right - left + 1 and it is empty when right < left or
// bottom < top.
#pragma once

#include <cstdint>

// Declared ahead because Point takes Size by reference before Size is defined.
struct Size;

int double_round(double x);
int float_round(float x);
int double_floor(double x);
int double_ceil(double x);
double double_round_to_step(double x, double step);
// An m of 1 or less returns a unchanged, which also keeps zero away from the % operator; 13 with m
// = 5 gives 13 + 5 - 3 = 15.
int int_round_up_to_multiple(int a, int m);
int int_round_down_to_multiple(int a, int m);
int int_div_ceil(int a, int b);
void int_step_up_to(int& v, int a, int b);
int int_interpolate(double f, int a, int b);
double double_interpolate(double f, double a, double b);
int double_compare(double a, double b);
double degrees_to_radians(double x);
double radians_to_degrees(double x);
double sin_degrees(double x);
double cos_degrees(double x);
double atan_degrees(double x);
double contrast_curve(double a, double b);
double sigmoid_curve(double x);
uint32_t bits_merge(uint32_t a, uint32_t b, uint32_t mask);

struct Point {
  int32_t x = 0;
  int32_t y = 0;

  Point() = default;
  Point(int32_t px, int32_t py) : x(px), y(py) {}
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Point& o) const { return !(*this == o); }

  void scale(double f);
  void scale_xy(double fx, double fy);
  void divide(double f);
  // A zero on either axis cancels the whole division, so the point is never changed on one axis
  // only.
  void divide_xy(double fx, double fy);
  double distance_to(const Point& p) const;
  double distance_squared_to(const Point& p) const;
  bool is_near(const Point& p, int d) const;
  void negate();
  void modulo(const Size& s);
  void wrap(const Size& s);
  double bearing_to(const Point& p) const;
  int move_by_bearing(double bearing, double d);
  // Travels the full d even when p is nearer, so the point can pass p.
  int move_toward(const Point& p, double d);
};

struct Size {
  int32_t width = 0;
  int32_t height = 0;

  Size() = default;
  Size(int32_t w, int32_t h) : width(w), height(h) {}
  bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  bool operator!=(const Size& o) const { return !(*this == o); }

  void shrink_to_size(const Size& s) { shrink_to(s.width, s.height); }
  void shrink_to(int w, int h);
  void grow_to_size(const Size& s) { grow_to(s.width, s.height); }
  void grow_to(int w, int h);
  // Only shrinks: a size already within the limit, or one with a zero side, is left as it is.
  void scale_to_fit(const Size& limit);
};

// The points of a rectangle that Rect::anchor_point names; any other code
// is the centre.
constexpr int kAnchorCenter = 0;
// The codes run clockwise from the middle of the top edge, in steps of an eighth of a turn.
constexpr int kAnchorTop = 1;
constexpr int kAnchorTopRight = 2;
constexpr int kAnchorRight = 3;
constexpr int kAnchorBottomRight = 4;
constexpr int kAnchorBottom = 5;
constexpr int kAnchorBottomLeft = 6;
constexpr int kAnchorLeft = 7;
constexpr int kAnchorTopLeft = 8;

// A default Rect has all edges at 0, which under inclusive edges is the single point (0, 0) and
// not an empty rectangle.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  Rect() = default;
  Rect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}

  // Edges 0 and 9 give 10. An empty rectangle gives zero or less on the crossed axis, so test
  // is_empty before multiplying the sides, as overlap_area does.
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  bool is_empty() const { return right < left || bottom < top; }

  void init(int l, int t, int r, int b) { set(l, t, r, b); }
  int set(int l, int t, int r, int b);
  void init_points(const Point& p1, const Point& p2) { set_points(p1, p2); }
  void set_points(const Point& p1, const Point& p2);
  // A width of 5 at x = 10 ends at right = 14; a width of 0 ends at 9, which is_empty reports as
  // empty.
  void init_xywh(int x, int y, int w, int h);
  void clear() { left = top = right = bottom = 0; }
  bool operator==(const Rect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const Rect& o) const { return !(*this == o); }
  bool is_near(const Rect& o, int tolerance) const;
  void offset(int dx, int dy);
  void offset_xy(int n);
  void add_point(const Point& p) { offset(p.x, p.y); }
  void subtract_point(const Point& p) { offset(-p.x, -p.y); }
  Rect plus_point(const Point& p) const;
  void move_left_to(int x);
  void move_top_to(int y);
  void move_to_origin();
  void normalize_x();
  void normalize_y();
  void normalize();
  bool parse(const char* text);

  bool contains_point(const Point& p) const;
  bool contains_rect(const Rect& o) const;
  // Sharing one row or column of pixels is enough: a right edge at 9 meets a left edge at 9 but
  // not one at 10.
  bool overlaps(const Rect& o) const;
  void intersect(const Rect& o);
  void unite(const Rect& o);
  int overlap_area(const Rect& o) const;
  bool keep_inside_x(const Rect& bounds);
  bool keep_inside_y(const Rect& bounds);
  bool keep_inside(const Rect& bounds);
  void cut_away(const Rect& o);

  void center_width(int w);
  void center_height(int h);
  bool center_span(int w);
  bool shrink_height_centered(int h);
  bool right_align_span(int w);
  // The span is not widened for a larger w: 'a' centres, 'b' keeps the right edge, and any other
  // letter keeps the left edge and pulls in the right.
  void align_span(char letter, int w);
  void center_size(const Size& s);
  Rect centered_size(const Size& s) const;
  void shrink_to_size_centered(const Size& s);
  void set_center_x(int x, int w);
  void set_center_y(int y, int h);
  // width() is evaluated before set_center_x touches the edges, so the size survives the move.
  void move_center_x(int x) { set_center_x(x, width()); }
  void move_center_y(int y) { set_center_y(y, height()); }
  void move_center_to(const Point& p);
  int make_square();
  int make_square_top_left();
  void grow_to_size(const Size& s);
  void square_around(const Point& p, int a);
  void square_at_center(int a);
  void fit_aspect(const Size& s);
  Point anchor_point(int code) const;
  // The fraction runs over right - left rather than the width, so 0 gives left and 1 gives right;
  // values outside that range are clamped to the edges.
  int x_at_fraction(double f) const;
  int y_at_fraction(double f) const;
  Point point_at_fraction(double fx, double fy) const;
  void interpolate_toward(const Rect& o, double f);

  void deflate_x(int n);
  void deflate_y(int n);
  void deflate(int n) { deflate_xy(n, n); }
  void deflate_xy(int dx, int dy);
  // m carries four margins, not a position. Unlike deflate_xy, it lets the edges cross, so large
  // margins can leave an empty rectangle.
  void deflate_by_rect(const Rect& m);
  // The fraction comes off both sides: a width of 100 with f = 0.1 becomes 80.
  void deflate_x_by_fraction(double f);
  void deflate_y_by_fraction(double f);
  void deflate_by_fraction(double f);
  void scale_width_from_left(double f);
  void scale_width_from_right(double f);
  void scale_width_centered(double f);
  void scale_height_from_top(double f);
  void scale_height_from_bottom(double f);
  void scale_height_centered(double f);

  void scale(double f) { scale_xy(f, f); }
  // Scales the edge coordinates, not the width: 0..9 by 2 becomes 0..18, which is 19 wide.
  void scale_xy(double fx, double fy);
  void divide(double fx, double fy);
  // With positive divisors the result covers the exact quotient: 3..10 divided by 4 goes from
  // 0.75..2.5 to 0..3.
  void divide_outward(double fx, double fy);

  double diagonal_squared() const;
  double diagonal() const;
};

// Spreads an integer total over n integer steps without losing the
// remainder: start(10, 3) then next() three times gives 3, 3, 4.
struct DivisionStepper {
  // Kept apart from the quotient because truncation to 0 loses the sign: start(-2, 3) is followed
  // by 0, -1, -1.
  bool negative = false;
  int32_t quotient = 0;
  int32_t remainder = 0;
  // Remainder units not yet handed out; start clears it, and it is below divisor after each next.
  int32_t accumulator = 0;
  int32_t divisor = 0;

  int start(int total, int n);
  int next();
};
