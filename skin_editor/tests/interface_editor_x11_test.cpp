// The interface editor under an X server (Xvfb started here, driven by
// xdotool): a window with a group box opens the editor on a key; a click
// into the control font size's editbox, "20" typed over its text and F11
// (one point more) each store the size live, and the window lays its group
// box out again at once, to another size each time. The window is
// photographed before and after (group_before_under_x.png,
// group_after_under_x.png, which differ), the editor once
// (editor_under_x.png), into the build tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/tests/program_lines.h"
#include "platform/tests/x_driver.h"
#include "platform/tests/xwd_image.h"
#include "storage/tests/settings_test_support.h"

namespace {

class InterfaceEditorUnderX : public SettingsHome {};

TEST_F(InterfaceEditorUnderX, TypedFontSizeLaysTheOtherWindowOutAtOnce) {
  std::string shot = root_ + "/screen.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  int photographs = 0;
  auto run = [&](const std::string& args) { driver.run(args); };
  std::vector<std::string> photos;
  auto photograph = [&](int left, int top, int right, int bottom, const char* name) {
    std::string png =
        driver.photograph_png(left, top, right, bottom, std::string(PRAVIX_SKIN_EDITOR_BINARY_DIR) + "/" + name);
    if (png.empty()) return;
    photos.push_back(png);
    ++photographs;
  };
  std::vector<std::pair<int, int>> groups;
  int l = 0, t = 0, r = 0, b = 0, x = 0, y = 0, w = 0, h = 0;
  int wl = 0, wt = 0, wr = 0, wb = 0;
  ProgramLines result = program_lines_run(
      PRAVIX_SKIN_EDITOR_SMOKE, "120000",
      {{"DISPLAY", driver.server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "ready %d %d %d %d", &wl, &wt, &wr, &wb) == 4) return;
        if (line == "closed") {
          run("search --sync --onlyvisible --name '^Pravix interface editor test$' windowfocus --sync");
          run("sleep 0.5");
          photograph(wl, wt, wr, wb, "group_after_under_x.png");
          run("key F3");
          return;
        }
        if (std::sscanf(line.c_str(), "group %d %d", &w, &h) == 2) {
          groups.emplace_back(w, h);
          if (groups.size() == 1) {
            run("search --sync --onlyvisible --name '^Pravix interface editor test$' windowfocus --sync");
            run("sleep 0.5");
            photograph(wl, wt, wr, wb, "group_before_under_x.png");
            run("key F2");
          }
          if (groups.size() == 2) {
            // The size typed was stored: one point more by the editor's F11.
            run("sleep 0.5 key F11");
          }
          return;
        }
        if (std::sscanf(line.c_str(), "editor %d %d %d %d %d %d", &l, &t, &r, &b, &x, &y) == 6) {
          run("search --sync --onlyvisible --name '^Tarnwick Configuration' windowfocus --sync");
          run("sleep 1");
          photograph(l, t, r, b, "editor_under_x.png");
          run("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
          run("sleep 0.3 key ctrl+a");
          run("type --delay 80 '20'");
          return;
        }
      });
  std::string all = program_lines_text(result);
  EXPECT_TRUE(driver.driven) << all;
  EXPECT_EQ(result.exit_code, 0) << all;
  ASSERT_EQ(groups.size(), 3u) << all;
  // Laid out again at each size: "20" after the start's size, then 21.
  EXPECT_NE(groups[1], groups[0]) << all;
  EXPECT_NE(groups[2], groups[1]) << all;
  ASSERT_EQ(photographs, 3) << all;
  EXPECT_NE(photos[0], photos[2]) << "the window looks the same after the change";
}

}  // namespace
