// Text output on a canvas, read back from the pixels of a DIB.
#include <algorithm>
#include <climits>
#include <string>

#include "draw/tests/draw_test_support.h"
#include "draw/tw_canvas.h"

namespace {

// The corners are inclusive and start inverted, so the first pixel found sets all four through min
// and max. With no pixel found, right stays -1, which is what any() tests.
struct Ink {
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  bool any() const { return right >= 0; }
};

// The box of the pixels that are not white, optionally only those of one
// colour, within a part of the canvas.
Ink ink_of(const DibCanvas& d, int w, int h, uint32_t only = 0xFFFFFFFF, int x0 = 0, int y0 = 0) {
  Ink k;
  for (int y = y0; y < h; ++y)
    for (int x = x0; x < w; ++x) {
      uint32_t p = d.px(x, y);
      // White is skipped even when one colour is asked for. The match with that colour is exact,
      // so the blended shades at a glyph's edge do not count towards it.
      if (p == 0xFFFFFF || (only != 0xFFFFFFFF && p != only)) continue;
      k.left = std::min(k.left, x);
      k.right = std::max(k.right, x);
      k.top = std::min(k.top, y);
      k.bottom = std::max(k.bottom, y);
    }
  return k;
}

struct TextCanvas : CanvasOnDib {
  int w, h;
  FontData* font = nullptr;
  TextCanvas(int width, int height, const char* face = "DejaVu Sans", double size = 12, uint32_t style = 0)
      : CanvasOnDib(width, height), w(width), h(height) {
    FontDescriptor d;
    d.set(face, size, style);
    // The font pushed here stays selected for the whole test and is popped by the destructor, so a
    // test must leave the font stack as it found it.
    font = canvas.font_push(d, true);
    canvas.transparent_set(true);
    canvas.text_color_set(RGB(0, 0, 0));
  }
  ~TextCanvas() { canvas.font_pop(); }
  Ink ink(uint32_t only = 0xFFFFFFFF) const { return ink_of(dib, w, h, only); }
  void clear() { dib.clear(RGB(255, 255, 255)); }
};

}  // namespace

TEST(TextOutput, RectangleAlignmentByTheFlags) {
  TextCanvas c(300, 60);
  const Rect box(100, 10, 199, 49);
  // Measured at run time, so the bounds below follow the font in use instead of fixed pixel
  // numbers.
  int width = c.canvas.text_width("Wide", INT_MAX);
  struct Case {
    int flags;
    bool wide;
    // The window allows for blank columns beside a glyph and for rounding. With a text 30 wide,
    // right alignment to column 199 must put the first ink in columns 168 to 172.
    int left_at_least, left_at_most;  // where the ink starts
  } cases[] = {
      {0, false, 100, 103},
      {Canvas::kTextRight, false, 199 - width - 1, 199 - width + 3},
      {Canvas::kTextCenterH, false, 149 - width / 2 - 2, 149 - width / 2 + 3},
      {Canvas::kTextRight, true, 199 - width - 1, 199 - width + 3},
      {Canvas::kTextCenterH | Canvas::kTextRight, true, 149 - width / 2 - 2, 149 - width / 2 + 3},
  };
  for (const Case& k : cases) {
    c.clear();
    if (k.wide)
      c.canvas.text_draw_wide(box, u"Wide", k.flags, INT_MAX, nullptr);
    else
      c.canvas.text_draw(box, "Wide", k.flags, INT_MAX, nullptr);
    Ink ink = c.ink();
    EXPECT_GE(ink.left, k.left_at_least) << k.flags << " " << k.wide;
    EXPECT_LE(ink.left, k.left_at_most) << k.flags << " " << k.wide;
  }

  // Wider than the rectangle: centring keeps the start; the wide form
  // centring and right-aligning shows the end instead.
  const Rect narrow(100, 10, 119, 49);
  const char* long_text = "A much longer text";
  c.clear();
  // Clipping has to be off here, or the ink past column 119 that the check below looks for would
  // be cut away.
  c.canvas.text_draw(narrow, long_text, Canvas::kTextCenterH | Canvas::kTextNoClip, INT_MAX, nullptr);
  EXPECT_GE(c.ink().left, 100);
  EXPECT_GT(c.ink().right, 119);
  c.clear();
  c.canvas.text_draw_wide(narrow, u"A much longer text", Canvas::kTextCenterH | Canvas::kTextRight | Canvas::kTextNoClip,
                          INT_MAX, nullptr);
  EXPECT_LT(c.ink().left, 100);
  EXPECT_LE(c.ink().right, 120);
  // Clipped by default.
  c.clear();
  c.canvas.text_draw(narrow, long_text, 0, INT_MAX, nullptr);
  EXPECT_LE(c.ink().right, 119);

  // 'b': right-aligned and centred vertically.
  c.clear();
  c.canvas.text_draw_aligned(box, "Wide", 'b', INT_MAX, nullptr);
  Ink ink = c.ink();
  EXPECT_GE(ink.left, 199 - width - 1);
  int middle = (ink.top + ink.bottom) / 2;
  // The box runs from row 10 to row 49, so its middle is 29. The slack of 4 is there because the
  // ink of the letters does not fill the line height evenly.
  EXPECT_NEAR(middle, 29, 4);

  // Nothing for an inverted rectangle, an empty text or a detached canvas.
  c.clear();
  c.canvas.text_draw(Rect(50, 10, 40, 40), "Wide", 0, INT_MAX, nullptr);
  c.canvas.text_draw(box, "", 0, INT_MAX, nullptr);
  c.canvas.text_draw(box, nullptr, 0, INT_MAX, nullptr);
  // One check covers the three calls above, since ink from one of them would be enough to fail it.
  EXPECT_FALSE(c.ink().any());
  Canvas detached;
  EXPECT_FALSE(detached.text_out_clipped(0, 0, "x", box, 0, 1, nullptr));
}

TEST(TextOutput, LongTextsAreCutAndOpaqueFillsTheRectangle) {
  TextCanvas c(4000, 30, "Courier New", 7);
  // The bounds below are multiples of this width, so they mean nothing unless it is positive.
  ASSERT_GT(c.font->fixed_width, 0);
  std::string text(600, 'i');
  c.canvas.text_draw(Rect(0, 0, 3999, 29), text.c_str(), 0, INT_MAX, nullptr);
  Ink ink = c.ink();
  // In a fixed-width font the last ink tells how many characters were drawn. For a width of 6 it
  // must lie in 3067 to 3071, inside the cell of the 512th character, so 600 characters were cut
  // to 512.
  EXPECT_GT(ink.right, 511 * c.font->fixed_width);
  EXPECT_LT(ink.right, 512 * c.font->fixed_width);

  c.clear();
  c.canvas.background_color_set(RGB(0, 0, 255));
  c.canvas.text_draw(Rect(10, 5, 39, 24), "i", Canvas::kTextOpaque, 1, nullptr);
  // Opposite corners of the rectangle, away from the glyph, show the fill and that the edges are
  // inclusive, while column 40 stays white. px() gives red in the high byte, unlike RGB(), so blue
  // reads as 0x0000FF.
  EXPECT_EQ(c.dib.px(39, 24), 0x0000FFu);
  EXPECT_EQ(c.dib.px(40, 24), 0xFFFFFFu);
  EXPECT_EQ(c.dib.px(10, 5), 0x0000FFu);
}

TEST(TextOutput, KerningFlagPullsPairsTogether) {
  TextCanvas c(400, 80, "DejaVu Sans", 40);
  // Without a negative pair the two drawings could end in the same column and the comparison would
  // prove nothing.
  ASSERT_LT(c.font->kerning_get('A', 'V'), 0);
  c.canvas.text_out_clipped(10, 5, "AVAV", Rect(), Canvas::kTextNoClip, 4, nullptr);
  int plain = c.ink().right;
  c.clear();
  c.canvas.text_at(10, 5, "AVAV", 4);
  int kerned = c.ink().right;
  // The last letter moves by the sum of the pairs before it: AV, VA and AV again. With -3 for each
  // pair the kerned text ends 9 pixels further left.
  EXPECT_EQ(plain - kerned, -(2 * c.font->kerning_get('A', 'V') + c.font->kerning_get('V', 'A')));
}

TEST(TextOutput, HotkeysAreUnderlined) {
  TextCanvas c(200, 40, "DejaVu Sans", 14);
  int row = 5 + c.font->height - 2;
  c.canvas.text_hotkey_draw(5, 5, String("E&xit"));
  // Starting at row and stopping before row + 1 scans one single row. The letters of "Exit" have
  // no descenders, so the ink there is the underline.
  Ink line = ink_of(c.dib, 200, row + 1, 0xFFFFFFFF, 0, row);
  int e = c.font->widths[int{'E'}];
  // The underline begins at the pen position of the x, which includes the kerning after the E, and
  // spans the x's advance width; the -1 below makes its right end inclusive.
  EXPECT_EQ(line.left, 5 + e + c.font->kerning_get('E', 'x'));
  EXPECT_EQ(line.right, line.left + c.font->widths[int{'x'}] - 1);
  Ink all = c.ink();

  // The same text drawn plainly inks the same letters.
  c.clear();
  c.canvas.text_at(5, 5, "Exit", 4);
  // Equal right edges show that the "&" took up no width.
  EXPECT_EQ(c.ink().right, all.right);

  // A trailing "&" ends the text; "&&" is an underlined "&".
  c.clear();
  c.canvas.text_hotkey_draw(5, 5, String("Ab&"));
  Ink trailing = c.ink();
  c.clear();
  c.canvas.text_at(5, 5, "Ab", 2);
  EXPECT_EQ(c.ink().right, trailing.right);
  c.clear();
  c.canvas.text_hotkey_draw(5, 5, String("&&"));
  EXPECT_TRUE(ink_of(c.dib, 200, row + 1, 0xFFFFFFFF, 0, row).any());
}

TEST(TextOutput, LinesSkipEmptyOnesAndCentreOnTheirCount) {
  TextCanvas c(100, 200, "DejaVu Sans", 14);
  int lh = c.font->height;
  const char* text = "a\r\n\r\nb";
  c.canvas.text_lines_draw(Rect(0, 0, 99, 199), text, 0, INT_MAX);
  // The scan starts below the first line, so it sees the "b" but not the "a".
  Ink second = ink_of(c.dib, 100, 200, 0xFFFFFFFF, 0, lh);
  ASSERT_TRUE(second.any());
  EXPECT_LT(second.bottom, 2 * lh);  // b on the second line, not the third
  EXPECT_TRUE(ink_of(c.dib, 100, lh).any());

  c.clear();
  c.canvas.text_lines_draw_wide(Rect(0, 0, 99, 199), u"a\r\n\r\nb", Canvas::kTextCenterV, INT_MAX);
  // The empty line still counts for the centring although it takes no space when drawn. With a
  // line height of 16 the block starts at (199 - 48) / 2 = 75, and the two drawn lines must end
  // above row 107.
  int top = (0 + 199 - 3 * lh) / 2;  // three lines reserved
  Ink centred = c.ink();
  EXPECT_GE(centred.top, top);
  EXPECT_LT(centred.bottom, top + 2 * lh);
  EXPECT_FALSE(ink_of(c.dib, 100, top).any());
}

TEST(TextOutput, OutlinesStrokeAndFill) {
  TextCanvas c(200, 80, "DejaVu Sans", 40, kFontBold);
  ASSERT_TRUE(c.canvas.text_outline_draw(Rect(0, 0, 199, 79), u"O", Color::from_rgb(0, 255, 0),
                                         Color::from_rgb(255, 0, 0), 'a'));
  Ink green = c.ink(0x00FF00);
  Ink red = c.ink(0xFF0000);
  ASSERT_TRUE(green.any());
  ASSERT_TRUE(red.any());
  // The stroke straddles the contour of the letter, so its red reaches at least as far left as the
  // green inside.
  EXPECT_LE(red.left, green.left);
  EXPECT_GT(red.left, 60);  // centred
  // The call must pop each brush and pen it pushed.
  EXPECT_EQ(c.canvas.brush_stack.count, 0);
  EXPECT_EQ(c.canvas.pen_stack.count, 0);
  EXPECT_FALSE(c.canvas.text_outline_draw(Rect(0, 0, 199, 79), u"", Color::from_rgb(0, 255, 0),
                                          Color::from_rgb(255, 0, 0), 'a'));
}
