/*
 * Draws fills, frames, shadings, bevels and borders into small bitmaps in memory and checks single
 * pixels. A test draws through the canvas of a CanvasOnDib and reads its dib, which starts out
 * white, so a white pixel means that nothing was drawn there. Expected shades are computed from
 * the base colour with the same colour functions, not written as fixed numbers. Two states outlive
 * a test, the enhanced borders setting and whether GDI+ is running, so tests that depend on one
 * set it themselves.
 */
#include <gtest/gtest.h>

#include "core/tw_var.h"
#include "draw/tests/draw_test_support.h"
#include "draw/tw_border.h"
#include "draw/tw_canvas.h"
#include "draw/tw_gradient.h"
#include "draw/tw_shape.h"
#include "draw/tw_skin_surface.h"
#include "draw/tw_surface_objects.h"
#include "storage/tw_settings_index.h"

namespace {

// Mid grey can be both lightened and darkened, so its light and dark faces differ from each other
// and from the white ground.
const Color kGrey = Color::from_rgb(128, 128, 128);
const Color kNavy = Color::from_rgb(20, 40, 120);
const Color kBlackC = Color::from_rgb(0, 0, 0);

// The flags ask for no write and no broadcast. The value stays until the next call, so tests that
// turn it off turn it on again before they end.
void enhanced_borders_set(bool on) {
  settings_defaults_ready();
  Var v;
  v.set_int(on ? 1 : 0);
  setting_store(kSettingEnhancedBorders, v, kSettingStoreNoWrite | kSettingStoreNoBroadcast);
}

TEST(Shapes, FillsRefuseDetachedCanvasesInvertedRectanglesAndNoColour) {
  Canvas detached;
  EXPECT_FALSE(detached.rect_fill(Rect(0, 0, 3, 3), kGrey));
  EXPECT_FALSE(detached.rect_frame(Rect(0, 0, 3, 3), kGrey, 1));
  EXPECT_FALSE(detached.border_draw(Rect(0, 0, 3, 3), kBorderOutset, kGrey, 1, 0));
  EXPECT_FALSE(detached.gradient_linear_draw(Rect(0, 0, 3, 3), kGrey, kNavy, true));
  CanvasOnDib c(8, 8);
  // Right 2 is less than left 3, so the rectangle is inverted. Equal edges would still be one
  // pixel wide, because edges are inclusive.
  EXPECT_FALSE(c.canvas.rect_fill(Rect(3, 0, 2, 3), kGrey));
  EXPECT_FALSE(c.canvas.rect_frame(Rect(0, 0, 5, 5), Color::none(), 1));
  EXPECT_FALSE(c.canvas.rect_frame(Rect(0, 0, 5, 5), kGrey, 0));
  // The refused calls must also leave the bitmap untouched, not just return false.
  EXPECT_EQ(c.dib.px(0, 0), kWhite);
  // {0, 0, 0, 0} is one pixel.
  EXPECT_TRUE(c.canvas.rect_fill(Rect(0, 0, 0, 0), kNavy));
  EXPECT_EQ(c.dib.px(0, 0), rgb_of(kNavy));
  EXPECT_EQ(c.dib.px(1, 0), kWhite);
  EXPECT_EQ(c.dib.px(0, 1), kWhite);
}

TEST(Shapes, FramedFillWithAThickFrameCollapsesTheInsideToItsMiddleLine) {
  CanvasOnDib c(6, 6);
  ASSERT_TRUE(c.canvas.rect_fill_framed(Rect(0, 0, 5, 5), kNavy, kGrey, 1));
  EXPECT_EQ(c.dib.art({{rgb_of(kNavy), 'n'}, {rgb_of(kGrey), 'g'}}), "gggggg\ngnnnng\ngnnnng\ngnnnng\ngnnnng\ngggggg\n");
  // Without clearing, pixels of the first drawing could satisfy the checks of the second.
  c.dib.clear(RGB(255, 255, 255));
  // A frame of 4 would put the inside at 0 + 4 = 4 to 5 - 4 = 1, which is inverted. It collapses
  // to the middle, 2, instead of being refused.
  ASSERT_TRUE(c.canvas.rect_fill_framed(Rect(0, 0, 5, 5), kNavy, kGrey, 4));
  // The frame covers everything; the collapsed inside is the middle pixel.
  EXPECT_EQ(c.dib.px(2, 2), rgb_of(kNavy));
  EXPECT_EQ(c.dib.px(0, 0), rgb_of(kGrey));
}

TEST(Shapes, CylinderShadingPutsTheAxisColourInTheMiddleBand) {
  // Three rows are the smallest height that shows an edge, the axis and the other edge.
  CanvasOnDib c(10, 3);
  ASSERT_TRUE(c.canvas.rect_fill_shaded(Rect(0, 0, 9, 2), 4, kGrey, 0));
  uint32_t axis = rgb_of(kGrey.brightness_adjusted(0.15)), edge = rgb_of(kGrey.brightness_adjusted(-0.15));
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(c.dib.px(x, 0), edge);
    EXPECT_EQ(c.dib.px(x, 1), axis);
    EXPECT_EQ(c.dib.px(x, 2), edge);
  }
  // Style 5 swaps them; flag 2 adds a black frame.
  ASSERT_TRUE(c.canvas.rect_fill_shaded(Rect(0, 0, 9, 2), 5, kGrey, 2));
  EXPECT_EQ(c.dib.px(0, 1), 0u);
  // Row 1 is the axis, which was light in style 4 and is dark here. x 5 keeps clear of the black
  // frame.
  EXPECT_EQ(c.dib.px(5, 1), rgb_of(kGrey.brightness_adjusted(-0.15)));
}

TEST(Shapes, PyramidShadingLightensTheTopLeftFacesAndDarkensTheOthers) {
  // With a side of 9, coordinate 4 is the exact middle of a face, far from the diagonals where two
  // faces meet.
  CanvasOnDib c(9, 9);
  ASSERT_TRUE(c.canvas.rect_fill_shaded(Rect(0, 0, 8, 8), 2, kGrey, 0));
  uint32_t light = rgb_of(kGrey.brightness_adjusted(0.15)), dark = rgb_of(kGrey.brightness_adjusted(-0.15));
  EXPECT_EQ(c.dib.px(0, 4), light);  // left face
  EXPECT_EQ(c.dib.px(4, 0), light);  // top face
  EXPECT_EQ(c.dib.px(8, 4), dark);   // right face
  EXPECT_EQ(c.dib.px(4, 8), dark);   // bottom face
}

TEST(Shapes, AutomaticCrossWidthComesFromTheInsetRectangle) {
  // Both drawing paths, without and with GDI+, have to meet the same limits. The streamed value
  // tells which one failed.
  for (bool smooth : {false, true}) {
    if (smooth)
      gdiplus_start();
    else
      gdiplus_stop();
    CanvasOnDib c(20, 20);
    ASSERT_TRUE(c.canvas.cross_draw(Rect(0, 0, 19, 19), kNavy, static_cast<int>(0x80000000u)));
    // Width 4 after an inset of 2: a pixel 1.4 from the diagonal is
    // covered, one 2.8 away is not, and nothing lies outside the inset.
    EXPECT_NE(c.dib.px(11, 9), kWhite) << smooth;
    // (14, 9) is 5 / 1.41 = 3.5 from one diagonal and 4 / 1.41 = 2.8 from the other, both more
    // than the half width of 2.
    EXPECT_EQ(c.dib.px(14, 9), kWhite) << smooth;
    EXPECT_EQ(c.dib.px(0, 0), kWhite) << smooth;
    EXPECT_EQ(c.dib.px(19, 0), kWhite) << smooth;
  }
  gdiplus_stop();
}

TEST(Shapes, RoundedOutlineHasTwentyFivePointsOrOpensAtTheGap) {
  GpPoint p[28];
  EXPECT_EQ(gdiplus_rounded_rect_points(Rect(0, 0, 39, 29), 2, nullptr, 0, 6, p), 25);
  // The closed outline repeats its first point as its last.
  EXPECT_EQ(p[0].X, p[24].X);
  EXPECT_EQ(p[0].Y, p[24].Y);
  EXPECT_EQ(p[0].Y, 1);  // inset by half the pen width
  Rect gap(12, 0, 20, 3);
  int n = gdiplus_rounded_rect_points(Rect(0, 0, 39, 29), 2, &gap, 2, 6, p);
  EXPECT_EQ(n, 28);
  // The gap from 12 to 20 is widened by 2 on both sides. The open outline starts at its right end,
  // 20 + 2 = 22, and runs round to its left end, 12 - 2 = 10.
  EXPECT_EQ(p[0].X, 22);
  EXPECT_EQ(p[n - 1].X, 10);
  // A gap that begins left of the rectangle is not cut out, and the outline stays closed with 25
  // points.
  Rect wide(-5, 0, 20, 3);
  EXPECT_EQ(gdiplus_rounded_rect_points(Rect(0, 0, 39, 29), 2, &wide, 2, 6, p), 25);
}

struct DomeCase {
  int type;
  int flags;
  const char* rings;  // colours of rings 0..4: B, A or a fraction k of the way from A to B as a digit
};

TEST(Borders, DomeAndBowlRingsRunFromTheEdgeColourToTheMiddleAndBack) {
  for (int type : {kBorderDome, kBorderBowl}) {
    CanvasOnDib c(20, 20);
    ASSERT_TRUE(c.canvas.border_draw(Rect(0, 0, 19, 19), type, kGrey, 5, 0));
    // The bowl is the dome with light and dark exchanged, so one sign covers both types.
    double e = type == kBorderDome ? 0.15 : -0.15;
    Color a = kGrey.brightness_adjusted(e), b = kGrey.brightness_adjusted(-e);
    // Blend fraction of rings 0 to 4. It falls by a third per ring, reaches 0 at ring 3, and ring
    // 4 is already on the way back.
    const double fractions[5] = {1, 2.0 / 3, 1.0 / 3, 0, 1.0 / 3};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c.dib.px(i, 10), rgb_of(Color::blend(fractions[i], a, b))) << type << i;
    EXPECT_EQ(c.dib.px(5, 10), kWhite);
    // The dark outline takes ring 0.
    ASSERT_TRUE(c.canvas.border_draw(Rect(0, 0, 19, 19), type, kGrey, 5, Canvas::kBorderOutline));
    EXPECT_EQ(c.dib.px(0, 10), 0u);
    // The outline replaces ring 0 without shifting the others: ring 1 keeps its 2/3.
    EXPECT_EQ(c.dib.px(1, 10), rgb_of(Color::blend(2.0 / 3, a, b)));
  }
}

TEST(Borders, PeakIsARaisedOuterHalfAndASunkenInnerHalf) {
  // Plain borders are needed here, since the lines that enhanced borders add would change some of
  // the rows checked.
  enhanced_borders_set(false);
  CanvasOnDib c(20, 20);
  ASSERT_TRUE(c.canvas.border_draw(Rect(0, 0, 19, 19), kBorderPeak, kGrey, 5, 0));
  uint32_t light = rgb_of(kGrey.brightness_adjusted(0.15)), dark = rgb_of(kGrey.brightness_adjusted(-0.15));
  // A width of 5 splits into 3 outer rows and 2 inner ones, so the odd row goes to the outer half.
  for (int y = 0; y < 3; ++y) EXPECT_EQ(c.dib.px(10, y), light) << y;
  for (int y = 3; y < 5; ++y) EXPECT_EQ(c.dib.px(10, y), dark) << y;
  EXPECT_EQ(c.dib.px(10, 5), kWhite);
  EXPECT_EQ(c.dib.px(10, 19), dark);
  // At the bottom the order is mirrored: the outer half takes rows 17 to 19, and row 16 is the
  // first of the inner half.
  EXPECT_EQ(c.dib.px(10, 16), light);  // the sunken inner bottom
  enhanced_borders_set(true);
}

TEST(Borders, BevelsAreLimitedAndOnlyEnhancedBordersGetInnerLines) {
  uint32_t light = rgb_of(kGrey.brightness_adjusted(0.15));
  {
    enhanced_borders_set(false);
    CanvasOnDib c(12, 12);
    ASSERT_TRUE(c.canvas.bevel_draw(Rect(0, 0, 11, 11), kGrey, 0, 4));
    for (int y = 0; y < 4; ++y) EXPECT_EQ(c.dib.px(6, y), light);
    EXPECT_EQ(c.dib.px(6, 4), kWhite);
    // Plain bands: the bottom-left corner belongs to the left band.
    EXPECT_EQ(c.dib.px(0, 11), light);
  }
  {
    enhanced_borders_set(true);
    CanvasOnDib c(12, 12);
    ASSERT_TRUE(c.canvas.bevel_draw(Rect(0, 0, 11, 11), kGrey, 0, 4));
    EXPECT_EQ(c.dib.px(6, 3), rgb_of(kGrey.brightness_adjusted(-0.07)));  // the inner line
    // The pixel is 2 from the left edge but on the bottom row itself, so the mitred corner gives
    // it to the dark bottom band.
    EXPECT_EQ(c.dib.px(2, 11), rgb_of(kGrey.brightness_adjusted(-0.15)));  // the mitre
  }
  // Width 4 on a 5 x 5 rectangle is limited to 2: the centre stays.
  CanvasOnDib c(5, 5);
  // Enhanced borders are still on from the block above.
  ASSERT_TRUE(c.canvas.bevel_draw(Rect(0, 0, 4, 4), kGrey, 0, 4));
  EXPECT_EQ(c.dib.px(2, 2), kWhite);
  EXPECT_EQ(c.dib.px(2, 1), light);
  // A 2 x 2 rectangle has no room for a bevel on both sides of a centre, so the limit leaves no
  // width and the call is refused.
  EXPECT_FALSE(c.canvas.bevel_draw(Rect(0, 0, 1, 1), kGrey, 0, 4));
}

TEST(Borders, UnknownTypesDrawSolidAndTheOutlineIsDerivedFromTheColour) {
  CanvasOnDib c(10, 10);
  // 9 is no known border type. The call still succeeds and paints columns 0 and 1 in the plain
  // colour.
  ASSERT_TRUE(c.canvas.border_draw(Rect(0, 0, 9, 9), 9, kNavy, 2, 0));
  EXPECT_EQ(c.dib.px(1, 5), rgb_of(kNavy));
  EXPECT_EQ(c.dib.px(2, 5), kWhite);
  Color outline = Color::from_rgb(200, 200, 200);
  ASSERT_TRUE(outline_color_from(&outline));
  // 0.42 * 200 + 7.5 = 91.5, so a lightness from 90 to 93 passes.
  EXPECT_NEAR(outline.lightness(), 0.42 * 200 + 7.5, 1.5);
  Color black = kBlackC;
  // No outline can be derived from black, and the result says so.
  EXPECT_FALSE(outline_color_from(&black));
}

TEST(Borders, SurfaceBordersFollowTheGradientAndNeedAWidth) {
  CanvasOnDib c(40, 10);
  Surface s;
  s.ctype = kSurfaceVerticalGradient;
  s.color1 = Color::from_rgb(200, 0, 0);
  s.color2 = Color::from_rgb(0, 0, 200);
  // A width of 0 is refused, and the next check shows that nothing was painted.
  EXPECT_FALSE(c.canvas.surface_border_draw(Rect(0, 0, 39, 9), s, 0, 0, 1.0));
  EXPECT_EQ(c.dib.px(0, 0), kWhite);
  ASSERT_TRUE(c.canvas.surface_border_draw(Rect(0, 0, 39, 9), s, 2, 0, 1.0));
  // The top band runs from the first light variant to the last.
  uint32_t left = c.dib.px(0, 0), right = c.dib.px(39, 0);
  // px gives 0xRRGGBB, so the shift picks red and the plain mask blue. From left to right red has
  // to fall and blue has to rise. Comparing the two ends avoids depending on exact shades.
  EXPECT_GT((left >> 16) & 0xFF, (right >> 16) & 0xFF);
  EXPECT_LT(left & 0xFF, right & 0xFF);
  // Only the border is painted, and the middle stays white.
  EXPECT_EQ(c.dib.px(20, 5), kWhite);
}

}  // namespace
