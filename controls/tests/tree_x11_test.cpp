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

// The window's part of a screenshot as a PNG file beside the tests.
void tree_png_write(const std::string& image, int l, int t, int r, int b, const std::string& name) {
#ifdef PRAVIX_CONTROLS_BINARY_DIR
  xwd_png_write(image, l, t, r, b, std::string(PRAVIX_CONTROLS_BINARY_DIR) + "/" + name);
#endif
}

TEST_F(TreeUnderX, AFurlerClickAndTwoDownKeysFocusTheGrandchild) {
  const std::string shot = root_ + "/screen.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  int l = 0, t = 0, width = 0, height = 0;
  std::vector<std::string> focus;
  bool driven = true;
  auto run = [&](const std::string& args) { driven = driven && std::system((driver.xdotool + args).c_str()) == 0; };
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
        if (std::system(driver.xwd.c_str()) == 0) {
          std::ifstream in(shot, std::ios::binary);
          std::stringstream data;
          data << in.rdbuf();
          tree_png_write(data.str(), l, t, l + width - 1, t + height - 1, "tree_under_x.png");
        }
        run("key Escape");
      });
  std::string all;
  for (const std::string& line : result.lines) all += line + "\n";
  if (!result.lines.empty() && result.lines[0].find("headless") != std::string::npos) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driven) << all;
  EXPECT_EQ(result.exit_code, 0) << all;
  EXPECT_EQ(focus, (std::vector<std::string>{"Docs", "Docs\\Notes", "Docs\\Notes\\Old"})) << all;
  EXPECT_NE(all.find("lines Docs,  Notes,    Old,  Plans,Mail,Zip\n"), std::string::npos) << all;
}

}  // namespace
