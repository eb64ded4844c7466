// Our top-level windows as the desktop sees them under Xvfb: their names
// and class, and their state under a real window manager (openbox).
// Skipped (with the reason) only when Xvfb cannot start here.
// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include "platform/tests/user_test_support.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/x11_test_support.h"

#include <cstdlib>
#include <string>

namespace {

class X11Window : public XvfbTest {
 protected:
  void TearDown() override {
    user_program_class_set(nullptr);
    XvfbTest::TearDown();
  }
};

std::string x11_window_utf8(const char* text) { return text; }

TEST_F(X11Window, WindowsCarryTheirNameAndClassForTheDesktop) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  XObserver x(display_);
  ASSERT_TRUE(x.connected());
  HWND w = CreateWindowExW(0, kRecordingClass, u"Smoke \u00e9 \u65e5", WS_POPUP | WS_VISIBLE, 10, 10, 100, 80, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  XObserver::Id xid = x.find(x11_window_utf8("Smoke \xc3\xa9 \xe6\x97\xa5"), pump);
  ASSERT_NE(xid, 0u);
  EXPECT_TRUE(x11_wait_until([&] { return x.viewable(xid); }, kX11WaitMs, pump)) << "not viewable";
  std::string type;
  // WM_NAME in UTF-8 when Latin-1 cannot hold the title.
  EXPECT_EQ(x.property(xid, "WM_NAME", &type), "Smoke \xc3\xa9 \xe6\x97\xa5");
  EXPECT_EQ(type, "UTF8_STRING");
  EXPECT_EQ(x.property(xid, "WM_CLASS"), std::string("platform_tests\0Platform_tests\0", 30));

  // Every change of the text follows.
  SetWindowTextW(w, u"Zweite \u00e9");
  EXPECT_TRUE(x11_wait_until([&] { return x.property(xid, "_NET_WM_NAME") == "Zweite \xc3\xa9"; }, kX11WaitMs, pump))
      << "_NET_WM_NAME \"" << x.property(xid, "_NET_WM_NAME") << "\"";
  EXPECT_EQ(x.property(xid, "WM_NAME", &type), "Zweite \xe9");
  EXPECT_EQ(type, "STRING");

  // The program names its class.
  user_program_class_set("Pravix");
  HWND named = CreateWindowExW(0, kRecordingClass, u"Named", WS_POPUP | WS_VISIBLE, 10, 10, 100, 80, nullptr, nullptr,
                               nullptr, nullptr);
  XObserver::Id named_xid = x.find("Named", pump);
  ASSERT_NE(named_xid, 0u);
  EXPECT_EQ(x.property(named_xid, "WM_CLASS"), std::string("platform_tests\0Pravix\0", 22));
  DestroyWindow(named);
  DestroyWindow(w);
}

class X11WindowManaged : public X11Window {
 protected:
  void SetUp() override {
    X11Window::SetUp();
    if (presenter_) managed_ = wm_.start(display_);
  }
  void TearDown() override {
    wm_.stop();
    X11Window::TearDown();
  }
  WindowManagerProcess wm_;
  bool managed_ = false;
};

TEST_F(X11WindowManaged, MinimizingAsksTheWindowManagerToIconify) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  ASSERT_TRUE(managed_) << "openbox did not start";
  XObserver x(display_);
  HWND w = CreateWindowExW(0, kRecordingClass, u"Iconic", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200, 150, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  XObserver::Id xid = x.find("Iconic", pump);
  ASSERT_NE(xid, 0u);
  ASSERT_TRUE(x11_wait_until([&] { return x.wm_state(xid) == kWmStateNormal; }, kX11WaitMs, pump))
      << "WM_STATE " << x.wm_state(xid);
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  EXPECT_TRUE(x11_wait_until([&] { return x.wm_state(xid) == kWmStateIconic && !x.viewable(xid); }, kX11WaitMs, pump))
      << x.wm_state(xid);
  ShowWindow(w, SW_RESTORE);
  EXPECT_TRUE(x11_wait_until([&] { return x.wm_state(xid) == kWmStateNormal && x.viewable(xid); }, kX11WaitMs, pump))
      << x.wm_state(xid);
  DestroyWindow(w);
}

// Characters that no key of the US layout makes (a French, German or
// Japanese text typed through their keysyms) still reach the window as
// WM_CHAR.
TEST_F(X11Window, LettersOfOtherLayoutsArriveAsCharacters) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  HWND w = CreateWindowExW(0, kRecordingClass, u"Typing", WS_POPUP | WS_VISIBLE, 10, 10, 200, 150, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  SetActiveWindow(w);
  SetFocus(w);
  XObserver x(display_);
  ASSERT_NE(x.find("Typing", pump), 0u);
  // A layout with these letters: eacute, EuroSign, ssharp, U+65E5 (日) and
  // odiaeresis.
  ASSERT_TRUE(x.keysyms_bind({0xe9, 0x20ac, 0xdf, 0x10065e5, 0xf6}));
  x11_wait_until([] { return false; }, 200, pump);
  MessageLog::get().take();
  std::string xdotool = "DISPLAY=" + display_ + " xdotool ";
  ASSERT_EQ(std::system((xdotool + "mousemove 50 50 type '\xc3\xa9\xe2\x82\xac\xc3\x9f\xe6\x97\xa5'").c_str()), 0);
  ASSERT_EQ(std::system((xdotool + "key odiaeresis").c_str()), 0);
  std::u16string typed;
  x11_wait_until(
      [&] {
        for (const Seen& seen : MessageLog::get().take())
          if (seen.message == WM_CHAR && seen.window == w) typed.push_back(static_cast<char16_t>(seen.wparam));
        return typed.size() >= 5;
      },
      kX11WaitMs, pump);
  EXPECT_EQ(typed, u"\u00e9\u20ac\u00df\u65e5\u00f6");
  DestroyWindow(w);
}

}  // namespace
