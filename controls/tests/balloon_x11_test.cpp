// Balloon help under an X server (Xvfb started here, the pointer moved by
// xdotool), without and with a window manager (openbox): resting on a
// button shows the tooltip window of class "Tarnwick Balloon Help" on the
// screen, and the window with the button stays active and keeps the focus;
// resting on a list entry that the list cuts off shows the entry's whole
// text beside the list.
#include <cstdio>
#include <cstdlib>
#include <functional>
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
  std::string text;  // the balloon's text
  std::string all;
  int exit_code = -1;
  bool headless = false;
};

constexpr uint32_t kBalloonDesktopColour = 0x00FF00;
constexpr uint32_t kBalloonWindowColour = 0x336699;

// The pointer goes to the smoke program's "button" or "entry"; the
// screenshot, when asked for (PRAVIX_TEST_SHOTS), shows the window with the
// balloon.
BalloonRun balloon_run(const XDriver& driver, XObserver& desktop, const std::string& runtime, const char* target,
                       const char* shot = nullptr) {
  BalloonRun run;
  const std::string where = std::string(target) + " %d %d";
  ProgramLines result = program_lines_run(
      PRAVIX_CONTROLS_BALLOON_SMOKE, "40000",
      {{"DISPLAY", driver.server.display.c_str()}, {"XDG_RUNTIME_DIR", runtime.c_str()}}, [&](const std::string& line) {
        int x = 0, y = 0;
        if (line.rfind("balloon text ", 0) == 0 && run.text.empty()) run.text = line.substr(13);
        if (std::sscanf(line.c_str(), where.c_str(), &x, &y) == 2) {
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
          if (const char* folder = std::getenv("PRAVIX_TEST_SHOTS"); folder && shot) {
            desktop.png_write(std::string(folder) + "/" + shot + ".png", 0, 0, 640, 400);
          }
        }
      });
  for (const std::string& l : result.lines) run.all += l + "\n";
  run.headless = !result.lines.empty() && result.lines[0].find("headless") != std::string::npos;
  run.exit_code = result.exit_code;
  return run;
}

// Runs the smoke program with the pointer on the target on Xvfb, without and
// then with a window manager; each run is checked by `check` (what both runs
// must show is checked here).
void balloon_desktops_check(const std::string& runtime, const char* target, const char* shot,
                            const std::function<void(const BalloonRun&)>& check) {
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
    const std::string shot_name = shot ? std::string(shot) + (managed ? "-openbox" : "") : std::string();
    BalloonRun run = balloon_run(driver, desktop, runtime, target, shot ? shot_name.c_str() : nullptr);
    if (run.headless) GTEST_SKIP() << "no X11 presenter";
    EXPECT_TRUE(run.driven);
    EXPECT_EQ(run.exit_code, 0) << run.all;
    ASSERT_TRUE(run.seen) << run.all;
    EXPECT_EQ(run.active, 1) << run.all;
    // On the screen: neither the desktop nor the window behind shows there.
    EXPECT_NE(run.middle, kBalloonDesktopColour) << run.all;
    EXPECT_NE(run.middle, kBalloonWindowColour) << run.all;
    check(run);
  }
}

TEST_F(BalloonUnderX, ThePointerRestingOnAButtonShowsTheTooltipWithoutTakingTheFocus) {
  balloon_desktops_check(root_, "button", nullptr, [](const BalloonRun& run) {
    EXPECT_NE(run.balloon_line.find("Tarnwick Balloon Help"), std::string::npos) << run.balloon_line;
    EXPECT_EQ(run.focused, 1) << run.all;
    EXPECT_GT(run.width, 0);
    EXPECT_GT(run.height, 0);
  });
}

TEST_F(BalloonUnderX, AListEntryCutOffShowsItsWholeTextBesideTheList) {
  balloon_desktops_check(root_, "entry", "list-balloon", [](const BalloonRun& run) {
    EXPECT_EQ(run.text, "about/the-history-of-the-company-and-its-founders.html") << run.all;
  });
}

}  // namespace
