// The stock glyph table, its shared measures, and the triangle primitive
// with its stock pictures.
#include "draw/tw_glyph.h"

#include <algorithm>
#include <cmath>

#include "draw/tw_bitmap.h"
#include "draw/tw_canvas.h"
#include "draw/tw_surface_objects.h"

namespace {

// Tells whether the latest triangle_draw used a stock picture. Each such call resets it, so it
// must be read before another triangle is drawn.
bool g_last_from_picture = false;

// ---- Stock triangle pictures ----

// A 48 x 48 8-bit triangle for a direction: palette index 0 is the
// transparent background, index 1 the triangle.
void stock_triangle_make(int direction, Color color, Bitmap* out) {
  const int n = 48;
  out->create(n, n, 8);
  out->palette_entry_set(0, Color::from_rgb(255, 0, 255));
  out->palette_entry_set(1, color);
  out->key_set(0);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // Distances along and across the triangle's axis, at pixel centres.
      double along = 0, across = 0;
      double px = x + 0.5, py = y + 0.5;
      // along is counted from the tip, across from the axis. Direction 1 has its tip at the top, 2
      // at the right, 3 at the bottom and the default at the left.
      switch (direction) {
        case 1: along = py, across = px - n / 2.0; break;
        case 2: along = n - px, across = py - n / 2.0; break;
        case 3: along = n - py, across = px - n / 2.0; break;
        default: along = px, across = py - n / 2.0; break;
      }
      // The half-width is half the distance from the tip. For direction 1, row 0 has along 0.5 and
      // a limit of 0.25, so it stays empty; row 1 has a limit of 0.75 and sets columns 23 and 24;
      // row 47 has a limit of 23.75 and sets the full 48.
      out->pixel_set(x, y, std::fabs(across) <= along / 2 ? 1 : 0);
    }
  }
}

// Per direction, the newest five colours.
struct TriangleCache {
  // colors[i] belongs to bitmaps[i], so the two arrays must be reordered together. The first count
  // entries are in use, the most recently used in front.
  Color colors[5];
  Bitmap bitmaps[5];
  int count = 0;
};
TriangleCache g_triangles[4];

// Finds or makes the picture for a colour and moves it to the front. The direction must be 1 to 4,
// as it indexes the caches unchecked. The pointer is to slot 0, whose content changes with the
// next request for another colour in the same direction.
Bitmap* stock_triangle_get(int direction, Color color) {
  TriangleCache& cache = g_triangles[direction - 1];
  for (int i = 0; i < cache.count; ++i) {
    if (cache.colors[i] != color) continue;
    // Moves entry i to the front and shifts those before it back by one: with A, B, C and a hit on
    // C the order becomes C, A, B.
    std::rotate(cache.colors, cache.colors + i, cache.colors + i + 1);
    std::rotate(cache.bitmaps, cache.bitmaps + i, cache.bitmaps + i + 1);
    return &cache.bitmaps[0];
  }
  // Until five colours are held a new slot is taken; after that the last one, the least recently
  // used, is reused. With A to E held, a request for F brings E's slot to the front and overwrites
  // it, giving F, A, B, C, D.
  if (cache.count < 5) ++cache.count;
  std::rotate(cache.colors, cache.colors + cache.count - 1, cache.colors + cache.count);
  std::rotate(cache.bitmaps, cache.bitmaps + cache.count - 1, cache.bitmaps + cache.count);
  cache.colors[0] = color;
  stock_triangle_make(direction, color, &cache.bitmaps[0]);
  return &cache.bitmaps[0];
}

// ---- Glyph helpers ----

struct G {
  // The canvas is borrowed, but r is a copy, so the glyph functions may shrink or trim it without
  // touching the caller's rectangle. Its right and bottom edges count as inside: a bar d wide runs
  // from left to left + d - 1.
  Canvas& c;
  Rect r;
  Color color;
  int w() const { return r.width(); }
  int h() const { return r.height(); }
  int m() const { return std::min(w(), h()); }
  // The usual stroke width, a sixth of the shorter side but at least 1: a side of 30 gives 5, and
  // a side of 4 still gives 1.
  int s() const { return std::max(1, m() / 6); }
  int cx() const { return (r.left + r.right) / 2; }
  int cy() const { return (r.top + r.bottom) / 2; }
  double diagonal() const { return std::sqrt(static_cast<double>(w()) * w() + static_cast<double>(h()) * h()); }
  // Changes r itself, so w(), h(), m() and the centre differ afterwards. Measures meant for the
  // reduced glyph must be taken after this call.
  void shrink(double f) { r.deflate_by_fraction(f); }
  void fill(const Rect& a) const { c.rect_fill(a, color); }
  void triangle(const Rect& a, int direction, int flags) const { c.triangle_draw(a, direction, flags, color, color); }
  // Lines with a solid pen of the width.
  void lines(int width, std::initializer_list<Point> points, bool closed = false) const {
    // If the pen cannot be made, nothing is drawn. The list must hold at least one point, since
    // p[0] is read unchecked.
    Pen pen;
    if (!pen.create_solid(color, width)) return;
    c.object_select(pen.get());
    const Point* p = points.begin();
    c.move_to(p[0]);
    for (size_t i = 1; i < points.size(); ++i) c.line_to(p[i].x, p[i].y);
    if (closed) c.line_to(p[0].x, p[0].y);
    // The pen is deselected while it still exists, before it goes out of scope.
    c.object_pop();
  }
};

void bars_two(G& g, bool vertical) {
  // Bars and gap share the extent in thirds, with the remainder going to the gap: 10 gives bars of
  // 3 and a gap of 4. Below 3 the bars would have no width, so nothing is drawn.
  int d = (vertical ? g.w() : g.h()) / 3;
  if (d == 0) return;
  const Rect& r = g.r;
  if (vertical) {
    g.fill(Rect(r.left, r.top, r.left + d - 1, r.bottom));
    g.fill(Rect(r.right - d + 1, r.top, r.right, r.bottom));
  } else {
    g.fill(Rect(r.left, r.top, r.right, r.top + d - 1));
    g.fill(Rect(r.left, r.bottom - d + 1, r.right, r.bottom));
  }
}

void bars_three(G& g, bool vertical) {
  // Below 5 pixels a fifth rounds down to 0 and the bars would vanish, so two bars stand in for
  // three.
  if ((vertical ? g.w() : g.h()) < 5) return bars_two(g, vertical);
  if (vertical) {
    g.r.deflate_y_by_fraction(0.13);
    // e is the bar's width and t the step from one bar to the next. A width of 20 gives e = 4 and
    // t = 4 + 8 / 2 = 8, so the bars start at 0, 8 and 16 and the last ends at 19.
    int e = g.w() / 5, t = e + (g.w() - 3 * e) / 2;
    for (int i = 0; i < 3; ++i) g.fill(Rect(g.r.left + i * t, g.r.top, g.r.left + i * t + e - 1, g.r.bottom));
  } else {
    g.r.deflate_x_by_fraction(0.13);
    int e = g.h() / 5, t = e + (g.h() - 3 * e) / 2;
    for (int i = 0; i < 3; ++i) g.fill(Rect(g.r.left, g.r.top + i * t, g.r.right, g.r.top + i * t + e - 1));
  }
}

// The corner point and bearing of the diagonal glyphs: 0 up-right, 1
// down-right, 2 down-left, 3 up-left.
Point corner_of(const Rect& r, int k) {
  switch (k) {
    case 0: return Point(r.right, r.top);
    case 1: return Point(r.right, r.bottom);
    case 2: return Point(r.left, r.bottom);
    default: return Point(r.left, r.top);
  }
}

void diagonal_shape(G& g, int k, int kind, double shrink) {
  g.shrink(shrink);
  Point p = corner_of(g.r, k);
  // Bearings run clockwise from up, so k = 2 gives 225 degrees, down-left. The sizes follow the
  // diagonal of the reduced rectangle: 60 by 80 has a diagonal of 100, hence a width of 66 and a
  // length of 80.
  double bearing = 45 + 90 * k;
  int width = static_cast<int>(0.66 * g.diagonal()), length = static_cast<int>(0.8 * g.diagonal());
  if (kind == 0) g.c.arrowhead_draw(p.x, p.y, bearing, width, length, g.color);
  if (kind == 1) g.c.dart_draw(p.x, p.y, bearing, width, length, g.color);
  if (kind == 2) g.c.chevron_draw(p.x, p.y, bearing, width, length, g.color);
}

// Darts (kind 1) and chevrons (kind 2) along the axes: 0 up, 1 right, 2
// down, 3 left.
void axis_shape(G& g, int k, int kind) {
  const Rect& r = g.r;
  // The tip sits in the middle of the side it points to. The length then takes the whole extent
  // along the axis, and the width 0.8 of the extent across it.
  Point p = k == 0 ? Point(g.cx(), r.top) : k == 1 ? Point(r.right, g.cy()) : k == 2 ? Point(g.cx(), r.bottom)
                                                                                  : Point(r.left, g.cy());
  bool vertical = k == 0 || k == 2;
  int width = static_cast<int>(0.8 * (vertical ? g.w() : g.h()));
  int length = vertical ? g.h() : g.w();
  if (kind == 1) g.c.dart_draw(p.x, p.y, 90.0 * k, width, length, g.color);
  if (kind == 2) g.c.chevron_draw(p.x, p.y, 90.0 * k, width, length, g.color);
}

void arrow_glyph(G& g, int k) {
  g.shrink(0.07);
  const Rect& r = g.r;
  // Tips clockwise from up; the tail is the opposite point.
  Point points[8] = {Point(g.cx(), r.top),    Point(r.right, r.top),    Point(r.right, g.cy()),
                     Point(r.right, r.bottom), Point(g.cx(), r.bottom), Point(r.left, r.bottom),
                     Point(r.left, g.cy()),    Point(r.left, r.top)};
  // Adding 4 modulo 8 picks the opposite point: k = 1, up-right, pairs with point 5, the lower
  // left corner, and k = 6 with point 2.
  g.c.arrow_draw(points[k], points[(k + 4) % 8], std::max(1, g.m() / 6), g.color);
}

void placed_chevron(G& g, int k) {
  // Tip positions as fractions of the rectangle, clockwise from up in steps of 45 degrees, in the
  // same order as the bearing 45 * k below.
  static const double at[8][2] = {{0.5, 0.33},  {0.75, 0.33}, {0.667, 0.5}, {0.75, 0.67},
                                  {0.5, 0.667}, {0.25, 0.67}, {0.33, 0.5},  {0.25, 0.33}};
  Point p = g.r.point_at_fraction(at[k][0], at[k][1]);
  g.c.chevron_draw(p.x, p.y, 45.0 * k, static_cast<int>(0.78 * g.m()), static_cast<int>(0.39 * g.m()), g.color);
}

// A triangle in the end part of the rectangle (0.8 of it) and a bar in the
// rest: 0 to top, 1 to end, 2 to bottom, 3 to start.
void to_edge(G& g, int k) {
  const Rect& r = g.r;
  bool vertical = k == 0 || k == 2;
  // Taking the bar as what the triangle leaves makes the two fill the extent with no gap or
  // overlap. A height of 20 gives the triangle 16 rows and the bar 4: rows 0 to 3 for the bar at
  // the top, the triangle from row 4.
  int rest = (vertical ? g.h() : g.w()) - double_round((vertical ? g.h() : g.w()) * 0.8);
  switch (k) {
    case 0:
      g.fill(Rect(r.left, r.top, r.right, r.top + rest - 1));
      g.triangle(Rect(r.left, r.top + rest, r.right, r.bottom), 1, 0);
      break;
    case 1:
      g.fill(Rect(r.right - rest + 1, r.top, r.right, r.bottom));
      g.triangle(Rect(r.left, r.top, r.right - rest, r.bottom), 2, 0);
      break;
    case 2:
      g.fill(Rect(r.left, r.bottom - rest + 1, r.right, r.bottom));
      g.triangle(Rect(r.left, r.top, r.right, r.bottom - rest), 3, 0);
      break;
    default:
      g.fill(Rect(r.left, r.top, r.left + rest - 1, r.bottom));
      g.triangle(Rect(r.left + rest, r.top, r.right, r.bottom), 4, 0);
      break;
  }
}

void glyph_plus(G& g) {
  Rect sq = g.r;
  sq.square_at_center(g.m());
  int q = sq.width() / 4;
  // A bar of thickness q can be centred exactly only if the space left over is even. A side of 22
  // gives q = 5 and 17 left over, so one column goes: 21 leaves 16, or 8 on either side.
  if ((sq.width() - q) & 1) --sq.right;
  if ((sq.height() - q) & 1) --sq.bottom;
  Rect hbar = sq, vbar = sq;
  hbar.center_height(q);
  vbar.center_width(q);
  g.fill(hbar);
  g.fill(vbar);
}

void glyph_enter(G& g) {
  const Rect& r = g.r;
  int e = std::max(1, (g.m() + 2) / 6);
  g.fill(Rect(r.right - e + 1, r.top, r.right, r.bottom - e));
  g.fill(Rect(r.left + 2 * e, r.bottom - 2 * e + 1, r.right, r.bottom - e));
  // The triangle takes the first 2 * e columns and the horizontal bar begins right after them. The
  // flag keeps the triangle at the full size of its box.
  g.triangle(Rect(r.left, r.bottom - 3 * e + 1, r.left + 2 * e - 1, r.bottom - e), 4, Canvas::kTriangleKeepShape);
}

void glyph_window(G& g) {
  const Rect& r = g.r;
  int e = g.s();
  // The title bar is twice as thick as the other edges. The sides start below it and the bottom
  // edge runs between them, so the four parts meet without overlapping.
  g.fill(Rect(r.left, r.top, r.right, r.top + 2 * e - 1));
  g.fill(Rect(r.left, r.top + 2 * e, r.left + e - 1, r.bottom));
  g.fill(Rect(r.right - e + 1, r.top + 2 * e, r.right, r.bottom));
  g.fill(Rect(r.left + e, r.bottom - e + 1, r.right - e, r.bottom));
}

void glyph_two_windows(G& g) {
  const Rect& r = g.r;
  // The frame keeps at least one pixel, but the extra title thickness f may round to 0 in a small
  // glyph, and the front title strip is then skipped.
  int e = std::max(1, double_round(0.13 * g.m())), f = double_round(0.09 * g.m());
  int fw = double_round(0.66 * g.w()), fh = double_round(0.66 * g.h());
  Rect front(r.left, r.bottom - fh + 1, r.left + fw - 1, r.bottom);
  Rect back(r.right - fw + 1, r.top, r.right, r.top + fh - 1);
  g.c.rect_frame(front, g.color, e);
  if (f > 0) g.fill(Rect(front.left, front.top + e, front.right, front.top + e + f - 1));
  g.fill(Rect(back.left, back.top, back.right, back.top + e + f - 1));
  // The back window is drawn in pieces that avoid the front one: its left side stops above
  // front.top, and its bottom edge starts to the right of front.right. Nothing has to be erased,
  // so the background shows through.
  g.fill(Rect(back.left, back.top, back.left + e - 1, front.top - 1));
  g.fill(Rect(back.right - e + 1, back.top, back.right, back.bottom));
  g.fill(Rect(front.right + 1, back.bottom - e + 1, back.right, back.bottom));
}

void glyph_double_arrow(G& g, bool vertical) {
  const Rect& r = g.r;
  if (vertical) {
    // The heads take about two fifths each and the shaft the rest: a height of 20 gives e = (38 +
    // 2) / 5 = 8 and leaves 4 rows between the heads.
    int e = ((g.h() - 1) * 2 + 2) / 5;
    Rect up(r.left, r.top, r.right, r.top + e - 1), down(r.left, r.bottom - e + 1, r.right, r.bottom);
    up.deflate_x_by_fraction(0.15);
    down.deflate_x_by_fraction(0.15);
    g.triangle(up, 1, Canvas::kTriangleKeepShape);
    g.triangle(down, 3, Canvas::kTriangleKeepShape);
    Rect bar(r.left, r.top + e, r.right, r.bottom - e);
    bar.center_width(g.w() / 4);
    g.fill(bar);
  } else {
    int e = ((g.w() - 1) * 2 + 2) / 5;
    Rect left(r.left, r.top, r.left + e - 1, r.bottom), right(r.right - e + 1, r.top, r.right, r.bottom);
    left.deflate_y_by_fraction(0.15);
    right.deflate_y_by_fraction(0.15);
    g.triangle(left, 4, Canvas::kTriangleKeepShape);
    g.triangle(right, 2, Canvas::kTriangleKeepShape);
    Rect bar(r.left + e, r.top, r.right - e, r.bottom);
    bar.center_height(g.h() / 4);
    g.fill(bar);
  }
}

void glyph_division(G& g) {
  Rect bar = g.r;
  bar.center_height(g.m() / 4);
  Rect dot = bar;
  dot.center_width(g.m() / 3);
  // The dots are moved by 0.43 of the shorter side from the centre. With a side of 100 they move
  // 43 while bar and dots are 25 high, which leaves 18 free rows between them.
  int f = static_cast<int>(0.43 * g.m());
  Rect up = dot, down = dot;
  up.offset(0, -f);
  down.offset(0, f);
  g.c.ellipse_fill(up, g.color, Canvas::kEllipseSmooth);
  g.c.ellipse_fill(down, g.color, Canvas::kEllipseSmooth);
  // An odd sum of the side margins would put the dots half a pixel off the bar's middle, so the
  // bar loses one column before it is drawn.
  if (((dot.left - bar.left) + (bar.right - dot.right)) & 1) --bar.right;
  g.fill(bar);
}

void glyph_four_way(G& g) {
  Rect& r = g.r;
  int e = g.h() / 6, f = g.w() / 6;
  // r is trimmed in place so that both shafts can be centred exactly: a width of 32 gives f = 5
  // and 27 left over, so it becomes 31 with 13 on either side. The head sizes are taken after
  // this, from the trimmed rectangle.
  if ((g.w() - f) & 1) --r.right;
  if ((g.h() - e) & 1) --r.bottom;
  int gh = g.h() / 4, k = g.w() / 4;
  Rect up(r.left, r.top, r.right, r.top + gh - 1), down(r.left, r.bottom - gh + 1, r.right, r.bottom);
  up.deflate_x_by_fraction(0.33);
  down.deflate_x_by_fraction(0.33);
  g.triangle(up, 1, Canvas::kTriangleKeepShape);
  g.triangle(down, 3, Canvas::kTriangleKeepShape);
  Rect vbar(r.left, r.top + gh, r.right, r.bottom - gh);
  vbar.center_width(f);
  g.fill(vbar);
  Rect left(r.left, r.top, r.left + k - 1, r.bottom), right(r.right - k + 1, r.top, r.right, r.bottom);
  left.deflate_y_by_fraction(0.33);
  right.deflate_y_by_fraction(0.33);
  g.triangle(left, 4, Canvas::kTriangleKeepShape);
  g.triangle(right, 2, Canvas::kTriangleKeepShape);
  Rect hbar(r.left + k, r.top, r.right - k, r.bottom);
  hbar.center_height(e);
  g.fill(hbar);
}

void glyph_plus_over_triangle(G& g) {
  Rect sq = g.r;
  sq.make_square();
  int q = sq.width() / 6;
  // Same parity rule as in glyph_plus: the right edge moves in by one when the square's width less
  // q is odd.
  if ((sq.right - sq.left - q - 1) & 1) --sq.right;
  int top = sq.top, bottom = sq.bottom;
  // The plus gets the part above y, 0.6 of the height: with bottom - top = 50, y lies 30 below top
  // and the plus occupies the 30 rows before it.
  int y = top + double_round((bottom - top) * 0.6);
  Rect box(sq.left, top, sq.right, y - 1);
  box.center_width(y - top);
  Rect hbar = box;
  hbar.center_height(q);
  Rect vbar(sq.left, top, sq.right, y - 1);
  vbar.center_width(q);
  g.fill(hbar);
  g.fill(vbar);
  // m and o extend the triangle's box beyond its own part. With bottom - y = 20, m is 23 / 3 = 7
  // and o is 30 / 3 = 10, so the box runs from y - 10 to bottom + 7.
  int m = (bottom - y + 3) / 3;
  int o = (bottom + m - y + 3) / 3;
  Rect tb(sq.left, y - o, sq.right, bottom + m);
  tb.center_width(tb.height());
  if ((((vbar.left - tb.left) & 1) ? 1 : 0) + vbar.right - tb.right != 0) {
    ++tb.right;
    ++tb.bottom;
  }
  g.c.triangle_draw(tb, 3, 0, g.color, g.color);
}

void glyph_one(G& g, unsigned id) {
  // A reference, so the shrinking and trimming in the cases below show in r at once.
  Rect& r = g.r;
  switch (id) {
    case 1:
      g.shrink(0.08);
      g.c.cross_draw(r, g.color, std::max(1, (g.m() + 3) / 4));
      break;
    case 2: glyph_plus(g); break;
    case 3: {
      Rect a = r;
      a.center_height(g.m() / 4);
      g.fill(a);
      break;
    }
    case 4: {
      Rect a = r;
      a.center_width(g.m() / 4);
      g.fill(a);
      break;
    }
    case 5:
    case 6: {
      // The pen is 2 * f wide and its ends lie f inside the corners, which leaves room for half
      // the stroke: a side of 32 gives f = 4 and a pen of 8.
      int f = g.m() / 8;
      if (id == 5)
        g.lines(2 * f, {Point(r.left + f, r.bottom - f), Point(r.right - f, r.top + f)});
      else
        g.lines(2 * f, {Point(r.left + f, r.top + f), Point(r.right - f, r.bottom - f)});
      break;
    }
    case 7: glyph_enter(g); break;
    case 8: g.fill(r); break;
    case 9: g.c.rect_frame(r, g.color, g.s()); break;
    case 10:
      g.shrink(0.22);
      g.fill(r);
      break;
    case 11: g.c.ellipse_fill(r, g.color, Canvas::kEllipseSmooth); break;
    case 12:
      g.shrink(0.07);
      g.c.circle_outline_draw(r, g.color, g.s());
      break;
    case 13:
      g.shrink(0.167);
      g.c.ellipse_fill(r, g.color, Canvas::kEllipseSmooth);
      break;
    case 14: {
      g.shrink(0.07);
      int q1 = r.left + static_cast<int>(0.25 * g.w()), q3 = r.left + static_cast<int>(0.75 * g.w());
      g.lines(g.s(), {Point(r.left, g.cy()), Point(r.right, g.cy())});
      g.lines(g.s(), {Point(q1, r.top), Point(q3, r.bottom)});
      g.lines(g.s(), {Point(q1, r.bottom), Point(q3, r.top)});
      break;
    }
    case 15: {
      g.shrink(0.07);
      int w = g.w(), h = g.h();
      int third = r.top + static_cast<int>(0.33 * h);
      // The points are in stroke order, not round the edge: top, lower right, left, right, lower
      // left and back to the top. This order is what makes the lines cross into a star.
      Point points[5] = {Point(g.cx(), r.top), Point(r.left + static_cast<int>(0.8 * w), r.bottom),
                         Point(r.left, third), Point(r.right, third),
                         Point(r.left + static_cast<int>(0.2 * w), r.bottom)};
      g.lines(g.s(), {points[0], points[1], points[2], points[3], points[4]}, true);
      // The pentagon the strokes cross around is the star's own: filled, so
      // that no hole of the background shows in its middle (the winding rule
      // fills every part the outline goes round).
      Brush brush;
      Pen pen;
      if (brush.create_solid(g.color) && pen.create_solid(g.color, 1)) {
        POINT p[5];
        for (int i = 0; i < 5; ++i) p[i] = POINT{points[i].x, points[i].y};
        g.c.brush_push(brush);
        g.c.object_select(pen.get());
        // The fill mode belongs to the device context, which outlives this glyph, so the former
        // mode is put back after the polygon.
        int mode = SetPolyFillMode(g.c.hdc_get(), WINDING);
        g.c.polygon(p, 5);
        SetPolyFillMode(g.c.hdc_get(), mode);
        g.c.object_pop();
        g.c.brush_pop();
      }
      break;
    }
    case 16: bars_two(g, true); break;
    case 17: bars_two(g, false); break;
    case 18: glyph_window(g); break;
    case 19: glyph_two_windows(g); break;
    case 20: g.fill(Rect(r.left, r.bottom - double_round(g.h() * 0.2) + 1, r.right, r.bottom)); break;
    case 21: g.triangle(r, 1, 0); break;
    case 23: g.triangle(r, 2, 0); break;
    case 25: g.triangle(r, 3, 0); break;
    case 27: g.triangle(r, 4, 0); break;
    case 22: diagonal_shape(g, 0, 0, 0.11); break;
    case 24: diagonal_shape(g, 1, 0, 0.11); break;
    case 26: diagonal_shape(g, 2, 0, 0.11); break;
    case 28: diagonal_shape(g, 3, 0, 0.11); break;
    case 29: {
      // Slightly under half for each triangle, so a gap stays between them: a height of 19 gives d
      // = 78 / 9 = 8 and 3 free rows.
      int d = ((g.h() - 1) * 4 + 6) / 9;
      g.triangle(Rect(r.left, r.top, r.right, r.top + d - 1), 1, 0);
      g.triangle(Rect(r.left, r.bottom - d + 1, r.right, r.bottom), 3, 0);
      break;
    }
    case 30: {
      int d = ((g.w() - 1) * 4 + 6) / 9;
      g.triangle(Rect(r.left, r.top, r.left + d - 1, r.bottom), 4, 0);
      g.triangle(Rect(r.right - d + 1, r.top, r.right, r.bottom), 2, 0);
      break;
    }
    case 31:
    case 32:
      r.deflate_x(g.w() / 8);
      g.triangle(r, id == 31 ? 3 : 1, Canvas::kTriangleDouble);
      break;
    case 33:
    case 34:
      r.deflate_y(g.h() / 8);
      g.triangle(r, id == 33 ? 4 : 2, Canvas::kTriangleDouble);
      break;
    case 43: glyph_double_arrow(g, true); break;
    case 44: glyph_double_arrow(g, false); break;
    case 45: axis_shape(g, 0, 1); break;
    case 47: axis_shape(g, 1, 1); break;
    case 49: axis_shape(g, 2, 1); break;
    case 51: axis_shape(g, 3, 1); break;
    case 46: diagonal_shape(g, 0, 1, 0.11); break;
    case 48: diagonal_shape(g, 1, 1, 0.11); break;
    case 50: diagonal_shape(g, 2, 1, 0.11); break;
    case 52: diagonal_shape(g, 3, 1, 0.11); break;
    case 53:
    case 55:
    case 57:
    case 59:
      g.shrink(0.11);
      // The odd ids 53, 55, 57 and 59 map to 0 to 3: up, right, down and left.
      axis_shape(g, static_cast<int>(id - 53) / 2, 2);
      break;
    case 54: diagonal_shape(g, 0, 2, 0.18); break;
    case 56: diagonal_shape(g, 1, 2, 0.18); break;
    case 58: diagonal_shape(g, 2, 2, 0.18); break;
    case 60: diagonal_shape(g, 3, 2, 0.18); break;
    case 61: to_edge(g, 0); break;
    case 62: to_edge(g, 1); break;
    case 63: to_edge(g, 2); break;
    case 64: to_edge(g, 3); break;
    case 65: glyph_division(g); break;
    case 66: glyph_four_way(g); break;
    case 75: {
      g.shrink(0.07);
      int width = g.m() / 6;
      // The corners of a root sign as fractions of r. The stroke width has no minimum here, so a
      // shorter side under 6 draws nothing.
      static const float points[6][2] = {{0, 0.8f}, {0.15f, 0.5f}, {0.3f, 1.0f}, {0.5f, 0}, {1.0f, 0}, {1.0f, 0.15f}};
      if (width > 0) g.c.polyline_fraction_draw(r, g.color, width, points, 6);
      break;
    }
    case 76: bars_three(g, true); break;
    case 77: bars_three(g, false); break;
    case 78: g.c.diamond_draw(Point(g.cx(), g.cy()), g.m(), g.color, g.color); break;
    case 79: glyph_plus_over_triangle(g); break;
    default:
      // Ids 35 to 42 and 67 to 74 each map to 0 to 7, clockwise from up. An id that matches
      // neither range nor a case draws nothing.
      if (id >= 35 && id <= 42) arrow_glyph(g, static_cast<int>(id - 35));
      if (id >= 67 && id <= 74) placed_chevron(g, static_cast<int>(id - 67));
      break;
  }
}

}  // namespace

bool triangle_last_from_picture() { return g_last_from_picture; }

void glyph_draw(Canvas& canvas, unsigned id, const Rect& rect, Color color) {
  if (id == 0 || id >= kGlyphCount || rect.is_empty() || !canvas.hdc_get()) return;
  G g{canvas, rect, color};
  glyph_one(g, id);
}

// Draws the outline and filling with whatever pen and brush are selected, so the caller must
// select them first, as triangle_draw does.
bool Canvas::triangle_shape_draw(const Rect& rect, int direction, int flags) {
  if (!hdc || rect.is_empty()) return false;
  bool vertical = direction == 1 || direction == 3;
  Rect r = rect;
  if (flags & kTriangleDouble) {
    // The inset comes before the halving below, so the margin goes round the pair of triangles and
    // not round each one.
    if (flags & kTriangleInset) {
      if (vertical)
        r.deflate_xy(r.width() / 8, r.height() / 4);
      else
        r.deflate_xy(r.width() / 4, r.height() / 8);
    }
    if (vertical)
      r.bottom = r.top + double_round(r.height() * 0.5) - 1;
    else
      r.right = r.left + double_round(r.width() * 0.5) - 1;
  } else {
    if (flags & kTriangleInset) r.deflate_xy(r.width() / 4, r.height() / 4);
    // Unless the shape is kept, the base is made odd, so that the tip falls on a middle pixel, and
    // the depth becomes half of it. A base of 20 is cut to 19, and the depth is (19 + 1) / 2 = 10.
    if (!(flags & kTriangleKeepShape)) {
      if (vertical) {
        if ((r.width() & 1) == 0) --r.right;
        r.center_height((r.width() + 1) / 2);
      } else {
        if ((r.height() & 1) == 0) --r.bottom;
        r.center_width((r.height() + 1) / 2);
      }
    }
  }
  auto one = [&](const Rect& a) {
    int mx = (a.left + a.right) / 2, my = (a.top + a.bottom) / 2;
    switch (direction) {
      case 1: return triangle(Point(mx, a.top), Point(a.right, a.bottom), Point(a.left, a.bottom));
      case 2: return triangle(Point(a.right, my), Point(a.left, a.bottom), Point(a.left, a.top));
      case 3: return triangle(Point(mx, a.bottom), Point(a.left, a.top), Point(a.right, a.top));
      default: return triangle(Point(a.left, my), Point(a.right, a.top), Point(a.right, a.bottom));
    }
  };
  bool ok = one(r);
  if (flags & kTriangleDouble) {
    Rect next = r;
    // The second triangle has the same size and starts right after the first: rows 0 to 9 are
    // followed by rows 10 to 19.
    if (vertical) {
      next.top = r.bottom + 1;
      next.bottom = 2 * r.bottom - r.top + 1;
    } else {
      next.left = r.right + 1;
      next.right = 2 * r.right - r.left + 1;
    }
    // The call stands before ok so that the second triangle is drawn even if the first failed.
    ok = one(next) && ok;
  }
  return ok;
}

bool Canvas::triangle_draw(const Rect& rect, int direction, int flags, Color fill, Color outline) {
  // Reset before the arguments are checked, so a refused call does not leave the answer of an
  // earlier one.
  g_last_from_picture = false;
  if (!hdc || rect.is_empty() || direction < 1 || direction > 4) return false;
  // A stock picture has one colour and a square shape, so it serves only plain calls: no flags,
  // equal fill and outline, and a square of at most 59 pixels. If it cannot be drawn, the code
  // goes on to the pen and brush below.
  if (flags == 0 && fill == outline && !fill.is_none() && rect.width() == rect.height() &&
      rect.right - rect.left < 59) {
    Bitmap* picture = stock_triangle_get(direction, fill);
    if (bitmap_draw(*picture, rect, kDrawTransparent)) {
      g_last_from_picture = true;
      return true;
    }
  }
  Pen pen;
  Brush brush;
  pen.create_solid(outline, 0);
  brush.create_solid(fill);
  // Without a usable outline pen the stock null pen is selected, and without a usable fill the
  // brush becomes hollow. Something is thus selected in both cases, and the two pops below stay
  // balanced.
  object_select(pen.get() ? pen.get() : static_cast<HPEN>(GetStockObject(NULL_PEN)));
  if (!brush.get()) brush.create_hollow();
  brush_push(brush);
  bool ok = triangle_shape_draw(rect, direction, flags);
  brush_pop();
  object_pop();
  return ok;
}
