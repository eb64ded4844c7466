#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/tests/gdi_test_support.h"

namespace {

struct InkBox {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int pixels = 0;
  bool only_two_colours = true;
};

InkBox ink(const DibCanvas& c, int width, int height, uint32_t background, uint32_t text) {
  InkBox b;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t p = c.px(x, y);
      if (p == background) continue;
      if (p != text) b.only_two_colours = false;
      ++b.pixels;
      b.left = std::min(b.left, x);
      b.right = std::max(b.right, x);
      b.top = std::min(b.top, y);
      b.bottom = std::max(b.bottom, y);
    }
  return b;
}

class GdiText : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 0, NONANTIALIASED_QUALITY,
                        0, "DejaVu Sans");
    ASSERT_NE(font_, nullptr);
  }
  void TearDown() override { DeleteObject(font_); }
  HFONT font_ = nullptr;
};

TEST_F(GdiText, ExtentsGrowWithTheTextAndMatchTheMetrics) {
  DibCanvas c(4, 4);
  SelectObject(c.dc, font_);
  SIZE ab, abab, empty;
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc, u"ab", 2, &ab));
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc, u"abab", 4, &abab));
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc, u"", 0, &empty));
  EXPECT_GT(ab.cx, 0);
  EXPECT_NEAR(abab.cx, 2 * ab.cx, 1);
  EXPECT_EQ(empty.cx, 0);
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(c.dc, &tm));
  EXPECT_EQ(tm.tmHeight, ab.cy);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  EXPECT_GE(tm.tmInternalLeading, 0);
  EXPECT_GT(tm.tmAveCharWidth, 0);
  EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);  // a variable-pitch font, as Windows says it
  // An 8-bit text is code page 1252: 0xE9 is e acute.
  SIZE narrow, wide;
  GetTextExtentPoint32A(c.dc, "\xE9", 1, &narrow);
  GetTextExtentPoint32W(c.dc, u"\u00E9", 1, &wide);
  EXPECT_EQ(narrow.cx, wide.cx);
  // Justification spreads its extra pixels over the blanks.
  SIZE plain, justified;
  GetTextExtentPoint32W(c.dc, u"a b c", 5, &plain);
  SetTextJustification(c.dc, 7, 2);
  GetTextExtentPoint32W(c.dc, u"a b c", 5, &justified);
  EXPECT_EQ(justified.cx, plain.cx + 7);
  SetTextJustification(c.dc, 0, 0);
  // A cell height asks for the same line height.
  HFONT cell = CreateFontA(tm.tmHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
  SelectObject(c.dc, cell);
  TEXTMETRICW tm2;
  GetTextMetricsW(c.dc, &tm2);
  EXPECT_NEAR(tm2.tmHeight, tm.tmHeight, 1);
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(cell);
}

TEST_F(GdiText, TextOutInksInsideItsBoxByTheAlignment) {
  DibCanvas c(80, 40);
  SelectObject(c.dc, font_);
  SIZE size;
  GetTextExtentPoint32W(c.dc, u"Hig", 3, &size);
  SetBkMode(c.dc, TRANSPARENT);
  SetTextColor(c.dc, RGB(0, 0, 255));
  ASSERT_TRUE(TextOutW(c.dc, 10, 5, u"Hig", 3));
  InkBox b = ink(c, 80, 40, kWhite, kBlue);
  EXPECT_GT(b.pixels, 20);
  EXPECT_TRUE(b.only_two_colours);  // no antialiasing was asked for
  EXPECT_GE(b.left, 10);
  EXPECT_LT(b.right, 10 + size.cx);
  EXPECT_GE(b.top, 5);
  EXPECT_LT(b.bottom, 5 + size.cy);

  // Right and bottom alignment put the ink left of and above the point.
  c.clear(RGB(255, 255, 255));
  SetTextAlign(c.dc, TA_RIGHT | TA_BOTTOM);
  TextOutW(c.dc, 70, 35, u"Hig", 3);
  b = ink(c, 80, 40, kWhite, kBlue);
  EXPECT_LT(b.right, 70);
  EXPECT_GE(b.left, 70 - size.cx);
  EXPECT_LT(b.bottom, 35);
  SetTextAlign(c.dc, TA_LEFT | TA_TOP);

  // An opaque background fills exactly the text's box.
  c.clear(RGB(255, 255, 255));
  SetBkMode(c.dc, OPAQUE);
  SetBkColor(c.dc, RGB(255, 0, 0));
  TextOutW(c.dc, 2, 3, u"Hig", 3);
  EXPECT_EQ(c.px(2, 3), kRed);
  EXPECT_EQ(c.px(2 + size.cx - 1, 3 + size.cy - 1), kRed);
  EXPECT_EQ(c.px(2 + size.cx, 3), kWhite);
  EXPECT_EQ(c.px(2, 3 + size.cy), kWhite);
  EXPECT_EQ(c.px(1, 3), kWhite);
}

// The pixels of one text drawn at (2, 2), black on white.
std::vector<uint32_t> text_image(HFONT font, const char16_t* text, int width, int height) {
  DibCanvas c(width, height);
  SelectObject(c.dc, font);
  SetBkMode(c.dc, TRANSPARENT);
  SetTextColor(c.dc, RGB(0, 0, 0));
  TextOutW(c.dc, 2, 2, text, static_cast<int>(std::char_traits<char16_t>::length(text)));
  std::vector<uint32_t> out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.push_back(c.px(x, y));
  return out;
}

// Characters the font lacks are drawn and measured in the font fontconfig
// offers for them (DejaVu Sans has no CJK ideographs; fonts-droid-fallback
// has them): each its own glyph, not the one box the font has for missing
// characters, full-width, and measured as drawn.
TEST(GdiFontFallback, CharactersTheFontLacksComeFromAnotherFont) {
  HFONT font = CreateFontW(-32, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 0, NONANTIALIASED_QUALITY,
                           0, u"DejaVu Sans");
  DibCanvas c(4, 4);
  SelectObject(c.dc, font);
  char family[64] = "";
  ASSERT_TRUE(gdi_font_family_get(c.dc, family, sizeof family));
  ASSERT_STREQ(family, "DejaVu Sans");
  SIZE one, three, a, b, mixed;
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc, u"\u65e5", 1, &one));
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc, u"\u65e5\u672c\u8a9e", 3, &three));
  EXPECT_GE(one.cx, 29);  // an ideograph is as wide as the em
  EXPECT_NEAR(three.cx, 3 * one.cx, 1);
  ABC abc{};
  ASSERT_TRUE(GetCharABCWidthsW(c.dc, 0x65e5, 0x65e5, &abc));
  EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, one.cx);
  // Mixed with the font's own letters, every part keeps its width.
  GetTextExtentPoint32W(c.dc, u"a", 1, &a);
  GetTextExtentPoint32W(c.dc, u"b", 1, &b);
  GetTextExtentPoint32W(c.dc, u"a\u65e5b", 3, &mixed);
  EXPECT_NEAR(mixed.cx, a.cx + one.cx + b.cx, 1);

  // Three ideographs, three pictures; the font's own letters are drawn too,
  // inside the measured width.
  std::vector<uint32_t> sun = text_image(font, u"\u65e5", 40, 40), root = text_image(font, u"\u672c", 40, 40),
                        word = text_image(font, u"\u8a9e", 40, 40);
  EXPECT_NE(sun, root);
  EXPECT_NE(root, word);
  EXPECT_NE(sun, word);
  DibCanvas m(120, 40);
  SelectObject(m.dc, font);
  SetBkMode(m.dc, TRANSPARENT);
  SetTextColor(m.dc, RGB(0, 0, 255));
  ASSERT_TRUE(TextOutW(m.dc, 2, 2, u"a\u65e5b", 3));
  InkBox ink_box = ink(m, 120, 40, kWhite, kBlue);
  EXPECT_LT(ink_box.left, 2 + a.cx);
  EXPECT_GE(ink_box.right, 2 + a.cx + one.cx);  // the b after the ideograph
  EXPECT_LT(ink_box.right, 2 + mixed.cx);
  DeleteObject(font);
}

int families_collect(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM data) {
  auto* names = reinterpret_cast<std::vector<std::string>*>(data);
  names->push_back(font->lfFaceName);
  return 1;
}

int family_found(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM) { return 53172; }

TEST(GdiFonts, FamiliesEnumerateAndMatchWithoutCase) {
  HDC screen = GetDC(nullptr);
  std::vector<std::string> names;
  LOGFONTA all{};
  all.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExA(screen, &all, families_collect, reinterpret_cast<LPARAM>(&names), 0);
  ASSERT_FALSE(names.empty());
  LOGFONTA one{};
  std::string upper = names.front();
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  std::strncpy(one.lfFaceName, upper.c_str(), LF_FACESIZE - 1);
  EXPECT_EQ(EnumFontFamiliesExA(screen, &one, family_found, 0, 0), 53172);
  std::strncpy(one.lfFaceName, "No Such Face At All", LF_FACESIZE - 1);
  EXPECT_NE(EnumFontFamiliesExA(screen, &one, family_found, 0, 0), 53172);
  BOOL enabled = FALSE;
  UINT type = 0;
  gdi_font_smoothing_get(&enabled, &type);
  EXPECT_TRUE(type == FE_FONTSMOOTHINGSTANDARD || type == FE_FONTSMOOTHINGCLEARTYPE);
  ReleaseDC(nullptr, screen);
}

}  // namespace
