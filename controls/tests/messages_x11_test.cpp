// A message box under an X server (Xvfb started here, driven by xdotool):
// the question shows its text on the screen, Return answers its default
// button (Yes) and Escape its Cancel button; shown in a busy time it waits
// with the arrow under the pointer and gives the hourglass back when it
// closes. A text window of one line shows its buttons inside the window,
// where a click on Exit closes it.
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

TEST_F(MessagesUnderX, AShortTextWindowShowsItsButtonsAndExitClosesIt) {
  std::string shot = root_ + "/text.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  const XvfbServer& server = driver.server;
  int exit_l = 0, exit_t = 0, exit_r = -1, exit_b = -1;
  int win_l = 0, win_t = 0, win_r = -1, win_b = -1;
  bool clicked = false;
  std::string image;
  ProgramLines result = program_lines_run(
      PRAVIX_CONTROLS_MESSAGE_SMOKE, "text15000",
      {{"DISPLAY", server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}}, [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "ready %d %d %d %d", &exit_l, &exit_t, &exit_r, &exit_b) == 4) return;
        if (std::sscanf(line.c_str(), "window %d %d %d %d", &win_l, &win_t, &win_r, &win_b) != 4) return;
        // Once shown: the picture of the screen, then a click on Exit.
        usleep(500 * 1000);
        if (std::system(driver.xwd.c_str()) == 0) {
          std::ifstream in(shot, std::ios::binary);
          std::stringstream data;
          data << in.rdbuf();
          image = data.str();
        }
        std::string at = std::to_string((exit_l + exit_r) / 2) + " " + std::to_string((exit_t + exit_b) / 2);
        clicked = std::system((driver.xdotool + "mousemove " + at + " sleep 0.2 click 1").c_str()) == 0;
      });
  std::string all;
  for (const std::string& l : result.lines) all += l + "\n";
  if (!result.lines.empty() && result.lines[0].find("headless") != std::string::npos) {
    GTEST_SKIP() << "no X11 presenter";
  }
  EXPECT_EQ(result.exit_code, 0) << all;
  // The Exit button lies inside the window, and shows there: its middle row
  // holds more than one colour (the caption on the button's face).
  EXPECT_GE(exit_l, win_l) << all;
  EXPECT_LE(exit_r, win_r) << all;
  EXPECT_GE(exit_t, win_t) << all;
  EXPECT_LE(exit_b, win_b) << all;
  ASSERT_FALSE(image.empty());
  std::map<int64_t, size_t> counts;
  for (int y = exit_t; y <= exit_b; ++y) {
    for (int x = exit_l; x <= exit_r; ++x) ++counts[xwd_pixel(image, x, y)];
  }
  EXPECT_GT(counts.size(), 2u) << all;
  EXPECT_TRUE(clicked);
  EXPECT_NE(all.find("exit 11140\n"), std::string::npos) << all;
}

TEST_F(MessagesUnderX, ABoxInABusyTimeShowsTheArrowAndGivesTheHourglassBack) {
  XDriver driver;
  if (std::string why = driver.start(); !why.empty()) GTEST_SKIP() << why;
  bool driven = true;
  ProgramLines result = program_lines_run(
      PRAVIX_CONTROLS_MESSAGE_SMOKE, "15000 busy",
      {{"DISPLAY", driver.server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}}, [&](const std::string& line) {
        int l, t, r, b;
        if (std::sscanf(line.c_str(), "ready %d %d %d %d", &l, &t, &r, &b) != 4) return;
        // The pointer goes over the box and rests there a while, then Return
        // answers it.
        std::string at = std::to_string((l + r) / 2) + " " + std::to_string((t + b) / 2);
        driven = std::system((driver.xdotool + "mousemove " + at + " sleep 0.3 mousemove_relative 3 3 sleep 0.5 key "
                                                                   "Return")
                                 .c_str()) == 0;
      });
  std::string all;
  for (const std::string& l : result.lines) all += l + "\n";
  if (!result.lines.empty() && result.lines[0].find("headless") != std::string::npos) {
    GTEST_SKIP() << "no X11 presenter";
  }
  EXPECT_TRUE(driven);
  EXPECT_EQ(result.exit_code, 0) << all;
  // While the box waits the pointer shows the arrow, and only the arrow.
  const size_t answer = all.find("answer 1\n");
  ASSERT_NE(answer, std::string::npos) << all;
  const std::string waiting = all.substr(0, answer);
  EXPECT_NE(waiting.find("cursor 32512\n"), std::string::npos) << all;
  EXPECT_EQ(waiting.find("cursor 32514\n"), std::string::npos) << all;
  // Closed, the busy time's hourglass is back.
  EXPECT_NE(all.find("after 32514\n"), std::string::npos) << all;
}

}  // namespace
