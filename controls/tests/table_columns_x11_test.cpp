// A table's headings and its search under an X server (Xvfb started here,
// driven by xdotool; smoke/table_columns_smoke.cpp): a click on the first
// row, Ctrl+F (the prompt answers "err") focuses "Cherry"; then the
// "Fruit" heading is dragged. Held over the rows near the table's right
// edge nothing scrolls and no landing place shows: the first row looks as
// before the drag. Over the headings the divider where the column would
// land runs down the rows; held at the headings' right end the columns
// scroll to their end in steps, and let go there the column moves to the
// end, step by step. The screen is photographed during the drag and after the drop
// (table_column_drag_under_x.png, table_column_dropped_under_x.png in the
// build tree).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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
  int cell_x = 0, cell_y = 0, last_x = 0, last_y = 0;
  int table_left = 0, table_top = 0, table_right = 0, table_bottom = 0;
  std::map<int, std::pair<int, int>> headings;
  int photographs = 0;
  // The first row across the table: before the drag, over the rows, in the
  // headings.
  std::vector<int64_t> row_before, row_over_rows, row_in_headings;
  auto run = [&](const std::string& args) { driver.run_direct(args); };
  auto photograph = [&](const char* name, std::vector<int64_t>* row) {
    std::string screen;
    if (!driver.photograph(l, t, l + width - 1, t + height - 1, std::string(PRAVIX_CONTROLS_BINARY_DIR) + "/" + name,
                           &screen))
      return;
    ++photographs;
    if (row) {
      for (int x = table_left; x <= table_right; ++x) row->push_back(xwd_pixel(screen, x, cell_y));
    }
  };
  auto first_row = [&]() {
    std::string screen;
    std::vector<int64_t> row;
    if (driver.screen_read(&screen)) {
      for (int x = table_left; x <= table_right; ++x) row.push_back(xwd_pixel(screen, x, cell_y));
    }
    return row;
  };
  ProgramLines result = program_lines_run(
      PRAVIX_CONTROLS_TABLE_COLUMNS_SMOKE, "20000",
      {{"DISPLAY", driver.server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "ready %d %d %d %d", &l, &t, &width, &height) == 4) return;
        if (std::sscanf(line.c_str(), "table %d %d %d %d", &table_left, &table_top, &table_right, &table_bottom) == 4)
          return;
        if (std::sscanf(line.c_str(), "cell %d %d", &cell_x, &cell_y) == 2) return;
        if (std::sscanf(line.c_str(), "last %d %d", &last_x, &last_y) == 2) return;
        int n = 0, x = 0, y = 0;
        if (std::sscanf(line.c_str(), "heading %d %d %d", &n, &x, &y) != 3) return;
        headings[n] = {x, y};
        if (n != 2) return;
        // The first row focused, then the search.
        run("mousemove " + std::to_string(cell_x) + " " + std::to_string(cell_y) + " sleep 0.3 click 1");
        run("sleep 0.4 key ctrl+f sleep 0.5");
        run("mousemove " + std::to_string(l + 5) + " " + std::to_string(t + height - 5) + " sleep 0.5");
        row_before = first_row();
        // "Fruit" pressed and dragged down into the rows, to the last row
        // near the right edge, and held there.
        const auto [fx, fy] = headings[0];
        const int edge_x = table_right - 8;
        run("mousemove " + std::to_string(fx) + " " + std::to_string(fy) + " sleep 0.3 mousedown 1");
        for (int y_at = fy + 10; y_at < last_y; y_at += 10) {
          run("sleep 0.05 mousemove " + std::to_string(fx) + " " + std::to_string(y_at));
        }
        for (int x_at = fx; x_at < edge_x; x_at += 20) {
          run("sleep 0.05 mousemove " + std::to_string(x_at) + " " + std::to_string(last_y));
        }
        run("sleep 0.05 mousemove " + std::to_string(edge_x) + " " + std::to_string(last_y));
        usleep(1000 * 1000);
        row_over_rows = first_row();
        // Up into the headings, over the right half of "Colour": the
        // landing place right of it runs down the rows.
        const int colour_right = headings[1].first + 50;
        for (int y_at = last_y; y_at > fy; y_at -= 10) {
          run("sleep 0.05 mousemove " + std::to_string(colour_right) + " " + std::to_string(y_at));
        }
        run("sleep 0.05 mousemove " + std::to_string(colour_right) + " " + std::to_string(fy));
        usleep(1000 * 1000);
        photograph("table_column_drag_under_x.png", &row_in_headings);
        // On to the headings' right end, held while the columns scroll to
        // their end, and let go there.
        for (int x_at = colour_right; x_at < edge_x; x_at += 20) {
          run("sleep 0.05 mousemove " + std::to_string(x_at) + " " + std::to_string(fy));
        }
        run("sleep 0.05 mousemove " + std::to_string(edge_x) + " " + std::to_string(fy));
        usleep(2000 * 1000);
        run("mouseup 1 sleep 0.2 mousemove " + std::to_string(l + 5) + " " + std::to_string(t + height - 5));
        usleep(800 * 1000);
        photograph("table_column_dropped_under_x.png", nullptr);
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
  ASSERT_FALSE(row_before.empty()) << all;
  EXPECT_EQ(row_over_rows, row_before) << "over the rows the columns scrolled or a landing place showed";
  EXPECT_NE(row_in_headings, row_before) << "in the headings no landing place showed";
  // The move reported step by step, the columns in their new order, the
  // view scrolled to the end.
  EXPECT_NE(all.find("moved 0 1\nmoved 1 2\n"), std::string::npos) << all;
  EXPECT_NE(all.find("columns Colour,Taste,Fruit\n"), std::string::npos) << all;
  EXPECT_EQ(all.find("scroll 0\n"), std::string::npos) << all;
  // "Cherry" (the third row) found by the search.
  EXPECT_NE(all.find("focus 2 "), std::string::npos) << all;
}

}  // namespace
