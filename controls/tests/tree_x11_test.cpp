// The tree under an X server (Xvfb started here, driven by xdotool): a
// click on a furl box unfurls a branch of three levels and focuses it, two
// Down keys step to its grandchild; the screen is photographed for a look.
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

class TreeUnderX : public SettingsHome {};

TEST_F(TreeUnderX, AFurlerClickAndTwoDownKeysFocusTheGrandchild) {
  const std::string shot = root_ + "/screen.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  int l = 0, t = 0, width = 0, height = 0;
  std::vector<std::string> focus;
  auto run = [&](const std::string& args) { driver.run_direct(args); };
  ProgramLines result = program_lines_run(
      PRAVIX_CONTROLS_TREE_SMOKE, "20000",
      {{"DISPLAY", driver.server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "ready %d %d %d %d", &l, &t, &width, &height) == 4) return;
        int x = 0, y = 0;
        if (std::sscanf(line.c_str(), "furler %d %d", &x, &y) == 2) {
          run("mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3 click 1");
          run("sleep 0.3 key --delay 150 Down Down");
          return;
        }
        if (line.rfind("focus ", 0) != 0) return;
        focus.push_back(line.substr(6));
        if (focus.back() != "Docs\\Notes\\Old") return;
        // The focus reached the grandchild: photograph the window, then
        // close it.
        usleep(2000 * 1000);
        driver.photograph(l, t, l + width - 1, t + height - 1,
                          std::string(PRAVIX_CONTROLS_BINARY_DIR) + "/tree_under_x.png");
        run("key Escape");
      });
  std::string all = program_lines_text(result);
  if (program_lines_headless(result)) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driver.driven) << all;
  EXPECT_EQ(result.exit_code, 0) << all;
  EXPECT_EQ(focus, (std::vector<std::string>{"Docs", "Docs\\Notes", "Docs\\Notes\\Old"})) << all;
  EXPECT_NE(all.find("lines Docs,  Notes,    Old,  Plans,Mail,Zip\n"), std::string::npos) << all;
}

}  // namespace
