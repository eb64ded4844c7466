// The tool dialogs under an X server (Xvfb started here, driven by
// xdotool): each shows itself with its controls drawn, is photographed
// (tool_dialog_<kind>.png in the build folder, for a look), and answers the
// button the pointer clicks.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/tests/program_lines.h"
#include "platform/tests/x_driver.h"
#include "platform/tests/xwd_image.h"
#include "storage/tests/settings_test_support.h"

namespace {

class ToolDialogsUnderX : public SettingsHome {};

// The rectangle of a screenshot as a PNG file beside the tests, for a look.
void dialogs_png_write(const std::string& image, int l, int t, int r, int b, const std::string& name) {
#ifdef PRAVIX_CONTROLS_BINARY_DIR
  xwd_png_write(image, l, t, r, b, std::string(PRAVIX_CONTROLS_BINARY_DIR) + "/" + name);
#endif
}

TEST_F(ToolDialogsUnderX, EachDialogShowsItselfAndAnswersTheButtonClicked) {
  std::string shot = root_ + "/screen.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  struct Case {
    const char* kind;
    int answer;
  };
  const std::string csv = root_ + "/table.csv";
  for (Case c : {Case{"spell", 12914}, Case{"discard", -3}, Case{"export", 11349}, Case{"table", 11349}}) {
    SCOPED_TRACE(c.kind);
    int l = 0, t = 0, r = 0, b = 0;
    size_t colours = 0;
    bool clicked = false;
    ProgramLines result = program_lines_run(
        PRAVIX_CONTROLS_TOOL_DIALOGS_SMOKE, std::string(c.kind) + ":20000",
        {{"DISPLAY", driver.server.display.c_str()},
         {"XDG_RUNTIME_DIR", root_.c_str()},
         {"PRAVIX_SMOKE_CSV", csv.c_str()}},
        [&](const std::string& line) {
          if (std::sscanf(line.c_str(), "ready %d %d %d %d", &l, &t, &r, &b) == 4) return;
          int x, y;
          if (std::sscanf(line.c_str(), "button %d %d", &x, &y) != 2) return;
          // Once drawn, the window holds many colours: its controls' text,
          // frames and backgrounds.
          std::string image;
          for (int attempt = 0; attempt < 50 && colours < 8; ++attempt) {
            usleep(200 * 1000);
            if (std::system(driver.xwd.c_str()) != 0) continue;
            std::ifstream in(shot, std::ios::binary);
            std::stringstream data;
            data << in.rdbuf();
            image = data.str();
            std::map<int64_t, size_t> counts;
            for (int py = t; py <= b; py += 2) {
              for (int px = l; px <= r; px += 2) ++counts[xwd_pixel(image, px, py)];
            }
            colours = counts.size();
          }
          dialogs_png_write(image, l, t, r, b, std::string("tool_dialog_") + c.kind + ".png");
          std::string at = std::to_string(x) + " " + std::to_string(y);
          clicked = std::system((driver.xdotool + "mousemove " + at + " sleep 0.3 click 1").c_str()) == 0;
        });
    std::string all;
    for (const std::string& line : result.lines) all += line + "\n";
    if (!result.lines.empty() && result.lines[0].find("headless") != std::string::npos) {
      GTEST_SKIP() << "no X11 presenter";
    }
    EXPECT_TRUE(clicked) << all;
    EXPECT_EQ(result.exit_code, 0) << all;
    EXPECT_NE(all.find("answer " + std::to_string(c.answer) + "\n"), std::string::npos) << all;
    EXPECT_GE(colours, 8u) << all;
    // The table's export wrote its file with the titles line (the box is
    // checked at first) in the encoding it remembers (8-bit at first).
    if (std::string(c.kind) == "table") {
      EXPECT_NE(all.find("csv Name,Size|\"a, b\",1|\n"), std::string::npos) << all;
    }
  }
}

}  // namespace
