/*
 * Checks the state a device context carries: clip region and save stack, the mapping from logical
 * to device units, capabilities and selected bitmap, and the origin and visible region of a DC
 * laid over a cairo surface. The tests set state through GDI calls, then confirm it by asking the
 * DC and, where drawing is affected, by reading pixels that solid_fill painted. They build their
 * own canvas or surface, so they share no DC.
 */
#include <gtest/gtest.h>

#include "platform/gdi.h"
#include "platform/gdi_surface.h"
#include "platform/kernel.h"
#include "platform/tests/gdi_test_support.h"

namespace {

TEST(GdiDc, ClipRegionsAndTheStateStack) {
  DibCanvas c(6, 4);
  HRGN probe = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(c.dc, probe), 0);
  RECT box;
  EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 6);
  EXPECT_EQ(box.bottom, 4);

  EXPECT_EQ(SaveDC(c.dc), 1);
  EXPECT_EQ(IntersectClipRect(c.dc, 1, 1, 4, 3), SIMPLEREGION);
  HRGN hole = CreateRectRgn(2, 0, 3, 4);
  // The clip is columns 1 to 3 of rows 1 and 2; taking out column 2 leaves two separate strips,
  // columns 1 and 3, which is why the result is COMPLEXREGION.
  EXPECT_EQ(ExtSelectClipRgn(c.dc, hole, RGN_DIFF), COMPLEXREGION);
  EXPECT_EQ(GetClipRgn(c.dc, probe), 1);
  EXPECT_FALSE(PtInRegion(probe, 2, 1));
  solid_fill(c.dc, 0, 0, 6, 4, RGB(255, 0, 0));
  EXPECT_EQ(c.art({{kWhite, '.'}, {kRed, 'r'}}),
            "......\n"
            ".r.r..\n"
            ".r.r..\n"
            "......\n");
  // Passing -1 undoes the latest SaveDC, made before any clipping, so the DC has no clip region
  // again and the next fill reaches the corner pixel.
  EXPECT_TRUE(RestoreDC(c.dc, -1));
  EXPECT_EQ(GetClipRgn(c.dc, probe), 0);
  solid_fill(c.dc, 0, 0, 6, 4, RGB(0, 255, 0));
  EXPECT_EQ(c.px(5, 3), kGreen);
  EXPECT_FALSE(RestoreDC(c.dc, -1));  // nothing saved any more

  // Attributes and selections come back with RestoreDC.
  HPEN pen = CreatePen(PS_SOLID, 0, RGB(1, 2, 3));
  SetTextColor(c.dc, RGB(9, 9, 9));
  int level = SaveDC(c.dc);
  SelectObject(c.dc, pen);
  SetTextColor(c.dc, RGB(7, 7, 7));
  SetMapMode(c.dc, MM_TWIPS);
  EXPECT_TRUE(RestoreDC(c.dc, level));
  EXPECT_EQ(GetTextColor(c.dc), RGB(9, 9, 9));
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetMapMode(c.dc), MM_TEXT);
  DeleteObject(pen);
  DeleteObject(hole);
  DeleteObject(probe);
}

TEST(GdiDc, AnisotropicMappingScalesDrawingAndRoundTrips) {
  DibCanvas c(12, 12);
  EXPECT_EQ(SetMapMode(c.dc, MM_ANISOTROPIC), MM_TEXT);
  SetWindowExtEx(c.dc, 100, 100, nullptr);
  SetViewportExtEx(c.dc, 10, 10, nullptr);
  SetViewportOrgEx(c.dc, 1, 1, nullptr);
  // Ten logical units make one pixel and the origin adds 1, so the exclusive edges land at 30 / 10
  // + 1 = 4 and 20 / 10 + 1 = 3: the fill covers device columns 1 to 3 and rows 1 to 2.
  solid_fill(c.dc, 0, 0, 30, 20, RGB(0, 0, 255));
  EXPECT_EQ(c.px(1, 1), kBlue);
  EXPECT_EQ(c.px(3, 2), kBlue);
  EXPECT_EQ(c.px(4, 2), kWhite);
  EXPECT_EQ(c.px(3, 3), kWhite);
  POINT p[] = {{50, 70}};
  LPtoDP(c.dc, p, 1);
  EXPECT_EQ(p[0].x, 6);
  EXPECT_EQ(p[0].y, 8);
  DPtoLP(c.dc, p, 1);
  EXPECT_EQ(p[0].x, 50);
  EXPECT_EQ(p[0].y, 70);
  // The clip box comes back in logical units.
  RECT box;
  GetClipBox(c.dc, &box);
  // The 12-pixel width maps back to (0 - 1) * 10 = -10 and (12 - 1) * 10 = 110.
  EXPECT_EQ(box.left, -10);
  EXPECT_EQ(box.right, 110);

  // Isotropic keeps one scale: the smaller.
  SetMapMode(c.dc, MM_ISOTROPIC);
  SetWindowExtEx(c.dc, 100, 100, nullptr);
  SetViewportExtEx(c.dc, 20, 10, nullptr);
  SIZE v;
  GetViewportExtEx(c.dc, &v);
  // The extents ask for 0.2 pixels per unit across and 0.1 down; the smaller wins, so the width
  // shrinks from 20 to 10.
  EXPECT_EQ(v.cx, 10);
  EXPECT_EQ(v.cy, 10);
  // Twips: y grows upward.
  SetMapMode(c.dc, MM_TWIPS);
  SIZE w;
  GetWindowExtEx(c.dc, &w);
  GetViewportExtEx(c.dc, &v);
  EXPECT_EQ(w.cx, 1440);
  EXPECT_EQ(v.cx, 96);
  EXPECT_EQ(v.cy, -96);
}

TEST(GdiDc, DeviceCapsAndBitmapSelection) {
  DibCanvas c(3, 3);
  EXPECT_EQ(GetDeviceCaps(c.dc, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(c.dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(c.dc, PHYSICALWIDTH), 0);
  EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 0);
  // The size is set without naming a DC, yet the existing c.dc reports it, so another size is set
  // right after the check to keep 1280 x 1024 from later readers.
  gdi_screen_size_set(1280, 1024);
  EXPECT_EQ(GetDeviceCaps(c.dc, HORZRES), 1280);
  gdi_screen_size_set(1920, 1080);
  // A fresh memory DC holds the 1 x 1 monochrome stock bitmap; a bitmap can
  // sit in one DC at a time.
  HDC other = CreateCompatibleDC(c.dc);
  BITMAP bm{};
  GetObjectA(GetCurrentObject(other, OBJ_BITMAP), sizeof(bm), &bm);
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(SelectObject(other, c.bitmap), nullptr);
  HBITMAP compatible = CreateCompatibleBitmap(c.dc, 5, 2);
  GetObjectA(compatible, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_NE(SelectObject(other, compatible), nullptr);
  SelectObject(other, GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(DeleteDC(other));
  EXPECT_TRUE(DeleteObject(compatible));
  EXPECT_EQ(CreateCompatibleBitmap(c.dc, -1, 2), nullptr);
}

// A DC over a surface the window manager gives: its origin moves device
// (0, 0), and its visible region limits what it paints.
TEST(GdiDc, SurfaceDcsDrawWithinTheirOriginAndVisibleRegion) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 4);
  HDC dc = gdi_surface_dc_create(s, POINT{2, 1});
  HRGN visible = CreateRectRgn(0, 0, 3, 2);
  gdi_surface_dc_visible_set(dc, visible);
  // The visible region is in the DC's own coordinates: its columns 0 to 2 and rows 0 to 1 become
  // surface columns 2 to 4 and rows 1 to 2, whatever the larger fill asks for.
  solid_fill(dc, -5, -5, 20, 20, RGB(255, 0, 0));
  // Cairo must finish pending drawing before the pixel memory is read directly.
  cairo_surface_flush(s);
  auto px = [&](int x, int y) {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x] &
           0xFFFFFF;
  };
  EXPECT_EQ(px(2, 1), kRed);
  EXPECT_EQ(px(4, 2), kRed);
  EXPECT_EQ(px(5, 2), 0u);
  EXPECT_EQ(px(1, 1), 0u);
  EXPECT_EQ(px(2, 3), 0u);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 3);
  EXPECT_TRUE(DeleteDC(dc));
  DeleteObject(visible);
  cairo_surface_destroy(s);
  // The screen DC comes and goes with GetDC and ReleaseDC.
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x10)), nullptr);
}

}  // namespace
