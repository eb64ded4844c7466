// The table under an X server (Xvfb started here, driven by xdotool): a
// click on a heading sorts by its column ascending, a second click
// descending; the screen is photographed for a look.
#include <unistd.h>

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

class TableSortUnderX : public SettingsHome {};

TEST_F(TableSortUnderX, TwoClicksOnAHeadingSortAscendingThenDescending) {
  const std::string shot = root_ + "/screen.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  int l = 0, t = 0, width = 0, height = 0;
  std::vector<std::string> sorts;
  auto run = [&](const std::string& args) { driver.run_direct(args); };
  int hx = 0, hy = 0;
  ProgramLines result = program_lines_run(
      PRAVIX_CONTROLS_TABLE_SORT_SMOKE, "30000",
      {{"DISPLAY", driver.server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "ready %d %d %d %d", &l, &t, &width, &height) == 4) return;
        if (std::sscanf(line.c_str(), "heading %d %d", &hx, &hy) == 2) {
          run("mousemove " + std::to_string(hx) + " " + std::to_string(hy) + " sleep 0.3 click 1");
          return;
        }
        if (line.rfind("sort ", 0) != 0) return;
        sorts.push_back(line.substr(5));
        // Each click waits for the sort the one before made.
        if (sorts.size() == 1) {
          run("sleep 0.6 click 1");
          return;
        }
        usleep(1000 * 1000);
        driver.photograph(l, t, l + width - 1, t + height - 1,
                          std::string(PRAVIX_CONTROLS_BINARY_DIR) + "/table_sort_under_x.png");
        run("key Escape");
      });
  std::string all = program_lines_text(result);
  if (program_lines_headless(result)) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driver.driven) << all;
  EXPECT_EQ(result.exit_code, 0) << all;
  // Equal sizes keep their rows' order ascending, the reverse descending.
  EXPECT_EQ(sorts, (std::vector<std::string>{"2 a.txt,c.txt,b.txt,d.txt", "-2 d.txt,b.txt,c.txt,a.txt"})) << all;
}

}  // namespace
