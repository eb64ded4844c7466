// Menus under an X server (Xvfb started here, driven by xdotool): a click on
// "File" in the menu bar opens its menu, Down and Return run the second
// command; a right click in the "Input Folder" box shows its context menu
// on the screen, and Escape takes it away.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/menus/tw_menu_look.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/x_driver.h"
#include "platform/tests/xwd_image.h"
#include "storage/tests/settings_test_support.h"

namespace {

class MenusUnderX : public SettingsHome {};

TEST_F(MenusUnderX, TheMenuBarAndAContextMenuWorkWithMouseAndKeys) {
  std::string shot = root_ + "/screen.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  const XvfbServer& server = driver.server;
  const std::string& xwd = driver.xwd;
  // A point of the menu's background (the program names it): the menu's
  // colour while it is shown, something else once it is gone.
  Color menu_colour = menu_look_color(MenuLookElement::Background);
  int64_t wanted =
      ((menu_colour.word() & 0xFF) << 16) | (menu_colour.word() & 0xFF00) | ((menu_colour.word() >> 16) & 0xFF);
  int file_x = 0, file_y = 0, box_x = 0, box_y = 0, menus = 0;
  int64_t shown_pixel = -1, gone_pixel = -1;
  int probe_x = 0, probe_y = 0;
  auto run = [&](const std::string& args) { driver.run_direct(args); };
  auto pixel_now = [&]() -> int64_t {
    if (std::system(xwd.c_str()) != 0) return -1;
    std::ifstream in(shot, std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    return xwd_pixel(data.str(), probe_x, probe_y);
  };
  ProgramLines run_result = program_lines_run(
      PRAVIX_CONTROLS_MENU_SMOKE, "15000", {{"DISPLAY", server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "file %d %d", &file_x, &file_y) == 2) return;
        if (std::sscanf(line.c_str(), "box %d %d", &box_x, &box_y) == 2) {
          run("mousemove " + std::to_string(file_x) + " " + std::to_string(file_y) + " sleep 0.2 click 1");
          return;
        }
        int l, t, r, b, px, py;
        if (std::sscanf(line.c_str(), "menu %d %d %d %d %d %d", &l, &t, &r, &b, &px, &py) == 6) {
          ++menus;
          if (menus == 1) {
            run("sleep 0.3 key Down Return");
          } else {
            probe_x = px;
            probe_y = py;
            // The menu reaches the screen a moment after it is shown.
            for (int attempt = 0; attempt < 30 && shown_pixel != wanted; ++attempt) {
              shown_pixel = pixel_now();
              if (shown_pixel != wanted) usleep(100 * 1000);
            }
            run("key Escape");
          }
          return;
        }
        if (line == "command 17102") {
          run("mousemove " + std::to_string(box_x) + " " + std::to_string(box_y) + " sleep 0.2 click 3");
          return;
        }
        if (line == "menu_closed" && menus == 2) {
          for (int attempt = 0; attempt < 30; ++attempt) {
            gone_pixel = pixel_now();
            if (gone_pixel != wanted) break;
            usleep(100 * 1000);
          }
          run("sleep 0.2 key q");
        }
      });
  const std::vector<std::string>& lines = run_result.lines;
  int code = run_result.exit_code;
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  if (!lines.empty() && lines[0].find("headless") != std::string::npos) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driver.driven);
  EXPECT_EQ(code, 0) << all;
  EXPECT_EQ(menus, 2) << all;
  EXPECT_NE(all.find("command 17102\n"), std::string::npos) << all;
  EXPECT_EQ(shown_pixel, wanted) << all;
  EXPECT_NE(gone_pixel, wanted) << all;
  EXPECT_NE(gone_pixel, -1) << all;
}

}  // namespace
