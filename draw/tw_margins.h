// Four distances around something drawn (a text, a menu's entries), in
// interface units: multiples of the control font size, converted to pixels
// where they are used.
#pragma once

#include "core/tw_geometry.h"

class Canvas;

struct Margins {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  void clear() { left = top = right = bottom = 0.0; }
  // The four sides in pixels of the canvas (left, top, right, bottom).
  Rect pixels_get(const Canvas* canvas) const;
  int horizontal_get(const Canvas* canvas) const;
  int vertical_get(const Canvas* canvas) const;
  int left_pixels_get(const Canvas* canvas) const;
  int top_pixels_get(const Canvas* canvas) const;
  // Moves each side of the rectangle inward by its margin in pixels.
  void deflate(Rect& rect, const Canvas* canvas) const;
};
