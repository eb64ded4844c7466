// The calculator and the calendar under an X server (Xvfb started here,
// driven by xdotool): Ctrl+L in an editbox opens the calculator, the keys
// "1+2*3=" typed into it show 7, F8 opens Convert Units (cancelled), and
// the Store button puts 7 into the editbox; Ctrl+D opens the calendar on
// that editbox, whose Store button appends the date. Each window is
// then command 11551 opens the regex tester, Ctrl+R's Search and Replace
// and Copy Files follow (each cancelled), then a Copy Files report with its
// result banner, then the Macro Manager, whose Add button (one of the
// table's feature buttons along its bottom) adds a slot that OK keeps, then
// the editbox's statistics in their table, closed. Each window is photographed into the build tree
// (calculator_under_x.png, unit_converter_under_x.png,
// calendar_under_x.png, regex_tester_under_x.png,
// search_replace_under_x.png, copy_files_under_x.png,
// copy_files_report_under_x.png, macro_manager_under_x.png,
// editbox_statistics_under_x.png).
#include <gtest/gtest.h>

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

class ToolWindowsUnderX : public SettingsHome {};

TEST_F(ToolWindowsUnderX, CalculatorTypedIntoStoresSevenAndTheCalendarStoresADate) {
  std::string shot = root_ + "/screen.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  int photographs = 0;
  auto run = [&](const std::string& args) { driver.run(args); };
  auto photograph = [&](int l, int t, int r, int b, const char* name) {
    if (driver.photograph(l, t, r, b, std::string(PRAVIX_TOOLS_BINARY_DIR) + "/" + name)) ++photographs;
  };
  int l = 0, t = 0, r = 0, b = 0, x = 0, y = 0;
  int calculator_store_x = 0, calculator_store_y = 0;
  int macro_ok_x = 0, macro_ok_y = 0;
  ProgramLines result = program_lines_run(
      PRAVIX_TOOLS_WINDOWS_SMOKE, "90000",
      {{"DISPLAY", driver.server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "field %d %d", &x, &y) == 2) {
          run("sleep 0.3 key ctrl+l");
          return;
        }
        if (std::sscanf(line.c_str(), "calculator %d %d %d %d %d %d", &l, &t, &r, &b, &x, &y) == 6) {
          calculator_store_x = x;
          calculator_store_y = y;
          run("search --sync --onlyvisible --name '^Calculator$' windowfocus --sync");
          run("sleep 0.5 type --delay 80 '1+2*3='");
          run("sleep 1");
          photograph(l, t, r, b, "calculator_under_x.png");
          run("key F8");
          return;
        }
        if (std::sscanf(line.c_str(), "converter %d %d %d %d %d %d", &l, &t, &r, &b, &x, &y) == 6) {
          run("search --sync --onlyvisible --name '^Convert Units$'");
          run("sleep 1");
          photograph(l, t, r, b, "unit_converter_under_x.png");
          run("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
          // Back in the calculator: its Store button.
          run("sleep 1 mousemove " + std::to_string(calculator_store_x) + " " + std::to_string(calculator_store_y) +
              " click 1");
          return;
        }
        if (line == "text 7") {
          run("sleep 0.3 key ctrl+d");
          return;
        }
        if (std::sscanf(line.c_str(), "calendar %d %d %d %d %d %d", &l, &t, &r, &b, &x, &y) == 6) {
          run("search --sync --onlyvisible --name '^Calendar$'");
          run("sleep 1");
          photograph(l, t, r, b, "calendar_under_x.png");
          run("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
          return;
        }
        if (std::sscanf(line.c_str(), "regex %d %d %d %d %d %d", &l, &t, &r, &b, &x, &y) == 6) {
          run("search --sync --onlyvisible --name '^Regex Tester$'");
          run("sleep 1");
          photograph(l, t, r, b, "regex_tester_under_x.png");
          run("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
          return;
        }
        if (std::sscanf(line.c_str(), "search %d %d %d %d %d %d", &l, &t, &r, &b, &x, &y) == 6) {
          run("search --sync --onlyvisible --name '^Search and Replace$'");
          run("sleep 1");
          photograph(l, t, r, b, "search_replace_under_x.png");
          run("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
          return;
        }
        if (std::sscanf(line.c_str(), "copy %d %d %d %d %d %d", &l, &t, &r, &b, &x, &y) == 6) {
          run("search --sync --onlyvisible --name '^Copy Files$'");
          run("sleep 1");
          photograph(l, t, r, b, "copy_files_under_x.png");
          run("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
          return;
        }
        if (std::sscanf(line.c_str(), "macro_ok %d %d", &macro_ok_x, &macro_ok_y) == 2) return;
        if (std::sscanf(line.c_str(), "macro %d %d %d %d %d %d", &l, &t, &r, &b, &x, &y) == 6) {
          run("search --sync --onlyvisible --name '^Macro Manager$'");
          run("sleep 1");
          photograph(l, t, r, b, "macro_manager_under_x.png");
          // Add, then OK: the new slot is kept.
          run("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
          run("sleep 0.5 mousemove " + std::to_string(macro_ok_x) + " " + std::to_string(macro_ok_y) + " click 1");
          return;
        }
        if (std::sscanf(line.c_str(), "statistics %d %d %d %d %d %d", &l, &t, &r, &b, &x, &y) == 6) {
          run("search --sync --onlyvisible --name '^Editbox Statistics$'");
          run("sleep 1");
          photograph(l, t, r, b, "editbox_statistics_under_x.png");
          run("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
          return;
        }
        if (std::sscanf(line.c_str(), "report %d %d %d %d %d %d", &l, &t, &r, &b, &x, &y) == 6) {
          run("search --sync --onlyvisible --name '^Copy Files$'");
          run("sleep 1");
          photograph(l, t, r, b, "copy_files_report_under_x.png");
          run("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
          return;
        }
      });
  std::string all = program_lines_text(result);
  if (program_lines_headless(result)) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driver.driven) << all;
  EXPECT_EQ(photographs, 9) << all;
  // The eleven slots with hotkeys and the one that Add made.
  EXPECT_NE(all.find("\nmacros 12\n"), std::string::npos) << all;
  EXPECT_EQ(result.exit_code, 0) << all;
  EXPECT_NE(all.find("\ntext 7\n"), std::string::npos) << all;
  // The calendar's Store put a date (digits and separators) in at the
  // caret, beside the 7.
  const size_t last = all.rfind("\ntext ");
  ASSERT_NE(last, std::string::npos) << all;
  const std::string final_text = all.substr(last + 6, all.find('\n', last + 1) - last - 6);
  EXPECT_GT(final_text.size(), 6u) << all;
  EXPECT_NE(final_text.find('7'), std::string::npos) << all;
}

}  // namespace
