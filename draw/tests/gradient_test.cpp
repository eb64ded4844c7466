/*
 * Draws gradients into a small DIB and reads single pixels back, over two routes: the system's
 * GradientFill, and the canvas's own bands and blocks when no service is bound. A test chooses the
 * second route by holding a NoService for its whole body. The binding is shared by the whole
 * process, so it must be put back before the next test runs. Colours are compared exactly where a
 * part must end in its given colour, and through near() where rounding or pixel position may shift
 * them.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "draw/tests/draw_test_support.h"
#include "draw/tw_canvas.h"
#include "draw/tw_gradient.h"

namespace {

const Color kFrom = Color::from_rgb(0, 0, 0);
// Blue has the widest run, 252 levels; the band widths expected below follow from it.
const Color kTo = Color::from_rgb(210, 105, 252);

// Runs the body without the system gradient service and binds it again.
struct NoService {
  NoService() { gradient_fill_service_set(nullptr); }
  // Also runs when a failed ASSERT leaves the test early, so the tests after it get the service
  // back.
  ~NoService() { gradient_fill_service_set(&GradientFill); }
};

// Compares the three colour channels one by one and ignores the top byte. A difference equal to
// the tolerance passes: 0x000000 and 0x040404 are near at 4 but not at 3. The casts to int keep a
// negative difference from wrapping round.
bool near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

TEST(Gradients, TheServiceRunsFromTheFirstColourToTheLast) {
  for (bool along_x : {true, false}) {
    CanvasOnDib c(64, 64);
    ASSERT_TRUE(c.canvas.gradient_linear_draw(Rect(0, 0, 63, 63), kFrom, kTo, along_x));
    // Over 64 pixels blue moves about 4 levels a pixel, so the tolerances allow an end pixel to be
    // about one step off.
    EXPECT_TRUE(near(c.dib.px(0, 0), rgb_of(kFrom), 4));
    EXPECT_TRUE(near(c.dib.px(63, 63), rgb_of(kTo), 5));
    uint32_t middle = along_x ? c.dib.px(32, 0) : c.dib.px(0, 32);
    EXPECT_TRUE(near(middle, rgb_of(Color::blend(0.5, kFrom, kTo)), 5));
    // Across the gradient the colour stays.
    EXPECT_EQ(along_x ? c.dib.px(10, 0) : c.dib.px(0, 10), along_x ? c.dib.px(10, 63) : c.dib.px(63, 10));
  }
}

TEST(Gradients, BandedFallbackUsesBandsOfUpToThreePixelsEndingInTheLastColour) {
  NoService none;
  struct Case {
    int length;
    int band;
  } cases[] = {{700, 3}, {100, 1}, {500, 2}};
  // Blue's 252 levels leave about 2.8 pixels a level at length 700, 2.0 at 500 and 0.4 at 100,
  // against expected bands of 3, 2 and 1.
  for (const Case& k : cases) {
    CanvasOnDib c(k.length, 2);
    ASSERT_TRUE(c.canvas.gradient_linear_draw(Rect(0, 0, k.length - 1, 1), kFrom, kTo, true));
    EXPECT_EQ(c.dib.px(k.length - 1, 0), rgb_of(kTo)) << k.length;
    // The first band is one step from the first colour, and bands are
    // as thick as the case says.
    EXPECT_NE(c.dib.px(0, 0), rgb_of(kFrom)) << k.length;
    // Row 1 is compared with row 0, which also shows that a band fills the full height.
    for (int x = 0; x < k.band; ++x) EXPECT_EQ(c.dib.px(x, 1), c.dib.px(0, 0)) << k.length;
    EXPECT_NE(c.dib.px(k.band, 0), c.dib.px(0, 0)) << k.length;
  }
}

TEST(Gradients, FallbackStartsAtTheClipBoxWithTheColourTheGradientHasThere) {
  NoService none;
  CanvasOnDib whole(100, 1), half(100, 1);
  ASSERT_TRUE(whole.canvas.gradient_linear_draw(Rect(0, 0, 99, 0), kFrom, kTo, true));
  half.canvas.clip_push_rect(Rect(50, 0, 99, 0));
  ASSERT_TRUE(half.canvas.gradient_linear_draw(Rect(0, 0, 99, 0), kFrom, kTo, true));
  half.canvas.clip_pop();
  EXPECT_EQ(half.dib.px(49, 0), kWhite);
  // Counting the colour from the clip edge would leave pixel 50 almost black instead of about
  // halfway. Blue moves some 2.5 levels a pixel here, so a tolerance of 3 forgives a shift of one
  // pixel.
  EXPECT_TRUE(near(half.dib.px(50, 0), whole.dib.px(50, 0), 3));
  EXPECT_EQ(half.dib.px(99, 0), rgb_of(kTo));
}

TEST(Gradients, FallbackBlocksAndEdgeAverages) {
  EXPECT_EQ(gradient_block_size(1080), 4);
  EXPECT_EQ(gradient_block_size(511), 1);
  // The block stops growing: 2000 gives the same 4 as 1080.
  EXPECT_EQ(gradient_block_size(2000), 4);
  NoService none;
  CanvasOnDib c(16, 16);
  Color l = Color::from_rgb(200, 0, 0), t = Color::from_rgb(0, 200, 0), r = Color::from_rgb(0, 0, 200),
        b = Color::from_rgb(100, 100, 100);
  ASSERT_TRUE(c.canvas.gradient_edges_draw(Rect(0, 0, 15, 15), l, t, r, b));
  // Each channel adds up to 300 over the four colours, a mean of 75. The second pixel, far from
  // the first, shows that the fill is flat.
  EXPECT_EQ(c.dib.px(0, 0), rgb_of(Color::average4(l, t, r, b)));
  EXPECT_EQ(c.dib.px(15, 9), rgb_of(Color::average4(l, t, r, b)));
  ASSERT_TRUE(c.canvas.gradient_corners_draw(Rect(0, 0, 15, 15), l, t, r, b));
  EXPECT_EQ(c.dib.px(0, 0), rgb_of(l));
}

TEST(Gradients, CompositionsSplitWhereTheirPartsEnd) {
  NoService none;
  Color k[4] = {Color::from_rgb(10, 10, 10), Color::from_rgb(250, 0, 0), Color::from_rgb(0, 250, 0),
                Color::from_rgb(0, 0, 250)};
  CanvasOnDib c(10, 10);
  // Triple over 0..9 splits at 3 and 6; each part ends in its last colour.
  ASSERT_TRUE(c.canvas.gradient_triple_draw_x(Rect(0, 0, 9, 9), k[0], k[1], k[2], k[3]));
  EXPECT_EQ(c.dib.px(3, 0), rgb_of(k[1]));
  EXPECT_EQ(c.dib.px(6, 0), rgb_of(k[2]));
  EXPECT_EQ(c.dib.px(9, 0), rgb_of(k[3]));
  // The halves meet at (0 + 9) / 2 = 4, and row 4 still belongs to the first.
  ASSERT_TRUE(c.canvas.gradient_double_draw_y(Rect(0, 0, 9, 9), k[0], k[1], k[2]));
  EXPECT_EQ(c.dib.px(0, 4), rgb_of(k[1]));
  EXPECT_EQ(c.dib.px(0, 9), rgb_of(k[2]));
  // Four colours give each half its own pair, so the colour may jump after column 4; only the two
  // end colours are read here.
  ASSERT_TRUE(c.canvas.gradient_split_draw_x(Rect(0, 0, 9, 9), k[0], k[1], k[2], k[3]));
  EXPECT_EQ(c.dib.px(4, 0), rgb_of(k[1]));
  EXPECT_EQ(c.dib.px(9, 0), rgb_of(k[3]));
}

TEST(Gradients, CornerAndSlopeGradientsPutTheirColoursAtTheCorners) {
  // No NoService here, so this runs through GradientFill. A channel can move 255 levels over 40
  // pixels, about 6.5 a pixel, and 20 allows for some three pixels.
  CanvasOnDib c(40, 40);
  Color tl = Color::from_rgb(255, 0, 0), tr = Color::from_rgb(0, 255, 0), bl = Color::from_rgb(0, 0, 255),
        br = Color::from_rgb(255, 255, 0);
  ASSERT_TRUE(c.canvas.gradient_corners_draw(Rect(0, 0, 39, 39), tl, tr, bl, br));
  EXPECT_TRUE(near(c.dib.px(0, 0), rgb_of(tl), 20));
  EXPECT_TRUE(near(c.dib.px(39, 0), rgb_of(tr), 20));
  EXPECT_TRUE(near(c.dib.px(0, 39), rgb_of(bl), 20));
  EXPECT_TRUE(near(c.dib.px(39, 39), rgb_of(br), 20));
  ASSERT_TRUE(c.canvas.gradient_center_draw(Rect(0, 0, 39, 39), tl, bl));
  EXPECT_TRUE(near(c.dib.px(0, 0), rgb_of(tl), 20));
  EXPECT_TRUE(near(c.dib.px(19, 19), rgb_of(bl), 20));
  ASSERT_TRUE(c.canvas.gradient_slope_down_draw(Rect(0, 0, 39, 39), tl, tr, bl));
  EXPECT_TRUE(near(c.dib.px(0, 0), rgb_of(tl), 20));
  EXPECT_TRUE(near(c.dib.px(39, 39), rgb_of(bl), 20));
}

}  // namespace
