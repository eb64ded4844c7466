// A whole framework program runs: headless, and under an X server (Xvfb,
// started here) where a screenshot of the root window must show the
// window's painted pixels.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/tests/program_lines.h"
#include "platform/tests/xvfb_server.h"
#include "platform/tests/xwd_image.h"
#include "storage/tw_config.h"
#include "window/tests/window_test_support.h"

extern char** environ;

namespace {

using RunResult = ProgramLines;

// Runs the smoke program (hold_ms as its argument) with the environment
// changes given; each line of its output goes to on_line as it arrives.
template <class OnLine>
RunResult smoke_run(const std::string& hold_ms, const std::vector<std::pair<std::string, const char*>>& env,
                    OnLine on_line, const char* program_path = PRAVIX_WINDOW_SMOKE) {
  return program_lines_run(program_path, hold_ms, env, on_line);
}

class SmokeTest : public SettingsHome {};

// The program runs from a folder of its own, which it leaves as it was: the
// framework's shared folder beside it belongs to the installation.
TEST_F(SmokeTest, AFrameworkProgramRunsHeadlessAndEndsThroughItsLoop) {
  std::string folder = root_ + "/installed";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  std::string program = folder + "/tw_window_smoke";
  {
    std::ifstream in(PRAVIX_WINDOW_SMOKE, std::ios::binary);
    std::ofstream out(program, std::ios::binary);
    out << in.rdbuf();
  }
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  RunResult r = smoke_run(
      "0", {{"DISPLAY", nullptr}, {"XDG_RUNTIME_DIR", root_.c_str()}}, [](const std::string&) {}, program.c_str());
  ASSERT_EQ(r.lines.size(), 2u) << (r.lines.empty() ? "" : r.lines[0]);
  EXPECT_EQ(r.lines[0].rfind("ready ", 0), 0u);
  EXPECT_EQ(r.lines[1], "done 5");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(access((folder + "/common").c_str(), F_OK), 0) << "the program made a folder beside itself";
}

class BroadcastTest : public WindowTest {};

TEST_F(BroadcastTest, SettingsBroadcastsReachTheWindowsOfTheProgramsOtherProcesses) {
  RunResult r =
      smoke_run("20000", {{"DISPLAY", nullptr}, {"XDG_RUNTIME_DIR", root_.c_str()}}, [](const std::string& line) {
        if (line.rfind("ready ", 0) == 0) {
          config_hooks().broadcast_post(broadcast_message_get(), 0x46053172, 0);
        }
      });
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(r.lines[1], "broadcast 46053172");
  EXPECT_EQ(r.lines[2], "done 5");
}

// ---- Under X ----

TEST_F(SmokeTest, UnderXTheWindowIsShownWithItsPaintedPixels) {
  if (!program_on_path("Xvfb") || !program_on_path("xwd")) GTEST_SKIP() << "Xvfb or xwd is not installed";
  XvfbServer server;
  if (!server.start("1024x768x24")) GTEST_SKIP() << "Xvfb cannot start";
  std::string shot = root_ + "/screen.xwd";
  int x = 0, y = 0, w = 0, h = 0;
  char presenter[32] = "";
  bool shot_taken = false;
  std::string tree;
  RunResult r = smoke_run(
      "3000", {{"DISPLAY", server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}}, [&](const std::string& line) {
        if (line.rfind("ready ", 0) != 0) return;
        std::sscanf(line.c_str(), "ready %d %d %d %d %31s", &x, &y, &w, &h, presenter);
        if (std::string(presenter) == "headless") return;
        // How window lists see the window: its name and class. Read first:
        // the window lives 3 s, and the screenshots below may take longer
        // on a busy machine.
        if (FILE* f = popen(("xwininfo -root -tree -display " + server.display).c_str(), "r")) {
          char buffer[512];
          while (fgets(buffer, sizeof buffer, f)) tree += buffer;
          pclose(f);
        }
        std::string command = "xwd -root -silent -display " + server.display + " > '" + shot + "'";
        // The X server shows the painting a moment after the program made it.
        for (int attempt = 0; attempt < 20; ++attempt) {
          shot_taken = std::system(command.c_str()) == 0;
          if (!shot_taken) continue;
          // Painting may reach the screen in more than one piece: wait for
          // the centre and two opposite corners of the client area.
          std::string data = file_text(shot);
          if (xwd_pixel(data, x + w / 2, y + h / 2) == 0x996633 && xwd_pixel(data, x + 5, y + 5) == 0x996633 &&
              xwd_pixel(data, x + w - 6, y + h - 6) == 0x996633) {
            break;
          }
          usleep(100 * 1000);
        }
      });
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_FALSE(r.lines.empty());
  EXPECT_EQ(r.lines.back(), "done 5");
  // Given a display, the window shows through the X11 presenter.
  ASSERT_STREQ(presenter, "x11");
  ASSERT_TRUE(shot_taken);
  ASSERT_GT(w, 20);
  ASSERT_GT(h, 20);
  std::string data = file_text(shot);
  for (auto [px, py] : {std::pair{x + w / 2, y + h / 2}, std::pair{x + 5, y + 5}, std::pair{x + w - 6, y + h - 6}}) {
    EXPECT_EQ(xwd_pixel(data, px, py), 0x996633) << px << "," << py;
  }
  EXPECT_NE(tree.find("\"Pravix smoke test\": (\"tw_window_smoke\" \"Pravix\")"), std::string::npos) << tree;
}

// xdotool drives a window under X: its keystrokes, clicks and a press on its
// caption must reach the framework's key, click and frame operations, and
// the move that press hands to the desktop is started and ended.
TEST_F(SmokeTest, UnderXTypedKeysAndClicksReachTheFramework) {
  if (!program_on_path("Xvfb") || !program_on_path("xwd") || !program_on_path("xdotool")) {
    GTEST_SKIP() << "Xvfb, xwd or xdotool is not installed";
  }
  XvfbServer server;
  if (!server.start("1024x768x24")) GTEST_SKIP() << "Xvfb cannot start";
  int x = 0, y = 0, w = 0, h = 0;
  char presenter[32] = "";
  bool driven = false;
  RunResult r = smoke_run(
      "20000", {{"DISPLAY", server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}},
      [&](const std::string& line) {
        if (line.rfind("ready ", 0) != 0) return;
        std::sscanf(line.c_str(), "ready %d %d %d %d %31s", &x, &y, &w, &h, presenter);
        if (std::string(presenter) == "headless") return;
        std::string xdotool = "DISPLAY=" + server.display + " xdotool ";
        std::string at = std::to_string(x + w / 2) + " " + std::to_string(y + h / 2);
        // The pointer may already rest there (the screen's centre): no
        // waiting for a motion event.
        driven = std::system((xdotool + "mousemove " + at + " sleep 0.2 click 1").c_str()) == 0 &&
                 std::system((xdotool + "key a ctrl+b F2").c_str()) == 0 &&
                 usleep(1200 * 1000) == 0 &&  // the next click must not pair with the first

                 std::system((xdotool + "click --repeat 2 --delay 100 1").c_str()) == 0 &&
                 // A drag of the caption, just above the client area: the
                 // framework sees the press on its caption and hands the
                 // move to the desktop (a window manager would carry it on).
                 std::system((xdotool + "mousemove " + std::to_string(x + w / 2) + " " + std::to_string(y - 8) +
                              " sleep 0.1 mousedown 1 sleep 0.1 mousemove_relative 60 30 sleep 0.1 mouseup 1")
                                 .c_str()) == 0 &&
                 std::system((xdotool + "mousemove " + at + " sleep 0.2 key q").c_str()) == 0;
      },
      PRAVIX_WINDOW_INPUT_SMOKE);
  ASSERT_STREQ(presenter, "x11");
  ASSERT_TRUE(driven);
  std::string click = std::to_string(w / 2) + "," + std::to_string(h / 2);
  std::vector<std::string> expected = {"left_click " + click,
                                       "key 61/0",
                                       "key 42/2",
                                       "key 1000000c/0",
                                       "left_click " + click,
                                       "left_double " + click,
                                       "frame_press 2",
                                       "size_move 1",
                                       "size_move 0",
                                       "key 71/0",
                                       "done 5"};
  std::vector<std::string> seen(r.lines.begin() + (r.lines.empty() ? 0 : 1), r.lines.end());
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(r.exit_code, 0);
}

}  // namespace
