// Framework windows on two monitors (one Xvfb screen of 1600 x 600 split by
// `xrandr --setmonitor` into a left monitor and a shorter right one), bare
// and under openbox: a window on the right monitor maximizes into that
// monitor (its frame showing on neither the left monitor nor below the right
// one), a window it owns opens centred on it, and a popup menu opened at its
// right edge stays on it. Screenshots of each step are kept in
// test/monitors/ of the build tree.
#include "window/tests/caption_test_support.h"

#include <filesystem>
#include <string>

#include "platform/tests/x11_desktop.h"
#include "system/tw_user.h"
#include "window/tests/window_test_access.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_menu.h"
#include "window/tw_menu_window.h"

namespace {

class X11MonitorsTest : public X11WindowTest {
 protected:
  const char* screen() const override { return "1600x600x24"; }
  void display_prepare() override {
    auto xrandr = [this](const std::string& arguments) {
      return std::system(("DISPLAY=" + xvfb_.display + " xrandr " + arguments + " >/dev/null 2>&1").c_str()) == 0;
    };
    monitors_set_ = xrandr("--setmonitor '*LEFT' 800/200x600/150+0+0 screen") &&
                    xrandr("--setmonitor RIGHT 800/200x500/125+800+0 none");
  }
  void display_clients_stop() override { wm_.stop(); }

  void shot(const std::string& name) {
    std::filesystem::create_directories(std::string(PRAVIX_WINDOW_BINARY_DIR) + "/test/monitors");
    XObserver x(xvfb_.display);
    x.png_write(std::string(PRAVIX_WINDOW_BINARY_DIR) + "/test/monitors/" + name + ".png", 0, 0, 1600, 600);
  }

  bool monitors_set_ = false;
  WindowManagerProcess wm_;
};

bool monitors_inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::string monitors_text_of(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

TEST_F(X11MonitorsTest, WindowsAndMenusStayOnTheMonitorOfTheirOwner) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  ASSERT_TRUE(monitors_set_) << "xrandr is needed (x11-xserver-utils)";
  ASSERT_EQ(display_monitor_count(), 2);
  const Rect right_monitor(800, 0, 1599, 499);
  for (bool managed : {false, true}) {
    SCOPED_TRACE(managed ? "under openbox" : "bare");
    if (managed) {
      ASSERT_TRUE(wm_.start(xvfb_.display)) << "openbox did not start";
      x11_wait_until([] { return false; }, 300, x11_messages_pump);
      display_metrics_refresh();
    }
    const std::string mode = managed ? "managed" : "bare";
    XObserver x(xvfb_.display);
    x.root_fill(0x202020);
    // The owner on the right monitor.
    FramedWindow owner;
    owner.title_set("Owner on the right");
    ASSERT_TRUE(owner.create(kFramedStyle));
    ASSERT_TRUE(SetWindowPos(owner.hwnd(), nullptr, 1000, 100, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE));
    ASSERT_NE(x.find("Owner on the right", x11_messages_pump), 0u);
    x11_wait_until([] { return false; }, 300, x11_messages_pump);
    ASSERT_EQ(WindowTestAccess::monitor_index_get(&owner), display_monitor_index_for_rect(right_monitor));
    Rect monitor;
    WindowTestAccess::monitor_rect_get(&owner, &monitor);
    EXPECT_EQ(monitor, right_monitor) << monitors_text_of(monitor);
    Rect work = owner.work_area_get();
    EXPECT_TRUE(monitors_inside(work, right_monitor)) << monitors_text_of(work);

    // A window it owns, of a fixed size, opens centred in that work area.
    FramedWindow owned;
    owned.title_set("Owned window");
    owned.owner_link_set(&owner);
    owned.window_placement().size_request.size_set(Size{300, 200});
    ASSERT_TRUE(owned.create(kFramedStyle));
    ASSERT_NE(x.find("Owned window", x11_messages_pump), 0u);
    x11_wait_until([] { return false; }, 300, x11_messages_pump);
    Rect placed = owned.screen_rect();
    EXPECT_TRUE(monitors_inside(placed, work)) << monitors_text_of(placed);
    EXPECT_NEAR((placed.left + placed.right) / 2, (work.left + work.right) / 2, 2) << monitors_text_of(placed);
    shot(mode + "-owned");
    owned.close(CloseFlag::None);
    x11_messages_pump();

    // A popup menu at the right monitor's right edge opens left of the
    // point, on that monitor.
    Menu menu;
    menu.option_add("An option of some length", 17001);
    MenuWindow* m = new MenuWindow();
    ASSERT_TRUE(m->prepare(&owner, &menu, MenuWindowFlag::NoShownHook));
    m->anchor = Rect(1595, 250, 1595, 250);
    m->place();
    EXPECT_TRUE(monitors_inside(m->frame, right_monitor)) << monitors_text_of(m->frame);
    EXPECT_EQ(m->frame.right, 1594) << monitors_text_of(m->frame);
    menu_window_release(m);

    // Maximized, it fills the right monitor and leaves the left one alone.
    ASSERT_TRUE(owner.maximize(true, kMaximizeByUser));
    RECT r;
    GetWindowRect(owner.hwnd(), &r);
    const int frame = GetSystemMetrics(SM_CXFRAME);
    EXPECT_EQ(r.left, work.left - frame);
    EXPECT_EQ(r.right, work.right + 1 + frame);
    EXPECT_EQ(r.bottom, work.bottom + 1 + frame);
    EXPECT_TRUE(x11_wait_until([&] { return x.pixel(1590, 490) != 0x202020 && x.pixel(810, 5) != 0x202020; },
                               kX11WaitMs, x11_messages_pump));
    EXPECT_EQ(x.pixel(400, 300), 0x202020u);
    EXPECT_EQ(x.pixel(1200, 560), 0x202020u);
    // Its frame, beyond the work area, shows neither on the left monitor
    // nor below the shorter right one.
    for (POINT p : {POINT{work.left - 1, 300}, POINT{work.left - frame, 100}, POINT{1200, work.bottom + 1},
                    POINT{1590, work.bottom + frame}})
      EXPECT_EQ(x.pixel(p.x, p.y), 0x202020u) << p.x << "," << p.y;
    shot(mode + "-maximized");
    owner.close(CloseFlag::None);
    x11_messages_pump();
  }
}

}  // namespace
