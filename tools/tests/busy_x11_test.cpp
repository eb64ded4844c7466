// The busy window under Xvfb: it appears over its owner with the busy dots
// turning in its middle, and disappears when the operation ends.
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#if defined(__has_include)
#if __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define BUSY_X11_HAS_LSAN 1
#endif
#endif

#include "platform/tests/program_lines.h"
#include "platform/tests/xwd_image.h"
#include "tools/waiting/tw_busy_window.h"
#include "tools/waiting/tw_overlay_animation.h"
#include "window/tests/x11_window_test_support.h"

namespace {

class BusyUnderX : public X11WindowTest {};

// Whether a screen pixel is near one of the dots' colours.
bool busy_x11_is_dot(int64_t pixel) {
  if (pixel < 0) return false;
  for (uint32_t c : kBusyDotColors) {
    int dr = static_cast<int>((pixel >> 16) & 0xFF) - static_cast<int>((c >> 16) & 0xFF);
    int dg = static_cast<int>((pixel >> 8) & 0xFF) - static_cast<int>((c >> 8) & 0xFF);
    int db = static_cast<int>(pixel & 0xFF) - static_cast<int>(c & 0xFF);
    if (dr * dr + dg * dg + db * db < 40 * 40) return true;
  }
  return false;
}

TEST_F(BusyUnderX, TheBusyWindowShowsItsDotsOverItsOwnerAndGoes) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xwd")) GTEST_SKIP() << "xwd is not installed";
#ifdef BUSY_X11_HAS_LSAN
  // cairo keeps a block of its X11 drawing of an owned window for the
  // display's life (the X presenter does not finish cairo's device when the
  // test puts the headless presenter back); it is not ours to free.
  __lsan::ScopedDisabler cairo_display_cache;
#endif
  Window owner;
  owner.title_set("Pravix");
  ASSERT_TRUE(owner.create(kStyleCaption | kStyleSystemMenu | kStyleShow));
  owner.client_size_set(Size(600, 400));
  x11_messages_pump();

  BusyWindow* busy = busy_open(&owner, "Connecting", "Connecting to ftp.example.com...", 0, nullptr);
  ASSERT_NE(busy, nullptr);
  ASSERT_NE(busy->hwnd, nullptr);
  EXPECT_TRUE(IsWindowVisible(busy->hwnd));
  EXPECT_EQ(busy->owner, &owner);
  const Rect dots = busy->dots.rect;
  ASSERT_FALSE(dots.is_empty());

  const std::string shot = root_ + "/busy.xwd";
  const std::string xwd = "xwd -root -silent -display " + xvfb_.display + " > '" + shot + "'";
  auto screenshot = [&]() {
    std::string data;
    if (std::system(xwd.c_str()) != 0) return data;
    std::ifstream in(shot, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  auto dot_pixels = [&](const std::string& image, const Rect& r, POINT origin) {
    std::set<int> colours;
    int found = 0;
    for (int y = r.top; y <= r.bottom; y += 2)
      for (int x = r.left; x <= r.right; x += 2)
        if (busy_x11_is_dot(xwd_pixel(image, origin.x + x, origin.y + y))) ++found;
    return found;
  };
  POINT origin{0, 0};
  ClientToScreen(busy->hwnd, &origin);
  // The dots turn: wait until they are on the screen (the X server shows
  // the painting a moment after it was made).
  std::string image;
  bool shown = false;
  for (int i = 0; i < 40 && !shown; ++i) {
    x11_messages_pump();
    busy->invalidate();
    x11_messages_pump();
    message_queue_pump_for(50);
    image = screenshot();
    shown = dot_pixels(image, dots, origin) > 0;
  }
  EXPECT_TRUE(shown) << "no dot in the busy window's middle";

  busy_close();
  x11_messages_pump();
  message_queue_pump_for(100);
  image = screenshot();
  EXPECT_EQ(dot_pixels(image, dots, origin), 0);
  owner.close(0);
}

}  // namespace

#ifdef BUSY_X11_HAS_LSAN
#undef BUSY_X11_HAS_LSAN
#endif
