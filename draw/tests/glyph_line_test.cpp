#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "draw/tests/draw_test_support.h"
#include "draw/tw_canvas.h"
#include "draw/tw_glyph.h"
#include "draw/tw_shape.h"
#include "draw/tw_surface_objects.h"

namespace {

const Color kInk = Color::from_rgb(30, 60, 150);
const Color kOther = Color::from_rgb(200, 30, 30);

// The bounding box of every pixel that is not white; empty when none.
Rect ink_box(const DibCanvas& dib, int width, int height) {
  Rect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (dib.px(x, y) != kWhite) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

TEST(Lines, OutlinesKeepTheirStrokeInsideTheRectangle) {
  struct Case {
    int width;
    Rect ink;
  } cases[] = {{1, Rect(2, 2, 17, 17)}, {3, Rect(2, 2, 17, 17)}, {4, Rect(2, 2, 17, 17)}};
  for (const Case& k : cases) {
    CanvasOnDib c(20, 20);
    Pen pen;
    ASSERT_TRUE(pen.create_solid(kInk, k.width));
    ASSERT_TRUE(c.canvas.rect_outline(Rect(2, 2, 17, 17), pen));
    EXPECT_EQ(ink_box(c.dib, 20, 20), k.ink) << k.width;
    EXPECT_EQ(c.dib.px(10, 10), kWhite) << k.width;
  }
}

TEST(Lines, NothingIsDrawnForNoColourOrShapesTooSmall) {
  CanvasOnDib c(20, 20);
  c.canvas.pixel_set(3, 3, Color::none());
  EXPECT_FALSE(c.canvas.line_color_draw(0, 0, 19, 19, Color::none()));
  static const float points[2][2] = {{0, 0}, {1, 1}};
  EXPECT_FALSE(c.canvas.polyline_fraction_draw(Rect(0, 0, 19, 19), kInk, 0, points, 2));
  EXPECT_FALSE(c.canvas.dart_draw(10, 10, 0, 1, 10, kInk));
  // Tip and tail together: a head of size 0 and a shaft of no length.
  EXPECT_TRUE(c.canvas.arrow_draw(Point(10, 10), Point(10, 10), 4, kInk));
  EXPECT_EQ(ink_box(c.dib, 20, 20).is_empty(), true);
  c.canvas.pixel_set(3, 3, kInk);
  EXPECT_EQ(c.dib.px(3, 3), rgb_of(kInk));
}

TEST(Lines, ArrowsDartsAndChevronsPointWhereTheyAreAimed) {
  for (bool smooth : {false, true}) {
    if (smooth)
      gdiplus_start();
    else
      gdiplus_stop();
    CanvasOnDib c(40, 40);
    // An arrow up: its head is at the top and wider than its shaft.
    ASSERT_TRUE(c.canvas.arrow_draw(Point(20, 2), Point(20, 37), 2, kInk));
    Rect box = ink_box(c.dib, 40, 40);
    EXPECT_EQ(box.top, 2) << smooth;
    EXPECT_GE(box.bottom, 35) << smooth;
    EXPECT_GT(box.width(), 4) << smooth;
    c.dib.clear(RGB(255, 255, 255));
    // A chevron pointing right has its apex at the right.
    ASSERT_TRUE(c.canvas.chevron_draw(30, 20, 90, 20, 12, kInk));
    box = ink_box(c.dib, 40, 40);
    EXPECT_NEAR(box.right, 30, 4) << smooth;  // thick smooth strokes cross just past the apex
    EXPECT_LE(box.left, 20) << smooth;
    EXPECT_NEAR(box.top, 10, 3) << smooth;
    c.dib.clear(RGB(255, 255, 255));
    // A dart pointing down has its tip at the point and reaches its length
    // back up.
    ASSERT_TRUE(c.canvas.dart_draw(20, 30, 180, 16, 20, kInk));
    box = ink_box(c.dib, 40, 40);
    EXPECT_EQ(box.bottom, 30) << smooth;
    EXPECT_EQ(box.top, 10) << smooth;
  }
  gdiplus_stop();
}

TEST(Lines, RoundFramesAndDiamondsFillTheirShapes) {
  CanvasOnDib c(40, 40);
  ASSERT_TRUE(c.canvas.round_frame_draw(Rect(2, 2, 37, 37), kInk, 2, nullptr, 0));
  EXPECT_EQ(c.dib.px(20, 2), rgb_of(kInk));
  EXPECT_EQ(c.dib.px(20, 4), kWhite);
  EXPECT_EQ(c.dib.px(2, 2), kWhite);  // the corner is round
  Rect gap(15, 0, 25, 4);
  c.dib.clear(RGB(255, 255, 255));
  ASSERT_TRUE(c.canvas.round_frame_draw(Rect(2, 2, 37, 37), kInk, 2, &gap, 2));
  EXPECT_EQ(c.dib.px(20, 2), kWhite);
  EXPECT_EQ(c.dib.px(10, 2), rgb_of(kInk));
  c.dib.clear(RGB(255, 255, 255));
  ASSERT_TRUE(c.canvas.diamond_draw(Point(20, 20), 11, kInk, kOther));
  EXPECT_EQ(ink_box(c.dib, 40, 40), Rect(15, 15, 25, 25));
  EXPECT_EQ(c.dib.px(20, 20), rgb_of(kInk));
}

TEST(Glyphs, IdsOutsideTheTableDrawNothing) {
  CanvasOnDib c(20, 20);
  glyph_draw(c.canvas, 0, Rect(0, 0, 19, 19), kInk);
  glyph_draw(c.canvas, kGlyphCount, Rect(0, 0, 19, 19), kInk);
  glyph_draw(c.canvas, 8, Rect(5, 0, 4, 19), kInk);
  EXPECT_TRUE(ink_box(c.dib, 20, 20).is_empty());
}

TEST(Glyphs, EveryGlyphDrawsInsideItsRectangle) {
  for (unsigned id = 1; id < kGlyphCount; ++id) {
    CanvasOnDib c(48, 48);
    glyph_draw(c.canvas, id, Rect(12, 12, 35, 35), kInk);
    Rect box = ink_box(c.dib, 48, 48);
    ASSERT_FALSE(box.is_empty()) << id;
    // The plus over a triangle reaches a little below by its construction.
    int slack = id == 79 ? 4 : 1;
    EXPECT_GE(box.left, 12 - slack) << id;
    EXPECT_GE(box.top, 12 - slack) << id;
    EXPECT_LE(box.right, 35 + slack) << id;
    EXPECT_LE(box.bottom, 35 + slack) << id;
  }
}

// The background pixels inside the box that the drawing encloses (no path
// of background pixels leads from them to the canvas's edge).
int enclosed_background(const DibCanvas& dib, int width, int height, const Rect& box) {
  std::vector<char> reached(static_cast<size_t>(width) * height, 0);
  std::vector<std::pair<int, int>> todo;
  auto visit = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    char& r = reached[static_cast<size_t>(y) * width + x];
    if (r || dib.px(x, y) != kWhite) return;
    r = 1;
    todo.emplace_back(x, y);
  };
  for (int x = 0; x < width; ++x) visit(x, 0), visit(x, height - 1);
  for (int y = 0; y < height; ++y) visit(0, y), visit(width - 1, y);
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    visit(x + 1, y), visit(x - 1, y), visit(x, y + 1), visit(x, y - 1);
  }
  int count = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (dib.px(x, y) == kWhite && !reached[static_cast<size_t>(y) * width + x] && box.contains_point(Point(x, y)))
        ++count;
  return count;
}

// The star (glyph 15) is solid at every size: no background shows through
// its middle.
TEST(Glyphs, TheStarHasNoHoleInItsMiddle) {
  for (int size : {12, 16, 24, 40, 64}) {
    CanvasOnDib c(size + 4, size + 4);
    glyph_draw(c.canvas, 15, Rect(2, 2, size + 1, size + 1), kInk);
    ASSERT_FALSE(ink_box(c.dib, size + 4, size + 4).is_empty()) << size;
    // Where the strokes cross around the inner pentagon.
    int from = 2 + size * 35 / 100, to = 2 + size * 65 / 100;
    Rect middle(from, from, to, to);
    EXPECT_EQ(enclosed_background(c.dib, size + 4, size + 4, middle), 0) << size;
    // The middle of the star is ink.
    EXPECT_NE(c.dib.px(2 + size / 2, 2 + size / 2), kWhite) << size;
  }
}

TEST(Glyphs, SmallOneColourTrianglesComeFromTheStockPicture) {
  struct Case {
    Rect rect;
    Color outline;
    bool picture;
  } cases[] = {
      {Rect(0, 0, 15, 15), kInk, true},
      {Rect(0, 0, 15, 15), kOther, false},
      {Rect(0, 0, 59, 59), kInk, false},
      {Rect(0, 0, 15, 9), kInk, false},
  };
  for (const Case& k : cases) {
    CanvasOnDib c(64, 64);
    ASSERT_TRUE(c.canvas.triangle_draw(k.rect, 3, 0, kInk, k.outline));
    EXPECT_EQ(triangle_last_from_picture(), k.picture) << k.rect.right;
    // Pointing down: filled in the middle, clear at the bottom corners.
    EXPECT_EQ(c.dib.px((k.rect.left + k.rect.right) / 2, (k.rect.top + k.rect.bottom) / 2), rgb_of(kInk))
        << k.rect.right;
    EXPECT_EQ(c.dib.px(k.rect.left, k.rect.bottom), kWhite) << k.rect.right;
  }
}

TEST(Glyphs, TriangleUpInTenBySevenIsNineWideAndFiveHigh) {
  CanvasOnDib c(12, 9);
  glyph_draw(c.canvas, 21, Rect(0, 0, 9, 6), kInk);
  EXPECT_EQ(ink_box(c.dib, 12, 9), Rect(0, 1, 8, 5));
}

TEST(Glyphs, ThreeBarsInALowRectangleAreTwoBars) {
  CanvasOnDib three(20, 4), two(20, 4);
  glyph_draw(three.canvas, 77, Rect(0, 0, 19, 3), kInk);
  glyph_draw(two.canvas, 17, Rect(0, 0, 19, 3), kInk);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ(three.dib.px(x, y), two.dib.px(x, y));
  // Glyph 16 in a rectangle under 3 pixels wide draws nothing.
  CanvasOnDib thin(2, 10);
  glyph_draw(thin.canvas, 16, Rect(0, 0, 1, 9), kInk);
  EXPECT_TRUE(ink_box(thin.dib, 2, 10).is_empty());
}

}  // namespace
