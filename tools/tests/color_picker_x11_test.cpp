// The colour picker under Xvfb: command 11302 sent through its owner's
// routes opens the free-standing picker; xdotool clicks a point of its
// colour map, which becomes the colour; the screen's pixel read for
// sampling is the one the X server shows; the window is photographed
// (color_picker_under_x.png in the build tree); the font picker is
// photographed too (font_picker_under_x.png).
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/xwd_image.h"
#include "system/tw_ticks.h"
#include "system/tw_message_pump.h"
#include "tools/pickers/tw_color_picker.h"
#include "tools/pickers/tw_font_picker.h"
#include "tools/tw_tools.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_framework_commands.h"
#include "window/tw_window_commands.h"

namespace {

class ColorPickerUnderX : public X11WindowTest {
 protected:
  void TearDown() override {
    if (started_) {
      color_picker_window_hook_set(nullptr);
      tools_uninstall();
    }
    X11WindowTest::TearDown();
  }
};

struct PickerRun {
  std::string xdotool;
  std::string xwd;
  std::string shot;
  Point click;                       // screen point on the map
  Color expected = Color::none();    // the map's colour there
  std::atomic<bool> picked{false};
  std::atomic<bool> clicked{false};
  Color seen = Color::none();
  std::string image;
  std::thread driver;
  Rect window_rect;
  Point map_centre;
  uint32_t screen_pixel = CLR_INVALID;
};

PickerRun* g_run = nullptr;

bool wait_for(const std::atomic<bool>& flag) {
  for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
       std::chrono::steady_clock::now() < end;) {
    if (flag) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return flag;
}

TEST_F(ColorPickerUnderX, CommandOpensThePickerAndAClickOnTheMapPicksItsColour) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool") || !program_on_path("xwd")) GTEST_SKIP() << "xdotool or xwd is not installed";
  // cairo keeps a block of its X11 drawing for the display's life.
  CairoDisplayCacheLeakPass cairo_display_cache;
  tools_install();
  Window owner;
  owner.title_set("Pravix");
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  x11_messages_pump();

  PickerRun run;
  run.xdotool = "DISPLAY=" + xvfb_.display + " timeout 60 xdotool ";
  run.shot = root_ + "/picker.xwd";
  run.xwd = "xwd -root -silent -display " + xvfb_.display + " > '" + run.shot + "'";
  g_run = &run;
  color_picker_window_hook_set([](ColorPicker& p) {
    PickerRun& r = *g_run;
    const Rect map = p.map->rect_get();
    POINT origin{0, 0};
    ClientToScreen(p.hwnd(), &origin);
    const int side = map.width();
    const Point rel(side / 4, side / 3);
    r.click = Point(origin.x + map.left + rel.x, origin.y + map.top + rel.y);
    r.map_centre = Point(origin.x + map.left + side / 2, origin.y + map.top + side / 2);
    const double last = side - 1;
    r.expected = Color::from_hsl(rel.x / last, (last - rel.y) / last, 0.5);
    RECT wr;
    GetWindowRect(p.hwnd(), &wr);
    r.window_rect = Rect(wr.left, wr.top, wr.right - 1, wr.bottom - 1);
    const uint32_t opened = p.opened_tick_get();
    p.changed = [&r](Color c) {
      if (!r.clicked || r.picked) return;
      r.seen = c;
      // What sampling reads of the screen at the map's centre (the marker
      // is elsewhere).
      HDC screen = GetDC(nullptr);
      r.screen_pixel = GetPixel(screen, r.map_centre.x, r.map_centre.y);
      ReleaseDC(nullptr, screen);
      r.picked = true;
    };
    HWND picker = p.hwnd();
    r.driver = std::thread([&r, opened, picker] {
      // The map takes clicks once its quiet time after opening has passed.
      while (tick_count_now() - opened < kColorMapQuietMs) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      r.clicked = true;
      std::system((r.xdotool + "mousemove " + std::to_string(r.click.x) + " " + std::to_string(r.click.y) +
                   " click 1 >/dev/null 2>&1")
                      .c_str());
      if (wait_for(r.picked)) {
        // The picture is for looking at: the picker has painted by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (std::system(r.xwd.c_str()) == 0) {
          std::ifstream in(r.shot, std::ios::binary);
          std::stringstream data;
          data << in.rdbuf();
          r.image = data.str();
        }
      }
      PostMessageW(picker, WM_COMMAND, kCommandCancel, 0);
    });
  });
  SendMessageW(owner.hwnd(), WM_COMMAND, kCommandColourPicker, 0);
  if (run.driver.joinable()) run.driver.join();
  g_run = nullptr;

  ASSERT_TRUE(run.picked) << "the click on the map changed nothing";
  EXPECT_EQ(run.seen, run.expected);
  ASSERT_FALSE(run.image.empty());
  xwd_png_write(run.image, run.window_rect.left, run.window_rect.top, run.window_rect.right, run.window_rect.bottom,
                std::string(PRAVIX_TOOLS_BINARY_DIR) + "/color_picker_under_x.png");
  // What sampling read of the screen is what the X server shows there.
  const int64_t shown = xwd_pixel(run.image, run.map_centre.x, run.map_centre.y);
  ASSERT_GE(shown, 0);
  const uint32_t shown_ref = static_cast<uint32_t>(((shown >> 16) & 0xFF) | (shown & 0xFF00) | ((shown & 0xFF) << 16));
  EXPECT_EQ(run.screen_pixel, shown_ref);
  owner.close(CloseFlag::None);
}

// The font picker on the screen, photographed for looking at
// (font_picker_under_x.png): the face row, the styles, the preview.
TEST_F(ColorPickerUnderX, TheFontPickerShowsItsPreview) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xwd")) GTEST_SKIP() << "xwd is not installed";
  CairoDisplayCacheLeakPass cairo_display_cache;
  static std::string shot_command;
  static std::string shot_file;
  static std::string image;
  static Rect window_rect;
  static bool preview_shown = false;
  shot_file = root_ + "/font.xwd";
  shot_command = "xwd -root -silent -display " + xvfb_.display + " > '" + shot_file + "'";
  image.clear();
  font_picker_window_hook_set([](FontPicker& p) {
    preview_shown = p.preview->is_shown() && !p.preview->rect_get().is_empty();
    // The picture is for looking at: give the window time to paint.
    message_queue_pump_for(700);
    RECT wr;
    GetWindowRect(p.hwnd(), &wr);
    window_rect = Rect(wr.left, wr.top, wr.right - 1, wr.bottom - 1);
    if (std::system(shot_command.c_str()) == 0) {
      std::ifstream in(shot_file, std::ios::binary);
      std::stringstream data;
      data << in.rdbuf();
      image = data.str();
    }
    p.command_message(kCommandCancel, 0);
  });
  FontSpec font;
  font.face = String("DejaVu Serif");
  font.size = 14;
  font.style = kFontStyleBold;
  EXPECT_FALSE(font_picker_run(nullptr, font, FontPickerFlag::None));
  font_picker_window_hook_set(nullptr);
  EXPECT_TRUE(preview_shown);
  ASSERT_FALSE(image.empty());
  xwd_png_write(image, window_rect.left, window_rect.top, window_rect.right, window_rect.bottom,
                std::string(PRAVIX_TOOLS_BINARY_DIR) + "/font_picker_under_x.png");
}

}  // namespace
