// Margins in pixels of a canvas.
#include "draw/tw_margins.h"

#include "draw/tw_canvas_units.h"

Rect Margins::pixels_get(const Canvas* canvas) const {
  return Rect(font_units_to_pixels(left, canvas), font_units_to_pixels(top, canvas),
              font_units_to_pixels(right, canvas), font_units_to_pixels(bottom, canvas));
}

int Margins::horizontal_get(const Canvas* canvas) const {
  // Each side is converted to whole pixels by itself, so the sum equals what deflate takes off;
  // converting left + right together could differ by a pixel.
  return font_units_to_pixels(left, canvas) + font_units_to_pixels(right, canvas);
}

int Margins::vertical_get(const Canvas* canvas) const {
  return font_units_to_pixels(top, canvas) + font_units_to_pixels(bottom, canvas);
}

int Margins::left_pixels_get(const Canvas* canvas) const { return font_units_to_pixels(left, canvas); }

int Margins::top_pixels_get(const Canvas* canvas) const { return font_units_to_pixels(top, canvas); }

// The result is not clamped: margins larger than the rectangle leave left beyond right or top
// beyond bottom, which callers must expect.
void Margins::deflate(Rect& rect, const Canvas* canvas) const {
  Rect m = pixels_get(canvas);
  rect.left += m.left;
  rect.top += m.top;
  rect.right -= m.right;
  rect.bottom -= m.bottom;
}
