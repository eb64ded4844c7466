// Controls under an X server (Xvfb started here, driven by xdotool): typing
// into an editbox, Tab and Space on a check box and a button, a click on the
// check box; a double-clicked word copied with Ctrl+C reaches the CLIPBOARD
// (read back with xclip) and a password field's copy leaves it unchanged.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/tests/program_lines.h"
#include "platform/tests/x_driver.h"
#include "storage/tests/settings_test_support.h"

namespace {

class InputUnderX : public SettingsHome {};

TEST_F(InputUnderX, TypingTabSpaceAndAClickReachTheControls) {
  XDriver driver;
  if (std::string why = driver.start(); !why.empty()) GTEST_SKIP() << why;
  const XvfbServer& server = driver.server;
  int box_x = 0, box_y = 0, x = 0, y = 0;
  int commands = 0;
  std::vector<std::string> checks;
  auto run = [&](const std::string& args) { driver.run_direct(args); };
  ProgramLines result = program_lines_run(
      PRAVIX_CONTROLS_INPUT_SMOKE, "15000", {{"DISPLAY", server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "box %d %d", &x, &y) == 2) {
          box_x = x;
          box_y = y;
          return;
        }
        if (std::sscanf(line.c_str(), "button %d %d", &x, &y) == 2) {
          // The editbox holds the focus: type, then Tab to the box and
          // Space, Tab to the button and Space.
          run("sleep 0.3 type --delay 50 abc");
          run("key --delay 80 Tab space Tab space");
          return;
        }
        if (line.rfind("checked ", 0) == 0) {
          checks.push_back(line);
          return;
        }
        if (line == "command 100" && ++commands == 1) {
          // Then the mouse: a click on the box clears it again.
          run("mousemove " + std::to_string(box_x) + " " + std::to_string(box_y) + " sleep 0.2 click 1");
          run("sleep 0.5 key Escape");
        }
      });
  std::string all = program_lines_text(result);
  if (program_lines_headless(result)) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driver.driven);
  EXPECT_EQ(result.exit_code, 0) << all;
  EXPECT_NE(all.find("text abc\n"), std::string::npos) << all;
  EXPECT_EQ(commands, 1) << all;
  EXPECT_EQ(checks, (std::vector<std::string>{"checked 1", "checked 0"})) << all;
}

// The CLIPBOARD's text as xclip reads it (empty when it cannot).
std::string clipboard_of(const XvfbServer& server) {
  std::string command = "DISPLAY=" + server.display + " timeout 20 xclip -o -selection clipboard 2>/dev/null";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

TEST_F(InputUnderX, ADoubleClickedWordIsCopiedAndAPasswordIsNot) {
  if (!program_on_path("xclip")) GTEST_SKIP() << "xclip is not installed";
  std::string shot = root_ + "/editbox.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  const XvfbServer& server = driver.server;
  int word_x = 0, word_y = 0, x = 0, y = 0;
  std::string after_word, after_password;
  auto run = [&](const std::string& args) { driver.run_direct(args); };
  auto copied = [&](const std::string& expected) {
    // The program answers the CLIPBOARD's owner's requests while it runs.
    std::string got;
    for (int i = 0; i < 100 && (got = clipboard_of(server)) != expected; ++i) run("sleep 0.2");
    return got;
  };
  ProgramLines result = program_lines_run(
      PRAVIX_CONTROLS_INPUT_SMOKE, "30000", {{"DISPLAY", server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "word %d %d", &x, &y) == 2) {
          word_x = x;
          word_y = y;
          return;
        }
        if (std::sscanf(line.c_str(), "password %d %d", &x, &y) != 2) return;
        run("mousemove " + std::to_string(word_x) + " " + std::to_string(word_y) + " sleep 0.3 click --repeat 2 --delay 80 1");
        run("sleep 0.3 key ctrl+c");
        after_word = copied("beta");
        if (!driver.shoot()) driver.driven = false;
        run("mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3 click --repeat 2 --delay 80 1");
        run("sleep 0.3 key ctrl+c sleep 0.5");
        after_password = clipboard_of(server);
        run("key Escape");
      });
  std::string all = program_lines_text(result);
  if (program_lines_headless(result)) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driver.driven);
  EXPECT_EQ(result.exit_code, 0) << all;
  EXPECT_EQ(after_word, "beta") << all;
  EXPECT_EQ(after_password, "beta") << all;
}

}  // namespace
