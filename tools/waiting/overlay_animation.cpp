// The busy dots and the picture overlay drawn over a busy window.
#include <cmath>

#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_picture.h"
#include "tools/waiting/tw_overlay_animation.h"
#include "window/tw_window.h"

namespace {

// Draws ten coloured dots chasing each other round a figure eight in the middle of a window, or a
// picture over it. A step only invalidates; the dots' phase moves on in draw, by the milliseconds
// elapsed, and each dot's place and size follow from that phase and its number. place must come
// first, as it sets the square the geometry reads.
constexpr double kOverlayPi = 3.14159265358979323846;
constexpr double kOverlayPhasePerMs = 0.0005;
constexpr double kOverlayFirstDot = 0.09;
constexpr double kOverlayDotShrink = 0.9;
constexpr double kOverlayDotLag = 0.05;
constexpr double kOverlaySquareUnits = 8;

}  // namespace

const uint32_t kBusyDotColors[10] = {0xF80808, 0xF89508, 0xCDF808, 0x41F808, 0x08F85D,
                                     0x08F8EA, 0x0879F8, 0x2508F8, 0xB108F8, 0xF808B1};

void OverlayAnimation::step(uint32_t) { invalidate(); }

void BusyDots::place(WindowBase* target) {
  if (!target || !WindowBase::is_alive(target)) return;
  Rect client;
  target->client_area_canvas_get(&client);
  const int side = font_units_to_pixels(kOverlaySquareUnits, target);
  const int left = client.left + (client.width() - side) / 2;
  const int top = client.top + (client.height() - side) / 2;
  interval = 50;
  // The edges are inclusive, hence the - 1.
  rect_set(Rect(left, top, left + side - 1, top + side - 1));
  start(target);
}

// One unit of phase is a full turn, 2000 ms at 0.0005 per ms, and dot k trails by 0.05 * k, 100 ms
// a dot. The divisor stays between 2 and 4, so it is never zero; at t = 0 it is 2 and x is cx +
// half, the right end.
Point BusyDots::dot_center(int k) const {
  const Rect& rect = this->rect();
  double width = rect.right - rect.left + 1;
  double first = kOverlayFirstDot * width;
  double half = (width - std::ceil(first) + 1) / 2;
  double cx = (rect.left + rect.right + 1) / 2.0;
  double cy = (rect.top + rect.bottom + 1) / 2.0;
  double t = total - kOverlayDotLag * k;
  double denominator = 3 - std::cos(4 * kOverlayPi * t);
  double x = cx + half * 2 * std::cos(2 * kOverlayPi * t) / denominator;
  double y = cy + half * std::sin(4 * kOverlayPi * t) / denominator;
  return Point(static_cast<int>(x), static_cast<int>(y));
}

// In a square 100 pixels wide dot 0 measures 9 and dot 9 about 3.5.
double BusyDots::dot_diameter(int k) const {
  double d = kOverlayFirstDot * rect().width();
  for (int i = 0; i < k; ++i) d *= kOverlayDotShrink;
  return d;
}

void BusyDots::draw(uint32_t elapsed_ms, Canvas& canvas, const Rect&) {
  total += elapsed_ms * kOverlayPhasePerMs;
  for (int k = 0; k < 10; ++k) {
    Point c = dot_center(k);
    int d = static_cast<int>(std::lround(dot_diameter(k)));
    if (d < 1) d = 1;
    // Centre 50 with d = 9 gives the inclusive span 46 to 54.
    Rect r(c.x - d / 2, c.y - d / 2, c.x - d / 2 + d - 1, c.y - d / 2 + d - 1);
    uint32_t rgb = kBusyDotColors[k];
    Color color = Color::from_rgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    canvas.ellipse_fill(r, color, Canvas::kEllipseSmooth);
  }
}

void PictureOverlay::draw(uint32_t, Canvas& canvas, const Rect& rect) {
  if (picture) canvas.picture_draw(*picture, rect, transparent ? 0 : Canvas::kDrawNoAlpha, 0, 1.0);
}
