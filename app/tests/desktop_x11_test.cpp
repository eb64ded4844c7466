// The main window's desktop manners one at a time, with the real `pravix`
// on an X server of its own driven by xdotool: "Save changes?" answered Yes
// saves the project and closes the window; Shift+F7 shrinks the window; a
// balloon shown at the screen's right edge stays on the screen; on a bare X
// server (no window manager) the About box and a message box take the
// keys; at 192 dpi the windows hold together as at 96.
#include "app/tests/journey_x11_support.h"

namespace {

class DesktopUnderX : public JourneyDesktopTest {
 protected:
  // The windows of the program that showed the main window (its
  // _NET_WM_PID), viewable, the main window left out.
  std::vector<XObserver::Id> other_windows(XObserver::Id main) {
    std::vector<XObserver::Id> ids;
    long pid = observer_->property_long(main, "_NET_WM_PID", 0);
    if (pid <= 0) return ids;
    std::string command =
        "DISPLAY=" + server_.display + " xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return ids;
    char line[64];
    while (fgets(line, sizeof line, p)) {
      XObserver::Id id = std::strtoul(line, nullptr, 10);
      if (id && id != main && observer_->viewable(id)) ids.push_back(id);
    }
    pclose(p);
    return ids;
  }

  // The main window's rectangle, waited for until it is no longer `was`
  // (30 s).
  JourneyRect rect_changed(XObserver::Id id, const JourneyRect& was) {
    JourneyRect now = rect_of(id);
    for (int waited = 0; waited < kX11WaitMs; waited += 250) {
      if (now.x != was.x || now.y != was.y || now.width != was.width || now.height != was.height) break;
      settle(250);
      now = rect_of(id);
    }
    return now;
  }
};

// A named project changed in a field: closing asks "Save changes?", owned by
// the window and over it; Yes (the default button, Return) saves the
// change into the project and the program ends. The window manager takes
// the keys of Alt+F4, Alt's release with them: Return must still arrive as
// a plain Return.
TEST_F(DesktopUnderX, SaveChangesAnsweredYesSavesTheProjectAndCloses) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  ASSERT_TRUE(display_start(1600, 1000, 96)) << "Xvfb or openbox did not start";
  program_ = program_here();
  const std::string project = path("asked.dulm"), out = path("out");
  ASSERT_EQ(peer("write", project, dulm_settings())["saved"], "1");
  std::filesystem::create_directories(out + "/site");
  shot_prefix_ = "save-changes-";

  // A first start greets with the welcome window, closed; then the project.
  XObserver::Id main = first_start();
  ASSERT_NE(main, 0u);
  keys("alt+F4");
  runs_join();
  launch({project});
  main = window_wait("Pravix - " + project);
  ASSERT_NE(main, 0u) << "the project did not open";
  // The reopened window shows its fields once it has painted.
  std::vector<JourneyRect> fields;
  x11_wait_until([&] { return (fields = field_boxes(main)).size() >= 2; }, kX11WaitMs);
  ASSERT_GE(fields.size(), 2u) << "no Output Folder field";
  ASSERT_TRUE(field_click(main, fields[1])) << "a click did not focus the Output Folder";
  keys("ctrl+a");
  type(out + "/site");
  keys("alt+F4");
  XObserver::Id box = window_wait("Save changes\\?", main);
  ASSERT_NE(box, 0u) << "closing a changed project did not ask";
  settle();
  shot("box");
  expect_painted(box, "the Save changes? box");
  expect_placed_over(box, main, "the Save changes? box");
  keys("Return");
  EXPECT_TRUE(window_gone(main)) << "Yes kept the window open";
  runs_join();
  EXPECT_EQ(last_run_.code, 0) << last_run_.err;
  EXPECT_EQ(peer("read", project)["TargetPath"], stored("out/site")) << "Yes did not save the change";
}

// Shift+F7 reaches the Window menu's "Shrink window": each side of the
// window moves in by a twentieth of its size, and it stays on the screen.
TEST_F(DesktopUnderX, ShiftF7ShrinksTheWindow) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  ASSERT_TRUE(display_start(1600, 1000, 96)) << "Xvfb or openbox did not start";
  program_ = program_here();
  XObserver::Id main = first_start();
  ASSERT_NE(main, 0u);
  pointer_away();
  ASSERT_FALSE(focused_field(main).empty()) << "no field has the focus";
  const JourneyRect before = rect_of(main);
  keys("shift+F7");
  const JourneyRect after = rect_changed(main, before);
  shot("shrunk");
  EXPECT_NEAR(after.width, before.width * 0.9, 3) << "Shift+F7 did not shrink the window";
  EXPECT_NEAR(after.height, before.height * 0.9, 3);
  EXPECT_TRUE(after.x >= 0 && after.y >= 0 && after.x + after.width <= width_ && after.y + after.height <= height_);
  keys("alt+F4");
  runs_join();
  EXPECT_EQ(last_run_.code, 0) << last_run_.err;
}

// The main window moved so that the Input Folder ends at the screen's right
// edge: the field's balloon, shown there, lies wholly inside the work area
// (the whole screen: openbox shows no panel), its border included.
TEST_F(DesktopUnderX, ABalloonAtTheScreensEdgeStaysInsideTheWorkArea) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  ASSERT_TRUE(display_start(1600, 1000, 96)) << "Xvfb or openbox did not start";
  program_ = program_here();
  XObserver::Id main = first_start();
  ASSERT_NE(main, 0u);
  pointer_away();
  std::vector<JourneyRect> fields = field_boxes(main);
  ASSERT_FALSE(fields.empty()) << "no Input Folder field";
  JourneyRect field = fields[0];
  JourneyRect window = rect_of(main);
  const int moved_x = window.x + (width_ - 4 - (field.x + field.width));
  ASSERT_TRUE(xdo("windowmove " + std::to_string(main) + " " + std::to_string(moved_x) + " " +
                  std::to_string(window.y)));
  window = rect_changed(main, window);
  fields = field_boxes(main);
  ASSERT_FALSE(fields.empty()) << "no Input Folder field after the move";
  field = fields[0];
  ASSERT_GE(field.x + field.width, width_ - 12) << "the window did not move to the edge";
  // The pointer rests on the field near the screen's edge.
  xdo("mousemove " + std::to_string(width_ - 20) + " " + std::to_string(field.centre_y()));
  XObserver::Id balloon = 0;
  for (int waited = 0; waited < kX11WaitMs && !balloon; waited += 250) {
    settle(250);
    for (XObserver::Id id : other_windows(main)) {
      JourneyRect r = rect_of(id);
      std::vector<uint32_t> inside = observer_->pixels(r.x, r.y, r.width, r.height);
      if (std::count(inside.begin(), inside.end(), kJourneyBalloonBackground) > 500) balloon = id;
    }
  }
  ASSERT_NE(balloon, 0u) << "no balloon showed";
  settle();
  shot("balloon-at-edge");
  const JourneyRect r = rect_of(balloon);
  EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= width_ && r.y + r.height <= height_)
      << "the balloon at " << r.x << "," << r.y << " " << r.width << "x" << r.height << " leaves the screen";
  // Its painted surface ends inside the screen too: a column of the screen
  // past it, at the right, is not the balloon's colour.
  std::vector<uint32_t> right_edge = observer_->pixels(width_ - 1, r.y, 1, r.height);
  EXPECT_EQ(std::count(right_edge.begin(), right_edge.end(), kJourneyBalloonBackground), 0)
      << "the balloon runs into the screen's edge";
  pointer_away();
  keys("alt+F4");
  runs_join();
  EXPECT_EQ(last_run_.code, 0) << last_run_.err;
}

// No window manager: the program's windows take the keyboard focus
// themselves. The welcome window closes with Escape, About opens from the
// Help menu's key and closes with Escape, and a message box (F1, whose help
// document this build does not carry) closes with Return; the main window
// ends with Alt+F4.
TEST_F(DesktopUnderX, OnABareXServerTheAboutBoxAndAMessageBoxTakeTheKeys) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  ASSERT_TRUE(display_start(1600, 1000, 96, Desktop::Bare)) << "Xvfb did not start";
  program_ = program_here();
  shot_prefix_ = "bare-";
  XObserver::Id main = first_start();
  ASSERT_NE(main, 0u);
  pointer_away();
  ASSERT_FALSE(focused_field(main).empty()) << "no field has the focus";
  owned_window(main, "alt+h", "a", "About", "about");
  ASSERT_FALSE(focused_field(main).empty()) << "the main window did not take the focus back";
  keys("F1");
  XObserver::Id box = window_wait("Pravix Help", main);
  ASSERT_NE(box, 0u) << "no message box";
  settle();
  shot("message-box");
  expect_painted(box, "the message box");
  keys("Return");
  EXPECT_TRUE(window_gone(box)) << "the message box took no key";
  ASSERT_FALSE(focused_field(main).empty()) << "the main window did not take the focus back";
  keys("alt+F4");
  EXPECT_TRUE(window_gone(main));
  runs_join();
  EXPECT_EQ(last_run_.code, 0) << last_run_.err;
}

// No window manager shows a minimized window anywhere: Ctrl+F6 takes the
// main window off the screen, a second start brings it back with the
// keyboard, and Alt+F4 then ends it.
TEST_F(DesktopUnderX, OnABareXServerAMinimizedWindowLeavesTheScreenAndASecondStartBringsItBack) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  ASSERT_TRUE(display_start(1600, 1000, 96, Desktop::Bare)) << "Xvfb did not start";
  program_ = program_here();
  shot_prefix_ = "bare-minimize-";
  XObserver::Id main = first_start();
  ASSERT_NE(main, 0u);
  pointer_away();
  ASSERT_FALSE(focused_field(main).empty()) << "no field has the focus";
  keys("ctrl+F6");
  EXPECT_TRUE(window_gone(main)) << "the minimized window stayed on the bare screen";
  shot("minimized");
  launch({});
  bool back = false;
  for (int i = 0; i < 60 && !(back = observer_->viewable(main)); ++i) settle(500);
  ASSERT_TRUE(back) << "a second start did not bring the window back";
  settle();
  shot("restored");
  expect_painted(main, "the restored main window");
  ASSERT_FALSE(focused_field(main).empty()) << "the restored window did not take the keyboard";
  keys("alt+F4");
  EXPECT_TRUE(window_gone(main)) << "Alt+F4 did not end the restored window";
  runs_join();
}

}  // namespace
