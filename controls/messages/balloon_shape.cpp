// The outline of a balloon help window.
#include <algorithm>
#include <cmath>

#include "controls/messages/tw_balloon_shape.h"
#include "draw/tw_surface_objects.h"

BalloonShape balloon_shape_compute(const Rect& window, const Rect& target, int mode, double unit, int line_height,
                                   double font_size) {
  BalloonShape s;
  if (mode != 1 && mode != 2) return s;
  int h = std::max(1, line_height);
  int stem_length = mode == 1 ? 2 * h : static_cast<int>(std::lround(0.7 * h));
  int base = mode == 1 ? static_cast<int>(std::lround(2.0 * unit * font_size)) : h;
  base = std::max(2, base);
  int width = window.width(), height = window.height();
  // Window coordinates: the body is the window less the stem on the side
  // that faces the target.
  int window_middle = window.top + height / 2;
  int target_middle = target.top + target.height() / 2;
  s.stem_below = window_middle < target_middle;
  s.body = Rect(0, 0, width - 1, height - 1);
  if (s.stem_below) {
    s.body.bottom -= stem_length;
  } else {
    s.body.top += stem_length;
  }
  if (s.body.height() < 1) return s;
  // The base sits on the facing edge at the target's centre, kept inside
  // the body (clear of its rounded corners).
  int centre = (target.left + target.right) / 2 - window.left;
  int lowest = s.body.left + 8 + base / 2, highest = s.body.right - 8 - base / 2;
  if (lowest > highest) lowest = highest = (s.body.left + s.body.right) / 2;
  centre = std::clamp(centre, lowest, highest);
  int edge = s.stem_below ? s.body.bottom : s.body.top;
  int tip_y = s.stem_below ? height - 1 : 0;
  // The tip leans toward the side of the balloon the target is on.
  int shift = centre >= width / 2 ? base : -base;
  int tip_x = std::clamp(centre + shift, 0, width - 1);
  s.stem[0] = Point(centre - base / 2, edge);
  s.stem[1] = Point(centre + base / 2, edge);
  s.stem[2] = Point(tip_x, tip_y);
  s.shaped = true;
  return s;
}

int balloon_margin(double unit, double font_size, int border) {
  return static_cast<int>(std::lround(0.35 * unit * font_size)) + border;
}

bool balloon_region_build(const BalloonShape& shape, Region& out) {
  if (!shape.shaped) return false;
  if (!out.create_round(shape.body, Size(16, 16))) return false;
  POINT points[3];
  for (int i = 0; i < 3; ++i) points[i] = POINT{shape.stem[i].x, shape.stem[i].y};
  return out.add_polygon(points, 3, true);
}
