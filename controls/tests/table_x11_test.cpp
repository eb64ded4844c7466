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

void table_png_write(const std::string& image, int l, int t, int r, int b, const std::string& name) {
#ifdef PRAVIX_CONTROLS_BINARY_DIR
  xwd_png_write(image, l, t, r, b, std::string(PRAVIX_CONTROLS_BINARY_DIR) + "/" + name);
#endif
}

TEST_F(TableUnderX, ADoubleClickedCellTakesTheTypedNameAndADraggedDividerWidensItsColumn) {
  const std::string shot = root_ + "/screen.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  int l = 0, t = 0, width = 0, height = 0;
  int cell_x = 0, cell_y = 0;
  bool driven = true;
  bool photographed = false;
  auto run = [&](const std::string& args) { driven = driven && std::system((driver.xdotool + args).c_str()) == 0; };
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
          if (std::system(driver.xwd.c_str()) == 0) {
            std::ifstream in(shot, std::ios::binary);
            std::stringstream data;
            data << in.rdbuf();
            table_png_write(data.str(), l, t, l + width - 1, t + height - 1, "table_editor_under_x.png");
            photographed = true;
          }
          run("key Return");
          // The divider pressed, dragged 40 pixels right in steps, let go.
          run("sleep 0.5 mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3 mousedown 1");
          for (int step = 1; step <= 4; ++step) {
            run("sleep 0.1 mousemove " + std::to_string(x + 10 * step) + " " + std::to_string(y));
          }
          run("sleep 0.3 mouseup 1 sleep 0.5 key F12");
        }
      });
  std::string all;
  for (const std::string& line : result.lines) all += line + "\n";
  if (!result.lines.empty() && result.lines[0].find("headless") != std::string::npos) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driven) << all;
  EXPECT_TRUE(photographed) << all;
  EXPECT_EQ(result.exit_code, 0) << all;
  EXPECT_NE(all.find("changed 1 0 Zeta\n"), std::string::npos) << all;
  EXPECT_NE(all.find("name Zeta\n"), std::string::npos) << all;
  EXPECT_NE(all.find("width 160\n"), std::string::npos) << all;
}

}  // namespace
