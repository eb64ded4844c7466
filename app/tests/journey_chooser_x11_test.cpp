// The desktop's file chooser (zenity) as a person meets it on an X server
// with no window manager (kiosks, CI, some remote sessions) and under one
// (openbox): the real `pravix` driven with xdotool. The chooser takes the
// keyboard: a click into its Name field and the path typed there save the
// project, and the keyboard comes back to Pravix afterwards. The chooser is
// Pravix's own: killed while it is on the screen, Pravix takes it along.
// Screenshots go to test/journey/ of the build tree.
#include <signal.h>

#include <fstream>

#include "app/tests/journey_x11_support.h"

namespace {

class ChooserJourney : public JourneyDesktopTest {
 protected:
  // Why the walk cannot run here (empty: it can). CI has every tool
  // (scripts/install-deps): a missing one fails there rather than passing.
  std::string cannot_run() {
    std::string why = skip_;
    if (why.empty() && !program_on_path("zenity")) why = "zenity is not installed (scripts/install-deps installs it)";
    const char* ci = std::getenv("CI");
    if (!why.empty() && ci && *ci && std::string(ci) != "false") ADD_FAILURE() << why;
    return why;
  }

  // Whether the process is gone (a zombie has gone as far as the screen
  // is concerned), waited for up to 20 s.
  static bool process_gone(long pid) {
    for (int i = 0; i < 80; ++i) {
      std::ifstream status("/proc/" + std::to_string(pid) + "/status");
      std::string line;
      bool zombie = false;
      bool present = false;
      while (std::getline(status, line)) {
        present = true;
        if (line.rfind("State:", 0) == 0) zombie = line.find('Z') != std::string::npos;
      }
      if (!present || zombie) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
  }

  // File, "Save project as": zenity's window, waited for and given time to
  // draw itself.
  XObserver::Id chooser_open(XObserver::Id main) {
    if (!menu_open(main, "alt+f")) {
      ADD_FAILURE() << "the File menu did not open";
      return 0;
    }
    keys("a");
    XObserver::Id chooser = window_wait("Save Project");
    if (chooser) settle(3000);
    return chooser;
  }

  // The walk on the desktop as it is: a first start, Save As through
  // zenity typed into after a click into its Name field, the keyboard back
  // in Pravix, then Pravix killed with zenity on the screen.
  void walk(const std::string& prefix) {
    shot_prefix_ = prefix;
    home_new(prefix + "home");
    program_ = program_here();
    const std::string project = path(prefix + "chosen.dulm");
    XObserver::Id main = first_start();
    ASSERT_NE(main, 0u);

    XObserver::Id chooser = chooser_open(main);
    ASSERT_NE(chooser, 0u) << "no file chooser showed";
    EXPECT_EQ(observer_->property_long(chooser, "WM_TRANSIENT_FOR", 0), static_cast<long>(main))
        << "the chooser is not kept over its owner";
    shot("chooser");
    // The chooser's Name field is its first line, left of the middle.
    JourneyRect r = rect_of(chooser);
    xdo("mousemove " + std::to_string(r.x + r.width / 3) + " " + std::to_string(r.y + 28) + " click 1");
    settle(500);
    keys("ctrl+a");
    type(project);
    settle(800);
    shot("chooser-typed");
    keys("Return");
    for (int i = 0; i < 80 && !std::filesystem::exists(project); ++i) settle(250);
    EXPECT_TRUE(std::filesystem::exists(project)) << "what was typed into the chooser did not reach it";
    EXPECT_TRUE(window_gone(chooser));
    EXPECT_TRUE(name_holds(main, project)) << "the project was not saved under the chosen name";
    // The keyboard is Pravix's again: Alt+F opens its File menu.
    EXPECT_TRUE(menu_open(main, "alt+f")) << "keys typed after the chooser closed do not reach Pravix";
    keys("Escape");
    settle();

    // Killed while its chooser is on the screen, Pravix takes the chooser
    // along.
    chooser = chooser_open(main);
    ASSERT_NE(chooser, 0u) << "no file chooser showed the second time";
    const long pravix = observer_->property_long(main, "_NET_WM_PID", 0);
    const long zenity = observer_->property_long(chooser, "_NET_WM_PID", 0);
    ASSERT_GT(pravix, 0);
    ASSERT_GT(zenity, 0);
    ASSERT_NE(pravix, zenity);
    ASSERT_EQ(kill(static_cast<pid_t>(pravix), SIGKILL), 0);
    EXPECT_TRUE(window_gone(chooser)) << "the chooser stayed on the screen after Pravix was killed";
    EXPECT_TRUE(process_gone(zenity)) << "zenity outlived Pravix";
    settle();
    shot("killed");
    runs_join();
  }
};

TEST_F(ChooserJourney, WithoutAWindowManagerTheChooserTakesTheKeyboardAndEndsWithPravix) {
  if (std::string why = cannot_run(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_TRUE(display_start(1600, 1000, 96, Desktop::Bare)) << "Xvfb did not start";
  walk("chooser-bare-");
}

TEST_F(ChooserJourney, UnderAWindowManagerTheChooserStaysOverItsOwnerTakesTheKeyboardAndEndsWithPravix) {
  if (std::string why = cannot_run(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_TRUE(display_start(1600, 1000, 96)) << "Xvfb or openbox did not start";
  walk("chooser-wm-");
}

}  // namespace
