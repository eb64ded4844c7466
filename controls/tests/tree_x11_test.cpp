// The tree under an X server (Xvfb started here, driven by xdotool): a
// click on a furl box unfurls a branch of three levels and focuses it, two
// Down keys step to its grandchild; the screen is photographed for a look.
// Branches copied in one program (Ctrl+C) are offered on the X clipboard
// under "Tree Clipboard Format" and pasted into another (Ctrl+V).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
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

TEST_F(TreeUnderX, BranchesCopiedInOneProgramArePastedIntoAnother) {
  const std::string shot = root_ + "/screen.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  XObserver desktop(driver.server.display);
  ASSERT_TRUE(desktop.connected());
  auto run = [&](const std::string& args) { driver.run_direct(args); };
  const std::vector<std::pair<std::string, const char*>> env = {{"DISPLAY", driver.server.display.c_str()},
                                                                {"XDG_RUNTIME_DIR", root_.c_str()}};
  std::vector<std::string> targets;
  ProgramLines pasting;
  bool photographed = false;
  // The first program copies Docs with its branches; once the clipboard
  // offers them, the second pastes them onto its own Docs and is
  // photographed; then both are closed.
  ProgramLines copying = program_lines_run(PRAVIX_CONTROLS_TREE_SMOKE, "60000", env, [&](const std::string& line) {
    int x = 0, y = 0;
    if (std::sscanf(line.c_str(), "furler %d %d", &x, &y) != 2) return;
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    run("mousemove " + at + " sleep 0.3 click 1");
    run("sleep 0.3 key ctrl+c");
    x11_wait_until(
        [&] {
          targets = desktop.selection_targets("CLIPBOARD");
          return std::find(targets.begin(), targets.end(), "Tree Clipboard Format") != targets.end();
        },
        kX11WaitMs);
    int l = 0, t = 0, width = 0, height = 0;
    pasting = program_lines_run(PRAVIX_CONTROLS_TREE_SMOKE, "60000", env, [&](const std::string& second) {
      int px = 0, py = 0;
      if (std::sscanf(second.c_str(), "ready %d %d %d %d", &l, &t, &width, &height) == 4) return;
      if (std::sscanf(second.c_str(), "furler %d %d", &px, &py) == 2) {
        run("mousemove " + std::to_string(px) + " " + std::to_string(py) + " sleep 0.3 click 1");
        run("sleep 0.3 key ctrl+v");
        return;
      }
      if (second.rfind("pasted ", 0) != 0) return;
      usleep(1000 * 1000);
      photographed = driver.photograph(l, t, l + width - 1, t + height - 1,
                                       std::string(PRAVIX_CONTROLS_BINARY_DIR) + "/tree_pasted_under_x.png");
      run("key Escape");
    });
    // The first program's window again: Escape closes it.
    run("mousemove " + at + " sleep 0.3 click 1 sleep 0.3 key Escape");
  });
  const std::string all = program_lines_text(copying) + "\n---\n" + program_lines_text(pasting);
  if (program_lines_headless(copying)) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driver.driven) << all;
  EXPECT_EQ(copying.exit_code, 0) << all;
  EXPECT_EQ(pasting.exit_code, 0) << all;
  EXPECT_TRUE(photographed) << all;
  // Other programs see the branches under the format's name.
  EXPECT_NE(std::find(targets.begin(), targets.end(), "Tree Clipboard Format"), targets.end()) << all;
  const std::string pasted = program_lines_text(pasting);
  EXPECT_NE(pasted.find("pasted \\Docs\\Docs\n"), std::string::npos) << all;
  EXPECT_NE(pasted.find("lines Docs,  Notes,    Old,  Plans,  Docs,    Notes,      Old,    Plans,Mail,Zip\n"),
            std::string::npos)
      << all;
}

}  // namespace
