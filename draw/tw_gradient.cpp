// Gradient fills: linear, four-corner and the compositions of them that the
// surface colour types and gradient borders use. The system gradient service
// paints when bound; otherwise bands and blocks of solid fills, inside the
// clip box only.
#include "draw/tw_gradient.h"

#include <algorithm>
#include <cstdlib>

#include "draw/tw_canvas.h"
#include "draw/tw_shape.h"

namespace {

// Kept apart from the pointer because null is a valid binding: the flag tells "no service" from
// "not looked up yet".
bool g_service_bound = false;
GradientFillService g_service = nullptr;

// TRIVERTEX channels are 16 bits wide, so the 8-bit value goes into the high byte: 255 becomes
// 0xFF00. Alpha stays 0.
TRIVERTEX vertex(int x, int y, Color c) {
  return TRIVERTEX{x, y, static_cast<COLOR16>(c.red << 8), static_cast<COLOR16>(c.green << 8),
                   static_cast<COLOR16>(c.blue << 8), 0};
}

// One channel stepped from a to b over n steps; step n gives b exactly.
int channel_step(int a, int b, int k, int n) { return a + (b - a) * k / n; }

// Integer division drops the fraction: from 0 to 255 in 4 steps a channel runs 63, 127, 191, 255.
Color color_step(Color a, Color b, int k, int n) {
  return Color::from_rgb(channel_step(a.red, b.red, k, n), channel_step(a.green, b.green, k, n),
                         channel_step(a.blue, b.blue, k, n));
}

// Cuts a span [first, last] to [lo, hi] and moves the end colours to the
// colours the gradient has at the new ends. False when nothing is left.
bool span_cut(int& first, int& last, int lo, int hi, Color& c1, Color& c2) {
  int cut_start = std::max(0, lo - first);
  int cut_end = std::max(0, last - hi);
  int length = last - first + 1;
  // Tested before anything is changed, so false leaves the span and colours as they came. A span
  // wholly outside ends here too: 0..9 against lo 20 gives a cut of 20, more than its length of
  // 10.
  if (cut_start + cut_end >= length) return false;
  if (cut_start > 0) {
    c1 = Color::blend(static_cast<double>(cut_start) / length, c1, c2);
    first += cut_start;
    length -= cut_start;
  }
  // c1 and length already describe the shortened span, so this fraction is taken of what remains.
  // Cutting 0..99 to 25..74 moves c1 by 25/100 toward c2, then c2 by 25/75 toward the new c1,
  // which lands at 75% of the original run.
  if (cut_end > 0) {
    c2 = Color::blend(static_cast<double>(cut_end) / length, c2, c1);
    last -= cut_end;
  }
  return true;
}

}  // namespace

GradientFillService gradient_fill_service() {
  if (!g_service_bound) {
    // On this system the service is the GDI emulation's own.
    g_service = &GradientFill;
    g_service_bound = true;
  }
  return g_service;
}

// Marking even a null service as bound stops gradient_fill_service from binding GradientFill
// again, so drawing stays on the fallbacks.
void gradient_fill_service_set(GradientFillService service) {
  g_service = service;
  g_service_bound = true;
}

// 1080 lines give 4 and 600 give 2. Below 256 the division yields 0, and the lower bound keeps the
// block loops that step by this size advancing.
int gradient_block_size(int screen_height) { return std::clamp(screen_height / 256, 1, 4); }

bool Canvas::gradient_linear_draw(const Rect& rect, Color c1, Color c2, bool along_x) {
  if (!hdc || rect.is_empty()) return false;
  if (GradientFillService service = gradient_fill_service()) {
    // Rect includes its right and bottom pixels while the service leaves out the far edges, hence
    // the + 1 on both.
    TRIVERTEX v[2] = {vertex(rect.left, rect.top, c1), vertex(rect.right + 1, rect.bottom + 1, c2)};
    GRADIENT_RECT mesh{0, 1};
    return service(hdc, v, 2, &mesh, 1, along_x ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V) != 0;
  }
  Rect r = rect;
  Rect clip;
  if (clip_box_inclusive(*this, &clip)) {
    r.intersect(clip);
    if (r.is_empty()) return false;
  }
  // Starts from the whole rect, not the clipped one, so that span_cut can work out the colours at
  // the clip edges and a partial repaint matches the full gradient.
  int first = along_x ? rect.left : rect.top, last = along_x ? rect.right : rect.bottom;
  if (!span_cut(first, last, along_x ? r.left : r.top, along_x ? r.right : r.bottom, c1, c2)) return false;
  int length = last - first + 1;
  // Long spans use thicker bands to save fills: 500 pixels give 250 bands of 2, and 1000 give 333
  // bands of 3. A non-empty span has at least one band.
  int s = std::clamp(length / 224, 1, 3);
  int n = length / s;
  int at = first;
  // Counting from 1 makes the last band exactly c2; the first is already one step away from c1.
  for (int k = 1; k <= n; ++k, at += s) {
    Color c = color_step(c1, c2, k, n);
    rect_fill(along_x ? Rect(at, r.top, at + s - 1, r.bottom) : Rect(r.left, at, r.right, at + s - 1), c);
  }
  // Up to s - 1 pixels remain when s does not divide the length: 333 bands of 3 leave one pixel of
  // 1000.
  if (at <= last) rect_fill(along_x ? Rect(at, r.top, last, r.bottom) : Rect(r.left, at, r.right, last), c2);
  return true;
}

bool Canvas::gradient_corners_draw(const Rect& rect, Color tl, Color tr, Color bl, Color br) {
  Color center = Color::from_rgb((tl.red + tr.red + bl.red + br.red) / 4,
                                 (tl.green + tr.green + bl.green + br.green) / 4,
                                 (tl.blue + tr.blue + bl.blue + br.blue) / 4);
  return gradient_corners_center_draw(rect, tl, tr, bl, br, center);
}

// The service path paints a fan of triangles around center. The fallback blends between the four
// corners alone, in solid blocks, and does not read center.
bool Canvas::gradient_corners_center_draw(const Rect& rect, Color tl, Color tr, Color bl, Color br, Color center) {
  if (!hdc || rect.is_empty()) return false;
  if (GradientFillService service = gradient_fill_service()) {
    TRIVERTEX v[5] = {vertex(rect.left, rect.top, tl), vertex(rect.right + 1, rect.top, tr),
                      vertex(rect.right + 1, rect.bottom + 1, br), vertex(rect.left, rect.bottom + 1, bl),
                      vertex((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, center)};
    // Vertices 0 to 3 go clockwise from the top left and 4 is the centre, so the triangles are
    // top, left, right and bottom. Reordering v means renumbering these.
    GRADIENT_TRIANGLE mesh[4] = {{0, 1, 4}, {0, 3, 4}, {1, 2, 4}, {2, 3, 4}};
    return service(hdc, v, 5, mesh, 4, GRADIENT_FILL_TRIANGLE) != 0;
  }
  Rect r = rect;
  Rect clip;
  if (clip_box_inclusive(*this, &clip)) {
    r.intersect(clip);
    if (r.is_empty()) return false;
  }
  // Each cut side's corners move toward the opposite side's colours.
  int left = rect.left, right = rect.right, top = rect.top, bottom = rect.bottom;
  Color t1 = tl, t2 = tr, b1 = bl, b2 = br;
  // The top edge is cut across first, then the bottom edge, which gives the corner colours at the
  // clipped left and right. The later cuts run down those two sides from these results, so the
  // order matters.
  if (!span_cut(left, right, r.left, r.right, t1, t2)) return false;
  left = rect.left;
  right = rect.right;
  // span_cut moved left and right, so they are reset before this call. Its result needs no check:
  // the same span and limits have just passed, and colours play no part in the test.
  span_cut(left, right, r.left, r.right, b1, b2);
  Color l1 = t1, l2 = b1, r1 = t2, r2 = b2;
  if (!span_cut(top, bottom, r.top, r.bottom, l1, l2)) return false;
  top = rect.top;
  bottom = rect.bottom;
  span_cut(top, bottom, r.top, r.bottom, r1, r2);
  tl = l1;
  bl = l2;
  tr = r1;
  br = r2;
  int screen_height = GetDeviceCaps(screen_canvas_get()->hdc_get(), VERTRES);
  int g = gradient_block_size(screen_height);
  double w = r.width(), h = r.height();
  // Each block takes the colour at its top left pixel, and std::min trims the last row and column
  // of blocks so that nothing is painted past r.
  for (int y = r.top; y <= r.bottom; y += g) {
    double fy = (y - r.top) / h;
    Color left_c = Color::blend(fy, tl, bl), right_c = Color::blend(fy, tr, br);
    for (int x = r.left; x <= r.right; x += g) {
      Color c = Color::blend((x - r.left) / w, left_c, right_c);
      rect_fill(Rect(x, y, std::min(x + g - 1, r.right), std::min(y + g - 1, r.bottom)), c);
    }
  }
  return true;
}

// Paints four quarters, each with center at its inner corner and edge at the other three. They
// share column cx and row cy, where the later quarter paints over the earlier. Each call stands
// before && ok, so a failed quarter does not stop the rest but still makes the result false.
bool Canvas::gradient_center_draw(const Rect& rect, Color edge, Color center) {
  if (!hdc || rect.is_empty()) return false;
  int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
  bool ok = gradient_corners_draw(Rect(rect.left, rect.top, cx, cy), edge, edge, edge, center);
  ok = gradient_corners_draw(Rect(cx, rect.top, rect.right, cy), edge, edge, center, edge) && ok;
  ok = gradient_corners_draw(Rect(rect.left, cy, cx, rect.bottom), edge, center, edge, edge) && ok;
  return gradient_corners_draw(Rect(cx, cy, rect.right, rect.bottom), center, edge, edge, edge) && ok;
}

// Gives each side its own colour, fading to the average in the middle. Each corner appears twice
// in v, once per adjoining side, because a shared vertex could hold only one of the two colours.
// Without the service the rect is filled flat with the average.
bool Canvas::gradient_edges_draw(const Rect& rect, Color l, Color t, Color r, Color b) {
  if (!hdc || rect.is_empty()) return false;
  Color average = Color::average4(l, t, r, b);
  GradientFillService service = gradient_fill_service();
  if (!service) return rect_fill(rect, average);
  int x0 = rect.left, y0 = rect.top, x1 = rect.right + 1, y1 = rect.bottom + 1;
  TRIVERTEX v[9] = {vertex((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, average),
                    vertex(x0, y0, l), vertex(x0, y1, l), vertex(x0, y0, t), vertex(x1, y0, t),
                    vertex(x1, y0, r), vertex(x1, y1, r), vertex(x0, y1, b), vertex(x1, y1, b)};
  GRADIENT_TRIANGLE mesh[4] = {{0, 1, 2}, {0, 3, 4}, {0, 5, 6}, {0, 7, 8}};
  return service(hdc, v, 9, mesh, 4, GRADIENT_FILL_TRIANGLE) != 0;
}

namespace {

// The parts of a composed gradient along one axis: the first part's failure
// ends the painting; later results are not looked at.
struct Parts {
  Canvas& canvas;
  const Rect& rect;
  bool along_x;
  // from and to are inclusive positions on the gradient's axis; the other axis keeps its full
  // extent.
  Rect part(int from, int to) const {
    return along_x ? Rect(from, rect.top, to, rect.bottom) : Rect(rect.left, from, rect.right, to);
  }
  int lo() const { return along_x ? rect.left : rect.top; }
  int hi() const { return along_x ? rect.right : rect.bottom; }
};

bool double_draw(Canvas& c, const Rect& rect, bool along_x, Color c1, Color c2, Color c3) {
  if (!c.hdc_get() || rect.is_empty()) return false;
  Parts p{c, rect, along_x};
  // The middle pixel belongs to the first part: 0..9 splits into 0..4 and 5..9. A span of one
  // pixel has no second part, which the check below skips.
  int m = (p.lo() + p.hi()) / 2;
  if (!c.gradient_linear_draw(p.part(p.lo(), m), c1, c2, along_x)) return false;
  if (m + 1 <= p.hi()) c.gradient_linear_draw(p.part(m + 1, p.hi()), c2, c3, along_x);
  return true;
}

bool triple_draw(Canvas& c, const Rect& rect, bool along_x, Color c1, Color c2, Color c3, Color c4) {
  if (!c.hdc_get() || rect.is_empty()) return false;
  Parts p{c, rect, along_x};
  int span = p.hi() - p.lo();
  // For 0..1000 the cuts fall at 333 and 667, giving 0..333, 334..667 and 668..1000. On very short
  // spans cuts can coincide or reach the end, so the later parts are checked for being empty.
  int p1 = std::clamp(p.lo() + double_round(span * 0.333), p.lo(), p.hi());
  int p2 = std::clamp(p.lo() + double_round(span * 0.667), p.lo(), p.hi());
  if (!c.gradient_linear_draw(p.part(p.lo(), p1), c1, c2, along_x)) return false;
  if (p1 + 1 <= p2) c.gradient_linear_draw(p.part(p1 + 1, p2), c2, c3, along_x);
  if (p2 + 1 <= p.hi()) c.gradient_linear_draw(p.part(p2 + 1, p.hi()), c3, c4, along_x);
  return true;
}

// Unlike double_draw, the halves share no colour: the first ends in c2 and the second starts from
// c3, leaving a hard edge after the middle.
bool split_draw(Canvas& c, const Rect& rect, bool along_x, Color c1, Color c2, Color c3, Color c4) {
  if (!c.hdc_get() || rect.is_empty()) return false;
  Parts p{c, rect, along_x};
  int m = (p.lo() + p.hi()) / 2;
  if (!c.gradient_linear_draw(p.part(p.lo(), m), c1, c2, along_x)) return false;
  if (m + 1 <= p.hi()) c.gradient_linear_draw(p.part(m + 1, p.hi()), c3, c4, along_x);
  return true;
}

// Counts c2 twice, as the mean of the c1-c2 and c2-c3 midpoints: 0, 200 and 100 give 125. The sum
// is at most 1020, so a channel stays within 255.
Color slope_average(Color c1, Color c2, Color c3) {
  return Color::from_rgb((c1.red + c3.red + 2 * c2.red) / 4, (c1.green + c3.green + 2 * c2.green) / 4,
                         (c1.blue + c3.blue + 2 * c2.blue) / 4);
}

}  // namespace

bool Canvas::gradient_double_draw_x(const Rect& r, Color c1, Color c2, Color c3) {
  return double_draw(*this, r, true, c1, c2, c3);
}
bool Canvas::gradient_double_draw_y(const Rect& r, Color c1, Color c2, Color c3) {
  return double_draw(*this, r, false, c1, c2, c3);
}
bool Canvas::gradient_triple_draw_x(const Rect& r, Color c1, Color c2, Color c3, Color c4) {
  return triple_draw(*this, r, true, c1, c2, c3, c4);
}
bool Canvas::gradient_triple_draw_y(const Rect& r, Color c1, Color c2, Color c3, Color c4) {
  return triple_draw(*this, r, false, c1, c2, c3, c4);
}
bool Canvas::gradient_split_draw_x(const Rect& r, Color c1, Color c2, Color c3, Color c4) {
  return split_draw(*this, r, true, c1, c2, c3, c4);
}
bool Canvas::gradient_split_draw_y(const Rect& r, Color c1, Color c2, Color c3, Color c4) {
  return split_draw(*this, r, false, c1, c2, c3, c4);
}

// Runs from c1 at the top left through c2 in the centre to c3 at the bottom right; the two corners
// off that diagonal take the average.
bool Canvas::gradient_slope_down_draw(const Rect& r, Color c1, Color c2, Color c3) {
  Color a = slope_average(c1, c2, c3);
  return gradient_corners_center_draw(r, c1, a, a, c3, c2);
}

// The mirrored diagonal: c1 at the bottom left, c3 at the top right.
bool Canvas::gradient_slope_up_draw(const Rect& r, Color c1, Color c2, Color c3) {
  Color a = slope_average(c1, c2, c3);
  return gradient_corners_center_draw(r, a, c3, c1, a, c2);
}
