// The drawing caches that give memory back: the composition surfaces of
// high-quality drawing (the one used last is the newest; at most the limit
// plus the new one; a release keeps the newest, but never while the drawing
// holds the cache) and the recoloured stock marks (each mark's table keeps
// its newest five; a release keeps the newest of each).
#include <gtest/gtest.h>

#include <thread>

#include "core/tw_cache.h"
#include "core/tw_memory_release.h"
#include "draw/tests/draw_test_support.h"
#include "draw/tw_canvas.h"
#include "draw/tw_picture.h"
#include "draw/tw_picture_draw.h"

namespace {

// A two-colour picture of the width whose white is transparent.
Picture caches_keyed_picture(int width) {
  Picture p;
  p.pixels = bitmap_made(width, 2, 24, [](int x, int) { return x % 2 ? 0xFFFFFFu : 0x0000FFu; });
  p.pixels.transparent_color = 0xFFFFFF;
  return p;
}

// Draws the picture in high quality (area-averaged over the background).
bool caches_quality_draw(Canvas& canvas, Picture& picture) {
  return canvas.picture_draw(picture, Rect(0, 0, 7, 7), Canvas::kDrawTransparent | Canvas::kDrawNoAlpha, 2, 1.0);
}

TEST(PictureCaches, CompositionSurfacesKeepTheNewestAndGiveMemoryBack) {
  auto& cache = device_bitmap_cache();
  EXPECT_EQ(cache.chain_count(), 32);
  CanvasOnDib c(16, 16);
  const int depth = c.canvas.bits_per_pixel_get();
  for (int width = 1; width <= kQualitySurfaceLimit + 3; ++width) {
    Picture p = caches_keyed_picture(width);
    ASSERT_TRUE(caches_quality_draw(c.canvas, p)) << width;
  }
  EXPECT_EQ(cache.count, kQualitySurfaceLimit + 1);
  EXPECT_EQ(cache.newest->key, device_bitmap_key(kQualitySurfaceLimit + 3, 2, depth));
  EXPECT_EQ(cache.find_entry(device_bitmap_key(2, 2, depth)), nullptr);
  // A surface used again becomes the newest, and the oldest goes instead.
  const int64_t oldest = cache.oldest->key;
  Picture again = caches_keyed_picture(static_cast<int>(oldest >> 32));
  ASSERT_TRUE(caches_quality_draw(c.canvas, again));
  EXPECT_EQ(cache.newest->key, oldest);
  const int64_t second = cache.oldest->key;
  Picture fresh = caches_keyed_picture(kQualitySurfaceLimit + 4);
  ASSERT_TRUE(caches_quality_draw(c.canvas, fresh));
  EXPECT_NE(cache.find_entry(oldest), nullptr);
  EXPECT_EQ(cache.find_entry(second), nullptr);

  // A release pass from another thread leaves a cache in use alone.
  {
    CacheLock::Hold hold(cache.lock);
    bool released = true;
    std::thread other([&] { released = cache.release_memory(); });
    other.join();
    EXPECT_FALSE(released);
    EXPECT_EQ(cache.count, kQualitySurfaceLimit + 1);
  }
  EXPECT_TRUE(exhaustables_warn());
  EXPECT_EQ(cache.count, 1);
  EXPECT_EQ(cache.newest->key, device_bitmap_key(kQualitySurfaceLimit + 4, 2, depth));
  EXPECT_EQ(cache.chain_count(), 32);
  EXPECT_FALSE(cache.release_memory());
  // The kept surface still draws.
  ASSERT_TRUE(caches_quality_draw(c.canvas, fresh));
  EXPECT_EQ(cache.count, 1);
}

TEST(PictureCaches, StockMarksKeepTheNewestFiveAndGiveMemoryBack) {
  Exhaustable& marks = picture_caches_release_object();
  marks.release_memory();  // whatever earlier tests drew: at most one a mark
  const int before = stock_mark_count();
  CanvasOnDib c(20, 20);
  const Color box = Color::from_rgb(250, 250, 240);
  auto check = [&](int n) {
    return c.canvas.check_box_draw(Rect(0, 0, 19, 19), box, Color::from_rgb(0, 10 * n, 3), Canvas::kDrawChecked);
  };
  for (int n = 1; n <= 7; ++n) ASSERT_TRUE(check(n));
  const int drawn = stock_mark_count();
  EXPECT_GE(drawn - before, 4);  // the check marks' table holds five now
  EXPECT_LE(drawn - before, 5);
  ASSERT_TRUE(check(3));  // still held: nothing new
  EXPECT_EQ(stock_mark_count(), drawn);
  ASSERT_TRUE(check(1));  // made again; the oldest held (3) goes
  EXPECT_EQ(stock_mark_count(), drawn);

  EXPECT_TRUE(marks.release_memory());
  EXPECT_LE(stock_mark_count(), 3);
  EXPECT_FALSE(marks.release_memory());
  // The kept mark (the newest) draws in its colours.
  c.dib.clear(RGB(255, 255, 255));
  ASSERT_TRUE(check(1));
  bool marked = false;
  for (int y = 0; y < 20 && !marked; ++y)
    for (int x = 0; x < 20 && !marked; ++x) marked = c.dib.px(x, y) == 0x000A03;
  EXPECT_TRUE(marked);
}

}  // namespace
