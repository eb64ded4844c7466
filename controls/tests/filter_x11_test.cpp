// Filtered fields under an X server (Xvfb started here, driven by xdotool):
// keys typed into a date field and a calculator field of a real window
// land in their layouts, refused characters leave no trace, and the window
// is photographed.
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

class FilterUnderX : public SettingsHome {};

TEST_F(FilterUnderX, KeysTypedIntoFilteredFieldsFollowTheirLayouts) {
  std::string shot = root_ + "/screen.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  const XvfbServer& server = driver.server;
  bool photographed = false;
  auto run = [&](const std::string& args) { driver.run_direct(args); };
  int x = 0, y = 0, l = 0, t = 0, width = 0, height = 0;
  ProgramLines result = program_lines_run(
      PRAVIX_CONTROLS_FILTER_SMOKE, "30000", {{"DISPLAY", server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "ready %d %d %d %d", &l, &t, &width, &height) == 4) return;
        if (std::sscanf(line.c_str(), "amount %d %d", &x, &y) != 2) return;
        // The date field holds the focus: a letter in the middle is
        // refused; then a click on the amount field (near its left end,
        // where the caret may not stand: it goes to the point) and a
        // number with its point and the sign key.
        run("sleep 0.3 type --delay 60 12x252026");
        run("mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3 click 1");
        run("sleep 0.3 type --delay 60 1234567.25+");
        run("sleep 0.5");
        // The window stays in the build tree as a picture to look at.
        photographed = driver.photograph(l, t, l + width - 1, t + height - 1,
                                         std::string(PRAVIX_CONTROLS_BINARY_DIR) + "/filter_under_x.png");
        run("key Escape");
      });
  std::string all = program_lines_text(result);
  if (program_lines_headless(result)) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driver.driven);
  EXPECT_TRUE(photographed);
  EXPECT_EQ(result.exit_code, 0) << all;
  EXPECT_NE(all.find("date 12/25/2026\n"), std::string::npos) << all;
  EXPECT_NE(all.find("amount -1,234,567.25\n"), std::string::npos) << all;
}

}  // namespace
