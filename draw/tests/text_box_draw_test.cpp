// Drawing text boxes: the text at its layout's advances, passwords, tabs,
// horizontal scrolling, selection colours and bands, block highlights and
// the plain form; read back from the pixels of a DIB.
#include <algorithm>
#include <climits>

#include "draw/tests/draw_test_support.h"
#include "draw/tw_text_box.h"

namespace {

// Draws text boxes into an off-screen DIB and judges the result by its pixels and by the band
// rectangles that drawing leaves in the box. A DrawBox joins a surface to a box with a set font; a
// test changes fields of the box, calls draw, lines_draw or render, and then looks for the
// outermost columns of a colour. Where the exact place of the ink depends on the font, the
// expected value comes from a second box drawn another way or from the box's own unit positions.
// White counts as untouched paper throughout.
constexpr uint32_t kPaper = 0xFFFFFF;

struct DrawBox {
  CanvasOnDib surface;
  // Declared after surface, so it is destroyed first: the constructor hands it the address of
  // surface.canvas.
  TextBox box;
  int w, h;
  DrawBox(const char* text, int width = 300, int height = 120, int wrap = INT_MAX) : surface(width, height), w(width), h(height) {
    box.canvas_set(&surface.canvas);
    FontDescriptor d;
    d.set("DejaVu Sans", 12, 0);
    box.font_set(d);
    box.wrap_width_set(wrap);
    box.text_set_narrow(text);
    surface.canvas.transparent_set(true);
  }
  // Columns holding any pixel of the colour (any non-white one for 0).
  int first_column(uint32_t colour = 0) const {
    // Columns are the outer loop, so the first hit is the leftmost one whatever its row.
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y) {
        uint32_t p = surface.dib.px(x, y);
        // A colour other than 0 must match exactly, so blended pixels at a glyph's edge do not
        // count. Since 0 stands for any ink, black cannot be searched for on its own.
        if (colour ? p == colour : p != kPaper) return x;
      }
    return -1;
  }
  int last_column(uint32_t colour = 0) const {
    for (int x = w - 1; x >= 0; --x)
      for (int y = 0; y < h; ++y) {
        uint32_t p = surface.dib.px(x, y);
        if (colour ? p == colour : p != kPaper) return x;
      }
    return -1;
  }
  bool same_pixels(const DrawBox& other) const {
    // Only this box's width and height are walked, so the other surface must be at least as large.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (surface.dib.px(x, y) != other.surface.dib.px(x, y)) return false;
    return true;
  }
};

}  // namespace

TEST(TextBoxDraw, PasswordsTabsAndScrolling) {
  DrawBox secret("abcd");
  secret.box.password = true;
  ASSERT_TRUE(secret.box.draw(secret.surface.canvas, 10, 10));
  DrawBox stars("****");
  ASSERT_TRUE(stars.box.draw(stars.surface.canvas, 10, 10));
  EXPECT_TRUE(secret.same_pixels(stars));
  // Nothing may start left of x. A blank surface gives -1 and fails here, so two empty drawings
  // cannot pass the comparison above.
  EXPECT_GE(secret.first_column(), 10);

  DrawBox tabbed("a\tb");
  // With stops every 100 pixels the tab after the narrow "a" ends at column 100, so "b" must end
  // where a lone "b" drawn at x 100 ends.
  tabbed.box.tab_set(100, TextBox::kTabPixels);
  ASSERT_TRUE(tabbed.box.draw(tabbed.surface.canvas, 0, 0));
  DrawBox b_alone("b");
  b_alone.box.draw(b_alone.surface.canvas, 100, 0);
  EXPECT_EQ(tabbed.last_column(), b_alone.last_column());

  // Scrolled by 100 pixels: what ends left of x is not drawn at all.
  DrawBox scrolled("the quick brown fox jumps over the lazy dog");
  // Scrolling by 100 from x 40 puts the text's origin at 40 - 100 = -60, which is where the whole
  // line is drawn below for comparison.
  scrolled.box.horizontal_scroll = 100;
  scrolled.box.lines_draw(scrolled.surface.canvas, 40, 10, 1000, 0, 0, nullptr, nullptr, Color::from_rgb(0, 0, 0),
                          false);
  FontData* f = scrolled.surface.canvas.font_push(scrolled.box.font, true);
  int widest = f->max_width_get();
  scrolled.surface.canvas.font_pop();
  // A character straddling x is still drawn, and it can reach at most one widest character to the
  // left.
  EXPECT_GE(scrolled.first_column(), 40 - widest);
  DrawBox whole("the quick brown fox jumps over the lazy dog");
  whole.box.lines_draw(whole.surface.canvas, -60, 10, 1000, 0, 0, nullptr, nullptr, Color::from_rgb(0, 0, 0), false);
  EXPECT_EQ(scrolled.last_column(), whole.last_column());

  TextBox lonely;
  lonely.text_set_narrow("x");
  // This box was never given a canvas of its own, and draw refuses although a working one is
  // passed in.
  EXPECT_FALSE(lonely.draw(secret.surface.canvas, 0, 0));
}

TEST(TextBoxDraw, SelectedUnitsTakeTheSelectionColour) {
  DrawBox d("abcdefgh");
  d.box.selection_start = 3;
  d.box.selection_end = 5;
  d.box.selection_text_color = Color::from_rgb(0, 160, 0);
  d.box.layout_to(INT_MAX, INT_MAX);
  d.surface.canvas.text_color_set(0);
  d.box.lines_draw(d.surface.canvas, 0, 0, 1000, 0, 0, nullptr, nullptr, Color::from_rgb(0, 0, 0), true);
  // The selection's end is inclusive: 3 to 5 takes d, e and f, so its right edge is the left edge
  // of unit 6.
  int from = d.box.unit_x(0, 3), to = d.box.unit_x(0, 6);
  int green_first = d.first_column(0x00A000), green_last = d.last_column(0x00A000);
  ASSERT_GE(green_first, 0);
  EXPECT_GE(green_first, from - 1);
  EXPECT_LE(green_last, to);
  // Passing 0 finds any ink, here the unselected units to the left of the green ones.
  EXPECT_LT(d.first_column(0x000000), from);
  EXPECT_GT(d.last_column(0x000000), to - 1);
  EXPECT_EQ(d.surface.canvas.text_color_get(), 0u);  // back to the caller's colour
}

TEST(TextBoxDraw, SelectionBandsCoverTheSelectedUnits) {
  // One line: from the start unit's left edge to the end unit's right edge.
  DrawBox one("abcdefgh", 300, 120, 200);
  one.box.selection_start = 2;
  one.box.selection_end = 4;
  one.box.selection_background_color = Color::from_rgb(255, 0, 0);
  ASSERT_TRUE(one.box.draw(one.surface.canvas, 10, 5));
  // Also used for the three-line box further down, which has the same font and line spacing.
  int lh = one.box.line_height_get();
  EXPECT_EQ(one.box.band_first.left, 10 + one.box.unit_x(0, 2));
  // Band edges are inclusive. Units 2 to 4 are selected, so the band ends one pixel before unit 5
  // begins.
  EXPECT_EQ(one.box.band_first.right, 10 + one.box.unit_x(0, 5) - 1);
  EXPECT_EQ(one.box.band_first.top, 5);
  EXPECT_EQ(one.box.band_first.bottom, 5 + lh - 1);
  // A left edge of INT_MIN marks a band that the selection does not need.
  EXPECT_EQ(one.box.band_middle.left, INT_MIN);
  EXPECT_EQ(one.first_column(0xFF0000), one.box.band_first.left);

  // Three lines: to the area's right edge, a full middle band, and from
  // the left edge to the end unit.
  DrawBox three("first line\nsecond line\nthird line", 300, 120, 200);
  three.box.selection_start = 3;
  // The lines start at units 0, 11 and 23, so unit 25 is the third character of the last line and
  // the band there ends just before unit 26.
  three.box.selection_end = 25;
  ASSERT_TRUE(three.box.draw(three.surface.canvas, 10, 5));
  EXPECT_EQ(three.box.band_first.right, 10 + 200 - 1);
  EXPECT_EQ(three.box.band_middle.left, 10);
  EXPECT_EQ(three.box.band_middle.right, 209);
  EXPECT_EQ(three.box.band_middle.top, 5 + lh);
  EXPECT_EQ(three.box.band_last.left, 10);
  EXPECT_EQ(three.box.band_last.right, 10 + three.box.unit_x(2, 26) - 1);
  EXPECT_EQ(three.box.band_last.top, 5 + 2 * lh);

  // Without a wrap width the area, and the bands, end at 32700.
  DrawBox open("first line\nsecond line");
  open.box.selection_start = 3;
  // Unit 15 lies on the second line, which starts at 11, so the first band has to run on to the
  // area's edge.
  open.box.selection_end = 15;
  ASSERT_TRUE(open.box.draw(open.surface.canvas, 0, 0));
  EXPECT_EQ(open.box.band_first.right, TextBox::kAreaLimit);
}

TEST(TextBoxDraw, BackgroundBlockHighlightAndPlain) {
  DrawBox d("some text\nmore text", 300, 120, 200);
  d.box.background_fill = true;
  d.box.background_color = Color::from_rgb(0, 0, 255);
  d.box.selection_background_color = Color::from_rgb(255, 0, 0);
  ASSERT_TRUE(d.box.draw(d.surface.canvas, 10, 10));
  int lh = d.box.line_height_get();
  // The fill is as wide as the wrap width and as high as the two lines: columns 10 to 209 and rows
  // 10 to 10 + 2 * lh - 1. The four probes sit on the last pixels inside and the first ones
  // outside.
  EXPECT_EQ(d.surface.dib.px(10, 10), 0x0000FFu);
  EXPECT_EQ(d.surface.dib.px(209, 10 + 2 * lh - 1), 0x0000FFu);
  EXPECT_EQ(d.surface.dib.px(210, 10), kPaper);
  EXPECT_EQ(d.surface.dib.px(10, 10 + 2 * lh), kPaper);

  // A block from (10, 5) to (40, 30) with 12-pixel lines covers rows 0 to 36.
  DrawBox b("one\ntwo\nthree\nfour", 300, 120, 200);
  int fh = b.box.font_height_get();
  // The spacing is a factor of the font height, so this quotient gives 12-pixel lines whatever the
  // font measures.
  b.box.line_spacing_set(12.0 / fh);
  ASSERT_EQ(b.box.line_height_get(), 12);
  // The corners are given bottom right first, and the rectangle must still come out in order.
  // Vertically it grows to whole lines: 5 goes down to 0 and 30 up to 36.
  b.box.block_corners[0] = Point(40, 30);
  b.box.block_corners[1] = Point(10, 5);
  ASSERT_TRUE(b.box.draw(b.surface.canvas, 0, 0));
  EXPECT_EQ(b.box.block_rect.left, 10);
  EXPECT_EQ(b.box.block_rect.top, 0);
  EXPECT_EQ(b.box.block_rect.right, 40);
  EXPECT_EQ(b.box.block_rect.bottom, 36);

  // Plain: the text alone, in the colour given.
  DrawBox p("some text", 300, 120, 200);
  p.box.background_fill = true;
  p.box.background_color = Color::from_rgb(0, 0, 255);
  p.box.selection_start = 0;
  p.box.selection_end = 3;
  p.box.layout_to(INT_MAX, INT_MAX);
  p.box.render(p.surface.canvas, 0, 0, nullptr, nullptr, Color::from_rgb(0, 128, 0), true);
  EXPECT_EQ(p.first_column(0x0000FF), -1);
  EXPECT_EQ(p.first_column(0xFF0000), -1);
  EXPECT_GE(p.first_column(0x008000), 0);
  // The search without a colour takes any ink, so equality means that no other colour begins
  // further left.
  EXPECT_EQ(p.first_column(), p.first_column(0x008000));
}
