// The text box's position queries: the character at a unit, the x of an
// index in its line, a unit's advance, the column, and whether a point
// lies in the selection as last drawn.
#include <climits>
#include <string>

#include "draw/tests/draw_test_support.h"
#include "draw/tw_text_box.h"

namespace {

// Asks a text box where its units lie and compares the answers with the advances and line records
// of the box itself, so that few expectations depend on the font's measurements. A PositionBox
// supplies a canvas and a font, without which nothing can be laid out. The queries for x, advance
// and column extend the layout as far as they need. The selection test is different: it answers
// from rectangles left by the last draw, so a changed selection has to be drawn before its bands
// can be tested.
struct PositionBox {
  CanvasOnDib surface{300, 120};
  TextBox box;
  PositionBox() {
    box.canvas_set(&surface.canvas);
    FontDescriptor d;
    d.set("DejaVu Sans", 12, 0);
    box.font_set(d);
  }
  // Reads the stored value without a check, so the layout must already have reached the unit.
  int advance(int i) { return *box.advances.at(i); }
};

TEST(TextBoxPositions, CodePointAtJoinsValidSurrogatePairsOnly) {
  // A high unit followed by a low one is joined: 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) +
  // 0x200 = 0x1F600. A query at the second unit does not look back and returns that unit alone,
  // and so does one at an unpaired half. An index outside the text gives 0.
  struct Case {
    const char* name;
    std::u16string wide;  // used when narrow is null
    const char* narrow;
    int index;
    int expected;
  } cases[] = {
      {"8-bit byte", u"", "a\xE9", 1, 0xE9},
      {"8-bit past the end", u"", "a", 1, 0},
      {"plain unit", u"a\U0001F600b", nullptr, 0, 'a'},
      {"pair at its first unit", u"a\U0001F600b", nullptr, 1, 0x1F600},
      {"pair at its second unit", u"a\U0001F600b", nullptr, 2, 0xDE00},
      {"after the pair", u"a\U0001F600b", nullptr, 3, 'b'},
      {"highest pair", u"\U0010FFFF", nullptr, 0, 0x10FFFF},
      {"high before an ordinary character", u"\xD83Dx", nullptr, 0, 0xD83D},
      {"high at the end", u"x\xD83D", nullptr, 1, 0xD83D},
      {"lone low", u"\xDE00\xD83D", nullptr, 0, 0xDE00},
      {"negative index", u"abc", nullptr, -1, 0},
  };
  for (const Case& c : cases) {
    // No canvas or font is set, since reading characters needs no layout.
    TextBox box;
    if (c.narrow) {
      box.text_set_narrow(c.narrow);
    } else {
      box.text_set_wide(c.wide.c_str());
    }
    EXPECT_EQ(box.code_point_at(c.index), c.expected) << c.name;
  }
  TextBox none;
  // With mode 0 the text is not read at all, although the field holds characters.
  none.text_mode = 0;
  none.text = "abc";
  EXPECT_EQ(none.code_point_at(0), 0);
  EXPECT_EQ(TextBox().code_point_at(0), 0);
}

TEST(TextBoxPositions, IndexXAdvanceAndColumnOnAMultiLineBox) {
  // Three hard lines, the middle one long enough to wrap at 60 pixels.
  PositionBox b;
  b.box.text_set_narrow("ab\ncde fgh ijk lmn\nz");
  b.box.wrap_width_set(60);
  // Counting the lines completes the layout, which the direct reads of lines and advances below
  // rely on. Four lines or more prove that the middle one did wrap.
  ASSERT_GE(b.box.line_count_get(), 4);
  const TextBoxLine& second = *b.box.lines.at(1);
  ASSERT_EQ(second.start, 3);
  const TextBoxLine& third = *b.box.lines.at(2);  // the wrapped rest of "cde ..."
  const int last_start = b.box.lines.at(b.box.last_line)->start;
  const int end = b.box.length_get();
  struct Case {
    const char* name;
    int index;
    // A guess at the line holding the index. A wrong line or one past the end must not change the
    // answer, as the three cases for index 5 show.
    int hint;
    int x;
    int column;
  } cases[] = {
      {"start of text", 0, -1, 0, 0},
      {"inside line 0", 1, -1, b.advance(0), 1},
      {"at the break", 2, -1, b.advance(0) + b.advance(1), 2},
      {"start of line 1", 3, -1, 0, 0},
      {"inside line 1", 5, -1, b.advance(3) + b.advance(4), 2},
      {"good hint", 5, 1, b.advance(3) + b.advance(4), 2},
      {"hint not holding the index", 5, 0, b.advance(3) + b.advance(4), 2},
      {"hint past the lines", 5, 99, b.advance(3) + b.advance(4), 2},
      {"start of a wrapped line", third.start, -1, 0, 0},
      {"inside a wrapped line", third.start + 1, -1, b.advance(third.start), 1},
      {"end of text", end, -1, b.advance(last_start), end - last_start},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(b.box.index_x_get(c.index, c.hint), c.x) << c.name;
    EXPECT_EQ(b.box.column_get(c.index), c.column) << c.name;
  }
  // -1 reports an index with no position; 0 would not do, being the x of every line's start.
  EXPECT_EQ(b.box.index_x_get(-1), -1);

  EXPECT_GT(b.box.advance_get(0), 0);
  EXPECT_EQ(b.box.advance_get(4), b.advance(4));
  // The end of the text has an x and a column, as a caret there needs, but no unit and so no
  // advance.
  EXPECT_EQ(b.box.advance_get(end), -1);
  EXPECT_EQ(b.box.advance_get(-1), -1);

  // Without a canvas nothing is laid out.
  TextBox loose;
  loose.text_set_narrow("ab\ncd");
  EXPECT_EQ(loose.index_x_get(1), -1);
  EXPECT_EQ(loose.advance_get(1), -1);
  EXPECT_EQ(loose.column_get(4), -1);
}

TEST(TextBoxPositions, AdvanceGetLaysOutOnlyAsFarAsNeeded) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "line\n";
  PositionBox b;
  b.box.text_set_narrow(text.c_str());
  EXPECT_GT(b.box.advance_get(7), 0);
  // last_line grows with the layout, so a small value shows that the query stopped near unit 7
  // instead of going through all 2000 lines.
  EXPECT_LT(b.box.last_line, 100);
  EXPECT_GT(b.box.advance_get(5 * 1500 + 1), 0);
  EXPECT_EQ(b.box.column_get(5 * 1500 + 3), 3);
}

TEST(TextBoxPositions, SelectionContainsTheDrawnBandsWithTheirRightAndBottomEdges) {
  PositionBox b;
  b.box.text_set_narrow("first line\nsecond line\nthird line\nfourth");
  // No selection: nothing is in it.
  EXPECT_FALSE(b.box.selection_contains(Point{0, 0}));

  struct Case {
    const char* name;
    // Both ends are inclusive. The lines start at units 0, 11, 23 and 34, so 26 lies on the third
    // line and 38 on the fourth.
    int start, end;
  } cases[] = {
      {"one line", 2, 6},
      {"three lines", 3, 26},
      {"four lines", 0, 38},
  };
  for (const Case& c : cases) {
    b.box.selection_start = c.start;
    b.box.selection_end = c.end;
    ASSERT_TRUE(b.box.draw(b.surface.canvas, 10, 5)) << c.name;
    for (const Rect* band : {&b.box.band_first, &b.box.band_middle, &b.box.band_last}) {
      // Bands the selection does not use have INT_MIN as their left edge and hold no point to try.
      if (band->left == INT_MIN) continue;
      EXPECT_TRUE(b.box.selection_contains(Point{band->left, band->top})) << c.name;
      EXPECT_TRUE(b.box.selection_contains(Point{band->right, band->bottom})) << c.name;
    }
    const Rect& first = b.box.band_first;
    ASSERT_NE(first.left, INT_MIN) << c.name;
    EXPECT_FALSE(b.box.selection_contains(Point{first.left - 1, first.top})) << c.name;
    EXPECT_FALSE(b.box.selection_contains(Point{first.left, first.top - 1})) << c.name;
    // A selection within one line has only the first band, which is then also where it ends.
    const Rect& last = b.box.band_last.left == INT_MIN ? first : b.box.band_last;
    EXPECT_FALSE(b.box.selection_contains(Point{last.right + 1, last.bottom})) << c.name;
    EXPECT_FALSE(b.box.selection_contains(Point{last.left, last.bottom + 1})) << c.name;
  }
  // The middle band of the three-line selection runs from the box's left.
  b.box.selection_start = 3;
  b.box.selection_end = 26;
  ASSERT_TRUE(b.box.draw(b.surface.canvas, 10, 5));
  ASSERT_NE(b.box.band_middle.left, INT_MIN);
  EXPECT_TRUE(b.box.selection_contains(Point{10, b.box.band_middle.top}));
  // The box is drawn at x 10, so 9 is the first column outside.
  EXPECT_FALSE(b.box.selection_contains(Point{9, b.box.band_middle.top}));

  // A selection start outside the text: the stale bands do not count.
  b.box.selection_start = 999;
  // Nothing is drawn after the change, so the rectangles still hold the old selection; the answer
  // has to come from the selection's fields as well.
  EXPECT_FALSE(b.box.selection_contains(Point{b.box.band_middle.left, b.box.band_middle.top}));

  // A block highlight replaces the bands.
  b.box.selection_start = 3;
  b.box.block_corners[0] = Point{5, 2};
  b.box.block_corners[1] = Point{40, 20};
  ASSERT_TRUE(b.box.draw(b.surface.canvas, 10, 5));
  const Rect block = b.box.block_rect;
  EXPECT_TRUE(b.box.selection_contains(Point{block.left, block.top}));
  EXPECT_TRUE(b.box.selection_contains(Point{block.right, block.bottom}));
  EXPECT_FALSE(b.box.selection_contains(Point{block.right + 1, block.bottom}));
  EXPECT_FALSE(b.box.selection_contains(Point{block.right, block.bottom + 1}));
  // The middle band of the earlier selection ran far past x 200. With a block set, a point right
  // of the block is outside.
  EXPECT_FALSE(b.box.selection_contains(Point{200, b.box.band_middle.top}));
}

}  // namespace
