// Character widths, kerning pairs, Unicode coverage, our face aliases and
// ExtTextOut's advances, clipping and paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/tests/gdi_test_support.h"

namespace {

// Keeps a font selected for the lifetime of the object. The members are initialised in declaration
// order, so the font exists before old's initialiser selects it. The destructor reselects the
// previous font before deleting this one, so an instance must be declared after its canvas, and
// nested instances on one DC must end in reverse order, as scopes ensure.
struct SelectedFont {
  HDC dc;
  HFONT font;
  HGDIOBJ old;
  SelectedFont(HDC d, const char* face, int height, bool italic = false)
      : dc(d),
        font(CreateFontA(height, 0, 0, 0, FW_NORMAL, italic, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 0,
                         NONANTIALIASED_QUALITY, 0, face)),
        old(SelectObject(d, font)) {}
  ~SelectedFont() {
    SelectObject(dc, old);
    DeleteObject(font);
  }
};

// Gives the family that really backs the selected font, which may differ from the face asked for.
// A failed query yields an empty string, so the unset buffer is never read.
std::string family_of(HDC dc) {
  char name[128];
  return gdi_font_family_get(dc, name, sizeof name) ? name : "";
}

// Counts the columns holding at least one pixel that is not white and reports the outermost ones,
// both inclusive. The break stops at a column's first inked pixel, so a column counts once however
// tall its ink is. On a blank canvas the result is 0 and both positions are -1.
int ink_columns(const DibCanvas& c, int width, int height, int* first, int* last) {
  *first = -1;
  *last = -1;
  int n = 0;
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y)
      if (c.px(x, y) != 0xFFFFFF) {
        if (*first < 0) *first = x;
        *last = x;
        ++n;
        break;
      }
  return n;
}

}  // namespace

TEST(GdiFontAliases, WindowsFacesMatchTheFreeFontsOfTheirMetrics) {
  struct Case {
    const char* face;
    const char* family;
  } cases[] = {
      {"Arial", "Liberation Sans"},       {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"}, {"MS Shell Dlg 2", "DejaVu Sans"},
      {"Tahoma", "DejaVu Sans"},          {"Consolas", "DejaVu Sans Mono"},
      {"DejaVu Serif", "DejaVu Serif"},
  };
  DibCanvas c(4, 4);
  for (const Case& k : cases) {
    SelectedFont f(c.dc, k.face, 20);
    EXPECT_EQ(family_of(c.dc), k.family) << k.face;
  }
}

TEST(GdiFontWidths, AbcWidthsAddUpToTheExtentsAndShowOverhangs) {
  DibCanvas c(4, 4);
  SelectedFont f(c.dc, "Arial", 24);
  const char* text = "Wave ofjT";
  ABC abc[256];
  // Both ends of the range are included, so 0 to 255 fills all 256 entries and a character code
  // can index the array directly.
  ASSERT_TRUE(GetCharABCWidthsA(c.dc, 0, 255, abc));
  int sum = 0;
  for (const char* p = text; *p; ++p) {
    const ABC& w = abc[static_cast<unsigned char>(*p)];
    // The A and C widths are signed and may be negative, while abcB is unsigned; the cast keeps
    // the sum in signed arithmetic.
    sum += w.abcA + static_cast<int>(w.abcB) + w.abcC;
  }
  SIZE extent;
  ASSERT_TRUE(GetTextExtentPoint32A(c.dc, text, 9, &extent));
  // The two agree only while the extent is a plain sum of advances; kerning applied between
  // letters such as W and a would break the equality.
  EXPECT_EQ(sum, extent.cx);
  EXPECT_EQ(abc[int{' '}].abcB, 0u);  // a blank inks nothing
  INT widths[3];
  ASSERT_TRUE(GetCharWidthA(c.dc, 'a', 'c', widths));
  EXPECT_EQ(widths[0], abc[int{'a'}].abcA + static_cast<int>(abc[int{'a'}].abcB) + abc[int{'a'}].abcC);

  // An italic f leans past its advance: a negative C width.
  SelectedFont italic(c.dc, "Liberation Serif", 40, true);
  ABC fw;
  ASSERT_TRUE(GetCharABCWidthsW(c.dc, u'f', u'f', &fw));
  EXPECT_LT(fw.abcC, 0);
  EXPECT_FALSE(GetCharABCWidthsA(c.dc, 5, 4, abc));
}

TEST(GdiFontWidths, KerningPairsComeFromTheFontAndCountFirst) {
  DibCanvas c(4, 4);
  SelectedFont f(c.dc, "DejaVu Sans", 40);
  // With no buffer the call returns the number of pairs, which sizes the vector for the second
  // call.
  DWORD n = GetKerningPairsW(c.dc, 0, nullptr);
  ASSERT_GT(n, 0u) << "DejaVu Sans carries a kern table";
  std::vector<KERNINGPAIR> pairs(n);
  ASSERT_EQ(GetKerningPairsW(c.dc, n, pairs.data()), n);
  bool av = false;
  for (const KERNINGPAIR& p : pairs) {
    EXPECT_NE(p.iKernAmount, 0);
    if (p.wFirst == u'A' && p.wSecond == u'V') av = p.iKernAmount < 0;
  }
  EXPECT_TRUE(av) << "A and V move closer";
  // A buffer smaller than the table limits the result: the return value is the number of pairs
  // written, not the total.
  EXPECT_EQ(GetKerningPairsW(c.dc, 3, pairs.data()), 3u);
}

TEST(GdiFontCoverage, UnicodeRangesListTheCharacterMap) {
  DibCanvas c(4, 4);
  SelectedFont f(c.dc, "DejaVu Sans", 16);
  DWORD size = GetFontUnicodeRanges(c.dc, nullptr);
  // GLYPHSET already includes one range, so a larger size means the font reports more than one.
  ASSERT_GT(size, sizeof(GLYPHSET));
  std::vector<unsigned char> buffer(size);
  GLYPHSET* set = reinterpret_cast<GLYPHSET*>(buffer.data());
  ASSERT_EQ(GetFontUnicodeRanges(c.dc, set), size);
  EXPECT_EQ(set->cbThis, size);
  DWORD total = 0;
  bool latin = false, cyrillic = false;
  const WCRANGE* ranges = set->ranges;
  for (DWORD i = 0; i < set->cRanges; ++i) {
    total += ranges[i].cGlyphs;
    // A range ends at wcLow + cGlyphs - 1, so a sum greater than 'Z' means that 'Z' itself is
    // included.
    if (ranges[i].wcLow <= u'A' && ranges[i].wcLow + ranges[i].cGlyphs > u'Z') latin = true;
    if (ranges[i].wcLow <= 0x416 && ranges[i].wcLow + ranges[i].cGlyphs > 0x416) cyrillic = true;
    if (i > 0) {
      // Ranges must ascend without overlapping: one starting at 0x20 with 95 glyphs ends at 0x7E,
      // so the next may start at 0x7F at the earliest.
      EXPECT_GT(ranges[i].wcLow, ranges[i - 1].wcLow + ranges[i - 1].cGlyphs - 1);
    }
  }
  EXPECT_EQ(total, set->cGlyphsSupported);
  EXPECT_TRUE(latin);
  EXPECT_TRUE(cyrillic);
}

TEST(GdiExtTextOut, AdvancesPlaceTheCharactersAndTheRectangleClips) {
  DibCanvas c(200, 40);
  SelectedFont f(c.dc, "DejaVu Sans", 20);
  SetBkMode(c.dc, TRANSPARENT);
  INT wide[3] = {40, 40, 40};
  ASSERT_TRUE(ExtTextOutA(c.dc, 10, 5, 0, nullptr, "iii", 3, wide));
  int first, last;
  ink_columns(c, 200, 40, &first, &last);
  // The letters start at 10, 50 and 90. As they are the same glyph, the first and last ink are at
  // least 80 columns apart.
  EXPECT_GE(last - first, 80);  // three thin letters spread over 80+ pixels
  c.clear(RGB(255, 255, 255));
  ASSERT_TRUE(ExtTextOutA(c.dc, 10, 5, 0, nullptr, "iii", 3, nullptr));
  ink_columns(c, 200, 40, &first, &last);
  EXPECT_LT(last - first, 30);

  // Clipped: nothing right of the rectangle; opaque: the rectangle filled.
  c.clear(RGB(255, 255, 255));
  SetBkColor(c.dc, RGB(0, 0, 255));
  RECT r{10, 0, 30, 40};
  ASSERT_TRUE(ExtTextOutA(c.dc, 10, 5, ETO_CLIPPED | ETO_OPAQUE, &r, "WWWWWW", 6, nullptr));
  ink_columns(c, 200, 40, &first, &last);
  // The opaque fill inks the whole rectangle, so the ink runs exactly from its left edge, 10, to
  // the column before its right edge, 30, even though the text is wider.
  EXPECT_EQ(first, 10);
  EXPECT_EQ(last, 29);
  EXPECT_EQ(c.px(12, 38), 0x0000FFu);

  // Surrogate pairs take the advances of both their units.
  c.clear(RGB(255, 255, 255));
  const WCHAR text[] = {u'a', 0xD835, 0xDC00, u'b'};
  // The pair in the middle is one character made of two units, so it advances by 30 + 30 and b
  // starts at 90. Counting only one unit would place b at 60.
  INT advances[4] = {30, 30, 30, 30};
  EXPECT_TRUE(ExtTextOutW(c.dc, 0, 5, 0, nullptr, text, 4, advances));
  ink_columns(c, 200, 40, &first, &last);
  EXPECT_GE(last, 90);
}

TEST(GdiExtTextOut, RecordedPathsHoldTheGlyphOutlines) {
  DibCanvas c(100, 40);
  SelectedFont f(c.dc, "DejaVu Sans", 30);
  ASSERT_TRUE(BeginPath(c.dc));
  ASSERT_TRUE(ExtTextOutA(c.dc, 5, 2, 0, nullptr, "O", 1, nullptr));
  ASSERT_TRUE(EndPath(c.dc));
  int first, last;
  EXPECT_EQ(ink_columns(c, 100, 40, &first, &last), 0);  // nothing drawn yet
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(c.dc, brush);
  ASSERT_TRUE(StrokeAndFillPath(c.dc));
  SelectObject(c.dc, old);
  DeleteObject(brush);
  // The outline reaches the canvas only now, when the path is stroked and filled; its ink starts
  // no further left than the text position, 5, given while recording.
  EXPECT_GT(ink_columns(c, 100, 40, &first, &last), 10);
  EXPECT_GE(first, 5);
}
