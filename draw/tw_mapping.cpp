// The canvas's mapping modes and their stack.
#include "draw/tw_canvas.h"

void Canvas::mapping_push() {
  MappingMode saved;
  saved.map_mode = hdc ? GetMapMode(hdc) : 0;
  saved.points_scale = pixels_per_point;
  // Extents are read only for a scaled mapping; the pop needs none to return to text mode.
  if (saved.map_mode == MM_ANISOTROPIC) {
    saved.window_extent = window_extent_get();
    saved.viewport_extent = viewport_extent_get();
  }
  mapping_stack.add(saved);
  font_cache_push();
}

void Canvas::mapping_push_text() {
  mapping_push();
  mapping_text_set();
}

// Undoes the latest push; false on an empty stack. Any saved mode other than MM_ANISOTROPIC comes
// back as text mode.
bool Canvas::mapping_pop() {
  if (mapping_stack.count == 0) return false;
  MappingMode saved = *mapping_stack.at(mapping_stack.count - 1);
  if (saved.map_mode == MM_ANISOTROPIC) {
    // The mode must be set first, as extents_set does nothing while anisotropic is false.
    mapping_anisotropic_set();
    extents_set(saved.viewport_extent, saved.window_extent);
  } else {
    mapping_text_set();
  }
  // Restored after the mode, because mapping_text_set writes its own points scale.
  pixels_per_point_set(saved.points_scale);
  font_cache_pop();
  mapping_stack.remove_at(mapping_stack.count - 1);
  return true;
}

void Canvas::mapping_anisotropic_set() {
  if (!hdc) return;
  SetMapMode(hdc, MM_ANISOTROPIC);
  anisotropic = true;
}

void Canvas::mapping_text_set() {
  if (!hdc) return;
  SetMapMode(hdc, MM_TEXT);
  anisotropic = false;
  Canvas* screen = screen_canvas_get();
  // The screen canvas works its scale out from its resolution, and other canvases take the
  // screen's. This reads scale_y, so it has to come before the reset to 1.0.
  pixels_per_point_set(screen == this ? scale_y * dpi_get().height * kPointsPerInchFactor : screen->pixels_per_point);
  scale_x = scale_y = 1.0;
  rounded_scale_x = rounded_scale_y = 1;
}

Size Canvas::window_extent_get() const {
  SIZE s{0, 0};
  if (!hdc || !anisotropic || !GetWindowExtEx(hdc, &s)) return Size();
  return Size(s.cx, s.cy);
}

Size Canvas::viewport_extent_get() const {
  SIZE s{0, 0};
  if (!hdc || !anisotropic || !GetViewportExtEx(hdc, &s)) return Size();
  return Size(s.cx, s.cy);
}

void Canvas::extents_set(Size viewport_extent, Size window_extent) {
  if (!hdc || !anisotropic) return;
  SetWindowExtEx(hdc, window_extent.width, window_extent.height, nullptr);
  SetViewportExtEx(hdc, viewport_extent.width, viewport_extent.height, nullptr);
  scale_set(viewport_extent, window_extent);
}

void Canvas::mapping_copy_from(Canvas& other) {
  if (!hdc) return;
  // When both canvases are in text mode nothing is touched, not even the points scale.
  if (other.anisotropic) {
    mapping_anisotropic_set();
    extents_set(other.viewport_extent_get(), other.window_extent_get());
    pixels_per_point_set(other.pixels_per_point);
  } else if (anisotropic) {
    mapping_text_set();
  }
}

void Canvas::mapping_units_per_inch_set(Size units_per_inch) {
  if (!hdc) return;
  mapping_anisotropic_set();
  // One inch is units_per_inch logical units in the window and dpi pixels in the viewport, so the
  // ratio of the extents is the scale.
  extents_set(dpi_get(), units_per_inch);
  pixels_per_point_set(units_per_inch.height * kPointsPerInchFactor);
}

void Canvas::mapping_twips_set() {
  if (!hdc) return;
  mapping_anisotropic_set();
  extents_set(dpi_get(), Size(1440, 1440));
  // A twip is 1/1440 inch and a point 1/72 inch: 1440 / 72 = 20 units per point.
  pixels_per_point_set(20);
}
