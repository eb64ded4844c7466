// The editor's previews under an X server (Xvfb started here, driven by
// xdotool): a click on the second preview's "Regular Button" sample selects
// the button background in the element list; Ctrl+V pastes the clipboard's
// "255,0,0" over it and the sample button repaints red. The editor is
// photographed before and after (previews_before_under_x.png,
// previews_after_under_x.png) into the build tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/tests/program_lines.h"
#include "platform/tests/x_driver.h"
#include "platform/tests/xwd_image.h"
#include "storage/tests/settings_test_support.h"

namespace {

class PreviewsUnderX : public SettingsHome {};

TEST_F(PreviewsUnderX, AClickOnTheSampleButtonSelectsItsElementAndItsColourRepaintsIt) {
  std::string shot = root_ + "/screen.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  auto run = [&](const std::string& args) { driver.run(args); };
  int l = 0, t = 0, r = 0, b = 0, x = 0, y = 0;
  std::vector<std::string> photos;
  std::vector<std::string> screens;
  auto photograph = [&](const char* name) {
    const std::string path = std::string(PRAVIX_SKIN_EDITOR_BINARY_DIR) + "/" + name;
    std::string screen;
    if (!driver.photograph(l, t, r, b, path, &screen)) return;
    screens.push_back(screen);
    photos.push_back(XDriver::file_bytes(path));
  };
  bool selected = false, pasted = false;
  ProgramLines result = program_lines_run(
      PRAVIX_PREVIEW_SMOKE, "120000",
      {{"DISPLAY", driver.server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "preview %d %d %d %d %d %d", &l, &t, &r, &b, &x, &y) == 6) {
          run("search --sync --onlyvisible --name '^Tarnwick Configuration' windowfocus --sync");
          run("sleep 1");
          photograph("previews_before_under_x.png");
          run("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
          return;
        }
        if (line.rfind("selected ", 0) == 0) {
          selected = true;
          run("key ctrl+v");
          return;
        }
        if (line == "pasted") {
          pasted = true;
          run("sleep 0.5");
          photograph("previews_after_under_x.png");
        }
      });
  std::string all = program_lines_text(result);
  EXPECT_TRUE(driver.driven) << all;
  EXPECT_EQ(result.exit_code, 0) << all;
  EXPECT_TRUE(selected) << all;
  EXPECT_TRUE(pasted) << all;
  ASSERT_EQ(photos.size(), 2u) << all;
  // The sample button, a few pixels in from its left edge, turned red.
  ASSERT_EQ(screens.size(), 2u);
  const int64_t before = xwd_pixel(screens[0], x, y - 4);
  const int64_t after = xwd_pixel(screens[1], x, y - 4);
  // Red, shaded by the button's look: a strong red channel, little else.
  auto reddish = [](int64_t c) { return c >= 0 && ((c >> 16) & 0xFF) >= 0xB0 && ((c >> 8) & 0xFF) < 0x40 && (c & 0xFF) < 0x40; };
  ASSERT_GE(before, 0);
  EXPECT_FALSE(reddish(before)) << std::hex << before;
  EXPECT_TRUE(reddish(after)) << std::hex << after;
}

}  // namespace
