// The editor's Skin branch under an X server (Xvfb started here, driven by
// xdotool): a click on an entry of the element list selects that element,
// Ctrl+V pastes the clipboard's "255,0,0" over it and the sample shows it
// red. The editor is photographed before and after (elements_before_under_x.png,
// elements_after_under_x.png, which differ) into the build tree.
#include <gtest/gtest.h>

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

class SkinElementsUnderX : public SettingsHome {};

TEST_F(SkinElementsUnderX, AClickedEntryIsSelectedAndCtrlVPastesOverIt) {
  std::string shot = root_ + "/screen.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  auto run = [&](const std::string& args) { driver.run(args); };
  std::vector<std::string> photos;
  int l = 0, t = 0, r = 0, b = 0, x = 0, y = 0, element = -1;
  auto photograph = [&](const char* name) {
    std::string png = driver.photograph_png(l, t, r, b, std::string(PRAVIX_SKIN_EDITOR_BINARY_DIR) + "/" + name);
    if (!png.empty()) photos.push_back(png);
  };
  bool selected = false, pasted = false;
  ProgramLines result = program_lines_run(
      PRAVIX_SKIN_ELEMENT_SMOKE, "120000",
      {{"DISPLAY", driver.server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "editor %d %d %d %d %d %d %d", &l, &t, &r, &b, &x, &y, &element) == 7) {
          run("search --sync --onlyvisible --name '^Tarnwick Configuration' windowfocus --sync");
          run("sleep 1");
          photograph("elements_before_under_x.png");
          run("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
          return;
        }
        if (line.rfind("selected ", 0) == 0) {
          selected = true;
          run("key ctrl+v");
          return;
        }
        if (line == "pasted") {
          pasted = true;
          run("sleep 0.5");
          photograph("elements_after_under_x.png");
        }
      });
  std::string all = program_lines_text(result);
  EXPECT_TRUE(driver.driven) << all;
  EXPECT_EQ(result.exit_code, 0) << all;
  EXPECT_GE(element, 0) << all;
  EXPECT_TRUE(selected) << all;
  EXPECT_TRUE(pasted) << all;
  ASSERT_EQ(photos.size(), 2u) << all;
  EXPECT_NE(photos[0], photos[1]) << "the editor looks the same after the paste";
}

}  // namespace
