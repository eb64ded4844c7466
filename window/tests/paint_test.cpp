// The painting pipeline: WM_PAINT erases the background surface, lets the
// window paint through the shared back buffer and shows the pixels; a
// frozen window, a pending layout and the back buffer's release; rendering
// a window with its owned windows into a canvas.
#include <set>
#include <string>
#include <vector>

#include "draw/tw_surface.h"
#include "platform/threads.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "window/tests/window_test_access.h"
#include "window/tests/window_test_support.h"
#include "window/tw_keys.h"
#include "window/tw_paint.h"

namespace {

constexpr WindowStyle kPaintPlain = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show;
// COLORREF words hold blue, green and red from the high byte down, so this is red 0x99, green
// 0x66, blue 0x33, and kMark is pure red. The pixels read back in the tests use the same order and
// compare directly.
constexpr COLORREF kBackground = 0x00336699;
constexpr COLORREF kMark = 0x000000FF;

// Milliseconds handed out by paint_test_clock; time stands still until a test moves it. The value
// is non-zero because a last-use time of 0 is what the pipeline shows after a release.
uint32_t g_paint_now = 50000;
uint32_t paint_test_clock() { return g_paint_now; }

// Paints a 10 x 10 mark at (4, 4) and notes each paint.
class PaintWindow : public ProbeWindow {
 public:
  int paints = 0;
  int frozen_paints = 0;
  bool render_again = false;
  // Starts true, so a false found later can only be the answer of the inner render call.
  bool nested_render = true;
  std::vector<Rect> painted;
  PaintWindow() { background().set_solid_color(Color::from_word(kBackground)); }
  void paint(Canvas* canvas, const Rect& rect) override {
    ++paints;
    painted.push_back(rect);
    // Rect includes its right and bottom edges: 4 to 13 is 10 pixels each way. Pixel (8, 8)
    // therefore lies in the mark and (2, 2) shows the background.
    canvas->rect_fill(Rect{4, 4, 13, 13}, Color::from_word(kMark));
  }
  void paint_while_frozen() override { ++frozen_paints; }
  void render_before(Canvas* canvas, FlagWord<RenderFlag> flags) override {
    // Runs while the outer render is still under way. The inner call has to be refused, since
    // render_again stays set and an accepted one would come back here without end.
    if (render_again) nested_render = render(canvas, 0, 0, RenderFlag::None);
  }
};

// Marks the whole client area for painting; UpdateWindow then sends WM_PAINT before it returns, so
// the caller can check pixels and counters at once.
void paint_now(WindowBase& w) {
  InvalidateRect(w.hwnd(), nullptr, FALSE);
  UpdateWindow(w.hwnd());
}

class PaintTest : public WindowTest {};

TEST_F(PaintTest, BackgroundThenContentThroughTheBackBuffer) {
  PaintWindow w;
  ASSERT_TRUE(w.create(kPaintPlain));
  paint_now(w);
  // At least one rather than exactly one, because showing the window during creation may already
  // have painted it.
  ASSERT_GE(w.paints, 1);
  EXPECT_EQ(user_test_pixel(w.hwnd(), 2, 2), kBackground);
  EXPECT_EQ(user_test_pixel(w.hwnd(), 8, 8), kMark);
  EXPECT_TRUE(w.state_words().flags2 & kState2Painted);
  EXPECT_FALSE(w.state_words().flags2 & kState2PaintPending);
  EXPECT_FALSE(WindowTestAccess::window_guards(&w).paint);
  EXPECT_NE(back_buffer_get().hdc_get(), nullptr);
  EXPECT_NE(paint_pipeline::back_buffer_last_use_get(), 0u);
}

TEST_F(PaintTest, WithEraseSkippedTheBackgroundStaysAsItWas) {
  PaintWindow w;
  ASSERT_TRUE(w.create(kPaintPlain));
  paint_now(w);
  ASSERT_EQ(user_test_pixel(w.hwnd(), 2, 2), kBackground);
  // The new colour must not appear while erasing is skipped; the old pixel at (2, 2) survives
  // until the paint after the skip is lifted.
  w.background().set_solid_color(Color::from_word(0x00FFFFFF));
  WindowTestAccess::erase_skip_set(&w, true);
  EXPECT_TRUE(WindowTestAccess::erase_skip_get(&w));
  paint_now(w);
  EXPECT_EQ(user_test_pixel(w.hwnd(), 2, 2), kBackground);
  WindowTestAccess::erase_skip_set(&w, false);
  paint_now(w);
  EXPECT_EQ(user_test_pixel(w.hwnd(), 2, 2), 0x00FFFFFFu);
}

TEST_F(PaintTest, OnlyTheUpdateRectangleIsPainted) {
  PaintWindow w;
  ASSERT_TRUE(w.create(kPaintPlain));
  paint_now(w);
  // Drops the rectangles of the earlier full paints, so that the one entry left belongs to the
  // partial update.
  w.painted.clear();
  // A RECT leaves out its right and bottom edges, so this covers 40 to 59 across and 30 to 49
  // down. In the inclusive Rect, with the extra pixel, that becomes 39 to 60 and 29 to 50.
  RECT part{40, 30, 60, 50};
  InvalidateRect(w.hwnd(), &part, FALSE);
  UpdateWindow(w.hwnd());
  ASSERT_EQ(w.painted.size(), 1u);
  // Grown by one pixel on every side for the edges of anti-aliased shapes.
  EXPECT_EQ(w.painted[0], (Rect{39, 29, 60, 50}));
}

TEST_F(PaintTest, AFrozenWindowAndAPendingLayoutPaintNothing) {
  PaintWindow w;
  ASSERT_TRUE(w.create(kPaintPlain));
  paint_now(w);
  int paints = w.paints;
  // Set directly to freeze the window: WM_PAINT then reaches paint_while_frozen and the paint
  // count stands still. It goes back to 0 below, or the layout check would meet a frozen window.
  WindowTestAccess::window_guards(&w).freeze_count = 1;
  paint_now(w);
  EXPECT_EQ(w.paints, paints);
  EXPECT_GE(w.frozen_paints, 1);
  WindowTestAccess::window_guards(&w).freeze_count = 0;

  // A pending layout runs instead of the paint; the paint follows with the
  // next WM_PAINT.
  w.state_words().flags |= kStateRelayoutPending;
  InvalidateRect(w.hwnd(), nullptr, FALSE);
  // Sent directly so that exactly one WM_PAINT is handled, and that one is used up by the layout.
  SendMessageW(w.hwnd(), WM_PAINT, 0, 0);
  EXPECT_FALSE(w.state_words().flags & kStateRelayoutPending);
  EXPECT_EQ(w.paints, paints);
  // UpdateWindow sends WM_PAINT only when there is an update region, so a further paint here shows
  // that the window still had an area to paint after the layout.
  UpdateWindow(w.hwnd());
  EXPECT_GT(w.paints, paints);
}

TEST_F(PaintTest, TheBackBufferIsReleasedThirtySecondsAfterItsLastUse) {
  // Installed before the first paint, so that the buffer's last use is stamped with the test's
  // time and the limit can be tried without waiting.
  paint_pipeline::back_buffer_clock_set(paint_test_clock);
  PaintWindow w;
  ASSERT_TRUE(w.create(kPaintPlain));
  paint_now(w);
  ASSERT_NE(back_buffer_get().hdc_get(), nullptr);
  EXPECT_TRUE(w.state_words().flags2 & kState2BackBufferTimer);
  uint32_t used = paint_pipeline::back_buffer_last_use_get();
  // One millisecond short of the limit: the timer must leave the buffer alone. At exactly 30000 it
  // releases the buffer, clears the timer flag and resets the last use to 0.
  g_paint_now = used + 29999;
  w.timer_dispatch(kTimerBackBufferRelease);
  EXPECT_NE(back_buffer_get().hdc_get(), nullptr);
  g_paint_now = used + 30000;
  w.timer_dispatch(kTimerBackBufferRelease);
  EXPECT_EQ(back_buffer_get().hdc_get(), nullptr);
  EXPECT_FALSE(w.state_words().flags2 & kState2BackBufferTimer);
  EXPECT_EQ(paint_pipeline::back_buffer_last_use_get(), 0u);
  // The next paint makes it again.
  paint_now(w);
  EXPECT_NE(back_buffer_get().hdc_get(), nullptr);
  EXPECT_EQ(user_test_pixel(w.hwnd(), 8, 8), kMark);
  // The clock is shared by the whole pipeline; left in place, it would hand later tests a time
  // that never advances.
  paint_pipeline::back_buffer_clock_set(nullptr);
}

TEST_F(PaintTest, WithoutTheBackBufferTheWindowPaintsDirectly) {
  PaintWindow w;
  ASSERT_TRUE(w.create(kPaintPlain));
  // With this flag the back buffer is refused even for a valid size, yet the paint must give the
  // same pixels. It is cleared before the last check, so that the refusal there comes from the
  // zero width alone.
  w.state_words().flags2 |= kState2Composited;
  EXPECT_FALSE(WindowTestAccess::back_buffer_prepare(&w, Size(10, 10)));
  paint_now(w);
  EXPECT_EQ(user_test_pixel(w.hwnd(), 2, 2), kBackground);
  EXPECT_EQ(user_test_pixel(w.hwnd(), 8, 8), kMark);
  w.state_words().flags2 &= ~kState2Composited;
  EXPECT_FALSE(WindowTestAccess::back_buffer_prepare(&w, Size(0, 10)));
}

// The pixel of a bitmap canvas.
COLORREF paint_canvas_pixel(Canvas& canvas, int x, int y) { return GetPixel(canvas.hdc_get(), x, y); }

TEST_F(PaintTest, RenderingDrawsTheWindowAndItsVisibleOwnedWindowsIntoACanvas) {
  PaintWindow owner;
  ASSERT_TRUE(owner.create(kPaintPlain));
  PaintWindow shown;
  shown.owner_link_set(&owner);
  shown.background().set_solid_color(Color::from_word(0x0000FF00));
  ASSERT_TRUE(shown.create(kPaintPlain));
  PaintWindow minimized;
  minimized.owner_link_set(&owner);
  minimized.background().set_solid_color(Color::from_word(0x00FF0000));
  ASSERT_TRUE(minimized.create(kPaintPlain));
  ShowWindow(minimized.hwnd(), SW_MINIMIZE);
  // The shown owned window at an offset of (30, 20) from its owner, over
  // the owner's caption: owned windows are drawn after their owner's frame.
  RECT r;
  GetWindowRect(owner.hwnd(), &r);
  SetWindowPos(shown.hwnd(), nullptr, r.left + 30, r.top + 20, 120, 120, SWP_NOZORDER | SWP_NOACTIVATE);
  int width = r.right - r.left, height = r.bottom - r.top;

  BitmapCanvas canvas;
  ASSERT_TRUE(canvas.bitmap_create_dib(Size(width + 20, height + 20), 24, nullptr));
  // Inclusive edges again: width + 19 is the last column of a canvas width + 20 wide. The owner is
  // rendered at (10, 10), which leaves a white margin of 10 on each side.
  canvas.rect_fill(Rect{0, 0, width + 19, height + 19}, Color::from_word(0x00FFFFFF));
  // Taken after minimizing, so paints from creation don't count and any increase must come from
  // the render.
  int paints = minimized.paints;
  ASSERT_TRUE(owner.render(&canvas, 10, 10, RenderFlag::None));
  POINT o{0, 0};
  ClientToScreen(owner.hwnd(), &o);
  // Rendering puts the window's top left corner, not its client area, at (10, 10). If the client
  // area began 4 pixels right of the window's edge, cx would be 14 and the mark would be read at
  // 22.
  int cx = 10 + o.x - r.left, cy = 10 + o.y - r.top;  // the owner's client origin in the canvas
  EXPECT_EQ(paint_canvas_pixel(canvas, cx + 8, cy + 8), kMark);
  EXPECT_EQ(paint_canvas_pixel(canvas, cx + 2, cy + 2), kBackground);
  EXPECT_EQ(minimized.paints, paints);  // left out
  POINT so{0, 0};
  ClientToScreen(shown.hwnd(), &so);
  // Measured from the owner's corner too, because the canvas keeps screen distances: the shown
  // window's own corner falls at (40, 30).
  int sx = 10 + so.x - r.left, sy = 10 + so.y - r.top;
  EXPECT_EQ(paint_canvas_pixel(canvas, sx + 8, sy + 8), kMark);
  EXPECT_EQ(paint_canvas_pixel(canvas, sx + 2, sy + 2), 0x0000FF00u);
  // Both the rendering flag and the input lock must be given back, or later renders and input
  // would stay blocked.
  EXPECT_FALSE(owner.state_words().flags2 & kState2Rendering);
  EXPECT_FALSE(input_lock_is_held());
}

TEST_F(PaintTest, ASecondRenderingDuringARenderingAnswersFalse) {
  PaintWindow w;
  ASSERT_TRUE(w.create(kPaintPlain));
  w.render_again = true;
  BitmapCanvas canvas;
  ASSERT_TRUE(canvas.bitmap_create_dib(Size(50, 50), 24, nullptr));
  EXPECT_TRUE(w.render(&canvas, 0, 0, RenderFlag::None));
  EXPECT_FALSE(w.nested_render);
  // Done: the guard is free again, and closing windows render nothing.
  w.render_again = false;
  EXPECT_TRUE(w.render(&canvas, 0, 0, RenderFlag::None));
  // Set by hand to try the refusal, then cleared so that the window is destroyed in its ordinary
  // state.
  w.state_words().flags |= kStateClosing;
  EXPECT_FALSE(w.render(&canvas, 0, 0, RenderFlag::None));
  w.state_words().flags &= ~kStateClosing;
}

// A large black "W" on white.
class PaintTextWindow : public ProbeWindow {
 public:
  PaintTextWindow() { background().set_solid_color(Color::from_word(0x00FFFFFF)); }
  void paint(Canvas* canvas, const Rect& rect) override {
    canvas->font_push_spec("DejaVu Sans", 24, 0, false);
    canvas->text_color_set(0);
    canvas->transparent_set(true);
    canvas->text_out(4, 4, "W", 1);
    canvas->font_pop();
  }
};

// The text of a window is smoothed as the smoothing setting says: 255 (the
// default) follows the system, which smooths; 3 asks for none.
TEST_F(PaintTest, WindowTextFollowsTheSmoothingSetting) {
  // A quality of -1 means that no single value is expected: either antialiased or ClearType will
  // do, as the system decides.
  const struct {
    int setting;
    int quality;
    bool smooth;
  } cases[] = {{255, -1, true},
               {ANTIALIASED_QUALITY, ANTIALIASED_QUALITY, true},
               {NONANTIALIASED_QUALITY, NONANTIALIASED_QUALITY, false}};
  // The setting outlives this test, so its value is kept here and stored again after the loop.
  Var before = setting_value_get(kSettingAntialias3);
  for (const auto& c : cases) {
    Var value;
    value.set_int(c.setting);
    setting_store(kSettingAntialias3, value, kSettingStoreNoWrite | kSettingStoreNoBroadcast);
    // A new window for each case, created after the setting is stored, so that its font quality
    // comes from that setting.
    PaintTextWindow w;
    ASSERT_TRUE(w.create(kPaintPlain));
    if (c.quality >= 0)
      EXPECT_EQ(w.font_quality_get(), c.quality);
    else
      EXPECT_TRUE(w.font_quality_get() == ANTIALIASED_QUALITY || w.font_quality_get() == CLEARTYPE_QUALITY);
    paint_now(w);
    // Unsmoothed black text on white gives two colours at most; smoothing adds shades in between,
    // hence the test for more than two.
    std::set<COLORREF> colours;
    for (int y = 4; y < 40; ++y)
      for (int x = 4; x < 40; ++x) colours.insert(user_test_pixel(w.hwnd(), x, y));
    EXPECT_EQ(colours.size() > 2, c.smooth) << c.setting << ": " << colours.size() << " colours";
    // Black must be present, since a window without its text would show one colour and pass as
    // unsmoothed.
    EXPECT_TRUE(colours.count(0)) << c.setting;
  }
  setting_store(kSettingAntialias3, before, kSettingStoreNoWrite | kSettingStoreNoBroadcast);
}

}  // namespace
