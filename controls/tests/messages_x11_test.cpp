// A message box under an X server (Xvfb started here, driven by xdotool):
// the question shows its text on the screen, Return answers its default
// button (Yes) and Escape its Cancel button.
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

class MessagesUnderX : public SettingsHome {};

TEST_F(MessagesUnderX, AQuestionIsAnsweredFromTheKeyboardAndShowsItsText) {
  std::string shot = root_ + "/screen.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  const XvfbServer& server = driver.server;
  const std::string& xdotool = driver.xdotool;
  const std::string& xwd = driver.xwd;
  struct Case {
    const char* key;
    int answer;
  };
  for (Case c : {Case{"Return", 1}, Case{"Escape", -1}}) {
    SCOPED_TRACE(c.key);
    bool driven = true;
    // The colours in the text's rectangle, once the box is on the screen:
    // the text's pixels are in the minority, the background's the majority.
    size_t colours = 0, ink = 0;
    ProgramLines result = program_lines_run(
        PRAVIX_CONTROLS_MESSAGE_SMOKE, "15000",
        {{"DISPLAY", server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}}, [&](const std::string& line) {
          int l, t, r, b;
          if (std::sscanf(line.c_str(), "ready %d %d %d %d", &l, &t, &r, &b) != 4) return;
          for (int attempt = 0; attempt < 30 && ink == 0; ++attempt) {
            usleep(100 * 1000);
            if (std::system(xwd.c_str()) != 0) continue;
            std::ifstream in(shot, std::ios::binary);
            std::stringstream data;
            data << in.rdbuf();
            const std::string image = data.str();
            std::map<int64_t, size_t> counts;
            for (int y = t; y <= b; ++y) {
              for (int x = l; x <= r; ++x) ++counts[xwd_pixel(image, x, y)];
            }
            size_t most = 0, total = 0;
            for (const auto& [pixel, n] : counts) {
              most = std::max(most, n);
              total += n;
            }
            colours = counts.size();
            ink = total - most;
          }
          // Keys go to the window under the pointer on a bare X server.
          std::string at = std::to_string((l + r) / 2) + " " + std::to_string((t + b) / 2);
          driven = std::system((xdotool + "mousemove " + at + " sleep 0.2 key " + c.key).c_str()) == 0;
        });
    std::string all;
    for (const std::string& l : result.lines) all += l + "\n";
    if (!result.lines.empty() && result.lines[0].find("headless") != std::string::npos) {
      GTEST_SKIP() << "no X11 presenter";
    }
    EXPECT_TRUE(driven);
    EXPECT_EQ(result.exit_code, 0) << all;
    EXPECT_NE(all.find("answer " + std::to_string(c.answer) + "\n"), std::string::npos) << all;
    EXPECT_GT(colours, 1u) << all;
    EXPECT_GT(ink, 20u) << all;
  }
}

}  // namespace
