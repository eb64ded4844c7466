// A table's headings and its search under an X server (Xvfb started here,
// driven by xdotool; smoke/table_columns_smoke.cpp): a click on the first
// row, Ctrl+F (the prompt answers "err") focuses "Cherry"; then the
// "Fruit" heading dragged right of "Taste" moves its column there, step by
// step, while the divider where it would land runs down the rows. The
// screen is photographed during the drag and after the drop
// (table_column_drag_under_x.png, table_column_dropped_under_x.png in the
// build tree).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/tests/program_lines.h"
#include "platform/tests/x_driver.h"
#include "platform/tests/xwd_image.h"
#include "storage/tests/settings_test_support.h"

namespace {

class TableColumnsUnderX : public SettingsHome {};

TEST_F(TableColumnsUnderX, CtrlFFocusesTheMatchAndADraggedHeadingMovesItsColumn) {
  const std::string shot = root_ + "/screen.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  int l = 0, t = 0, width = 0, height = 0;
  int cell_x = 0, cell_y = 0;
  std::map<int, std::pair<int, int>> headings;
  int photographs = 0;
  auto run = [&](const std::string& args) { driver.run_direct(args); };
  auto photograph = [&](const char* name) {
    if (driver.photograph(l, t, l + width - 1, t + height - 1, std::string(PRAVIX_CONTROLS_BINARY_DIR) + "/" + name))
      ++photographs;
  };
  ProgramLines result = program_lines_run(
      PRAVIX_CONTROLS_TABLE_COLUMNS_SMOKE, "12000",
      {{"DISPLAY", driver.server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "ready %d %d %d %d", &l, &t, &width, &height) == 4) return;
        if (std::sscanf(line.c_str(), "cell %d %d", &cell_x, &cell_y) == 2) return;
        int n = 0, x = 0, y = 0;
        if (std::sscanf(line.c_str(), "heading %d %d %d", &n, &x, &y) != 3) return;
        headings[n] = {x, y};
        if (n != 2) return;
        // The first row focused, then the search.
        run("mousemove " + std::to_string(cell_x) + " " + std::to_string(cell_y) + " sleep 0.3 click 1");
        run("sleep 0.4 key ctrl+f sleep 0.5");
        // "Fruit" pressed and dragged in steps past the middle of "Taste".
        const auto [fx, fy] = headings[0];
        const int target = headings[2].first + 40;
        run("mousemove " + std::to_string(fx) + " " + std::to_string(fy) + " sleep 0.3 mousedown 1");
        for (int x_at = fx + 10; x_at < target; x_at += 20) {
          run("sleep 0.05 mousemove " + std::to_string(x_at) + " " + std::to_string(fy + 30));
        }
        run("sleep 0.1 mousemove " + std::to_string(target) + " " + std::to_string(fy + 30));
        usleep(800 * 1000);
        photograph("table_column_drag_under_x.png");
        run("mouseup 1 sleep 0.2 mousemove " + std::to_string(l + 5) + " " + std::to_string(t + height - 5));
        usleep(800 * 1000);
        photograph("table_column_dropped_under_x.png");
        run("key F12");
      });
  std::string all = program_lines_text(result);
  if (program_lines_headless(result)) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driver.driven) << all;
  EXPECT_EQ(photographs, 2) << all;
  EXPECT_EQ(result.exit_code, 0) << all;
  // F12 closed it, not its timer: the framework's own F12 (shrink the
  // interface) gives way to the window's key.
  EXPECT_NE(all.find("closed by key\n"), std::string::npos) << all;
  // The move reported step by step, the columns in their new order.
  EXPECT_NE(all.find("moved 0 1\nmoved 1 2\n"), std::string::npos) << all;
  EXPECT_NE(all.find("columns Colour,Taste,Fruit\n"), std::string::npos) << all;
  // "Cherry" (the third row) found by the search.
  EXPECT_NE(all.find("focus 2 "), std::string::npos) << all;
}

}  // namespace
