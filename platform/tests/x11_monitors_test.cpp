// The screen's monitors under X: RandR's monitor list (as `xrandr
// --setmonitor` lays two monitors side by side on one Xvfb screen) becomes
// the window manager's monitors with the primary one first, the screen
// metrics follow the primary monitor, and a change of the list while the
// program runs reaches it (WM_DISPLAYCHANGE, the new list). The work areas
// per monitor from the desktop's panels are pinned without a server.
// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "platform/kernel.h"
#include "platform/presenter_x11_monitors.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/x11_test_support.h"

namespace {

struct MonitorSeen {
  RECT rect;
  RECT work;
  bool primary;
};

BOOL monitor_collect(HMONITOR monitor, HDC, RECT*, LPARAM data) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info))
    reinterpret_cast<std::vector<MonitorSeen>*>(data)->push_back(
        MonitorSeen{info.rcMonitor, info.rcWork, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  return TRUE;
}

std::vector<MonitorSeen> monitors_seen() {
  std::vector<MonitorSeen> list;
  EnumDisplayMonitors(nullptr, nullptr, monitor_collect, reinterpret_cast<LPARAM>(&list));
  return list;
}

std::string rect_text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

class X11Monitors : public XvfbTest {
 protected:
  const char* screen() const override { return "1600x600x24"; }

  // xrandr on our display; whether it ran.
  bool xrandr(const std::string& arguments) {
    return std::system(("DISPLAY=" + display_ + " xrandr " + arguments + " >/dev/null 2>&1").c_str()) == 0;
  }
};

TEST_F(X11Monitors, TwoMonitorsOfRandrAreTheWindowManagersWithThePrimaryFirst) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  // A left monitor 800 x 600 and a shorter right one, made the primary.
  ASSERT_TRUE(xrandr("--setmonitor LEFT 800/200x600/150+0+0 none")) << "xrandr is needed (x11-xserver-utils)";
  ASSERT_TRUE(xrandr("--setmonitor '*RIGHT' 800/200x500/125+800+0 screen"));
  // A presenter made now reads the list when the manager first asks.
  user_presenter_set(presenter_x11_create());
  std::vector<MonitorSeen> list = monitors_seen();
  ASSERT_EQ(list.size(), 2u);
  // Every monitor whole, without a window manager no work area is cut.
  const RECT left{0, 0, 800, 600}, right{800, 0, 1600, 500};
  bool left_found = false, right_found = false;
  for (const MonitorSeen& m : list) {
    if (EqualRect(&m.rect, &left)) left_found = true;
    if (EqualRect(&m.rect, &right)) right_found = true;
    EXPECT_TRUE(EqualRect(&m.rect, &m.work)) << rect_text(m.rect) << " works in " << rect_text(m.work);
  }
  EXPECT_TRUE(left_found && right_found) << rect_text(list[0].rect) << " " << rect_text(list[1].rect);
  EXPECT_TRUE(EqualRect(&list[0].rect, &right)) << "first: " << rect_text(list[0].rect);
  EXPECT_TRUE(list[0].primary);
  EXPECT_FALSE(list[1].primary);
  // The screen metrics are the primary monitor's; the virtual screen holds
  // both.
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 500);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1600);
  EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 600);
  // A window lies on the monitor it overlaps most.
  RECT on_right{1200, 100, 1500, 300};
  MONITORINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromRect(&on_right, MONITOR_DEFAULTTONULL), &info));
  EXPECT_TRUE(EqualRect(&info.rcMonitor, &right)) << rect_text(info.rcMonitor);
}

TEST_F(X11Monitors, AChangeOfTheMonitorsWhileRunningReachesTheWindows) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  HWND w = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200, 150, nullptr);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(monitors_seen().size(), 1u);
  ASSERT_TRUE(xrandr("--setmonitor LEFT 800/200x600/150+0+0 screen")) << "xrandr is needed (x11-xserver-utils)";
  ASSERT_TRUE(xrandr("--setmonitor RIGHT 800/200x600/150+800+0 none"));
  bool heard = false;
  EXPECT_TRUE(x11_wait_until(
      [&] {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
          if (msg.message == WM_DISPLAYCHANGE) heard = true;
          DispatchMessageW(&msg);
        }
        return heard && monitors_seen().size() == 2;
      },
      kX11WaitMs))
      << "WM_DISPLAYCHANGE " << heard << ", monitors " << monitors_seen().size();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  DestroyWindow(w);
}

// The monitors' power goes to the X server (DPMS where it has it; Xvfb has
// none, so its screen saver is asked instead): the call succeeds there,
// off and on again, where headless it fails.
TEST_F(X11Monitors, MonitorPowerReachesTheXServer) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  for (LPARAM state : {LPARAM{2}, LPARAM{-1}}) {
    SetLastError(0);
    DefWindowProcW(nullptr, WM_SYSCOMMAND, SC_MONITORPOWER, state);
    EXPECT_EQ(GetLastError(), 0u) << state;
  }
  user_presenter_set(presenter_headless_create());
  SetLastError(0);
  DefWindowProcW(nullptr, WM_SYSCOMMAND, SC_MONITORPOWER, 2);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
}

// The work area of each monitor: the bands the desktop's panels keep, where
// they lie on it; one monitor (or no panel list) takes the desktop's work
// area.
TEST(X11MonitorWorkAreas, PanelsCutOnlyTheMonitorTheyLieOn) {
  const RECT left{0, 0, 800, 600}, right{800, 0, 1600, 500};
  auto two = [&] {
    return std::vector<PresenterMonitor>{PresenterMonitor{left, left, true, {}},
                                         PresenterMonitor{right, right, false, {}}};
  };
  // A panel 30 high at the bottom of the right (shorter) monitor: its band
  // reaches 130 up from the screen's bottom, over the right monitor's
  // columns only.
  const long bottom_of_right[12] = {0, 0, 0, 130, 0, 0, 0, 0, 0, 0, 800, 1599};
  // A panel 24 wide at the left edge, all the way down.
  const long left_bar[4] = {24, 0, 0, 0};
  struct Case {
    const char* name;
    std::vector<X11Strut> struts;
    bool known;
    const RECT* desktop;
    RECT left_work, right_work;
  };
  const RECT desktop{0, 0, 1600, 470};
  const Case cases[] = {
      {"bottom panel of the right monitor",
       {x11_strut_from(bottom_of_right, 12, 1600, 600)},
       true,
       &desktop,
       left,
       RECT{800, 0, 1600, 470}},
      {"old strut along the left edge",
       {x11_strut_from(left_bar, 4, 1600, 600)},
       true,
       nullptr,
       RECT{24, 0, 800, 600},
       right},
      {"no panel list: the desktop's work area", {}, false, &desktop, RECT{0, 0, 800, 470}, RECT{800, 0, 1600, 470}},
      {"nothing known", {}, false, nullptr, left, right},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PresenterMonitor> monitors = two();
    x11_monitor_work_areas(&monitors, c.desktop, c.known, c.struts, 1600, 600);
    EXPECT_TRUE(EqualRect(&monitors[0].work, &c.left_work)) << rect_text(monitors[0].work);
    EXPECT_TRUE(EqualRect(&monitors[1].work, &c.right_work)) << rect_text(monitors[1].work);
  }
  // One monitor keeps the desktop's own work area, whatever the struts.
  std::vector<PresenterMonitor> one{PresenterMonitor{RECT{0, 0, 1600, 600}, RECT{0, 0, 1600, 600}, true, {}}};
  x11_monitor_work_areas(&one, &desktop, true, {x11_strut_from(left_bar, 4, 1600, 600)}, 1600, 600);
  EXPECT_TRUE(EqualRect(&one[0].work, &desktop)) << rect_text(one[0].work);
  // A work area that would leave nothing leaves the monitor whole.
  const RECT elsewhere{2000, 0, 2100, 100};
  one[0].work = one[0].rect;
  x11_monitor_work_areas(&one, &elsewhere, false, {}, 1600, 600);
  EXPECT_TRUE(EqualRect(&one[0].work, &one[0].rect)) << rect_text(one[0].work);
}

}  // namespace
