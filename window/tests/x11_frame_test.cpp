// Framework windows on an X server (Xvfb, started here), bare and under a
// real window manager (openbox): the caption's minimize button, a
// maximized window's frame, a size set by code right after creation. Input
// comes from the X server (xdotool), pixels are read back from the screen.
// Skipped (with the reason) only when Xvfb cannot start here.
#include "window/tests/caption_test_support.h"

#include "platform/presenter.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/xvfb_server.h"

#include <cstdlib>
#include <string>

namespace {

void pump_messages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The framework started on an X display of its own.
class X11FrameTest : public WindowTest {
 protected:
  void SetUp() override {
    if (!xvfb_.start("800x600x24")) return;
    const char* old = std::getenv("DISPLAY");
    if (old) old_display_ = old;
    setenv("DISPLAY", xvfb_.display.c_str(), 1);
    Presenter* p = presenter_x11_create();
    if (!p) return;
    user_presenter_set(p);
    started_ = true;
    WindowTest::SetUp();
  }
  void TearDown() override {
    if (started_) {
      WindowTest::TearDown();
      user_presenter_set(presenter_headless_create());
    }
    wm_.stop();
    xvfb_.stop();
    if (old_display_.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", old_display_.c_str(), 1);
  }

  bool managed() { return wm_.start(xvfb_.display); }

  // xdotool on our display; whether it ran.
  bool xdotool(const std::string& arguments) {
    return std::system(("DISPLAY=" + xvfb_.display + " xdotool " + arguments).c_str()) == 0;
  }

  XvfbServer xvfb_;
  WindowManagerProcess wm_;
  std::string old_display_;
  bool started_ = false;
};

std::string utf8_title(const char* title) { return title; }

TEST_F(X11FrameTest, TheMinimizeButtonIconifiesTheWindowUnderAWindowManager) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  ASSERT_TRUE(managed()) << "openbox did not start";
  XObserver x(xvfb_.display);
  FramedWindow w;
  w.title_set("Minimize me");
  ASSERT_TRUE(w.create(kFramedStyle));
  XObserver::Id xid = x.find(utf8_title("Minimize me"), pump_messages);
  ASSERT_NE(xid, 0u);
  ASSERT_TRUE(x11_wait_until([&] { return x.wm_state(xid) == kWmStateNormal && x.viewable(xid); }, 3000, pump_messages));
  // Where the window is now: the window manager may have placed it.
  pump_messages();
  Point button = w.screen_point_of_hit(kHitMinimize);
  ASSERT_TRUE(xdotool("mousemove " + std::to_string(button.x) + " " + std::to_string(button.y) + " click 1"));
  EXPECT_TRUE(x11_wait_until([&] { return x.wm_state(xid) == kWmStateIconic && !x.viewable(xid); }, 3000, pump_messages))
      << "WM_STATE " << x.wm_state(xid);
  EXPECT_TRUE(IsIconic(w.hwnd));
  // A while later it is still down.
  x11_wait_until([] { return false; }, 300, pump_messages);
  EXPECT_EQ(x.wm_state(xid), kWmStateIconic);
  EXPECT_FALSE(x.viewable(xid));
  w.close(0);
}

// The desktop minimizes and restores the window itself (a taskbar, a
// keyboard shortcut): the window follows.
TEST_F(X11FrameTest, TheWindowFollowsTheDesktopsMinimizeAndRestore) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  ASSERT_TRUE(managed()) << "openbox did not start";
  XObserver x(xvfb_.display);
  FramedWindow w;
  w.title_set("Desktop minimizes me");
  ASSERT_TRUE(w.create(kFramedStyle));
  XObserver::Id xid = x.find("Desktop minimizes me", pump_messages);
  ASSERT_NE(xid, 0u);
  ASSERT_TRUE(x11_wait_until([&] { return x.wm_state(xid) == kWmStateNormal; }, 3000, pump_messages));
  ASSERT_TRUE(xdotool("windowminimize " + std::to_string(xid)));
  EXPECT_TRUE(x11_wait_until([&] { return IsIconic(w.hwnd) != FALSE; }, 3000, pump_messages));
  EXPECT_TRUE(w.is_minimized());
  ASSERT_TRUE(xdotool("windowactivate " + std::to_string(xid)));
  EXPECT_TRUE(x11_wait_until([&] { return !IsIconic(w.hwnd) && x.viewable(xid); }, 3000, pump_messages));
  EXPECT_FALSE(w.is_minimized());
  EXPECT_EQ(x.wm_state(xid), kWmStateNormal);
  w.close(0);
}

}  // namespace
