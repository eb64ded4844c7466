#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "draw/tests/draw_test_support.h"
#include "draw/tw_picture.h"
#include "platform/presenter.h"
#include "window/tw_icon_picture.h"

namespace {

TEST(IconPicture, CacheKeys) {
  struct Case {
    int screen;
    int picture;
    double brightness;
    const char* key;
  };
  const Case cases[] = {
      {32, 32, 1.0, "16~16~32~256"}, {16, 32, 1.0, "16~16~16~256"}, {24, 32, 1.0, "16~16~24~256"},
      {8, 8, 1.0, "16~16~16~256"},   {32, 24, 1.0, "16~16~32~256"}, {32, 32, 0.5, "16~16~32~128"},
      {24, 8, 1.25, "16~16~24~320"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(icon_cache_key(Size(16, 16), c.screen, c.picture, c.brightness).c_str(), c.key)
        << c.screen << " " << c.picture << " " << c.brightness;
  }
  // Another brightness is another icon.
  EXPECT_STRNE(icon_cache_key(Size(32, 32), 32, 32, 1.0).c_str(), icon_cache_key(Size(32, 32), 32, 32, 0.8).c_str());
  EXPECT_STREQ(icon_cache_key(Size(48, 24), 32, 32, 1.0).c_str(), "48~24~32~256");
}

TEST(IconPicture, RowSizes) {
  struct Case {
    int width;
    int depth;
    int color;
    int mask;
  };
  const Case cases[] = {
      {1, 24, 4, 2}, {3, 24, 12, 2}, {5, 16, 12, 2}, {16, 32, 64, 2}, {9, 24, 28, 2}, {17, 16, 36, 4}, {32, 32, 128, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(icon_color_row_bytes(c.width, c.depth), c.color) << c.width << "x" << c.depth;
    EXPECT_EQ(icon_mask_row_bytes(c.width), c.mask) << c.width;
  }
}

// Rows of 24-bit pixels (blue, green, red) padded to 4 bytes.
std::vector<uint8_t> rows24(const std::vector<std::vector<uint32_t>>& rgb) {
  int width = static_cast<int>(rgb[0].size());
  int row = icon_color_row_bytes(width, 24);
  std::vector<uint8_t> out(static_cast<size_t>(row) * rgb.size(), 0xEE);
  for (size_t y = 0; y < rgb.size(); ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t c = rgb[y][static_cast<size_t>(x)];
      uint8_t* p = &out[y * row + 3 * x];
      p[0] = c & 0xFF;          // blue
      p[1] = (c >> 8) & 0xFF;   // green
      p[2] = (c >> 16) & 0xFF;  // red
    }
  }
  return out;
}

TEST(IconPicture, AlphaMakesTheMaskOfA32BitPicture) {
  std::vector<uint8_t> color = rows24({{0x102030, 0x405060, 0x708090, 0xA0B0C0}});
  // 32-bit rows: only the alpha byte matters.
  std::vector<uint8_t> alpha = {1, 1, 1, 0x59, 1, 1, 1, 0x5A, 1, 1, 1, 0x00, 1, 1, 1, 0xFF};
  IconSource source;
  source.size = Size(4, 1);
  source.depth = 24;
  source.color = color.data();
  source.alpha32 = alpha.data();
  source.picture_is_32bit = true;
  source.transparent_color = 0x102030;  // the alpha decides, not the colour
  std::vector<uint8_t> mask;
  ASSERT_TRUE(icon_mask_make(source, &mask));
  ASSERT_EQ(mask.size(), 2u);
  EXPECT_EQ(mask[0], 0xA0);  // pixels 0 and 2
  EXPECT_EQ(mask[1], 0x00);
  EXPECT_EQ(color, rows24({{0x000000, 0x405060, 0x000000, 0xA0B0C0}}));
}

TEST(IconPicture, TransparentColourMakesTheMask) {
  struct Case {
    const char* what;
    int depth;
    bool picture_is_32bit;
    uint32_t transparent;  // 0x00BBGGRR
    uint32_t pixel;        // 0xRRGGBB
    bool clear;
  };
  const Case cases[] = {
      {"the colour itself", 24, false, 0x00FF00FF, 0xFF00FF, true},
      {"distance 7", 24, false, 0x00FF00FF, 0xFA02FF, true},
      {"distance 8", 24, false, 0x00FF00FF, 0xF801FF, false},
      {"32-bit rows", 32, false, 0x00000080, 0x800000, true},
      {"a 32-bit picture without alpha rows", 24, true, 0x00FF00FF, 0xFF00FF, true},
      {"no transparent colour", 24, false, 0xFFFFFFFF, 0xFF00FF, false},
      {"no transparent colour but black", 24, false, 0x01000000, 0x000000, false},
  };
  for (const Case& c : cases) {
    int row = icon_color_row_bytes(9, c.depth);
    std::vector<uint8_t> color(static_cast<size_t>(row) * 2, 0x33);
    // The pixel at (8, 1): the last of the second row.
    uint8_t* p = &color[static_cast<size_t>(row) + 8 * (c.depth / 8)];
    p[0] = c.pixel & 0xFF;
    p[1] = (c.pixel >> 8) & 0xFF;
    p[2] = (c.pixel >> 16) & 0xFF;
    if (c.depth == 32) p[3] = 0x77;
    IconSource source;
    source.size = Size(9, 2);
    source.depth = c.depth;
    source.color = color.data();
    source.picture_is_32bit = c.picture_is_32bit;
    source.transparent_color = c.transparent;
    std::vector<uint8_t> mask;
    ASSERT_TRUE(icon_mask_make(source, &mask)) << c.what;
    ASSERT_EQ(mask.size(), 4u) << c.what;
    EXPECT_EQ(mask[0], 0) << c.what;
    EXPECT_EQ(mask[1], 0) << c.what;
    EXPECT_EQ(mask[2], 0) << c.what;
    EXPECT_EQ(mask[3], c.clear ? 0x80 : 0) << c.what;
    bool black = p[0] == 0 && p[1] == 0 && p[2] == 0 && (c.depth != 32 || p[3] == 0);
    if (c.pixel != 0) {
      EXPECT_EQ(black, c.clear) << c.what;
    }
    EXPECT_EQ(color[0], 0x33) << c.what;
  }
}

TEST(IconPicture, FiveFiveFiveRows) {
  // Magenta and white in 5-5-5 (red bits 10-14, green 5-9, blue 0-4).
  std::vector<uint8_t> color = {0x1F, 0x7C, 0xFF, 0x7F, 0, 0, 0, 0};
  IconSource source;
  source.size = Size(2, 1);
  source.depth = 16;
  source.color = color.data();
  source.transparent_color = 0x00FF00FF;
  std::vector<uint8_t> mask;
  ASSERT_TRUE(icon_mask_make(source, &mask));
  EXPECT_EQ(mask[0], 0x80);
  EXPECT_EQ(color, (std::vector<uint8_t>{0, 0, 0xFF, 0x7F, 0, 0, 0, 0}));
}

TEST(IconPicture, RefusesWhatItCannotRead) {
  std::vector<uint8_t> color(64, 0);
  std::vector<uint8_t> mask;
  IconSource source;
  source.color = color.data();
  source.size = Size(2, 2);
  for (int depth : {1, 4, 8, 15, 48}) {
    source.depth = depth;
    EXPECT_FALSE(icon_mask_make(source, &mask)) << depth;
  }
  source.depth = 24;
  source.size = Size(0, 2);
  EXPECT_FALSE(icon_mask_make(source, &mask));
  source.size = Size(2, -1);
  EXPECT_FALSE(icon_mask_make(source, &mask));
}

}  // namespace

namespace {

// Pictures on a 32-bit canvas (the screen's depth here); the screen depth
// the icon is made for is given apart.
struct IconFixture {
  CanvasOnDib reference{4, 4};
};

// A 32-bit picture, 2 x 2: raw pixels 0xAABBGGRR (red in the low byte).
Picture alpha_picture() {
  Picture p;
  const uint32_t pixels[4] = {0x59FF0000, 0x5A00FF00, 0xFF0000FF, 0x00FFFFFF};
  p.pixels = bitmap_made(2, 2, 32, [&](int x, int y) { return pixels[y * 2 + x]; });
  return p;
}

TEST(IconPictureBits, AThirtyTwoBitPictureByAlpha) {
  IconFixture f;
  Picture p = alpha_picture();
  IconBits bits;
  // On a 24-bit screen the mask comes from the alpha: 0x59 clear, 0x5A opaque.
  ASSERT_TRUE(picture_icon_bits_make(p, f.reference.canvas, 24, Size(2, 2), 1.0, &bits));
  EXPECT_EQ(bits.depth, 24);
  ASSERT_EQ(bits.mask.size(), 4u);
  EXPECT_EQ(bits.mask[0], 0x80);  // first row: pixel 0
  EXPECT_EQ(bits.mask[2], 0x40);  // second row: pixel 1 (alpha 0)
  ASSERT_EQ(bits.color.size(), 16u);
  EXPECT_EQ(bits.color[0] | bits.color[1] | bits.color[2], 0);  // made black
  // Pixel 1 keeps its green (blue, green, red from byte 3).
  EXPECT_EQ(bits.color[3], 0x00);
  EXPECT_GT(bits.color[4], 0x00);
  EXPECT_EQ(bits.color[5], 0x00);

  // On a 32-bit screen the alpha channel itself carries the transparency.
  ASSERT_TRUE(picture_icon_bits_make(p, f.reference.canvas, 32, Size(2, 2), 1.0, &bits));
  EXPECT_EQ(bits.depth, 32);
  EXPECT_EQ(bits.mask, std::vector<uint8_t>(4, 0));
  ASSERT_EQ(bits.color.size(), 16u);
  EXPECT_EQ(bits.color[3], 0x59);
  EXPECT_EQ(bits.color[7], 0x5A);
  EXPECT_EQ(bits.color[11], 0xFF);
}

TEST(IconPictureBits, APalettePictureByItsTransparentColour) {
  IconFixture f;
  Picture p;
  // Raw 24-bit values read 0x00BBGGRR: red 0x60, green 0x40, blue 0x20.
  p.pixels = bitmap_made(3, 1, 24, [](int x, int) { return x == 1 ? 0xFF00FFu : 0x204060u; });
  IconBits bits;
  // Without a transparent colour the mask stays empty.
  ASSERT_TRUE(picture_icon_bits_make(p, f.reference.canvas, 32, Size(3, 1), 1.0, &bits));
  EXPECT_EQ(bits.depth, 32);
  EXPECT_EQ(bits.mask, std::vector<uint8_t>(2, 0));

  p.pixels.transparent_color = 0x00FF00FF;
  p.caches_clear();
  ASSERT_TRUE(picture_icon_bits_make(p, f.reference.canvas, 32, Size(3, 1), 1.0, &bits));
  EXPECT_EQ(bits.mask[0], 0x40);
  ASSERT_EQ(bits.color.size(), 12u);
  EXPECT_EQ(bits.color[4] | bits.color[5] | bits.color[6], 0);
  EXPECT_EQ(bits.color[0], 0x20);  // blue of the opaque pixel
  EXPECT_EQ(bits.color[2], 0x60);  // red

  // On a 16-bit screen: 5-5-5 rows.
  ASSERT_TRUE(picture_icon_bits_make(p, f.reference.canvas, 16, Size(3, 1), 1.0, &bits));
  EXPECT_EQ(bits.depth, 16);
  ASSERT_EQ(bits.color.size(), 8u);
  EXPECT_EQ(bits.mask[0], 0x40);
  int first = bits.color[0] | (bits.color[1] << 8);
  EXPECT_EQ(first, ((0x60 >> 3) << 10) | ((0x40 >> 3) << 5) | (0x20 >> 3));
  EXPECT_EQ(bits.color[2] | bits.color[3], 0);
}

TEST(IconPictureBits, NothingToMake) {
  IconFixture f;
  Picture empty;
  IconBits bits;
  EXPECT_FALSE(picture_icon_bits_make(empty, f.reference.canvas, 32, Size(16, 16), 1.0, &bits));
  Picture p = alpha_picture();
  EXPECT_FALSE(picture_icon_bits_make(p, f.reference.canvas, 32, Size(0, 16), 1.0, &bits));
  EXPECT_FALSE(picture_icon_bits_make(p, f.reference.canvas, 24, Size(16, -1), 1.0, &bits));
  EXPECT_TRUE(bits.mask.empty());
  EXPECT_TRUE(bits.color.empty());
}

// Whether an icon handle is live: the window manager keeps the picture of
// every icon made by CreateIcon until DestroyIcon.
bool icon_live(HICON icon) {
  cairo_surface_t* picture = user_icon_surface(icon);
  if (!picture) return false;
  cairo_surface_destroy(picture);
  return true;
}

uint32_t icon_pixel(HICON icon, int x, int y) {
  cairo_surface_t* picture = user_icon_surface(icon);
  if (!picture) return 0xDEADBEEF;
  cairo_surface_flush(picture);
  const unsigned char* data = cairo_image_surface_get_data(picture);
  uint32_t value = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(picture))[x];
  cairo_surface_destroy(picture);
  return value;
}

TEST(PictureIcon, OneIconPerKeyOwnedByThePicture) {
  IconFixture f;
  Canvas& canvas = f.reference.canvas;
  HICON first = nullptr;
  HICON dimmed = nullptr;
  HICON remade = nullptr;
  {
    Picture p = alpha_picture();
    first = picture_icon_get(p, canvas, Size(2, 2), 1.0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(icon_live(first));
    // The icon carries the picture: opaque red at the bottom left, the
    // pixel of alpha 0 clear.
    EXPECT_EQ(icon_pixel(first, 0, 1), 0xFFFF0000u);  // cairo: 0xAARRGGBB
    EXPECT_EQ(icon_pixel(first, 1, 1), 0u);

    EXPECT_EQ(picture_icon_get(p, canvas, Size(2, 2), 1.0), first);
    dimmed = picture_icon_get(p, canvas, Size(2, 2), 0.5);
    ASSERT_NE(dimmed, nullptr);
    EXPECT_NE(dimmed, first);
    EXPECT_EQ(picture_icon_get(p, canvas, Size(2, 2), 0.5), dimmed);
    HICON larger = picture_icon_get(p, canvas, Size(3, 3), 1.0);
    ASSERT_NE(larger, nullptr);
    EXPECT_NE(larger, first);
    EXPECT_EQ(p.icons.count, 3);

    // Clearing the caches destroys every icon; the next request makes a new one.
    p.caches_clear();
    EXPECT_FALSE(icon_live(first));
    EXPECT_FALSE(icon_live(dimmed));
    EXPECT_FALSE(icon_live(larger));
    remade = picture_icon_get(p, canvas, Size(2, 2), 1.0);
    ASSERT_NE(remade, nullptr);
    EXPECT_NE(remade, first);
    EXPECT_TRUE(icon_live(remade));

    // Storing another icon under a held key destroys the held one.
    dimmed = picture_icon_get(p, canvas, Size(2, 2), 0.5);
    String key = icon_cache_key(Size(2, 2), GetDeviceCaps(canvas.hdc_get(), BITSPIXEL), 32, 0.5);
    ASSERT_EQ(p.icon_find(key), dimmed);
    HICON replacement = CreateIcon(nullptr, 1, 1, 1, 32, std::vector<BYTE>(2, 0).data(),
                                   std::vector<BYTE>(4, 0xFF).data());
    EXPECT_EQ(p.icon_store(key, replacement), replacement);
    EXPECT_FALSE(icon_live(dimmed));
    EXPECT_EQ(picture_icon_get(p, canvas, Size(2, 2), 0.5), replacement);
    dimmed = replacement;
  }
  // Taking the picture apart destroys what its cache held.
  EXPECT_FALSE(icon_live(remade));
  EXPECT_FALSE(icon_live(dimmed));
}

TEST(PictureIcon, NoIconToMake) {
  IconFixture f;
  Picture empty;
  EXPECT_EQ(picture_icon_get(empty, f.reference.canvas, Size(16, 16), 1.0), nullptr);
  Picture p = alpha_picture();
  EXPECT_EQ(picture_icon_get(p, f.reference.canvas, Size(0, 16), 1.0), nullptr);
  Canvas detached;
  EXPECT_EQ(picture_icon_get(p, detached, Size(2, 2), 1.0), nullptr);
  EXPECT_EQ(p.icons.count, 0);
  EXPECT_EQ(p.icon_store(String("2~2~32~256"), nullptr), nullptr);
  EXPECT_EQ(p.icons.count, 0);
}

}  // namespace
