/*
 * Checks a drawing canvas and the unit helpers built on it against real GDI device contexts. The
 * tests change state through the canvas, then read it back either from GDI itself or from the
 * pixels of a small bitmap, so a wrong record inside the canvas cannot hide a wrong device state.
 * Pens, brushes, clip regions and font caches are each tried as stacks: pushes nest, pops restore,
 * and a pop too many must do no harm. The last test covers interface sizes, which depend on the
 * configured control font and touch hooks shared by the whole process.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "draw/tests/draw_test_support.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_surface_objects.h"
#include "platform/gdi_surface.h"
#include "storage/tw_config.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_settings_index.h"

namespace {

// Paints through GDI directly, not through the canvas, so the pixels show which clip region and
// window origin the device context really holds. Right and bottom are excluded here, unlike in the
// canvas's own rectangles.
void fill_rect(HDC dc, int l, int t, int r, int b, COLORREF c) {
  HBRUSH brush = CreateSolidBrush(c);
  RECT rect{l, t, r, b};
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void fill_all(HDC dc, int w, int h, COLORREF c) { fill_rect(dc, 0, 0, w, h, c); }

TEST(Canvas, ScalesFollowTheExtents) {
  struct Case {
    Size viewport, window;
    double x, y;
    int rounded_x, rounded_y;
  } cases[] = {
      {Size(2, 4), Size(3, 2), 1.5, 0.5, 2, 1},
      {Size(96, 96), Size(1440, 1440), 15.0, 15.0, 15, 15},
      {Size(10, 10), Size(10, 10), 1.0, 1.0, 1, 1},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.scale_set(c.viewport, c.window);
    EXPECT_DOUBLE_EQ(canvas.scale_x, c.x);
    EXPECT_DOUBLE_EQ(canvas.scale_y, c.y);
    EXPECT_EQ(canvas.rounded_scales_get(), Size(c.rounded_x, c.rounded_y));
    // An empty viewport leaves the scales alone.
    canvas.scale_set(Size(0, 0), Size(5, 5));
    EXPECT_DOUBLE_EQ(canvas.scale_x, c.x);
  }
  Canvas canvas;
  // Zero is replaced by a tiny positive value, which keeps the division in points_from_pixels
  // defined.
  canvas.pixels_per_point_set(0);
  EXPECT_DOUBLE_EQ(canvas.pixels_per_point_get(), 0.00001);
  canvas.pixels_per_point_set(2);
  EXPECT_DOUBLE_EQ(canvas.points_to_pixels(3), 6);
  EXPECT_DOUBLE_EQ(canvas.points_from_pixels(3), 1.5);
}

TEST(Canvas, AttachReadsTheDeviceAndReleaseGoesByKind) {
  settings_defaults_ready();
  DibCanvas dib(8, 8);
  Canvas canvas;
  EXPECT_EQ(canvas.dc_attach(dib.dc), 1);
  EXPECT_EQ(canvas.dpi_get(), Size(96, 96));
  EXPECT_DOUBLE_EQ(canvas.pixels_per_point_get(), 96.0 * kPointsPerInchFactor);
  EXPECT_EQ(canvas.physical_width, 1920);  // a display: HORZRES stands in
  // The printable rectangle includes its right and bottom edges, so a 1920 by 1080 display ends at
  // 1919 and 1079.
  EXPECT_EQ(canvas.printable, Rect(0, 0, 1919, 1079));

  // The same device context again changes nothing and keeps the font cache.
  FontCache& cache = canvas.font_cache_get();
  cache.reserve(10);
  cache.get_or_add(String("key"));
  // The return value tells whether the device context changed: 1 for the first attach, 0 for this
  // repeat. The cached entry must outlive the repeat.
  EXPECT_EQ(canvas.dc_attach(dib.dc), 0);
  EXPECT_EQ(canvas.font_cache_get().count, 1);
  // A borrowed device context is only forgotten.
  EXPECT_EQ(canvas.dc_release(), 0);
  EXPECT_EQ(canvas.hdc_get(), nullptr);
  EXPECT_EQ(canvas.font_cache_get().count, 0);
  // GetObjectType still knows the handle, which proves that release left the borrowed device
  // context alive for its owner.
  EXPECT_EQ(GetObjectType(dib.dc), static_cast<DWORD>(OBJ_MEMDC));

  // Owned: deleted on release; screen: released.
  HDC owned = CreateCompatibleDC(nullptr);
  canvas.dc_adopt(owned);
  EXPECT_EQ(canvas.dc_kind, kDcOwned);
  canvas.dc_release();
  // GDI reports type 0 for a handle that no longer exists, so this shows the deletion itself and
  // not just a cleared field.
  EXPECT_EQ(GetObjectType(owned), 0u);
  EXPECT_TRUE(canvas.memory_dc_create_screen());
  // A fresh memory device context holds a monochrome bitmap, whose own depth would be 1. The
  // expected 32 therefore has to come from the device.
  EXPECT_EQ(canvas.bitmap_bits_per_pixel_get(), 32);  // the 1 x 1 stock bitmap: the device's depth
  canvas.screen_dc_attach();
  EXPECT_EQ(canvas.dc_kind, kDcScreen);

  // A detached canvas draws nothing and answers the defaults.
  Canvas detached;
  EXPECT_EQ(detached.dpi_get(), Size(1, 1));
  EXPECT_EQ(detached.bits_per_pixel_get(), 1);
  EXPECT_FALSE(detached.clip_push_rect(Rect(0, 0, 1, 1)));
  detached.clip_pop();
  EXPECT_TRUE(detached.transparent_set(true));
  EXPECT_FALSE(detached.is_transparent());
  Bitmap b;
  EXPECT_FALSE(detached.rect_capture(b, Rect(0, 0, 1, 1)));
  EXPECT_TRUE(detached.is_alive());
}

// Expectations compare handles asked from GDI with GetCurrentObject. Two pens are pushed so that
// the first pop must return to pen a, not straight to the original.
TEST(Canvas, PenAndBrushStacksPutTheDeviceContextBack) {
  CanvasOnDib c(4, 4);
  HGDIOBJ original_pen = GetCurrentObject(c.dib.dc, OBJ_PEN);
  HGDIOBJ original_brush = GetCurrentObject(c.dib.dc, OBJ_BRUSH);
  Pen a, b;
  a.create_solid(Color::from_rgb(255, 0, 0), 1);
  b.create_solid(Color::from_rgb(0, 255, 0), 1);
  c.canvas.object_select(a.get());
  c.canvas.object_select(b.get());
  EXPECT_EQ(GetCurrentObject(c.dib.dc, OBJ_PEN), b.handle);
  c.canvas.object_pop();
  EXPECT_EQ(GetCurrentObject(c.dib.dc, OBJ_PEN), a.handle);
  c.canvas.object_pop();
  EXPECT_EQ(GetCurrentObject(c.dib.dc, OBJ_PEN), original_pen);
  c.canvas.object_pop();  // empty: nothing changes
  EXPECT_EQ(GetCurrentObject(c.dib.dc, OBJ_PEN), original_pen);

  Brush brush;
  brush.create_solid(Color::from_rgb(0, 0, 255));
  c.canvas.brush_push(brush);
  EXPECT_EQ(GetCurrentObject(c.dib.dc, OBJ_BRUSH), brush.handle);
  c.canvas.brush_pop();
  EXPECT_EQ(GetCurrentObject(c.dib.dc, OBJ_BRUSH), original_brush);

  // Selecting and deleting what was there before.
  HPEN own = CreatePen(PS_SOLID, 0, 0);
  SelectObject(c.dib.dc, own);
  // The old pen can only be deleted once it is out of the device context, so the new one has to be
  // selected first. The stock pen used as replacement needs no deletion.
  EXPECT_TRUE(c.canvas.select_object_delete_previous(GetStockObject(BLACK_PEN)));
  EXPECT_EQ(GetObjectType(own), 0u);
  EXPECT_EQ(c.canvas.select_object(nullptr), nullptr);
}

TEST(Canvas, ClipPushesNestAndPopBack) {
  CanvasOnDib c(8, 4);
  // Without a clip region, a save and a pop leave no clipping at all.
  c.canvas.clip_push_save();
  // With both edges included, this covers columns 1 to 3 and rows 1 to 2, the block of 3 by 2 red
  // pixels in the picture below.
  EXPECT_TRUE(c.canvas.clip_push_rect(Rect(1, 1, 3, 2)));  // right and bottom included
  c.canvas.clip_push_unclipped();
  // This fill must reach every pixel although the rectangle was pushed before, since the unclipped
  // level sits on top of it. The red fill after the pop is then held to the rectangle again.
  fill_all(c.dib.dc, 8, 4, RGB(0, 0, 255));
  EXPECT_EQ(c.dib.px(7, 3), kBlue);
  c.canvas.clip_pop();
  fill_all(c.dib.dc, 8, 4, RGB(255, 0, 0));
  EXPECT_EQ(c.dib.art({{kBlue, 'b'}, {kRed, 'r'}}),
            "bbbbbbbb\n"
            "brrrbbbb\n"
            "brrrbbbb\n"
            "bbbbbbbb\n");
  c.canvas.clip_pop();
  // GetClipRgn needs an existing region to copy into. It returns 0 when the device context has no
  // clip region, which differs from having one that covers everything.
  HRGN probe = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(c.dib.dc, probe), 0);
  c.canvas.clip_pop();  // nothing saved: nothing happens
  DeleteObject(probe);

  // A region in client coordinates follows the window origin.
  SetWindowOrgEx(c.dib.dc, 4, 0, nullptr);
  HRGN left = CreateRectRgn(4, 0, 6, 4);  // logical 4..5 = device 0..1
  c.canvas.clip_push_region(left);
  // The fill spans logical 0 to 19, which is device -4 to 15 with the origin at 4. Only the clip
  // region can therefore keep pixel 2 blue.
  fill_rect(c.dib.dc, 0, 0, 20, 4, RGB(0, 255, 0));
  EXPECT_EQ(c.dib.px(0, 0), kGreen);
  EXPECT_EQ(c.dib.px(1, 0), kGreen);
  EXPECT_EQ(c.dib.px(2, 0), kBlue);
  c.canvas.clip_pop();
  Rect box;
  EXPECT_TRUE(c.canvas.clip_box_get(box));
  DeleteObject(left);
}

TEST(Canvas, BackgroundsBlitsAndCaptures) {
  CanvasOnDib c(6, 4);
  // One call sets both colour and mode: a real colour makes the background opaque, while kNoColor
  // makes it transparent.
  c.canvas.background_set(Color::from_rgb(1, 2, 3).word());
  EXPECT_FALSE(c.canvas.is_transparent());
  EXPECT_EQ(GetBkColor(c.dib.dc), RGB(1, 2, 3));
  c.canvas.background_set(kNoColor);
  EXPECT_TRUE(c.canvas.is_transparent());
  c.canvas.text_color_set(RGB(9, 8, 7));
  EXPECT_EQ(c.canvas.text_color_get(), RGB(9, 8, 7));

  fill_all(c.dib.dc, 6, 4, RGB(255, 0, 0));
  SetPixel(c.dib.dc, 2, 1, RGB(0, 0, 255));
  CanvasOnDib other(6, 4);
  // The 2 by 2 block starting at (2, 1) in the source lands at (0, 0), so the blue pixel arrives
  // in the corner. Pixel (2, 2) lies just outside the block and stays white.
  EXPECT_TRUE(other.canvas.blit_from(c.canvas, Point(2, 1), Size(2, 2), Point(0, 0), SRCCOPY));
  EXPECT_EQ(other.dib.px(0, 0), kBlue);
  EXPECT_EQ(other.dib.px(1, 1), kRed);
  EXPECT_EQ(other.dib.px(2, 2), kWhite);

  Bitmap captured;
  ASSERT_TRUE(c.canvas.rect_capture(captured, Rect(1, 1, 3, 2)));
  EXPECT_EQ(captured.width, 3);
  EXPECT_EQ(captured.pixel_height(), 2);
  EXPECT_EQ(captured.bits, 24);
  // Captured coordinates count from the rectangle's corner: the blue pixel at (2, 1) becomes (1,
  // 0).
  EXPECT_EQ(captured.pixel_color_get(1, 0), Color::from_rgb(0, 0, 255));
  EXPECT_EQ(captured.pixel_color_get(0, 1), Color::from_rgb(255, 0, 0));
  // Left 3 lies beyond right 1, and such a reversed rectangle is refused.
  EXPECT_FALSE(c.canvas.rect_capture(captured, Rect(3, 1, 1, 2)));
}

TEST(Canvas, FontCachesStackAndNeverRunOut) {
  Canvas canvas;
  EXPECT_EQ(canvas.font_caches.count, 1);
  canvas.font_cache_pop();  // the last one stays
  EXPECT_EQ(canvas.font_caches.count, 1);
  // Taking follows the same rule as popping: the only remaining cache is not handed out, and the
  // caller gets null.
  EXPECT_EQ(canvas.font_cache_take(), nullptr);
  FontCache* bottom = &canvas.font_cache_get();
  canvas.font_cache_push();
  EXPECT_NE(&canvas.font_cache_get(), bottom);
  FontCache* taken = canvas.font_cache_take();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(&canvas.font_cache_get(), bottom);
  canvas.font_cache_push_owned(taken);
  EXPECT_EQ(&canvas.font_cache_get(), taken);
  // The newest entry is the current font.
  taken->reserve(10);
  taken->get_or_add(String("a"));
  FontData* b = taken->get_or_add(String("b"));
  EXPECT_EQ(canvas.font_data_current(), b);
  Canvas other;
  // The whole stacks change places, so the two caches and the current font move to the other
  // canvas while this one receives its single cache.
  canvas.font_caches_swap(other);
  EXPECT_EQ(canvas.font_caches.count, 1);
  EXPECT_EQ(other.font_caches.count, 2);
  EXPECT_EQ(other.font_data_current(), b);
  other.font_caches_clear();
  EXPECT_EQ(other.font_data_current(), nullptr);
}

// The stack is emptied through the field because font_cache_pop keeps the last cache. EXPECT_EXIT
// runs the block in a child process and matches both the exit code and the text on the error
// stream.
TEST(CanvasDeathTest, AnEmptyFontCacheStackIsFatal) {
  EXPECT_EXIT(
      {
        Canvas canvas;
        canvas.font_caches.clear();
        canvas.font_cache_get();
      },
      ::testing::ExitedWithCode(255), "font_cache_get\\(\\) empty");
}

TEST(Canvas, TheScreenCanvasMeasuresAtTheScreensResolution) {
  Canvas* screen = screen_canvas_get();
  ASSERT_NE(screen->hdc_get(), nullptr);
  EXPECT_EQ(screen, screen_canvas_get());
  EXPECT_DOUBLE_EQ(Canvas::screen_points_to_pixels(72), 96 * 72 * kPointsPerInchFactor);
  EXPECT_DOUBLE_EQ(screen->dpi_y_get(), 96);
}

}  // namespace

namespace {

// One font unit is the control font size converted from points to pixels at 96 DPI. A null canvas
// means no extra scaling, and the integer form truncates.
TEST(InterfaceUnits, FollowTheControlFontAndTheCanvasScale) {
  settings_defaults_ready();
  double size = setting_double_get(kSettingControlFontSize);
  EXPECT_DOUBLE_EQ(font_units_to_pixels_real(1.0, nullptr), size * 96 * kPointsPerInchFactor);
  EXPECT_EQ(font_units_to_pixels(1.0, nullptr), static_cast<int>(size * 96 * kPointsPerInchFactor));
  Canvas scaled;
  scaled.scale_set(Size(1, 1), Size(3, 3));
  EXPECT_DOUBLE_EQ(font_units_to_pixels_real(1.0, &scaled), 3 * size * 96 * kPointsPerInchFactor);
  // A thin line is 0.067 of a font unit, cut to whole pixels but held to at least 1 so that small
  // fonts still give a visible line.
  EXPECT_EQ(thin_line_width_get(nullptr), std::max(1, static_cast<int>(0.067 * size * 96 * kPointsPerInchFactor)));
  // The settings learn the screen's DPI and the installed faces from here.
  drawing_config_hooks_install();
  String face;
  EXPECT_TRUE(font_face_default_get(&face));
  EXPECT_FALSE(face.is_empty());
  // The hooks are process-wide, so these two are cleared to keep later tests from calling into the
  // drawing code.
  config_hooks().font_face_choose = nullptr;
  config_hooks().screen_dpi_y = nullptr;
}

}  // namespace
