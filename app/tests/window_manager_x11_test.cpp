// The main window with the desktop's window manager, and without one, with
// the real `pravix` on an X server of its own driven by xdotool as a person
// drives it: a quick click on the caption leaves the window where it is,
// and a drag moves it by the pointer's way (under openbox and bare); a
// second start brings the window back from another desktop (openbox); on a
// bare X server a second start brings a modal box back in front of its
// owner with the keyboard, and a tool window closed by another program
// gives the keyboard back to the main window. The steps are photographed
// into test/journey/ of the build tree.
#include <algorithm>
#include <string>
#include <vector>

#include "app/tests/journey_x11_support.h"

namespace {

class WindowManagerUnderX : public JourneyDesktopTest {
 protected:
  // The display (1600 x 1000 at 96 dpi, bare or under openbox) and the
  // program to start on it; the pictures' names begin with the prefix.
  bool begin(Desktop desktop, const std::string& prefix) {
    program_ = program_here();
    shot_prefix_ = prefix;
    return display_start(1600, 1000, 96, desktop);
  }

  // A plain start of the program while it runs, waited for: the start
  // hands over to the running instance and ends.
  Outcome start_again() {
    RunOptions options;
    options.program = "/usr/bin/timeout";
    options.environment = {"DISPLAY=" + server_.display, "PATH=/usr/bin:/bin"};
    options.home = home_;
    return run({"60", program_}, options);
  }

  // The program started with a project; its main window once it names it.
  XObserver::Id open_project(const std::string& project) {
    launch({project});
    return window_wait("Pravix - " + project);
  }

  long root_long(const char* name) { return observer_->property_long(observer_->root(), name); }

  // Alt+F4 closes the main window, and the program ends with exit code 0.
  void alt_f4_ends(XObserver::Id main) {
    keys("alt+F4");
    EXPECT_TRUE(window_gone(main)) << "Alt+F4 did not close the main window";
    runs_join();
    EXPECT_EQ(last_run_.code, 0) << last_run_.err;
  }

  // Drags the caption with the primary button from (x, y) by (dx, dy). A
  // window manager takes the move over once it has heard of it, and moves
  // the window with the pointer's moves after that: the pointer moves on
  // (a pixel to and fro) until the window has followed it, then to the
  // end, and the button goes up there. Whether the window got there.
  bool caption_drag(XObserver::Id main, int x, int y, int dx, int dy) {
    const JourneyRect from = rect_of(main);
    auto at = [&](int ax, int ay) {
      const JourneyRect r = rect_of(main);
      return r.x == from.x + ax && r.y == from.y + ay;
    };
    EXPECT_TRUE(xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1"));
    bool following = false;
    for (int step = 0, waited = 0; !following && waited < kX11WaitMs; ++step, waited += 250) {
      const int nudge = step % 2;
      xdo("mousemove " + std::to_string(x + dx - nudge) + " " + std::to_string(y + dy));
      following = x11_wait_until([&] { return at(dx - nudge, dy); }, 250);
    }
    xdo("mousemove " + std::to_string(x + dx) + " " + std::to_string(y + dy));
    const bool there = following && x11_wait_until([&] { return at(dx, dy); }, kX11WaitMs);
    EXPECT_TRUE(xdo("mouseup 1"));
    // The window manager lets the pointer and the keys go with the release.
    EXPECT_TRUE(x11_wait_until([&] { return !observer_->keyboard_grabbed(); }, kX11WaitMs))
        << "the window manager still holds the keyboard after the button went up";
    return there;
  }

  // Quick clicks on the caption (press and release a few milliseconds
  // apart), each followed by clicks into two fields with the pointer moved
  // there with no button held (by way of the screen's corner): the window
  // stays where it is and each click reaches its field. Then a drag of the
  // caption moves the window by the pointer's way, and a click reaches a
  // field of the window where it now is.
  void quick_clicks_then_a_drag(Desktop desktop, const std::string& prefix) {
    ASSERT_TRUE(begin(desktop, prefix)) << "Xvfb or openbox did not start";
    XObserver::Id main = first_start();
    ASSERT_NE(main, 0u);
    pointer_away();
    std::vector<JourneyRect> fields = field_boxes_when(main, 8);
    ASSERT_EQ(fields.size(), 8u) << "the main window's fields did not show";
    const JourneyRect start = rect_of(main);
    const int caption_x = start.x + 300, caption_y = start.y + 10;
    for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE("quick click " + std::to_string(round));
      ASSERT_TRUE(xdo("mousemove " + std::to_string(caption_x) + " " + std::to_string(caption_y) + " click 1"));
      // The program hears each field's click after the caption's: once the
      // field shows the focus, the caption's press has been answered.
      for (size_t field : {size_t{1}, size_t{2}}) {
        const bool reached = field_click(main, fields[field]);
        const JourneyRect now = rect_of(main);
        EXPECT_TRUE(now.x == start.x && now.y == start.y)
            << "the window followed the pointer with no button held, to " << now.x << "," << now.y;
        ASSERT_TRUE(reached) << "a click did not reach field " << field << ": the window manager holds the pointer";
      }
    }
    shot("quick-clicks");

    const int dx = 120, dy = 80;
    EXPECT_TRUE(caption_drag(main, caption_x, caption_y, dx, dy))
        << "a drag of the caption did not move the window by the pointer's way";
    shot("dragged");
    JourneyRect moved_field = fields[1];
    moved_field.x += dx;
    moved_field.y += dy;
    EXPECT_TRUE(field_click(main, moved_field)) << "a click after the drag did not reach the field";
    const JourneyRect now = rect_of(main);
    EXPECT_TRUE(now.x == start.x + dx && now.y == start.y + dy) << "the window at " << now.x << "," << now.y;
    alt_f4_ends(main);
  }
};

TEST_F(WindowManagerUnderX, UnderOpenboxAQuickClickOnTheCaptionLeavesTheWindowAndADragMovesIt) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  quick_clicks_then_a_drag(Desktop::WindowManager, "caption-");
}

TEST_F(WindowManagerUnderX, OnABareXServerAQuickClickOnTheCaptionLeavesTheWindowAndADragMovesIt) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  quick_clicks_then_a_drag(Desktop::Bare, "caption-bare-");
}

// Under openbox with four desktops, the window of a project is left on the
// first while the second shows: a plain start ends (exit code 0) and brings
// the window to the person, with the keyboard, as a pager does (openbox
// shows the window's desktop): Alt+I opens its Interface menu.
TEST_F(WindowManagerUnderX, ASecondStartBringsTheWindowBackFromAnotherDesktop) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  ASSERT_TRUE(begin(Desktop::WindowManager, "other-desktop-")) << "Xvfb or openbox did not start";
  const std::string project = path("away.dulm");
  ASSERT_EQ(peer("write", project, dulm_settings())["saved"], "1");
  XObserver::Id main = open_project(project);
  ASSERT_NE(main, 0u) << "the project did not open";
  pointer_away();
  ASSERT_TRUE(x11_wait_until([&] { return observer_->focus() == main; }, kX11WaitMs)) << "the window has no keyboard";
  shot("opened");
  ASSERT_TRUE(xdo("set_num_desktops 4"));
  ASSERT_TRUE(x11_wait_until([&] { return root_long("_NET_NUMBER_OF_DESKTOPS") == 4; }, kX11WaitMs))
      << "openbox did not make four desktops";
  const long home_desktop = observer_->property_long(main, "_NET_WM_DESKTOP");
  ASSERT_EQ(home_desktop, 0);
  ASSERT_TRUE(xdo("set_desktop 1"));
  ASSERT_TRUE(
      x11_wait_until([&] { return root_long("_NET_CURRENT_DESKTOP") == 1 && !observer_->viewable(main); }, kX11WaitMs))
      << "the second desktop did not show";
  shot("away");

  Outcome second = start_again();
  EXPECT_EQ(second.code, 0) << second.err;
  const bool back = x11_wait_until([&] { return observer_->viewable(main) && observer_->focus() == main; }, kX11WaitMs);
  shot("back");
  ASSERT_TRUE(back) << "the window stayed on desktop " << observer_->property_long(main, "_NET_WM_DESKTOP")
                    << " while desktop " << root_long("_NET_CURRENT_DESKTOP") << " shows";
  EXPECT_EQ(root_long("_NET_CURRENT_DESKTOP"), observer_->property_long(main, "_NET_WM_DESKTOP"));
  const std::vector<std::string> states = observer_->property_atoms(main, "_NET_WM_STATE");
  EXPECT_EQ(std::count(states.begin(), states.end(), "_NET_WM_STATE_DEMANDS_ATTENTION"), 0)
      << "the window came back still asking for attention";
  EXPECT_TRUE(menu_open(main, "alt+i")) << "the window came back, but Alt+I did not open the Interface menu";
  keys("Escape");
  alt_f4_ends(main);
}

// No window manager: a project whose stored password another home's key
// wrote says so in a modal box owned by the main window. Ctrl+F6 takes both
// off the screen; a second start brings them back with the box in front
// of the main window and the keyboard in the box; a click on the box's
// close box reaches it, and the main window takes the keyboard back.
TEST_F(WindowManagerUnderX, OnABareXServerASecondStartBringsAModalBoxBackInFrontOfItsOwner) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  ASSERT_TRUE(begin(Desktop::Bare, "bare-modal-")) << "Xvfb did not start";
  const std::string project = path("elsewhere.dulm");
  std::vector<std::string> settings = dulm_settings();
  settings.push_back("Password=secret-of-ann");
  ASSERT_EQ(peer("write", project, settings)["saved"], "1");
  home_new("home-bob");
  XObserver::Id main = open_project(project);
  ASSERT_NE(main, 0u) << "the project did not open";
  XObserver::Id notice = window_wait("Stored Password", main);
  ASSERT_NE(notice, 0u) << "nothing said that the stored password cannot be read here";
  ASSERT_TRUE(x11_wait_until([&] { return observer_->focus() == notice; }, kX11WaitMs)) << "the box has no keyboard";
  shot("told");
  keys("ctrl+F6");
  EXPECT_TRUE(window_gone(main)) << "the main window stayed on the screen";
  EXPECT_TRUE(window_gone(notice)) << "the box stayed on the screen";
  shot("minimized");

  Outcome second = start_again();
  EXPECT_EQ(second.code, 0) << second.err;
  auto shown = [&] { return observer_->viewable(main) && observer_->viewable(notice); };
  ASSERT_TRUE(x11_wait_until(shown, kX11WaitMs)) << "a second start did not bring the windows back";
  const bool in_front =
      x11_wait_until([&] { return observer_->above(notice, main) && observer_->focus() == notice; }, kX11WaitMs);
  EXPECT_TRUE(x11_wait_until([&] { return black_share(main) < 0.02 && black_share(notice) < 0.02; }, kX11WaitMs))
      << "the windows came back unpainted";
  shot("back");
  EXPECT_TRUE(observer_->above(notice, main)) << "the box came back behind the main window";
  EXPECT_EQ(observer_->focus(), notice) << "the box came back without the keyboard";
  ASSERT_TRUE(in_front);
  // Its close box, at its caption's right end.
  const JourneyRect r = rect_of(notice);
  ASSERT_TRUE(xdo("mousemove " + std::to_string(r.x + r.width - 16) + " " + std::to_string(r.y + 14) + " click 1"));
  EXPECT_TRUE(window_gone(notice)) << "a click on the box's close box did not reach it";
  pointer_away();
  EXPECT_TRUE(x11_wait_until([&] { return observer_->focus() == main; }, kX11WaitMs))
      << "the main window did not take the keyboard back";
  shot("closed");
  alt_f4_ends(main);
}

// No window manager: the Calculator, opened from the Interface menu, is
// closed by another program (xdotool windowclose); the keyboard goes back
// to the main window, whose Alt+I opens the Interface menu at once.
TEST_F(WindowManagerUnderX, OnABareXServerAToolWindowClosedFromOutsideGivesTheKeyboardBack) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  ASSERT_TRUE(begin(Desktop::Bare, "bare-closed-outside-")) << "Xvfb did not start";
  XObserver::Id main = first_start();
  ASSERT_NE(main, 0u);
  pointer_away();
  ASSERT_FALSE(focused_field(main).empty()) << "no field has the focus";
  ASSERT_TRUE(menu_open(main, "alt+i")) << "the Interface menu did not open";
  keys("Down Down Down Down Down Down Return");
  XObserver::Id calculator = window_wait("Calculator");
  ASSERT_NE(calculator, 0u) << "the Calculator did not open";
  ASSERT_TRUE(x11_wait_until([&] { return observer_->focus() == calculator; }, kX11WaitMs))
      << "the Calculator has no keyboard";
  shot("calculator");
  ASSERT_TRUE(xdo("windowclose " + std::to_string(calculator)));
  ASSERT_TRUE(window_gone(calculator)) << "the Calculator stayed";
  EXPECT_TRUE(x11_wait_until([&] { return observer_->focus() == main; }, kX11WaitMs))
      << "the keyboard stayed with window " << observer_->focus() << " (the root is " << observer_->root() << ")";
  EXPECT_FALSE(focused_field(main).empty()) << "no field of the main window has the focus";
  EXPECT_TRUE(menu_open(main, "alt+i")) << "Alt+I did not open the Interface menu";
  shot("interface-menu");
  keys("Escape");
  alt_f4_ends(main);
}

}  // namespace
