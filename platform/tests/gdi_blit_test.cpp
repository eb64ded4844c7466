#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi.h"
#include "platform/tests/gdi_test_support.h"

namespace {

// Raster operations on a 2 x 2 destination from a 2 x 2 source, with a
// solid pattern: each code evaluated on the colour bits.
TEST(GdiBlit, RasterOperationsCombineTheColourBits) {
  struct Case {
    const char* name;
    DWORD rop;
    uint32_t expected;  // for destination 0x00FF00, source 0xFF0000 (and 0x0000FF pattern)
  } cases[] = {
      {"SRCCOPY", SRCCOPY, 0xFF0000},       {"SRCAND", SRCAND, 0x000000},
      {"SRCPAINT", SRCPAINT, 0xFFFF00},     {"SRCINVERT", SRCINVERT, 0xFFFF00},
      {"NOTSRCCOPY", NOTSRCCOPY, 0x00FFFF}, {"DSTINVERT", DSTINVERT, 0xFF00FF},
      {"PATCOPY", PATCOPY, 0x0000FF},       {"PATINVERT", PATINVERT, 0x00FFFF},
      {"MERGECOPY", MERGECOPY, 0x000000},   {"BLACKNESS", BLACKNESS, 0x000000},
      {"WHITENESS", WHITENESS, 0xFFFFFF},   {"SRCERASE", SRCERASE, 0xFF0000},
      {"hot look", 0xFC008A, 0xFF00FF},
  };
  DibCanvas src(2, 2);
  solid_fill(src.dc, 0, 0, 2, 2, RGB(255, 0, 0));
  for (const Case& k : cases) {
    DibCanvas dst(2, 2);
    solid_fill(dst.dc, 0, 0, 2, 2, RGB(0, 255, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(dst.dc, blue);
    EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, k.rop)) << k.name;
    EXPECT_EQ(dst.px(1, 1), k.expected) << k.name;
    EXPECT_EQ(dst.alpha(1, 1), 255u) << k.name;
    SelectObject(dst.dc, old);
    DeleteObject(blue);
  }
}

// Masked drawing as the framework does it: the mask ANDed in, then the
// picture ORed; transparent pixels keep the background.
TEST(GdiBlit, MaskAndPaintLeaveTheBackgroundWhereTheMaskIsWhite) {
  DibCanvas dst(3, 1), mask(3, 1), picture(3, 1);
  solid_fill(dst.dc, 0, 0, 3, 1, RGB(0, 255, 0));
  SetPixel(mask.dc, 0, 0, RGB(0, 0, 0));  // opaque
  SetPixel(mask.dc, 1, 0, RGB(255, 255, 255));
  SetPixel(mask.dc, 2, 0, RGB(0, 0, 0));
  SetPixel(picture.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(picture.dc, 1, 0, RGB(0, 0, 0));
  SetPixel(picture.dc, 2, 0, RGB(0, 0, 255));
  BitBlt(dst.dc, 0, 0, 3, 1, mask.dc, 0, 0, SRCAND);
  BitBlt(dst.dc, 0, 0, 3, 1, picture.dc, 0, 0, SRCPAINT);
  EXPECT_EQ(dst.px(0, 0), kRed);
  EXPECT_EQ(dst.px(1, 0), kGreen);
  EXPECT_EQ(dst.px(2, 0), kBlue);
}

TEST(GdiBlit, StretchingNearestAndOverlappingCopies) {
  DibCanvas src(2, 1);
  SetPixel(src.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(src.dc, 1, 0, RGB(0, 0, 255));
  DibCanvas dst(6, 2);
  SetStretchBltMode(dst.dc, COLORONCOLOR);
  EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 2, src.dc, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.art({{kWhite, '.'}, {kRed, 'r'}, {kBlue, 'b'}}), "rrbb..\nrrbb..\n");
  // A negative width mirrors.
  EXPECT_TRUE(StretchBlt(dst.dc, 4, 0, 2, 1, src.dc, 2, 0, -2, 1, SRCCOPY));
  EXPECT_EQ(dst.px(4, 0), kBlue);
  EXPECT_EQ(dst.px(5, 0), kRed);
  // A copy onto itself, overlapping, as a scroll does.
  EXPECT_TRUE(BitBlt(dst.dc, 1, 0, 5, 1, dst.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(dst.art({{kWhite, '.'}, {kRed, 'r'}, {kBlue, 'b'}}), "rrrbbb\nrrbb..\n");
}

// A bottom-up DIB's source origin is its lower-left corner.
TEST(GdiBlit, StretchDIBitsCountsBottomUpRowsFromTheBottom) {
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
  } info{};
  info.h.biSize = sizeof(BITMAPINFOHEADER);
  info.h.biWidth = 1;
  info.h.biHeight = 3;  // bottom-up
  info.h.biPlanes = 1;
  info.h.biBitCount = 24;
  // Rows of 4 bytes, bottom row first: blue, green, red from the bottom.
  uint8_t bits[12] = {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0};
  DibCanvas dst(1, 3);
  // Source rows 0..1 from the bottom: green over blue.
  EXPECT_EQ(StretchDIBits(dst.dc, 0, 0, 1, 2, 0, 0, 1, 2, bits, reinterpret_cast<BITMAPINFO*>(&info),
                          DIB_RGB_COLORS, SRCCOPY),
            2);
  EXPECT_EQ(dst.px(0, 0), kGreen);
  EXPECT_EQ(dst.px(0, 1), kBlue);
  EXPECT_EQ(dst.px(0, 2), kWhite);
  // The whole DIB, upright.
  StretchDIBits(dst.dc, 0, 0, 1, 3, 0, 0, 1, 3, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(dst.px(0, 0), kRed);
  EXPECT_EQ(dst.px(0, 2), kBlue);
  // A compressed DIB is refused.
  info.h.biCompression = BI_RLE8;
  EXPECT_EQ(StretchDIBits(dst.dc, 0, 0, 1, 3, 0, 0, 1, 3, bits, reinterpret_cast<BITMAPINFO*>(&info),
                          DIB_RGB_COLORS, SRCCOPY),
            0);
}

// A monochrome device bitmap takes the destination's text colour for its
// black and the background colour for its white.
TEST(GdiBlit, MonochromeSourcesTakeTheTextAndBackgroundColours) {
  uint8_t rows[2] = {0x40, 0};  // 0 1 0 ...: pixel 1 is white
  HBITMAP mono = CreateBitmap(3, 1, 1, 1, rows);
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(src, mono);
  DibCanvas dst(3, 1);
  SetTextColor(dst.dc, RGB(255, 0, 0));
  SetBkColor(dst.dc, RGB(0, 0, 255));
  BitBlt(dst.dc, 0, 0, 3, 1, src, 0, 0, SRCCOPY);
  EXPECT_EQ(dst.art({{kRed, 'r'}, {kBlue, 'b'}}), "rbr\n");
  SelectObject(src, old);
  DeleteDC(src);
  DeleteObject(mono);
}

TEST(GdiBlit, AlphaBlendTreatsTheSourceAsPremultiplied) {
  DibCanvas src(2, 1), dst(2, 1);
  // Half-transparent red (premultiplied) and a fully transparent pixel.
  uint32_t pixels[2] = {0x80800000u, 0x00000000u};
  std::memcpy(src.bits, pixels, sizeof(pixels));
  solid_fill(dst.dc, 0, 0, 2, 1, RGB(0, 0, 255));
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_TRUE(GdiAlphaBlend(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 2, 1, blend));
  uint32_t p = dst.px(0, 0);
  EXPECT_NEAR(static_cast<int>(p >> 16), 128, 1);
  EXPECT_EQ((p >> 8) & 0xFF, 0u);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 127, 1);
  EXPECT_EQ(dst.px(1, 0), kBlue);
  // The source rectangle must lie inside the source.
  EXPECT_FALSE(GdiAlphaBlend(dst.dc, 0, 0, 2, 1, src.dc, 1, 0, 2, 1, blend));
}

TEST(GdiBlit, DibBitsReadAndWriteInEveryDepth) {
  DibCanvas c(5, 2);
  solid_fill(c.dc, 0, 0, 5, 2, RGB(136, 136, 136));
  SetPixel(c.dc, 4, 1, RGB(255, 255, 255));
  // The header query, then the pixels as a 24-bit bottom-up DIB.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  EXPECT_EQ(GetDIBits(c.dc, c.bitmap, 0, 2, nullptr, &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(info.bmiHeader.biBitCount, 32);
  EXPECT_EQ(info.bmiHeader.biWidth, 5);
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biHeight = 2;
  std::vector<uint8_t> bits(16 * 2);
  EXPECT_EQ(GetDIBits(c.dc, c.bitmap, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
  // Row 0 of a bottom-up DIB is the image's bottom row: its last pixel white.
  EXPECT_EQ(bits[12], 255);
  EXPECT_EQ(bits[16 + 12], 136);
  // Back into a 4-bit DIB section (a 16-step grey ramp) through SetDIBits:
  // the nearest palette entries.
  DibCanvas four(5, 2, true, 4);
  EXPECT_EQ(SetDIBits(four.dc, four.bitmap, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(four.row(0)[0] >> 4, 8);
  EXPECT_EQ(four.row(1)[2] >> 4, 15);
  // CopyImage as a (bottom-up) DIB section keeps the pixels.
  HBITMAP copy = static_cast<HBITMAP>(CopyImage(c.bitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectA(copy, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
  EXPECT_EQ(ds.dsBm.bmWidth, 5);
  EXPECT_EQ(ds.dsBmih.biHeight, 2);
  const uint8_t* copy_bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
  EXPECT_EQ(copy_bits[16], 255);  // bottom row, pixel 4
  EXPECT_EQ(copy_bits[20], 136);  // top row, pixel 0
  DeleteObject(copy);
}

}  // namespace
