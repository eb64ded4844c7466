// The tray icon: the timer period of animated icons, the window's own icon
// going to a tray under Xvfb (a second X client that owns the tray
// selection and embeds the icons), clicks on it through the X server
// (xdotool), the tray's restart, the normal minimize where no tray runs,
// and a modal window standing for its owner in the tray.
#include "window/tests/caption_test_support.h"

#include <cstdlib>
#include <string>

#include "draw/tests/draw_test_support.h"
#include "draw/tw_picture.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/x11_test_tray.h"
#include "window/tests/window_test_access.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_icon_picture.h"
#include "window/tw_menu_window.h"
#include "window/tw_tray_icon.h"
#include "window/tw_window_commands.h"

namespace {

TEST(TrayAnimation, TheTimerRunsAtTheSmallestFrameDelayUpToASecond) {
  auto animation = [](std::vector<int32_t> delays, int32_t default_delay) {
    IconAnimation a;
    a.default_delay = default_delay;
    for (int32_t d : delays) a.frames.push_back(IconAnimationFrame{nullptr, d, nullptr});
    return a;
  };
  IconAnimation a300 = animation({300, 400}, 100000), a120 = animation({-1, 120}, 500),
                defaults = animation({-1, -1}, 2000), slow = animation({2000, 2000}, 2000);
  struct Case {
    std::vector<std::pair<int, IconAnimation*>> animated;
    int interval;
  } cases[] = {
      {{{1, &a300}, {2, &a120}, {3, &defaults}}, 120},
      {{{1, &slow}}, 1000},
      {{{1, &defaults}, {2, &a300}}, 300},
      {{}, 1000},
  };
  for (const Case& c : cases) EXPECT_EQ(tray_animation_interval(c.animated), c.interval);
  // A frame is due once its own delay (or the default) has passed; never
  // while paused.
  IconAnimation b = animation({-1, 50}, 200);
  b.last_change = 1000;
  EXPECT_FALSE(b.due(1199));
  EXPECT_TRUE(b.due(1200));
  b.frame = 1;
  EXPECT_TRUE(b.due(1050));
  b.paused = true;
  EXPECT_FALSE(b.due(5000));
}

// A framed window whose tray icon is a red square; it records the clicks
// on its extra icons.
class TrayWindow : public FramedWindow {
 public:
  std::vector<int> extra_clicks;
  std::vector<Point> menus;  // where the window menu opened
  bool window_menu_popup(Menu* menu, int x, int y) override {
    menus.push_back(Point{x, y});
    return true;
  }
  void tray_left_up(int id) override {
    if (id > 0) {
      extra_clicks.push_back(id);
      return;
    }
    WindowBase::tray_left_up(id);
  }
};

Picture square_picture(uint32_t abgr) {
  Picture p;
  p.pixels = bitmap_made(16, 16, 32, [abgr](int, int) { return abgr; });
  return p;
}

class TrayIconTest : public X11WindowTest {
 protected:
  void display_clients_stop() override { tray_.reset(); }
  bool xdotool(const std::string& arguments) {
    return std::system(("DISPLAY=" + xvfb_.display + " xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
  }
  bool click_icon(int index, int button) {
    int x = 0, y = 0;
    if (!tray_->icon_centre(index, &x, &y)) return false;
    return xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " + std::to_string(button));
  }
  bool wait(const std::function<bool()>& done) { return x11_wait_until(done, kX11WaitMs, x11_messages_pump); }
  void shot(const char* name, XObserver& x) {
    if (const char* folder = std::getenv("PRAVIX_TEST_SHOTS"))
      x.png_write(std::string(folder) + "/" + name + ".png", 0, 0, 800, 600);
  }
  std::unique_ptr<XTestTray> tray_;
};

TEST_F(TrayIconTest, TheWindowGoesToTheTrayAndComesBackByAClick) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  tray_ = std::make_unique<XTestTray>(xvfb_.display);
  ASSERT_TRUE(tray_->start());
  XObserver x(xvfb_.display);
  Picture red = square_picture(0xFF0000FF);
  TrayWindow w;
  w.title_set("Tray owner");
  ASSERT_TRUE(w.create(kFramedStyle));
  WindowTestAccess::tray_state(&w).icon = &red;
  w.window_switches().minimize_to_tray = true;
  // A tip past 127 characters shows its first 127.
  std::u16string long_tip(200, u'x');
  long_tip[0] = u'T';
  WindowTestAccess::tray_state(&w).tip.assign_wide(long_tip.c_str());
  x11_messages_pump();

  // The minimize command goes to the tray: the window is hidden and the
  // icon docks.
  w.command_send(kCommandMinimize, 0);
  ASSERT_TRUE(wait([&] { return tray_->docked() == 1; })) << "the icon did not dock";
  EXPECT_EQ(WindowTestAccess::tray_state(&w).icon_state, kTrayIconOwnStatic);
  EXPECT_TRUE(WindowTestAccess::minimized_flag_get(&w));
  EXPECT_FALSE(IsWindowVisible(w.hwnd()));
  std::string tip = tray_->icon_name(0);
  EXPECT_EQ(tip.size(), 127u);
  EXPECT_EQ(tip.substr(0, 2), "Tx");
  // The icon is painted: its middle is the picture's red.
  int cx = 0, cy = 0;
  ASSERT_TRUE(tray_->icon_centre(0, &cx, &cy));
  EXPECT_TRUE(wait([&] { return x.pixel(cx, cy) == 0xFF0000u; })) << std::hex << x.pixel(cx, cy);
  shot("tray_docked", x);

  // A right click opens the window menu at the pointer.
  ASSERT_TRUE(click_icon(0, 3));
  EXPECT_TRUE(wait([&] { return !w.menus.empty(); })) << "no window menu";
  if (!w.menus.empty()) {
    EXPECT_EQ(w.menus[0].x, cx);
    EXPECT_EQ(w.menus[0].y, cy);
  }

  // A left click restores the window and takes the icon out.
  ASSERT_TRUE(click_icon(0, 1));
  EXPECT_TRUE(wait([&] { return tray_->docked() == 0 && IsWindowVisible(w.hwnd()); })) << "not restored";
  EXPECT_EQ(WindowTestAccess::tray_state(&w).icon_state, 0);
  EXPECT_FALSE(WindowTestAccess::minimized_flag_get(&w));
  w.close(CloseFlag::None);
}

TEST_F(TrayIconTest, AfterTheTrayRestartsTheIconComesBack) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  tray_ = std::make_unique<XTestTray>(xvfb_.display);
  ASSERT_TRUE(tray_->start());
  Picture red = square_picture(0xFF0000FF), green = square_picture(0xFF00FF00);
  TrayWindow in_tray, not_in_tray;
  in_tray.title_set("In the tray");
  not_in_tray.title_set("Not in the tray");
  ASSERT_TRUE(in_tray.create(kFramedStyle));
  ASSERT_TRUE(not_in_tray.create(kFramedStyle));
  WindowTestAccess::tray_state(&in_tray).icon = &red;
  in_tray.window_switches().minimize_to_tray = true;
  WindowTestAccess::tray_state(&not_in_tray).icon = &green;
  ASSERT_TRUE(WindowTestAccess::minimize_to_tray_guarded(&in_tray, 0));
  ASSERT_TRUE(wait([&] { return tray_->docked() == 1; }))
      << tray_->docked() << " state " << WindowTestAccess::tray_state(&in_tray).icon_state;

  tray_->stop();
  ASSERT_TRUE(tray_->start());
  // Only the window that was in the tray puts its icon back.
  EXPECT_TRUE(wait([&] { return tray_->docked() == 1; })) << "the icon did not come back";
  x11_wait_until([] { return false; }, 300, x11_messages_pump);
  EXPECT_EQ(tray_->docked(), 1);
  EXPECT_EQ(WindowTestAccess::tray_state(&in_tray).icon_state, kTrayIconOwnStatic);
  EXPECT_EQ(WindowTestAccess::tray_state(&not_in_tray).icon_state, 0);

  // A new static icon while in the tray replaces the one shown at once.
  int cx = 0, cy = 0;
  XObserver x(xvfb_.display);
  WindowTestAccess::tray_icon_set(&in_tray, &green);
  EXPECT_TRUE(wait([&] { return tray_->icon_centre(0, &cx, &cy) && x.pixel(cx, cy) == 0x00FF00u; }));

  // An extra icon reports its clicks with its id; closing the window takes
  // all its icons out.
  HICON extra = picture_icon_get(red, in_tray, Size{16, 16}, 1.0);
  String tip;
  tip.assign_wide(u"extra");
  ASSERT_TRUE(WindowTestAccess::tray_icon_add(&in_tray, 7, extra, tip));
  ASSERT_TRUE(wait([&] { return tray_->docked() == 2; }));
  ASSERT_TRUE(click_icon(1, 1));
  EXPECT_TRUE(wait([&] { return !in_tray.extra_clicks.empty(); }));
  EXPECT_EQ(in_tray.extra_clicks, std::vector<int>{7});
  in_tray.close(CloseFlag::None);
  EXPECT_TRUE(wait([&] { return tray_->docked() == 0; }));
  not_in_tray.close(CloseFlag::None);
}

TEST_F(TrayIconTest, AnAnimatedIconStepsItsFramesOnTheTimer) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  tray_ = std::make_unique<XTestTray>(xvfb_.display);
  ASSERT_TRUE(tray_->start());
  XObserver x(xvfb_.display);
  Picture red = square_picture(0xFF0000FF), green = square_picture(0xFF00FF00);
  TrayWindow w;
  w.title_set("Animated");
  ASSERT_TRUE(w.create(kFramedStyle));
  IconAnimation a;
  a.default_delay = 100;
  a.frames.push_back(IconAnimationFrame{picture_icon_get(red, w, Size{16, 16}, 1.0), -1, &red});
  a.frames.push_back(IconAnimationFrame{picture_icon_get(green, w, Size{16, 16}, 1.0), -1, &green});
  ASSERT_TRUE(WindowTestAccess::tray_icon_add_animated(&w, 3, &a, String()));
  ASSERT_TRUE(wait([&] { return tray_->docked() == 1; }));
  int cx = 0, cy = 0;
  ASSERT_TRUE(tray_->icon_centre(0, &cx, &cy));
  // The frames follow each other: red, green, red again; the window's
  // icon is the frame's picture.
  EXPECT_TRUE(wait([&] { return x.pixel(cx, cy) == 0x00FF00u; }));
  EXPECT_TRUE(wait([&] { return x.pixel(cx, cy) == 0xFF0000u; }));
  EXPECT_TRUE(w.caption_state().icon_picture == &red || w.caption_state().icon_picture == &green);
  // The last animated icon out: the timer stops.
  EXPECT_TRUE(WindowTestAccess::tray_icon_remove_animated(&w, 3));
  EXPECT_TRUE(wait([&] { return tray_->docked() == 0; }));
  EXPECT_TRUE(WindowTestAccess::tray_state(&w).animated.empty());
  w.close(CloseFlag::None);
}

TEST_F(TrayIconTest, WithoutATrayTheWindowMinimizesNormally) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  Picture red = square_picture(0xFF0000FF);
  TrayWindow w;
  w.title_set("No tray");
  ASSERT_TRUE(w.create(kFramedStyle));
  WindowTestAccess::tray_state(&w).icon = &red;
  w.window_switches().minimize_to_tray = true;
  EXPECT_FALSE(WindowTestAccess::minimize_to_tray_guarded(&w, 0));
  EXPECT_EQ(WindowTestAccess::tray_state(&w).icon_state, 0);
  EXPECT_TRUE(WindowTestAccess::minimized_flag_get(&w));
  EXPECT_TRUE(IsIconic(w.hwnd()));
  w.close(CloseFlag::None);
}

TEST_F(TrayIconTest, AModalWindowTakesItsOwnersTraySettingsAndSendsItToTheTray) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  tray_ = std::make_unique<XTestTray>(xvfb_.display);
  ASSERT_TRUE(tray_->start());
  Picture red = square_picture(0xFF0000FF);
  IconAnimation spinner;
  TrayWindow owner;
  owner.title_set("Tray owner");
  ASSERT_TRUE(owner.create(kFramedStyle));
  WindowTestAccess::tray_state(&owner).icon = &red;
  WindowTestAccess::tray_state(&owner).animation = &spinner;
  owner.window_switches().minimize_to_tray = true;
  TrayWindow modal;
  modal.title_set("Modal");
  modal.owner_link_set(&owner);
  ASSERT_TRUE(modal.create(kFramedStyle | WindowStyle::Modal));
  EXPECT_EQ(WindowTestAccess::tray_state(&modal).icon, &red);
  EXPECT_EQ(WindowTestAccess::tray_state(&modal).animation, &spinner);
  EXPECT_TRUE(modal.window_switches().minimize_to_tray);
  x11_messages_pump();

  // From the modal window the owner goes to the tray, the modal chain with
  // it; a click brings both back.
  XObserver x(xvfb_.display);
  modal.command_send(kCommandMinimizeToTray, 0);
  ASSERT_TRUE(wait([&] { return tray_->docked() == 1; })) << "the icon did not dock";
  int cx = 0, cy = 0;
  ASSERT_TRUE(tray_->icon_centre(0, &cx, &cy));
  EXPECT_TRUE(wait([&] { return x.pixel(cx, cy) == 0xFF0000u; })) << std::hex << x.pixel(cx, cy);
  shot("tray_modal_owner_docked", x);
  EXPECT_EQ(WindowTestAccess::tray_state(&owner).icon_state, kTrayIconOwnStatic);
  EXPECT_FALSE(IsWindowVisible(owner.hwnd()));
  EXPECT_FALSE(IsWindowVisible(modal.hwnd()));
  ASSERT_TRUE(click_icon(0, 1));
  EXPECT_TRUE(wait([&] { return tray_->docked() == 0 && IsWindowVisible(modal.hwnd()); })) << "not restored";

  // A window that is not modal keeps its own settings.
  TrayWindow plain;
  plain.owner_link_set(&modal);
  ASSERT_TRUE(plain.create(kFramedStyle));
  EXPECT_EQ(WindowTestAccess::tray_state(&plain).icon, nullptr);
  EXPECT_FALSE(plain.window_switches().minimize_to_tray);
  plain.close(CloseFlag::None);
  modal.close(CloseFlag::None);
  owner.close(CloseFlag::None);
}

}  // namespace
