// The column search under an X server (Xvfb started here, driven by
// xdotool; smoke/table_search_smoke.cpp): a click on the first row's cell,
// then Ctrl+Shift+N, opens the cell that holds the answered text with the
// match selected. The screen is photographed with the match shown.
#include <unistd.h>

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

class TableSearchUnderX : public SettingsHome {};

TEST_F(TableSearchUnderX, CtrlShiftNOpensTheCellOfTheMatchWithTheMatchSelected) {
  const std::string shot = root_ + "/screen.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  int l = 0, t = 0, width = 0, height = 0;
  bool photographed = false;
  auto run = [&](const std::string& args) { driver.run_direct(args); };
  ProgramLines result = program_lines_run(
      PRAVIX_CONTROLS_TABLE_SEARCH_SMOKE, "30000",
      {{"DISPLAY", driver.server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "ready %d %d %d %d", &l, &t, &width, &height) == 4) return;
        int x = 0, y = 0;
        if (std::sscanf(line.c_str(), "cell %d %d", &x, &y) != 2) return;
        run("mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3 click 1");
        run("sleep 0.5 key Escape sleep 0.3 key ctrl+shift+n");
        usleep(1500 * 1000);
        if (driver.photograph(l, t, l + width - 1, t + height - 1,
                              std::string(PRAVIX_CONTROLS_BINARY_DIR) + "/table_search_under_x.png"))
          photographed = true;
        run("sleep 0.3 key F12");
      });
  std::string all = program_lines_text(result);
  if (program_lines_headless(result)) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driver.driven) << all;
  EXPECT_TRUE(photographed) << all;
  EXPECT_EQ(result.exit_code, 0) << all;
  // F12 closed it, not its timer: the framework's own F12 (shrink the
  // interface) gives way to the window's key.
  EXPECT_NE(all.find("closed by key\n"), std::string::npos) << all;
  // "Gamma ray": the match "mma" from 2 to 5.
  EXPECT_NE(all.find("found 2 2 5\n"), std::string::npos) << all;
}

}  // namespace
