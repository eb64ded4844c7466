// Balloon help under an X server (Xvfb started here, the pointer moved by
// xdotool), without and with a window manager (openbox): resting on a
// button shows the tooltip window of class "Tarnwick Balloon Help" on the
// screen, and the window with the button stays active and keeps the focus.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/x_driver.h"
#include "storage/tests/settings_test_support.h"

namespace {

class BalloonUnderX : public SettingsHome {};

// One run of the smoke program on a display: what it reported and saw.
struct BalloonRun {
  bool driven = true;
  bool seen = false;
  int active = -1, focused = -1, x = 0, y = 0, width = 0, height = 0;
  uint32_t middle = 0;
  std::string balloon_line;
  std::string all;
  int exit_code = -1;
  bool headless = false;
};

constexpr uint32_t kBalloonDesktopColour = 0x00FF00;
constexpr uint32_t kBalloonWindowColour = 0x336699;

BalloonRun balloon_run(const XDriver& driver, XObserver& desktop, const std::string& runtime) {
  BalloonRun run;
  ProgramLines result = program_lines_run(
      PRAVIX_CONTROLS_BALLOON_SMOKE, "40000",
      {{"DISPLAY", driver.server.display.c_str()}, {"XDG_RUNTIME_DIR", runtime.c_str()}}, [&](const std::string& line) {
        int x = 0, y = 0;
        if (std::sscanf(line.c_str(), "button %d %d", &x, &y) == 2) {
          // A balloon waits until the window is two seconds old and the
          // pointer rests.
          std::string to = std::to_string(x) + " " + std::to_string(y);
          run.driven = std::system((driver.xdotool + "sleep 2.2 mousemove " + to).c_str()) == 0;
          return;
        }
        if (!run.seen && std::sscanf(line.c_str(), "balloon %d %d %d %d %d %d", &run.active, &run.focused, &run.x,
                                     &run.y, &run.width, &run.height) == 6) {
          run.seen = true;
          run.balloon_line = line;
          // What the desktop shows in the balloon's middle once it is drawn.
          x11_wait_until(
              [&] {
                run.middle = desktop.pixel(run.x + run.width / 2, run.y + run.height / 2);
                return run.middle != kBalloonDesktopColour && run.middle != kBalloonWindowColour &&
                       run.middle != 0xFFFFFFFF;
              },
              kX11WaitMs);
        }
      });
  for (const std::string& l : result.lines) run.all += l + "\n";
  run.headless = !result.lines.empty() && result.lines[0].find("headless") != std::string::npos;
  run.exit_code = result.exit_code;
  return run;
}

TEST_F(BalloonUnderX, ThePointerRestingOnAButtonShowsTheTooltipWithoutTakingTheFocus) {
  XDriver driver;
  if (std::string why = driver.start(); !why.empty()) GTEST_SKIP() << why;
  XObserver desktop(driver.server.display);
  ASSERT_TRUE(desktop.connected());
  desktop.root_fill(kBalloonDesktopColour);
  WindowManagerProcess wm;
  for (bool managed : {false, true}) {
    SCOPED_TRACE(managed ? "under openbox" : "without a window manager");
    if (managed && !wm.start(driver.server.display)) {
      ADD_FAILURE() << "openbox did not start";
      break;
    }
    BalloonRun run = balloon_run(driver, desktop, root_);
    if (run.headless) GTEST_SKIP() << "no X11 presenter";
    EXPECT_TRUE(run.driven);
    EXPECT_EQ(run.exit_code, 0) << run.all;
    ASSERT_TRUE(run.seen) << run.all;
    EXPECT_NE(run.balloon_line.find("Tarnwick Balloon Help"), std::string::npos) << run.balloon_line;
    EXPECT_EQ(run.active, 1) << run.all;
    EXPECT_EQ(run.focused, 1) << run.all;
    EXPECT_GT(run.width, 0);
    EXPECT_GT(run.height, 0);
    // On the screen: neither the desktop nor the window behind shows there.
    EXPECT_NE(run.middle, kBalloonDesktopColour) << run.all;
    EXPECT_NE(run.middle, kBalloonWindowColour) << run.all;
  }
}

}  // namespace
