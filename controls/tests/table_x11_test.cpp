// The table under an X server (Xvfb started here, driven by xdotool): a
// double click on a cell opens its editor, the typed name replaces the old
// one and Return stores it; a heading divider dragged to the right widens
// its column. The screen is photographed with the editor open.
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

class TableUnderX : public SettingsHome {};

TEST_F(TableUnderX, ADoubleClickedCellTakesTheTypedNameAndADraggedDividerWidensItsColumn) {
  const std::string shot = root_ + "/screen.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  int l = 0, t = 0, width = 0, height = 0;
  int cell_x = 0, cell_y = 0;
  bool photographed = false;
  auto run = [&](const std::string& args) { driver.run_direct(args); };
  ProgramLines result = program_lines_run(
      PRAVIX_CONTROLS_TABLE_SMOKE, "30000",
      {{"DISPLAY", driver.server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "ready %d %d %d %d", &l, &t, &width, &height) == 4) return;
        if (std::sscanf(line.c_str(), "cell %d %d", &cell_x, &cell_y) == 2) return;
        int x = 0, y = 0;
        if (std::sscanf(line.c_str(), "divider %d %d", &x, &y) == 2) {
          run("mousemove " + std::to_string(cell_x) + " " + std::to_string(cell_y) +
              " sleep 0.3 click --repeat 2 --delay 80 1");
          run("sleep 0.5 type --delay 120 Zeta");
          // The editor is open with the typed name: photographed for a look.
          usleep(1500 * 1000);
          if (driver.photograph(l, t, l + width - 1, t + height - 1,
                                std::string(PRAVIX_CONTROLS_BINARY_DIR) + "/table_editor_under_x.png"))
            photographed = true;
          run("key Return");
          // The divider pressed, dragged 40 pixels right in steps, let go.
          run("sleep 0.5 mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3 mousedown 1");
          for (int step = 1; step <= 4; ++step) {
            run("sleep 0.1 mousemove " + std::to_string(x + 10 * step) + " " + std::to_string(y));
          }
          run("sleep 0.3 mouseup 1 sleep 0.5 key F12");
        }
      });
  std::string all = program_lines_text(result);
  if (program_lines_headless(result)) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driver.driven) << all;
  EXPECT_TRUE(photographed) << all;
  EXPECT_EQ(result.exit_code, 0) << all;
  // F12 closed it, not its timer: the framework's own F12 (shrink the
  // interface) gives way to the window's key.
  EXPECT_NE(all.find("closed by key\n"), std::string::npos) << all;
  EXPECT_NE(all.find("changed 1 0 Zeta\n"), std::string::npos) << all;
  EXPECT_NE(all.find("name Zeta\n"), std::string::npos) << all;
  EXPECT_NE(all.find("width 160\n"), std::string::npos) << all;
}

}  // namespace
