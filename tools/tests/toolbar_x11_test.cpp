// A window with a toolbar under Xvfb, driven by xdotool: a click on a
// toggle item checks it and runs its command once; holding an auto-repeat
// item for a second runs its command once at the press's end of the delay
// and then at its rate, and nothing after the release.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/tests/program_lines.h"
#include "platform/tests/x_driver.h"
#include "storage/tests/settings_test_support.h"

namespace {

class ToolbarUnderX : public SettingsHome {};

TEST_F(ToolbarUnderX, AClickTogglesAndAHeldButtonRepeats) {
  std::string shot = root_ + "/toolbar.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  int toggle_x = 0, toggle_y = 0, x = 0, y = 0;
  auto run = [&](const std::string& args) { driver.run(args); };
  ProgramLines result = program_lines_run(
      PRAVIX_TOOLS_TOOLBAR_SMOKE, "60000",
      {{"DISPLAY", driver.server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "toggle %d %d", &x, &y) == 2) {
          toggle_x = x;
          toggle_y = y;
          return;
        }
        if (std::sscanf(line.c_str(), "repeat %d %d", &x, &y) != 2) return;
        if (!driver.shoot()) driver.driven = false;
        run("mousemove " + std::to_string(toggle_x) + " " + std::to_string(toggle_y) + " sleep 0.3 click 1");
        run("sleep 0.3 mousemove " + std::to_string(x) + " " + std::to_string(y) +
            " sleep 0.3 mousedown 1 sleep 1 mouseup 1");
        run("sleep 0.8 key Escape");
      });
  std::string all;
  int repeats = 0, toggles = 0;
  for (const std::string& l : result.lines) {
    all += l + "\n";
    repeats += l == "command 202";
    toggles += l == "command 201";
  }
  if (program_lines_headless(result)) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driver.driven);
  EXPECT_EQ(result.exit_code, 0) << all;
  EXPECT_EQ(toggles, 1) << all;
  EXPECT_NE(all.find("checked 1\n"), std::string::npos) << all;
  // One click after 400 ms, then one per 100 ms until the release at 1 s;
  // a loaded machine may deliver fewer timer ticks, never more.
  EXPECT_GE(repeats, 2) << all;
  EXPECT_LE(repeats, 8) << all;
  EXPECT_EQ(all.find("command 203"), std::string::npos) << all;
}

}  // namespace
