// A window with a tree page control, a drawer in rows and a bar drawer
// under Xvfb, driven by xdotool: a click on a branch shows its page, a
// click on a tab in the row farthest from the page makes its folder
// current; the window is photographed (tree_page_under_x.png in the build
// tree) to be looked at. The current bar of the bar drawer dragged onto a
// bar left of it moves there; the window is photographed while the drag
// is over that bar (bar_drag_under_x.png), showing the drop mark.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/tests/program_lines.h"
#include "platform/tests/x_driver.h"
#include "platform/tests/xwd_image.h"
#include "storage/tests/settings_test_support.h"

namespace {

class TreePageUnderX : public SettingsHome {};

TEST_F(TreePageUnderX, ClicksOnABranchAndATabShowTheirPages) {
  std::string shot = root_ + "/tree_page.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  bool photographed = false;
  auto run = [&](const std::string& args) { driver.run(args); };
  int l = 0, t = 0, width = 0, height = 0, branch_x = 0, branch_y = 0, x = 0, y = 0;
  ProgramLines result = program_lines_run(
      PRAVIX_TOOLS_TREE_PAGE_SMOKE, "60000",
      {{"DISPLAY", driver.server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "ready %d %d %d %d", &l, &t, &width, &height) == 4) return;
        if (std::sscanf(line.c_str(), "branch %d %d", &x, &y) == 2) {
          branch_x = x;
          branch_y = y;
          return;
        }
        if (std::sscanf(line.c_str(), "tab %d %d", &x, &y) == 2) {
          run("mousemove " + std::to_string(branch_x) + " " + std::to_string(branch_y) + " sleep 0.3 click 1");
          return;
        }
        if (line == "page Upload settings") {
          run("sleep 0.3 mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3 click 1");
          return;
        }
        if (line.rfind("folder ", 0) == 0) {
          // The slide and the repaint are over well within a second.
          run("sleep 1");
          photographed = driver.photograph(l, t, l + width - 1, t + height - 1,
                                           std::string(PRAVIX_TOOLS_BINARY_DIR) + "/tree_page_under_x.png");
          run("key Escape");
        }
      });
  std::string all = program_lines_text(result);
  if (program_lines_headless(result)) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driver.driven) << all;
  EXPECT_TRUE(photographed) << all;
  EXPECT_EQ(result.exit_code, 0) << all;
  EXPECT_NE(all.find("page General settings\n"), std::string::npos) << all;
  EXPECT_NE(all.find("page Upload settings\n"), std::string::npos) << all;
  EXPECT_NE(all.find("folder "), std::string::npos) << all;
}

TEST_F(TreePageUnderX, ABarDraggedOntoAnotherShowsTheDropMarkAndMovesThere) {
  std::string shot = root_ + "/bar_drag.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  bool photographed = false;
  auto run = [&](const std::string& args) { driver.run(args); };
  int l = 0, t = 0, width = 0, height = 0, from_x = 0, y = 0, to_x = 0, onto = -1;
  ProgramLines result = program_lines_run(
      PRAVIX_TOOLS_TREE_PAGE_SMOKE, "60000",
      {{"DISPLAY", driver.server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "ready %d %d %d %d", &l, &t, &width, &height) == 4) return;
        if (std::sscanf(line.c_str(), "bars %d %d %d %d", &from_x, &y, &to_x, &onto) == 4) {
          // Pressed on the current bar, out of it downwards after a pause,
          // then onto the left edge of the other bar.
          run("mousemove " + std::to_string(from_x) + " " + std::to_string(y) + " sleep 0.3 mousedown 1 sleep 0.4 " +
              "mousemove " + std::to_string(from_x) + " " + std::to_string(y + 60) + " sleep 0.5 mousemove " +
              std::to_string(to_x) + " " + std::to_string(y) + " sleep 1");
          photographed = driver.photograph(l, t, l + width - 1, t + height - 1,
                                           std::string(PRAVIX_TOOLS_BINARY_DIR) + "/bar_drag_under_x.png");
          run("mouseup 1");
          return;
        }
        if (line.rfind("bar moved to ", 0) == 0) run("sleep 0.3 key Escape");
      });
  std::string all = program_lines_text(result);
  if (program_lines_headless(result)) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driver.driven) << all;
  EXPECT_TRUE(photographed) << all;
  EXPECT_EQ(result.exit_code, 0) << all;
  ASSERT_GE(onto, 0) << all;
  EXPECT_NE(all.find("bar moved to " + std::to_string(onto) + "\n"), std::string::npos) << all;
}

}  // namespace
