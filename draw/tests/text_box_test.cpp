// The text box's layout: line breaking, format codes, tabs, justification,
// queries, and incremental layout after edits, which must give the lines
// and advances a full layout gives.
#include <climits>
#include <string>
#include <vector>

#include "draw/tests/draw_test_support.h"
#include "draw/tw_text_box.h"

namespace {

// Lays out texts and compares the line records and the advances of single units with expected
// lines, with widths measured in the same font, or with a second box laid out from scratch. The
// canvas of a Box can be tiny because nothing is painted; it is there for measuring. Layout is
// lazy, so the records exist only as far as a query or layout_to has taken it: line_texts
// completes it by counting the lines, and tests that read lines or advances directly do so after
// such a call. The edit tests change a box that is already laid out.
struct Box {
  CanvasOnDib surface{8, 8};
  TextBox box;
  explicit Box(const char* text, int wrap = INT_MAX, const char* face = "DejaVu Sans") {
    box.canvas_set(&surface.canvas);
    FontDescriptor d;
    d.set(face, 12, 0);
    box.font_set(d);
    box.wrap_width_set(wrap);
    // A null text leaves the box empty, for tests that only measure or that set the text after
    // other fields.
    if (text) box.text_set_narrow(text);
  }
  // The text of each line, breaks left out.
  std::vector<std::string> line_texts() {
    std::vector<std::string> out;
    int n = box.line_count_get();
    for (int i = 0; i < n; ++i) {
      String t = box.line_text_get(i, false);
      out.emplace_back(t.c_str(), static_cast<size_t>(t.length));
    }
    return out;
  }
  int width_of(const char* text, uint32_t style = 0) {
    // A copy of the box's font with only the style replaced, so the box itself is not changed.
    FontDescriptor d = box.font;
    d.style = style;
    FontData* f = surface.canvas.font_push(d, true);
    int w = f->text_width_get(text, INT_MAX);
    // Undoes the push above, so the canvas has its former font again; the width is taken before
    // that.
    surface.canvas.font_pop();
    return w;
  }
};

using Lines = std::vector<std::string>;

int advance_sum(TextBox& box, int line) {
  const TextBoxLine& l = *box.lines.at(line);
  int sum = 0;
  // The line must already be laid out, since both the record and the advances are read unchecked.
  for (int i = l.start; i < l.start + l.count; ++i) sum += *box.advances.at(i);
  return sum;
}

}  // namespace

TEST(TextBoxLayout, LinesOfPlainText) {
  // CR LF and LF CR are one break each, while CR CR is two, hence the empty line between "c" and
  // "d". A break at the end opens one more empty line, and an empty text still has one line.
  struct Case {
    const char* text;
    Lines lines;
  } cases[] = {
      {"", {""}},
      {"a\nb", {"a", "b"}},
      {"a\n", {"a", ""}},
      {"a\r\nb\n\rc\r\rd", {"a", "b", "c", "", "d"}},
      {"one two", {"one two"}},
  };
  for (const Case& k : cases) {
    Box b(k.text);
    EXPECT_EQ(b.line_texts(), k.lines) << k.text;
  }
  Box b("abc\ndef");
  EXPECT_EQ(b.box.line_start_get(1), 4);
  // The end is the line's last unit, not the one after it: "def" takes units 4 to 6.
  EXPECT_EQ(b.box.line_end_get(1), 6);
  EXPECT_EQ(b.box.line_char_count_get(0), 3);
  EXPECT_EQ(b.box.line_char_count_get(5), -1);
  EXPECT_STREQ(b.box.line_text_get(0, true).c_str(), "abc\n");
  // A line that does not exist gives an empty text here and -1 for the count above.
  EXPECT_EQ(b.box.line_text_get(9, true).length, 0);
  EXPECT_EQ(b.box.line_count_visible_get(), 2);

  // Without a canvas nothing is laid out.
  TextBox lonely;
  lonely.text_set_narrow("a\nb");
  EXPECT_FALSE(lonely.layout_to(INT_MAX, INT_MAX));
  EXPECT_EQ(lonely.line_height_get(), -1);
  EXPECT_EQ(lonely.line_count_get(), 0);
}

TEST(TextBoxLayout, WrappingBreaksAtWordsAndInsideLongWords) {
  Box probe(nullptr);
  int word = probe.width_of("word");
  // Two pixels of slack let two words fit for sure, yet leave no room for a third.
  int wrap = probe.width_of("word word") + 2;
  struct Case {
    const char* text;
    int wrap;
    Lines lines;
  } cases[] = {
      {"word word word", wrap, {"word word", "word"}},
      {"word   word word", wrap, {"word ", "word word"}},  // the second space of a run is kept
      {"word-word", probe.width_of("word-") + 3, {"word-", "word"}},
      {"wordwordword", word, {"word", "word", "word"}},
      {"W", 1, {"W"}},  // at least one character per line
  };
  for (const Case& k : cases) {
    Box b(k.text, k.wrap);
    EXPECT_EQ(b.line_texts(), k.lines) << k.text;
    // Lines of a single character are left out, because one is placed even where it is wider than
    // the limit, like "W" at 1 pixel.
    for (int i = 0; i < b.box.line_count_get(); ++i)
      if (b.box.line_char_count_get(i) > 1) {
        EXPECT_LE(b.box.lines.at(i)->width, k.wrap) << k.text << " line " << i;
      }
  }
  // Without word wrap a width still breaks, at any character.
  Box nowrap("word word word", wrap);
  nowrap.box.word_wrap = false;
  nowrap.box.layout_reset();
  // Only the first nine characters are compared, since how much more fits behind them depends on
  // the font.
  EXPECT_EQ(nowrap.line_texts()[0].substr(0, 9), "word word");
  Box none("word word", 0);
  // A width of 0 leaves no room to lay anything out, and the layout reports failure.
  EXPECT_FALSE(none.box.layout_to(INT_MAX, INT_MAX));
}

TEST(TextBoxLayout, FormatCodesTakeNoWidthAndCarryAcrossLines) {
  Box b("a^^b^Bbold^b\nx^By\nz");
  b.box.escape = '^';
  // Setting the escape field does not touch the layout, so it is reset by hand.
  b.box.layout_reset();
  Lines lines = b.line_texts();
  ASSERT_EQ(lines.size(), 3u);
  const TextBoxLine& first = *b.box.lines.at(0);
  // "a", "^^" (one caret), "b", a bold "bold": the codes are 0 wide.
  int expected = b.width_of("a^b") + b.width_of("bold", kFontBold);
  // The pieces are measured separately and may round differently from the whole line, hence the
  // tolerance.
  EXPECT_NEAR(first.width, expected, 2);
  EXPECT_EQ(*b.box.advances.at(2), 0);  // the second caret of "^^"
  EXPECT_EQ(*b.box.advances.at(4), 0);  // "^B"
  EXPECT_EQ(*b.box.advances.at(5), 0);
  // flags holds the style a line starts with and end_style the one it ends with. The first line is
  // bold only in the middle, so both are clear; the second turns bold on the way, and the third
  // starts bold.
  EXPECT_EQ(first.flags & kFontBold, 0);
  EXPECT_EQ(first.end_style & kFontBold, 0u);
  const TextBoxLine& second = *b.box.lines.at(1);
  EXPECT_TRUE(second.end_style & kFontBold);
  EXPECT_TRUE(b.box.lines.at(2)->flags & kFontBold);  // carried over
  EXPECT_EQ(b.box.lines.at(2)->width, b.width_of("z", kFontBold));

  // Alignment codes flag their lines; a size code changes widths.
  Box c("^Cmid\n^Rright\n^Lleft ^fBIG");
  c.box.escape = '^';
  // Alignment needs a finite width: the right-aligned line is shifted by what is left of the 400
  // pixels.
  c.box.wrap_width_set(400);
  c.box.layout_to(INT_MAX, INT_MAX);
  EXPECT_TRUE(c.box.lines.at(0)->flags & TextBox::kLineCentred);
  EXPECT_TRUE(c.box.lines.at(1)->flags & TextBox::kLineRight);
  EXPECT_EQ(c.box.lines.at(2)->flags & (TextBox::kLineCentred | TextBox::kLineRight), 0);
  EXPECT_EQ(c.box.line_align_offset(*c.box.lines.at(1)), 400 - c.box.lines.at(1)->width);
  EXPECT_GT(c.box.lines.at(2)->width, c.width_of("left BIG"));
}

TEST(TextBoxLayout, TabsStopAtMultiplesAndJustificationFillsTheWidth) {
  Box b("a\tb\t\tc");
  b.box.tab_set(50, TextBox::kTabPixels);
  b.box.layout_to(INT_MAX, INT_MAX);
  int a = *b.box.advances.at(0);
  EXPECT_EQ(*b.box.advances.at(1), 50 - a);
  int x = 50 + *b.box.advances.at(2);
  EXPECT_EQ(*b.box.advances.at(3), 100 - x);
  // The second tab starts exactly on the stop at 100, so it moves on a full 50 to 150 and does not
  // shrink to nothing.
  EXPECT_EQ(*b.box.advances.at(4), 50);

  for (int alignment : {TextBox::kAlignJustifyAll, TextBox::kAlignJustifySpaces}) {
    // The second text has no spaces, so both kinds of justification must fill the width without
    // any to stretch.
    for (const char* text : {"lots of short words here to spread out over lines", "unbrokenlongword"}) {
      Box j(text, 150);
      j.box.alignment_set(alignment);
      j.box.layout_to(INT_MAX, INT_MAX);
      for (int i = 0; i <= j.box.last_line; ++i) {
        // A single unit has no gap after it to widen, so such a line may stay short.
        if (j.box.lines.at(i)->count < 2) continue;
        // The sum of the advances may be off by a few pixels of rounding, while the recorded width
        // must be exactly 150.
        EXPECT_NEAR(advance_sum(j.box, i), 150, 3) << text;
        EXPECT_EQ(j.box.lines.at(i)->width, 150) << text << " line " << i;
      }
    }
  }
}

TEST(TextBoxLayout, UnitsOfUtf16TextAreNeverSplit) {
  // Letters with combining accents and surrogate pairs, wrapped narrowly.
  std::u16string text;
  for (int i = 0; i < 40; ++i) {
    text += u"e\u0301\u0323";
    text += u"\U0001D400";
    text += u" x";
  }
  CanvasOnDib surface(8, 8);
  TextBox box;
  box.canvas_set(&surface.canvas);
  box.text_set_wide(text.c_str());
  // Narrow enough for breaks to fall close to the marks and pairs; the check for more than 10
  // lines below makes sure that the loop has line starts to look at.
  box.wrap_width_set(25);
  ASSERT_TRUE(box.layout_to(INT_MAX, INT_MAX));
  ASSERT_GT(box.last_line, 10);
  for (int i = 0; i <= box.last_line; ++i) {
    const TextBoxLine& l = *box.lines.at(i);
    // An empty last line starts at the end of the text, where there is no character to check.
    if (l.start >= box.length_get()) continue;
    int c = box.char_at(l.start);
    EXPECT_FALSE(c >= 0xDC00 && c < 0xE000) << "line " << i << " starts inside a pair";
    EXPECT_FALSE(c == 0x0301 || c == 0x0323) << "line " << i << " starts with a combining mark";
  }
  // A pair's advance sits on its high unit; marks add nothing.
  int pair = 3;  // e, two marks, then the pair
  EXPECT_GT(*box.advances.at(pair), 0);
  EXPECT_EQ(*box.advances.at(pair + 1), 0);
  EXPECT_EQ(*box.advances.at(1), 0);
  EXPECT_EQ(*box.advances.at(2), 0);
}

TEST(TextBoxLayout, QueriesAnswerFromTheLayout) {
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "line " + std::to_string(i) + "\n";
  text += "last";
  Box b(text.c_str());
  // Two units before the end is inside "last", which comes after the lines numbered 0 to 9999.
  int offset = static_cast<int>(text.size()) - 2;
  EXPECT_EQ(b.box.line_find(offset), 10000);
  EXPECT_EQ(b.box.line_find(0), 0);
  EXPECT_EQ(b.box.line_find(7), 1);
  // An offset far past the end is answered with the last line.
  EXPECT_EQ(b.box.line_find(1 << 30), 10000);

  // Lazy: a query near the start lays out only that far.
  Box lazy(text.c_str());
  EXPECT_EQ(lazy.box.line_find(20), 2);
  EXPECT_LT(lazy.box.last_line, 100);
  EXPECT_EQ(lazy.box.line_count_get(), 10001);

  Box h("one\ntwo\nthree");
  int fh = h.box.font_height_get();
  EXPECT_GT(fh, 0);
  h.box.line_spacing_set(1.5);
  // Rounded to the nearest pixel: a font height of 15 would give 22.5 + 0.5, so 23, and then a
  // half leading of (23 - 15) / 2 = 4.
  EXPECT_EQ(h.box.line_height_get(), static_cast<int>(fh * 1.5 + 0.5));
  EXPECT_EQ(h.box.half_leading, (h.box.line_height_get() - fh) / 2);
  EXPECT_EQ(h.box.lines_height_total(), 3 * h.box.line_height_get());
  // Room for two of the three lines, so one is left below.
  h.box.box_height = 2 * h.box.line_height_get();
  EXPECT_EQ(h.box.lines_fit(), 2);
  EXPECT_EQ(h.box.lines_below_get(), 1);
  h.box.first_line_set(2);
  EXPECT_EQ(h.box.first_visible_line, 0);  // scrolling is off
  h.box.scrolling_enable(true);
  h.box.first_line_set(1);
  EXPECT_EQ(h.box.line_top_get(2), h.box.line_height_get());

  // The character under a point: halfway through a character is the next.
  Box x("abc");
  x.box.layout_to(INT_MAX, INT_MAX);
  int a = *x.box.advances.at(0);
  EXPECT_EQ(x.box.char_at_x(0, 0), 0);
  EXPECT_EQ(x.box.char_at_x(0, a / 2 + 1), 1);
  EXPECT_EQ(x.box.char_at_x(0, 1000), 3);
  EXPECT_EQ(x.box.char_at_x(-1, 0), -1);
  // A line past the last gives the end of the text even for x 0, while a negative line gives -1.
  EXPECT_EQ(x.box.char_at_x(5, 0), 3);
}

TEST(TextBoxEdits, IncrementalLayoutEqualsAFullLayout) {
  // A text long enough for incremental layout, with words, tabs, format
  // codes and hard breaks.
  std::string text;
  for (int i = 0; i < 60; ++i) {
    text += "Lorem ipsum dolor sit amet, ^Bconsectetur^b adipiscing\telit ";
    if (i % 7 == 3) text += "^Ilong italic stretch^i\n";
    if (i % 11 == 5) text += "\n\n";
  }
  struct Edit {
    const char* what;
    // A negative position counts back from the length at the time of the edit: -10 in 4000 units
    // is 3990.
    int position;
    int erase;
    const char* insert;
  } edits[] = {
      {"a letter mid-word", 500, 0, "x"},
      {"a word that pulls the next line up", 1200, 5, ""},
      {"a line break", 900, 0, "\n"},
      {"a long insertion", 100, 0, "many more words that push every following line down by a good deal "},
      {"a bold code", 1500, 0, "^B"},
      {"an unbold code removed", 1600, 2, ""},
      {"at the very start", 0, 1, ""},
      {"near the end", -10, 3, "tail"},
      {"a tab", 2000, 0, "\t"},
      {"a big deletion", 300, 900, ""},
  };
  Box inc(text.c_str(), 220);
  inc.box.escape = '^';
  inc.box.layout_reset();
  ASSERT_TRUE(inc.box.layout_to(INT_MAX, INT_MAX));
  // The edits pile up in one box, so a wrong record left by one of them can still show after a
  // later one.
  for (const Edit& e : edits) {
    int position = e.position >= 0 ? e.position : inc.box.length_get() + e.position;
    // An edit that both erases and inserts makes two changes before the next layout, which must
    // take account of both.
    if (e.erase) inc.box.text_erase(position, e.erase);
    if (*e.insert) inc.box.text_insert(String(e.insert), position, 0, INT_MAX);
    ASSERT_TRUE(inc.box.layout_to(INT_MAX, INT_MAX)) << e.what;

    Box full(nullptr, 220);
    // Set before the text, so the reference box reads the codes as the edited box does.
    full.box.escape = '^';
    full.box.text_set(inc.box.text);
    ASSERT_TRUE(full.box.layout_to(INT_MAX, INT_MAX));
    // Stops the test on a different count, since the loop below uses one index for both boxes.
    ASSERT_EQ(inc.box.last_line, full.box.last_line) << e.what;
    for (int i = 0; i <= full.box.last_line; ++i) {
      const TextBoxLine& a = *inc.box.lines.at(i);
      const TextBoxLine& b = *full.box.lines.at(i);
      ASSERT_EQ(a.start, b.start) << e.what << " line " << i;
      ASSERT_EQ(a.count, b.count) << e.what << " line " << i;
      ASSERT_EQ(a.length, b.length) << e.what << " line " << i;
      ASSERT_EQ(a.width, b.width) << e.what << " line " << i;
      ASSERT_EQ(a.flags, b.flags) << e.what << " line " << i;
      ASSERT_EQ(a.end_style, b.end_style) << e.what << " line " << i;
    }
    // The counts must agree before the advances are compared unit by unit.
    ASSERT_EQ(inc.box.advances.count, full.box.advances.count) << e.what;
    for (int i = 0; i < full.box.advances.count; ++i)
      ASSERT_EQ(*inc.box.advances.at(i), *full.box.advances.at(i)) << e.what << " unit " << i;
  }
}

TEST(TextBoxEdits, EditsKeepTheLinesAfterThem) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += "word" + std::to_string(i) + " ";
  Box b(text.c_str(), 200);
  ASSERT_TRUE(b.box.layout_to(INT_MAX, INT_MAX));
  int lines = b.box.last_line;
  // Records of lines far below an edit are kept (shifted), not remade.
  const TextBoxLine* before = b.box.lines.at(lines - 5);
  // Copied now, because the record may be changed or moved by the edit.
  int start = before->start;
  b.box.text_insert(String("ab"), 50, 0, INT_MAX);
  // Read straight after the insertion, with no call to layout_to: had the edit thrown away the
  // lines below it, the count would be smaller.
  ASSERT_EQ(b.box.last_line, lines);
  EXPECT_EQ(b.box.lines.at(lines - 5)->start, start + 2);

  // Text edits and their limits.
  Box t("hello");
  // Replaces 1 unit at 2 and limits the length to 6: "heXYZlo" has 7 units, so the last one is cut
  // off.
  t.box.text_insert(String("XYZ"), 2, 1, 6);
  EXPECT_STREQ(t.box.text_get().c_str(), "heXYZl");
  EXPECT_TRUE(t.box.text_erase(0, 2));
  // Position 10 is past the four units left, so nothing is erased and the call says so.
  EXPECT_FALSE(t.box.text_erase(10, 2));
  EXPECT_STREQ(t.box.text_get().c_str(), "XYZl");
  t.box.text_append("  \r\n");
  // Two spaces, CR and LF: the result is the number of units removed.
  EXPECT_EQ(t.box.trailing_whitespace_trim(), 4);
  // A position past the end is taken as the end, so the character is appended.
  t.box.char_insert('!', 100);
  EXPECT_STREQ(t.box.text_get().c_str(), "XYZl!");
  EXPECT_EQ(t.box.char_at(4), '!');
  EXPECT_EQ(t.box.char_at(5), 0);

  // 8-bit and UTF-16 text convert into each other's mode.
  CanvasOnDib surface(8, 8);
  TextBox w;
  w.canvas_set(&surface.canvas);
  w.text_set_wide(u"\u20AC1");
  w.text_insert(String("\x80"), 2, 0, INT_MAX);  // the euro sign in code page 1252
  EXPECT_EQ(w.char_at(2), 0x20AC);
  // A wide String counts bytes, so one UTF-16 unit is passed with a length of 2, whereas
  // length_get below counts units.
  w.text_insert_wide(String(reinterpret_cast<const char*>(u"\u0416"), 2), 0, 0, INT_MAX);
  EXPECT_EQ(w.length_get(), 4);
  TextBox n;
  n.text_set_narrow("a");
  n.text_insert_wide(String(reinterpret_cast<const char*>(u"\u0416\u20AC"), 4), 1, 0, INT_MAX);
  // The first character does not exist in code page 1252 and becomes "?"; the euro sign does and
  // becomes byte 0x80.
  EXPECT_STREQ(n.text_get().c_str(), "a?\x80");
}
