/*
 * Checks the bitmaps that are drawn to in memory: surfaces with their own section, canvases that
 * own a bitmap, and the shared back buffer. Each test creates one, draws or copies, reads pixels
 * back through GDI and then looks at what is left after a detach or release. The first two tests
 * also compare the number of GDI objects before and after, so a handle that is not given back
 * fails them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "draw/tests/draw_test_support.h"
#include "draw/tw_surface.h"
#include "platform/gdi_surface.h"

namespace {

TEST(OffscreenSurfaces, CreateDrawScaleAndDetach) {
  settings_defaults_ready();
  // Counted before the inner block opens. The surfaces are destroyed at its closing brace, so the
  // second count sees the process without them.
  int objects = gdi_object_count();
  {
    // A 2 x 2 surface made from bottom-up 32-bit pixels: blue row below, red
    // row above.
    uint32_t pixels[4] = {0xFF0000FFu, 0xFF0000FFu, 0xFFFF0000u, 0xFFFF0000u};
    OffscreenSurface s;
    ASSERT_TRUE(s.create(Size(2, 2), 32, pixels));
    Size size;
    int bits = 0;
    s.bitmap_info_get(&size, &bits);
    EXPECT_EQ(size, Size(2, 2));
    EXPECT_EQ(bits, 32);
    EXPECT_EQ(GetPixel(s.canvas.hdc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(s.canvas.hdc, 1, 1), RGB(0, 0, 255));

    OffscreenSurface big;
    // Going from 2 x 2 to 4 x 6 makes each source pixel 2 wide and 3 high: (3, 0) is still in the
    // red row and (0, 5) in the blue one.
    ASSERT_TRUE(s.copy_scaled_to(Size(4, 6), 0, big));
    EXPECT_EQ(big.width, 4);
    EXPECT_EQ(GetPixel(big.canvas.hdc, 3, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(big.canvas.hdc, 0, 5), RGB(0, 0, 255));

    // The detached section outlives the surface.
    HBITMAP kept = big.bitmap_detach();
    // After the detach the surface holds neither a device context nor the section. The bitmap now
    // belongs to the caller, who has to delete it.
    EXPECT_EQ(big.canvas.hdc, nullptr);
    EXPECT_EQ(big.section, nullptr);
    EXPECT_EQ(GetObjectType(kept), static_cast<DWORD>(OBJ_BITMAP));
    DeleteObject(kept);

    Canvas detached;
    OffscreenSurface compatible;
    // Both refusals come before the valid call: a canvas without a device context gives nothing to
    // be compatible with, and a width of 0 gives no bitmap.
    EXPECT_FALSE(compatible.create_compatible(detached, Size(3, 3)));
    EXPECT_FALSE(compatible.create_compatible(s.canvas, Size(0, 3)));
    ASSERT_TRUE(compatible.create_compatible(s.canvas, Size(3, 2)));
    solid_fill(compatible.canvas.hdc, 0, 0, 3, 2, RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(compatible.canvas.hdc, 2, 1), RGB(0, 255, 0));
  }
  EXPECT_EQ(gdi_object_count(), objects);  // everything given back
}

TEST(OffscreenSurfaces, BitmapCanvasesOwnTheirBitmap) {
  settings_defaults_ready();
  int objects = gdi_object_count();
  {
    BitmapCanvas c;
    ASSERT_NE(c.bitmap_create_dib(Size(5, 3), 24, nullptr), nullptr);
    EXPECT_EQ(c.physical_width, 5);
    EXPECT_EQ(c.physical_height, 3);
    EXPECT_EQ(c.bitmap_bits_per_pixel_get(), 24);
    HBITMAP first = c.bitmap;
    // The canvas's own device context serves as the model while its bitmap is being replaced, so
    // the old bitmap has to go without taking the context along.
    ASSERT_NE(c.bitmap_create_compatible(c.hdc, Size(7, 2)), nullptr);
    EXPECT_EQ(GetObjectType(first), 0u);  // the bitmap it replaced is gone
    EXPECT_EQ(c.physical_width, 7);
    c.release();
    EXPECT_EQ(c.hdc, nullptr);
    EXPECT_EQ(c.physical_width, 0);
  }
  EXPECT_EQ(gdi_object_count(), objects);
}

TEST(OffscreenSurfaces, TheBackBufferMatchesAndGrows) {
  settings_defaults_ready();
  CanvasOnDib window(10, 10);
  BackBuffer& buffer = back_buffer_get();
  EXPECT_EQ(&buffer, &back_buffer_get());
  Canvas detached;
  // A detached canvas or an empty side is refused.
  EXPECT_FALSE(buffer.match(detached, Size(4, 4)));
  EXPECT_FALSE(buffer.match(window.canvas, Size(0, 4)));
  ASSERT_TRUE(buffer.match(window.canvas, Size(40, 30)));
  HBITMAP section = buffer.section;
  EXPECT_TRUE(buffer.match(window.canvas, Size(40, 30)));
  EXPECT_EQ(buffer.section, section);  // kept
  // Growing to less keeps the larger section; growing past it takes the
  // larger of both on each side.
  EXPECT_TRUE(buffer.grow(Size(20, 10)));
  EXPECT_EQ(buffer.section, section);
  EXPECT_EQ(Size(buffer.width, buffer.height), Size(40, 30));
  // Each side takes the larger value: 50 against 40 gives 50, and 30 against 5 stays 30.
  EXPECT_TRUE(buffer.grow(Size(50, 5)));
  EXPECT_EQ(Size(buffer.width, buffer.height), Size(50, 30));
  EXPECT_EQ(bitmap_size_get(buffer.section, nullptr), Size(50, 30));
  solid_fill(buffer.hdc, 0, 0, 50, 30, RGB(255, 0, 0));
  // Reads the far corner, x from 45 to 49, which lies beyond the former width of 40, so the
  // enlarged section must really be the one selected.
  EXPECT_TRUE(window.canvas.blit_from(buffer, Point(45, 25), Size(5, 5), Point(0, 0), SRCCOPY));
  EXPECT_EQ(window.dib.px(4, 4), kRed);
  // The buffer is one shared object, so it is emptied here and not left at 50 x 30 for whatever
  // asks for it next.
  buffer.release();
  EXPECT_EQ(buffer.hdc, nullptr);
  EXPECT_EQ(buffer.width, 0);
}

}  // namespace
