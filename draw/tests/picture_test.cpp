#include <gtest/gtest.h>

#include <cairo.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>

#include "draw/tests/draw_test_support.h"
#include "draw/tw_picture.h"
#include "draw/tw_picture_globals.h"
#include "platform/kernel.h"
#include "platform/resource.h"

namespace {

// A 4 x 4 picture of 24 bits: red left half, blue right half.
Picture picture_made() {
  Picture p;
  p.pixels = bitmap_made(4, 4, 24, [](int x, int) { return x < 2 ? rgb(255, 0, 0).word() : rgb(0, 0, 255).word(); });
  return p;
}

TEST(Pictures, RenditionsAreKeptBySizeDepthAndBrightness) {
  CanvasOnDib c(8, 8);
  Picture p = picture_made();
  DDBitmap* a = p.rendition_get(c.canvas, Size(2, 2), 1.0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(p.rendition_get(c.canvas, Size(2, 2), 1.02), a);  // both round to 1.0
  DDBitmap* brighter = p.rendition_get(c.canvas, Size(2, 2), 1.03);  // rounds to 1.05
  EXPECT_NE(brighter, a);
  EXPECT_EQ(p.renditions.count, 2);
  // A side of INT_MIN is the picture's own.
  DDBitmap* own = p.rendition_get(c.canvas, Size(INT_MIN, INT_MIN), 1.0);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->surface.width, 4);
  EXPECT_EQ(p.rendition_get(c.canvas, Size(0, 2), 1.0), nullptr);
  // The rendition holds the picture scaled (and brightened).
  EXPECT_EQ(GetPixel(a->surface.canvas.hdc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(a->surface.canvas.hdc, 1, 1), RGB(0, 0, 255));

  // A sixth distinct rendition pushes out the oldest of five.
  uint64_t oldest = Picture::rendition_key(Size(2, 2), 32, 1.0);
  EXPECT_NE(p.rendition_find(oldest), nullptr);  // now the newest
  for (int w = 5; p.renditions.count < 5; ++w) p.rendition_get(c.canvas, Size(w, 2), 1.0);
  uint64_t next_oldest = p.renditions.oldest->key;
  p.rendition_get(c.canvas, Size(9, 9), 1.0);
  EXPECT_EQ(p.renditions.count, 5);
  EXPECT_EQ(p.rendition_find(next_oldest), nullptr);
  EXPECT_NE(p.rendition_find(oldest), nullptr);

  // Low memory keeps the newest only.
  EXPECT_TRUE(p.release_memory());
  EXPECT_EQ(p.renditions.count, 1);
  EXPECT_FALSE(p.release_memory());

  // A copy takes the pixels and none of the renditions.
  Picture copy;
  copy = p;
  EXPECT_EQ(copy.renditions.count, 0);
  EXPECT_EQ(copy.pixels.pixel_color_get(3, 0), rgb(0, 0, 255));
  EXPECT_EQ(p.renditions.count, 1);
}

TEST(Pictures, RenditionKeysPackTheirParts) {
  EXPECT_EQ(Picture::rendition_key(Size(48, 32), 32, 1.0), 0x0100003000200020ull);
  EXPECT_EQ(Picture::rendition_key(Size(0, -3), 0, 0.5), 0x0080000100010001ull);  // at least 1
  EXPECT_EQ(Picture::rendition_key(Size(0x12345, 1), 24, 1.0) >> 32 & 0xFFFF, 0x2345u);
}

TEST(Pictures, AlphaRenditionsArePremultiplied) {
  Picture p;
  p.pixels = bitmap_made(2, 1, 32, [](int x, int) { return x ? 0x800000FFu : 0xFF00FF00u; });  // half red, green
  DDBitmap* r = p.rendition_dib32_get(Size(2, 1), 1.0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(p.renditions.newest->key & Picture::kRenditionDib32, Picture::kRenditionDib32);
  EXPECT_EQ(p.rendition_dib32_get(Size(2, 1), 1.0), r);
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectA(r->surface.section, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
  const uint8_t* row = static_cast<const uint8_t*>(ds.dsBm.bmBits);  // one row
  EXPECT_EQ(row[4 + 3], 128);             // alpha
  EXPECT_NEAR(row[4 + 2], 128, 1);        // red, premultiplied
  EXPECT_EQ(row[1], 255);                 // green, opaque
  EXPECT_EQ(p.rendition_dib32_get(Size(0, 1), 1.0), nullptr);
}

TEST(Pictures, KeyedRenditionsMaskTheirTransparentColour) {
  CanvasOnDib c(4, 4);
  Picture p;
  ASSERT_TRUE(p.pixels.create(2, 1, 8));
  p.pixels.palette_entry_set(3, rgb(255, 0, 255));
  p.pixels.palette_entry_set(4, rgb(0, 0, 255));
  p.pixels.pixel_set(0, 0, 3);
  p.pixels.pixel_set(1, 0, 4);
  p.pixels.key_set(3);
  DDBitmap* r = p.rendition_get(c.canvas, Size(2, 1), 1.0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->transparent_color, rgb(255, 0, 255).word());
  // The transparent pixel is written in the transparent colour, then masked.
  EXPECT_EQ(GetPixel(r->surface.canvas.hdc, 0, 0), RGB(255, 0, 255));
  HDC mask = r->mask_dc_get(c.canvas);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(r->mask_dc_get(c.canvas), mask);
  EXPECT_EQ(GetPixel(mask, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(mask, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(r->surface.canvas.hdc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(r->surface.canvas.hdc, 1, 0), RGB(0, 0, 255));
  // Drawn through the mask, the transparent pixel shows what is there.
  c.dib.clear(RGB(0, 255, 0));
  ASSERT_TRUE(c.canvas.surface_stretch_draw(r->surface, Rect(0, 0, 1, 0), Canvas::kDrawTransparent));
  EXPECT_EQ(c.dib.px(0, 0), kGreen);
  EXPECT_EQ(c.dib.px(1, 0), kBlue);
  // A picture without a transparent colour has no mask.
  Picture plain = picture_made();
  DDBitmap* opaque = plain.rendition_get(c.canvas, Size(1, 1), 1.0);
  ASSERT_NE(opaque, nullptr);
  EXPECT_EQ(opaque->mask_dc_get(c.canvas), nullptr);
}

TEST(Pictures, AMissingResourceIsLookedForOnce) {
  Picture p;
  p.source_id = 64990;
  p.source_kind = kPictureSourceImage2;
  SetLastError(0);
  EXPECT_TRUE(p.is_empty());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(p.source_id, -1);
  // The resource appearing later changes nothing: the load is not repeated.
  static const unsigned char junk[] = {1, 2, 3, 4};
  static const ResourceEntry table[] = {{"BINARY", 64990, junk, sizeof(junk)}};
  resource_table_add(table, 1);
  EXPECT_TRUE(p.is_empty());
  // An undecodable image resource.
  Bitmap b;
  SetLastError(0);
  EXPECT_FALSE(image_resource_decode(64990, &b));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

uint32_t pixels_hash(const Bitmap& b) {
  uint32_t h = 2166136261u;
  for (int y = 0; y < b.pixel_height(); ++y)
    for (int x = 0; x < b.width; ++x) h = (h ^ b.pixel_get(x, y)) * 16777619u;
  return h;
}

// Every global picture loads from the program's own resources: the emblem
// at once as a BMP file, the others on first use; all 48 x 48 with alpha,
// each drawing its own. A contact sheet of them is written into the build
// tree for a person to look at.
TEST(Pictures, TheGlobalPicturesLoadAndMakeAContactSheet) {
  settings_defaults_ready();
  framework_pictures_bind();
  int first = 0, second = 0;
  for (const PictureBinding* b = kPicturesLoadedAtStart; b->picture; ++b) ++first;
  for (const PictureBinding* b = kPicturesOnFirstUse; b->picture; ++b) ++second;
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 181);
  EXPECT_EQ(g_picture_framework.pixels.width, 48);  // loaded already
  EXPECT_EQ(g_picture_framework.pixels.bits, 32);
  EXPECT_EQ(g_picture_ok.source_id, 2000);
  EXPECT_EQ(g_picture_ok.source_kind, kPictureSourceImage2);

  const int cols = 15, cell = 64;
  int rows = (first + second + cols - 1) / cols;
  DibCanvas sheet(cols * cell, rows * cell);
  HFONT font = CreateFontA(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 0, ANTIALIASED_QUALITY, 0,
                           "DejaVu Sans");
  SelectObject(sheet.dc, font);
  SetBkMode(sheet.dc, TRANSPARENT);
  std::set<uint32_t> drawings;
  int index = 0;
  for (const PictureBinding* table : {kPicturesLoadedAtStart, kPicturesOnFirstUse}) {
    for (const PictureBinding* b = table; b->picture; ++b, ++index) {
      Picture& p = *b->picture;
      SCOPED_TRACE(b->id);
      ASSERT_FALSE(p.is_empty());
      EXPECT_EQ(p.source_id, -1);
      EXPECT_EQ(p.pixels.width, 48);
      EXPECT_EQ(p.pixels.pixel_height(), 48);
      EXPECT_EQ(p.pixels.bits, 32);
      EXPECT_EQ(p.pixels.pixel_argb_get(0, 0) >> 24, 0u) << "a clear corner";
      drawings.insert(pixels_hash(p.pixels));
      int x = (index % cols) * cell, y = (index / cols) * cell;
      EXPECT_TRUE(p.pixels.draw_all(sheet.dc, Rect(x + 8, y + 2, x + 55, y + 49)));
      std::string label = std::to_string(b->id);
      TextOutA(sheet.dc, x + 16, y + 50, label.c_str(), static_cast<int>(label.size()));
    }
  }
  EXPECT_EQ(static_cast<int>(drawings.size()), first + second);
  SelectObject(sheet.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);

#ifdef PRAVIX_DRAW_BINARY_DIR
  std::string path = std::string(PRAVIX_DRAW_BINARY_DIR) + "/pictures.png";
  cairo_surface_t* png = cairo_image_surface_create_for_data(static_cast<unsigned char*>(sheet.bits),
                                                            CAIRO_FORMAT_ARGB32, cols * cell, rows * cell,
                                                            cols * cell * 4);
  EXPECT_EQ(cairo_surface_write_to_png(png, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
  cairo_surface_destroy(png);
#endif
}

}  // namespace
