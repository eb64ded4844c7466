/*
 * Checks that a canvas keeps its own mapping fields in step with the map mode of its device
 * context. Each push saves the mapping and adds a font cache, and the matching pop restores the
 * one and drops the other. The mapping is changed between the two, so the expectations after a pop
 * show what was restored. Scales are logical units per pixel, so 1.0 means plain text mapping.
 */
#include <gtest/gtest.h>

#include "draw/tests/draw_test_support.h"
#include "draw/tw_canvas.h"

namespace {

TEST(Mapping, TwipsOverTextPopsBackToText) {
  CanvasOnDib c(200, 10);
  int caches = c.canvas.font_caches.count;
  c.canvas.mapping_push();
  EXPECT_EQ(c.canvas.font_caches.count, caches + 1);
  c.canvas.mapping_twips_set();
  EXPECT_EQ(GetMapMode(c.dib.dc), MM_ANISOTROPIC);
  EXPECT_TRUE(c.canvas.mapping_anisotropic_get());
  // 1440 twips over 96 pixels give 15 units a pixel; 1440 over 72 points give the 20 below.
  EXPECT_DOUBLE_EQ(c.canvas.scale_x, 15.0);
  EXPECT_DOUBLE_EQ(c.canvas.pixels_per_point_get(), 20.0);
  EXPECT_EQ(c.canvas.window_extent_get(), Size(1440, 1440));
  // One inch is 1440 twips and 96 pixels.
  HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
  // 15 twips high is one pixel row. FillRect leaves out the right edge, so 1440 / 15 = 96 fills
  // columns 0 to 95.
  RECT inch{0, 0, 1440, 15};
  FillRect(c.dib.dc, &inch, b);
  DeleteObject(b);
  EXPECT_EQ(c.dib.px(95, 0), kRed);
  EXPECT_EQ(c.dib.px(96, 0), kWhite);

  EXPECT_TRUE(c.canvas.mapping_pop());
  EXPECT_EQ(GetMapMode(c.dib.dc), MM_TEXT);
  EXPECT_FALSE(c.canvas.mapping_anisotropic_get());
  EXPECT_DOUBLE_EQ(c.canvas.scale_x, 1.0);
  EXPECT_EQ(c.canvas.rounded_scales_get(), Size(1, 1));
  EXPECT_DOUBLE_EQ(c.canvas.pixels_per_point_get(), screen_canvas_get()->pixels_per_point_get());
  EXPECT_EQ(c.canvas.font_caches.count, caches);
  EXPECT_EQ(c.canvas.window_extent_get(), Size());
}

TEST(Mapping, AnisotropicExtentsAndScalesAreRestored) {
  CanvasOnDib c(10, 10);
  c.canvas.mapping_anisotropic_set();
  c.canvas.extents_set(Size(96, 96), Size(1440, 1440));
  // Set before the push, so that the pop has a value other than the text mapping's to bring back.
  c.canvas.pixels_per_point_set(20);
  c.canvas.mapping_push_text();
  EXPECT_EQ(GetMapMode(c.dib.dc), MM_TEXT);
  EXPECT_DOUBLE_EQ(c.canvas.scale_y, 1.0);
  EXPECT_TRUE(c.canvas.mapping_pop());
  EXPECT_EQ(GetMapMode(c.dib.dc), MM_ANISOTROPIC);
  EXPECT_EQ(c.canvas.window_extent_get(), Size(1440, 1440));
  EXPECT_EQ(c.canvas.viewport_extent_get(), Size(96, 96));
  EXPECT_DOUBLE_EQ(c.canvas.scale_x, 15.0);
  EXPECT_DOUBLE_EQ(c.canvas.scale_y, 15.0);
  EXPECT_DOUBLE_EQ(c.canvas.pixels_per_point_get(), 20.0);

  // An empty stack: nothing, and the font caches stay.
  int caches = c.canvas.font_caches.count;
  EXPECT_FALSE(c.canvas.mapping_pop());
  EXPECT_EQ(c.canvas.font_caches.count, caches);
  EXPECT_EQ(GetMapMode(c.dib.dc), MM_ANISOTROPIC);

  // Points and rectangles through the scale.
  Point p(3, 4);
  // Scaling multiplies by 15 (3 becomes 45), unscaling divides (30 becomes 2).
  c.canvas.point_scale(p);
  EXPECT_EQ(p, Point(45, 60));
  Rect r(30, 45, 60, 75);
  c.canvas.rect_unscale(r);
  EXPECT_EQ(r, Rect(2, 3, 4, 5));
}

TEST(Mapping, UnitsPerInchAndCopies) {
  CanvasOnDib c(10, 10);
  c.canvas.mapping_units_per_inch_set(Size(100, 100));
  EXPECT_NEAR(c.canvas.pixels_per_point_get(), 100.0 / 72, 1e-9);
  EXPECT_NEAR(c.canvas.scale_x, 100.0 / 96, 1e-12);
  EXPECT_NEAR(c.canvas.dpi_x_get(), 100, 1e-9);

  CanvasOnDib copy(10, 10);
  copy.canvas.mapping_copy_from(c.canvas);
  EXPECT_TRUE(copy.canvas.mapping_anisotropic_get());
  EXPECT_EQ(copy.canvas.window_extent_get(), Size(100, 100));
  EXPECT_DOUBLE_EQ(copy.canvas.pixels_per_point_get(), c.canvas.pixels_per_point_get());
  // With the source back in text mapping, the second copy must clear the anisotropic state that
  // the first one set.
  c.canvas.mapping_text_set();
  copy.canvas.mapping_copy_from(c.canvas);
  EXPECT_FALSE(copy.canvas.mapping_anisotropic_get());

  // Without a device context the stack still counts and the caches follow.
  Canvas detached;
  detached.mapping_push();
  detached.mapping_twips_set();
  EXPECT_FALSE(detached.mapping_anisotropic_get());
  // The cache the canvas starts with, plus the pushed one.
  EXPECT_EQ(detached.font_caches.count, 2);
  EXPECT_TRUE(detached.mapping_pop());
  EXPECT_EQ(detached.font_caches.count, 1);
}

}  // namespace
