// The end of the desktop session as a person meets it: the real `pravix`
// under Xvfb and openbox, with a session manager of the test's own (libSM's
// manager side in a second process of this test program, named to the
// program in SESSION_MANAGER), and a project with a change not saved (a
// server typed in). A
// logout asks "Save changes?" as Windows' shutdown does; Cancel keeps the
// session (the session manager hears the shutdown cancelled) and Pravix
// goes on; at the next logout No lets the session end, and Pravix closes
// without touching the project. Screenshots go to test/journey/.
//
// Ended from outside (SIGTERM, or SIGHUP as when its terminal goes), Pravix
// closes as Exit does, without a question nobody may be there to answer:
// the settings and the recent projects are kept, the changed project is
// left as it was saved; so too when the signal comes while Exit's own
// "Save changes?" waits for an answer, and while a window that runs a loop
// of its own is open (a dialog, a menu, the self diagnostics' busy window).
#include <signal.h>

#include <sstream>
#include <string>

#include "app/tests/journey_x11_support.h"
#include "platform/tests/peer_process.h"
#include "platform/tests/test_session_manager.h"

namespace {

[[maybe_unused]] const bool g_session_manager =
    peer_play_if_asked(kTestSessionManagerVariable, test_session_manager_run);

class SessionJourney : public JourneyDesktopTest {
 protected:
  // The manager's output, once it holds the line (30 s at most).
  bool manager_said(const std::string& line, int times = 1) {
    for (int i = 0; i < 120; ++i) {
      const std::string said = manager_.output();
      int seen = 0;
      for (size_t at = said.find(line + "\n"); at != std::string::npos; at = said.find(line + "\n", at + 1)) ++seen;
      if (seen >= times) return true;
      settle(250);
    }
    return false;
  }

  // A server typed into its field of the main window: a change not saved.
  bool server_typed(XObserver::Id main) {
    pointer_away();
    std::vector<JourneyRect> boxes = field_boxes_when(main, 8);
    if (boxes.size() != 8u) {
      ADD_FAILURE() << "the fields: Input, Output, Server, Port, Encryption, User, Password, Remote path";
      return false;
    }
    if (!field_click(main, boxes[2])) {
      ADD_FAILURE() << "a click did not focus the Server field";
      return false;
    }
    type("ftp.example.org");
    settle();
    return true;
  }

  // Pravix started, with a home of its own, on a project of that name
  // written with the site's settings: its main window, or 0 (a failure
  // said) when it did not open; pid receives the program's process.
  XObserver::Id project_started(const std::string& name, long* pid) {
    home_new("home-" + name);
    const std::string project = path(name + ".dulm");
    if (peer("write", project, dulm_settings())["saved"] != "1") {
      ADD_FAILURE() << "the project was not written";
      return 0;
    }
    launch({project});
    const XObserver::Id main = window_wait("Pravix - .*" + name + ".dulm");
    *pid = main ? observer_->property_long(main, "_NET_WM_PID", 0) : 0;
    if (!main) ADD_FAILURE() << "the project did not open: " << last_run_.err;
    if (main && *pid <= 0) ADD_FAILURE() << "the main window names no process";
    return *pid > 0 ? main : 0;
  }

  PeerProcess manager_;
};

TEST_F(SessionJourney, ALogoutAsksAboutTheChangedProjectCancelKeepsTheSessionNoEndsIt) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  ASSERT_TRUE(display_start(1600, 1000, 96)) << "Xvfb or openbox did not start";
  program_ = program_here();
  shot_prefix_ = "session-";
  site_make();
  const std::string project = path("session.dulm");
  ASSERT_EQ(peer("write", project, dulm_settings())["saved"], "1");
  const std::string saved = get("session.dulm");

  const std::string out = path("manager.out");
  ASSERT_TRUE(manager_.start(out, {std::string(kTestSessionManagerVariable) + "=" + out})) << manager_.output();
  std::string address;
  {
    std::istringstream lines(manager_.output());
    std::string line;
    while (std::getline(lines, line))
      if (line.rfind("address=", 0) == 0) address = line.substr(8);
  }
  ASSERT_FALSE(address.empty()) << manager_.output();

  RunOptions options;
  options.program = "/usr/bin/timeout";
  options.environment = {"DISPLAY=" + server_.display, "PATH=/usr/bin:/bin", "SESSION_MANAGER=" + address};
  options.home = home_;
  runs_.emplace_back([this, options, project] { last_run_ = run({"240", program_, project}, options); });
  XObserver::Id main = window_wait("Pravix - .*session.dulm");
  ASSERT_NE(main, 0u) << "the project did not open: " << last_run_.err;
  ASSERT_TRUE(manager_said("registered")) << "Pravix did not join the session: " << manager_.output();

  // A change not saved: a server typed into its field.
  ASSERT_TRUE(server_typed(main));

  // The first logout: Pravix asks, Cancel keeps the session.
  test_session_manager_logout(out);
  ASSERT_TRUE(manager_said("interact-request")) << manager_.output();
  XObserver::Id question = window_wait("Save changes.");
  ASSERT_NE(question, 0u) << "no question about the changed project: " << manager_.output();
  settle();
  shot("01-save-changes");
  expect_painted(question, "the question");
  keys("Escape");
  EXPECT_TRUE(window_gone(question));
  EXPECT_TRUE(manager_said("interact-done cancel=1")) << manager_.output();
  EXPECT_TRUE(manager_said("shutdown-cancelled")) << manager_.output();
  settle();
  shot("02-cancelled");
  EXPECT_TRUE(observer_->viewable(main)) << "Pravix went although the logout was cancelled";

  // The second logout: No lets it go; Pravix ends and the project is as it
  // was saved.
  test_session_manager_logout(out);
  question = window_wait("Save changes.");
  ASSERT_NE(question, 0u) << "no question at the second logout";
  settle();
  keys("n");
  EXPECT_TRUE(manager_said("interact-done cancel=0")) << manager_.output();
  EXPECT_TRUE(manager_said("die")) << manager_.output();
  EXPECT_TRUE(manager_said("closed")) << manager_.output();
  EXPECT_TRUE(window_gone(main)) << "Pravix stayed after the session ended";
  runs_join();
  shot("03-ended");
  EXPECT_EQ(last_run_.code, 0) << last_run_.err;
  EXPECT_EQ(get("session.dulm"), saved) << "the project changed although No was answered";
  EXPECT_EQ(manager_.wait(), 0) << manager_.output();
}

// SIGTERM and SIGHUP end Pravix as File > Exit does, unasked: a changed
// project is not asked about and stays as saved; the session's settings
// are kept (the next plain start opens the project again) and so are the
// recent projects (closed, it opens again from the File menu).
TEST_F(SessionJourney, ASigtermOrSighupClosesAsExitDoesWithoutAQuestion) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  ASSERT_TRUE(display_start(1600, 1000, 96)) << "Xvfb or openbox did not start";
  program_ = program_here();
  site_make();
  for (int sig : {SIGTERM, SIGHUP}) {
    const std::string name = sig == SIGTERM ? "term" : "hup";
    SCOPED_TRACE(name);
    shot_prefix_ = "polite-end-" + name + "-";
    long pid = 0;
    XObserver::Id main = project_started(name, &pid);
    ASSERT_NE(main, 0u);
    const std::string project = path(name + ".dulm");
    const std::string saved = get(name + ".dulm");

    // A change not saved: a server typed into its field.
    ASSERT_TRUE(server_typed(main));
    shot("01-changed");

    ASSERT_EQ(kill(static_cast<pid_t>(pid), sig), 0);
    EXPECT_TRUE(window_gone(main)) << "Pravix stayed after the signal";
    EXPECT_EQ(window_within("Save changes.", 500), 0u) << "a question nobody may answer was asked";
    runs_join();
    EXPECT_EQ(last_run_.code, 0) << last_run_.err;
    EXPECT_EQ(get(name + ".dulm"), saved) << "the project changed although nobody was asked";

    // The next plain start opens the project again: the settings were
    // saved. Closed, it comes back from the recent projects.
    launch({});
    main = window_wait("Pravix - .*" + name + ".dulm");
    ASSERT_NE(main, 0u) << "the last project did not open again: the settings were lost";
    settle();
    shot("02-started-again");
    ASSERT_TRUE(menu_open(main, "alt+f")) << "the File menu did not open";
    keys("c");
    ASSERT_TRUE(name_is(main, "Pravix")) << "the project did not close";
    ASSERT_TRUE(menu_open(main, "alt+f")) << "the File menu did not open";
    settle(300);
    shot("03-recent-projects");
    keys("1");
    EXPECT_TRUE(name_holds(main, project)) << "the project is not among the recent projects";
    keys("alt+F4");
    EXPECT_TRUE(window_gone(main));
    runs_join();
  }
}

// A signal that comes while File > Exit asks "Save changes?" ends Pravix
// as the Exit would have ended it, without waiting for the answer: the
// question goes, the changed project stays as saved, and the settings are
// kept (the next plain start opens the project again).
TEST_F(SessionJourney, ASigtermWhileExitAsksEndsAsExitDoes) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  ASSERT_TRUE(display_start(1600, 1000, 96)) << "Xvfb or openbox did not start";
  program_ = program_here();
  site_make();
  shot_prefix_ = "polite-end-asking-";
  long pid = 0;
  XObserver::Id main = project_started("asking", &pid);
  ASSERT_NE(main, 0u);
  const std::string saved = get("asking.dulm");
  ASSERT_TRUE(server_typed(main));

  // File > Exit asks about the change; the signal comes meanwhile.
  ASSERT_TRUE(menu_open(main, "alt+f")) << "the File menu did not open";
  keys("x");
  XObserver::Id question = window_wait("Save changes.");
  ASSERT_NE(question, 0u) << "Exit did not ask about the changed project";
  settle();
  shot("01-save-changes");
  ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGTERM), 0);
  EXPECT_TRUE(window_gone(question)) << "the question stayed after the signal";
  EXPECT_TRUE(window_gone(main)) << "Pravix stayed after the signal";
  runs_join();
  EXPECT_EQ(last_run_.code, 0) << last_run_.err;
  EXPECT_EQ(get("asking.dulm"), saved) << "the project changed although nobody answered";

  // The settings were saved: a plain start opens the project again.
  launch({});
  main = window_wait("Pravix - .*asking.dulm");
  ASSERT_NE(main, 0u) << "the last project did not open again: the settings were lost";
  settle();
  shot("02-started-again");
  keys("alt+F4");
  EXPECT_TRUE(window_gone(main));
  runs_join();
}

// A signal that comes while a window of Pravix runs a loop of its own ends
// Pravix all the same: the window goes, the loop it ran ends (the self
// diagnostics stop their cycles and say nothing more) and the program ends
// with code 0.
TEST_F(SessionJourney, ASigtermWhileAWindowRunsItsOwnLoopEndsPravix) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  ASSERT_TRUE(display_start(1600, 1000, 96)) << "Xvfb or openbox did not start";
  program_ = program_here();
  site_make();
  struct Case {
    const char* name;
    const char* menu_keys;  // the menu bar's menu opened first, or none
    const char* keys;       // then these keys
    const char* window;     // the window they open (none for the menu)
  };
  const Case cases[] = {
      // Window > Capture window image (openbox keeps Print for itself).
      {"capture", "alt+w", "p", "Capture Window Image"},
      {"menu", "alt+t", nullptr, nullptr},
      {"diagnostics", "alt+t", "s Return", "Self-Diagnostics"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shot_prefix_ = std::string("polite-end-") + c.name + "-";
    long pid = 0;
    const XObserver::Id main = project_started(c.name, &pid);
    ASSERT_NE(main, 0u);
    pointer_away();
    settle();
    if (c.menu_keys) {
      ASSERT_TRUE(menu_open(main, c.menu_keys)) << "the menu did not open";
    }
    if (c.keys) keys(c.keys);
    XObserver::Id opened = 0;
    if (c.window) {
      opened = window_wait(c.window, main);
      ASSERT_NE(opened, 0u) << c.window << " did not open";
      settle();
    }
    shot("01-open");
    ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGTERM), 0);
    if (opened) {
      EXPECT_TRUE(window_gone(opened)) << c.window << " stayed after the signal";
    }
    EXPECT_TRUE(window_gone(main)) << "Pravix stayed after the signal";
    if (c.window) {
      EXPECT_EQ(window_within(c.window, 500), 0u) << "a window came after the signal";
    }
    runs_join();
    EXPECT_EQ(last_run_.code, 0) << last_run_.err;
  }
}

}  // namespace
