// Controls under an X server (Xvfb started here, driven by xdotool): typing
// into an editbox, Tab and Space on a check box and a button, and a click
// on the check box.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/tests/program_lines.h"
#include "platform/tests/x_driver.h"
#include "storage/tests/settings_test_support.h"

namespace {

class InputUnderX : public SettingsHome {};

TEST_F(InputUnderX, TypingTabSpaceAndAClickReachTheControls) {
  XDriver driver;
  if (std::string why = driver.start(); !why.empty()) GTEST_SKIP() << why;
  const XvfbServer& server = driver.server;
  const std::string& xdotool = driver.xdotool;
  int box_x = 0, box_y = 0, x = 0, y = 0;
  int commands = 0;
  std::vector<std::string> checks;
  bool driven = true;
  auto run = [&](const std::string& args) { driven = driven && std::system((xdotool + args).c_str()) == 0; };
  ProgramLines result = program_lines_run(
      PRAVIX_CONTROLS_INPUT_SMOKE, "15000", {{"DISPLAY", server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "box %d %d", &x, &y) == 2) {
          box_x = x;
          box_y = y;
          return;
        }
        if (std::sscanf(line.c_str(), "button %d %d", &x, &y) == 2) {
          // The editbox holds the focus: type, then Tab to the box and
          // Space, Tab to the button and Space.
          run("sleep 0.3 type --delay 50 abc");
          run("key --delay 80 Tab space Tab space");
          return;
        }
        if (line.rfind("checked ", 0) == 0) {
          checks.push_back(line);
          return;
        }
        if (line == "command 100" && ++commands == 1) {
          // Then the mouse: a click on the box clears it again.
          run("mousemove " + std::to_string(box_x) + " " + std::to_string(box_y) + " sleep 0.2 click 1");
          run("sleep 0.5 key Escape");
        }
      });
  std::string all;
  for (const std::string& l : result.lines) all += l + "\n";
  if (!result.lines.empty() && result.lines[0].find("headless") != std::string::npos) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driven);
  EXPECT_EQ(result.exit_code, 0) << all;
  EXPECT_NE(all.find("text abc\n"), std::string::npos) << all;
  EXPECT_EQ(commands, 1) << all;
  EXPECT_EQ(checks, (std::vector<std::string>{"checked 1", "checked 0"})) << all;
}

}  // namespace
