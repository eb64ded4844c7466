#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "draw/tests/draw_test_support.h"
#include "draw/tw_bitmap.h"
#include "draw/tw_canvas.h"
#include "platform/resource.h"
#include "system/tw_module.h"

namespace {

const Color kBitmapRedC = Color::from_rgb(255, 0, 0);
const Color kBitmapBlueC = Color::from_rgb(0, 0, 255);

// A packed 24-bit DIB of 2 x 2 pixels stored bottom-up: red top-left, blue
// top-right, green bottom row.
String bottom_up_dib() {
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = 2;
  h.biHeight = 2;
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biSizeImage = 16;
  uint8_t rows[16] = {0, 255, 0, 0, 255, 0, 0, 0,     // bottom row: green, green
                      0, 0, 255, 255, 0, 0, 0, 0};  // top row: red, blue
  String dib(reinterpret_cast<const char*>(&h), 40);
  dib.append(rows, 16);
  return dib;
}

TEST(BitmapBlits, DrawCopiesTopDownAndBottomUpRowsUpright) {
  Bitmap top = bitmap_made(2, 2, 24, [](int x, int y) {
    return y == 1 ? Color::from_rgb(0, 255, 0).word() : x == 0 ? kBitmapRedC.word() : kBitmapBlueC.word();
  });
  Bitmap bottom;
  ASSERT_TRUE(bottom.from_string(bottom_up_dib()));
  ASSERT_FALSE(bottom.is_top_down());
  for (Bitmap* b : {&top, &bottom}) {
    DibCanvas c(4, 4);
    ASSERT_TRUE(b->draw_all(c.dc, Rect(0, 0, 3, 3)));  // stretched to 4 x 4
    EXPECT_EQ(c.art({{kRed, 'r'}, {kBlue, 'b'}, {kGreen, 'g'}}), "rrbb\nrrbb\ngggg\ngggg\n");
    // A source rectangle: the top-right pixel alone.
    c.clear(RGB(255, 255, 255));
    ASSERT_TRUE(b->draw(c.dc, Rect(1, 1, 1, 1), Rect(1, 0, 1, 0)));
    EXPECT_EQ(c.px(1, 1), kBlue);
    EXPECT_EQ(c.px(0, 0), kWhite);
    EXPECT_FALSE(b->draw(c.dc, Rect(2, 2, 1, 1), Rect(0, 0, 1, 1)));
    EXPECT_FALSE(b->draw(nullptr, Rect(0, 0, 1, 1), Rect(0, 0, 1, 1)));
  }
  Bitmap empty;
  DibCanvas c(2, 2);
  EXPECT_FALSE(empty.draw_all(c.dc, Rect(0, 0, 1, 1)));
}

TEST(BitmapBlits, KeysMasksAndAlphaShowTheBackground) {
  // A 4-bit bitmap keyed on palette index 0.
  Bitmap keyed;
  ASSERT_TRUE(keyed.create(3, 1, 4));
  keyed.palette_entry_set(0, Color::from_rgb(0, 0, 0));
  keyed.palette_entry_set(1, kBitmapRedC);
  keyed.pixel_set(0, 0, 1);
  keyed.pixel_set(1, 0, 0);
  keyed.pixel_set(2, 0, 1);
  keyed.key_set(0);
  DibCanvas c(3, 1);
  c.clear(RGB(0, 255, 0));
  ASSERT_TRUE(keyed.draw_all(c.dc, Rect(0, 0, 2, 0)));
  EXPECT_EQ(c.art({{kRed, 'r'}, {kGreen, 'g'}}), "rgr\n");

  // 32 bits: straight alpha blended over what is there.
  Bitmap alpha = bitmap_made(3, 1, 32, [](int x, int y) {
    return x == 0 ? 0xFF0000FFu : x == 1 ? 0x000000FFu : 0x800000FFu;  // opaque red, clear, half red
  });
  c.clear(RGB(0, 0, 255));
  ASSERT_TRUE(alpha.draw_all(c.dc, Rect(0, 0, 2, 0)));
  EXPECT_EQ(c.px(0, 0), kRed);
  EXPECT_EQ(c.px(1, 0), kBlue);
  uint32_t half = c.px(2, 0);
  EXPECT_NEAR(static_cast<int>(half >> 16), 128, 1);
  EXPECT_NEAR(static_cast<int>(half & 0xFF), 127, 1);

  // A raster operation of its own.
  Bitmap red = bitmap_made(1, 1, 24, [](int, int) { return kBitmapRedC.word(); });
  c.clear(RGB(255, 255, 255));
  ASSERT_TRUE(red.draw_stretched(c.dc, Rect(0, 0, 2, 0), SRCINVERT));
  EXPECT_EQ(c.px(1, 0), 0x00FFFFu);
}

TEST(BitmapBlits, DeviceBitmapsAndResources) {
  DibCanvas c(3, 2);
  c.clear(RGB(255, 0, 0));
  SetPixel(c.dc, 2, 1, RGB(0, 0, 255));
  Bitmap read;
  ASSERT_TRUE(read.from_hbitmap(c.bitmap, c.dc, 24));
  EXPECT_EQ(read.bits, 24);
  EXPECT_EQ(read.width, 3);
  EXPECT_EQ(read.pixel_color_get(2, 1), kBitmapBlueC);
  EXPECT_EQ(read.pixel_color_get(0, 0), kBitmapRedC);
  ASSERT_TRUE(read.from_hbitmap(c.bitmap, nullptr, 8));  // through the screen's DC, into a palette
  EXPECT_EQ(read.bits, 8);
  EXPECT_EQ(read.pixel_color_get(2, 1), kBitmapBlueC);
  EXPECT_FALSE(read.from_hbitmap(nullptr, nullptr, 24));
  EXPECT_TRUE(read.is_empty());

  Bitmap copy = bitmap_made(2, 1, 24, [](int x, int) { return x ? kBitmapBlueC.word() : kBitmapRedC.word(); });
  HBITMAP section = copy.dib_section_create();
  ASSERT_NE(section, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, section);
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 255));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(section);

  // A bitmap resource (a packed DIB) and a BMP file kept as "BINARY".
  static String dib = bottom_up_dib();
  static String bmp = bottom_up_dib();
  bmp_file_header_prepend(&bmp);
  static const ResourceEntry table[] = {
      {RT_BITMAP, 63001, reinterpret_cast<const unsigned char*>(dib.data), static_cast<unsigned>(dib.length)},
      {"BINARY", 63002, reinterpret_cast<const unsigned char*>(bmp.data), static_cast<unsigned>(bmp.length)},
  };
  resource_table_add(table, 2);
  Bitmap b;
  ASSERT_TRUE(b.resource_load(63001));
  EXPECT_EQ(b.pixel_color_get(1, 0), kBitmapBlueC);
  ASSERT_TRUE(b.binary_resource_load(program_module_get(), 63002));
  EXPECT_EQ(b.pixel_color_get(0, 1), Color::from_rgb(0, 255, 0));
  EXPECT_FALSE(b.resource_load(63003));
  EXPECT_TRUE(b.is_empty());
}

TEST(BitmapBlits, CanvasDrawingWithTheHotAndDisabledLooks) {
  CanvasOnDib c(3, 1);
  Bitmap red = bitmap_made(1, 1, 24, [](int, int) { return kBitmapRedC.word(); });
  ASSERT_TRUE(c.canvas.bitmap_draw(red, Rect(0, 0, 0, 0), 0));
  ASSERT_TRUE(c.canvas.bitmap_draw(red, Rect(1, 0, 1, 0), Canvas::kDrawDisabled));
  ASSERT_TRUE(c.canvas.bitmap_draw(red, Rect(2, 0, 2, 0), Canvas::kDrawHot));
  EXPECT_EQ(c.dib.px(0, 0), kRed);
  EXPECT_EQ(c.dib.px(1, 0), 0x800000u);  // AND grey
  EXPECT_EQ(c.dib.px(2, 0), kWhite);     // OR white
  // The brush pushed for the look was popped again.
  EXPECT_EQ(GetCurrentObject(c.dib.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  Canvas detached;
  EXPECT_FALSE(detached.bitmap_draw(red, Rect(0, 0, 0, 0), 0));
}

// A 2 x 2 bitmap scaled into one pixel: the area average, leaving out
// transparent pixels while they cover less than 0.55 of the area.
TEST(BitmapBlits, ScaledDrawingAveragesTheCoveredArea) {
  struct Case {
    const char* name;
    int transparent;  // how many of the four pixels carry the key
    double brightness;
    int flags;
    uint32_t expected;
  } cases[] = {
      {"plain average", 0, 1.0, 0, 0x787878},               // (0 + 80 + 160 + 240) / 4 = 120
      {"darker", 0, 0.5, 0, 0x3C3C3C},
      {"disabled", 0, 1.0, Canvas::kDrawDisabled, 0x545454},  // x 0.7
      {"one clear", 1, 1.0, 0, 0xA0A0A0},                   // (80 + 160 + 240) / 3
      {"two clear", 2, 1.0, 0, 0xC8C8C8},                   // (160 + 240) / 2
      {"three clear", 3, 1.0, 0, 0x00FF00},                 // the background stays
      {"three clear, written", 3, 1.0, Canvas::kDrawWriteTransparent, 0xFF00FF},
  };
  for (const Case& k : cases) {
    Bitmap b;
    ASSERT_TRUE(b.create(2, 2, 8));
    for (int i = 0; i < 4; ++i) {
      BYTE v = static_cast<BYTE>(i * 80);
      b.palette_entry_set(i + 1, Color::from_rgb(v, v, v));
      b.pixel_set(i % 2, i / 2, static_cast<uint32_t>(i + 1));
    }
    b.palette_entry_set(0, Color::from_rgb(255, 0, 255));
    for (int i = 0; i < k.transparent; ++i) b.pixel_set(i % 2, i / 2, 0);
    if (k.transparent) b.key_set(0);
    CanvasOnDib c(1, 1);
    c.dib.clear(RGB(0, 255, 0));
    ASSERT_TRUE(c.canvas.bitmap_draw_scaled(b, Rect(0, 0, 0, 0), k.flags, k.brightness)) << k.name;
    EXPECT_EQ(c.dib.px(0, 0), k.expected) << k.name;
  }
  // The exact size at brightness 1 draws the pixels as they are.
  Bitmap same = bitmap_made(2, 1, 24, [](int x, int) { return x ? kBitmapBlueC.word() : kBitmapRedC.word(); });
  CanvasOnDib c(2, 1);
  ASSERT_TRUE(c.canvas.bitmap_draw_scaled(same, Rect(0, 0, 1, 0), 0, 1.0));
  EXPECT_EQ(c.dib.px(1, 0), kBlue);
}

}  // namespace

// An icon stretched to the rectangle: its masked pixel shows what was
// there, or the brush painted first; nothing without an icon, a device
// context or a rectangle.
TEST(BitmapBlits, IconsStretchToTheRectangleOverTheirBrush) {
  const BYTE colour[] = {0, 0, 255, 0, 0, 255, 0, 0,  // 2 x 2 red, rows padded to 8 bytes
                         0, 0, 255, 0, 0, 255, 0, 0};
  const BYTE mask[] = {0x00, 0, 0x40, 0};  // the lower-right pixel masked
  HICON icon = CreateIcon(nullptr, 2, 2, 1, 24, mask, colour);
  ASSERT_NE(icon, nullptr);
  struct Case {
    const char* what;
    bool brush;
    const char* art;
  } cases[] = {
      {"stretched", false, "......\n.rrrr.\n.rrrr.\n.rr...\n.rr...\n......\n"},
      {"over its brush", true, "......\n.rrrr.\n.rrrr.\n.rrgg.\n.rrgg.\n......\n"},
  };
  for (const Case& c : cases) {
    CanvasOnDib d(6, 6);
    HBRUSH green = c.brush ? CreateSolidBrush(RGB(0, 255, 0)) : nullptr;
    EXPECT_TRUE(d.canvas.icon_draw(Rect(1, 1, 4, 4), icon, green)) << c.what;
    EXPECT_EQ(d.dib.art({{0xFF0000, 'r'}, {0x00FF00, 'g'}, {0xFFFFFF, '.'}}), c.art) << c.what;
    if (green) DeleteObject(green);
  }
  CanvasOnDib d(6, 6);
  EXPECT_FALSE(d.canvas.icon_draw(Rect(1, 1, 4, 4), nullptr, nullptr));
  EXPECT_FALSE(d.canvas.icon_draw(Rect(4, 4, 1, 1), icon, nullptr));
  Canvas detached;
  EXPECT_FALSE(detached.icon_draw(Rect(1, 1, 4, 4), icon, nullptr));
  EXPECT_TRUE(DestroyIcon(icon));
}
