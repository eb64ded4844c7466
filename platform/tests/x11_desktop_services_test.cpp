// What the desktop's task bar and docks see of our windows under Xvfb: the
// attention state (the urgency hint, and _NET_WM_STATE written on a bare X
// server or asked of openbox under it), and "TaskbarButtonCreated" posted once to an unowned
// window at its first showing, as a task bar announces the button it made
// (never to an owned window, and never headless).
// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include "platform/tests/user_test_support.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/x11_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class X11DesktopServices : public XvfbTest {};

class X11DesktopServicesManaged : public X11DesktopServices {
 protected:
  void SetUp() override {
    X11DesktopServices::SetUp();
    if (presenter_) managed_ = wm_.start(display_);
  }
  void TearDown() override {
    wm_.stop();
    X11DesktopServices::TearDown();
  }
  WindowManagerProcess wm_;
  bool managed_ = false;
};

// Sets and clears the attention state of a shown window while another one
// is active, watching its urgency hint (WM_HINTS) and, on a bare X server,
// its _NET_WM_STATE (a window manager keeps that property by its own rules:
// openbox shows urgency by its frame).
void attention_walk(const std::string& display, const char16_t* title, const char* name, bool managed) {
  XObserver x(display);
  HWND w = CreateWindowExW(0, kRecordingClass, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200, 150, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  XObserver::Id xid = x.find(name, pump);
  ASSERT_NE(xid, 0u);
  constexpr long kUrgencyHint = 1L << 8;
  auto asks = [&] {
    if (!(x.property_long(xid, "WM_HINTS", 0) & kUrgencyHint)) return false;
    std::vector<std::string> states = x.property_atoms(xid, "_NET_WM_STATE");
    return managed || std::find(states.begin(), states.end(), "_NET_WM_STATE_DEMANDS_ATTENTION") != states.end();
  };
  auto asks_not = [&] {
    std::vector<std::string> states = x.property_atoms(xid, "_NET_WM_STATE");
    return !(x.property_long(xid, "WM_HINTS", 0) & kUrgencyHint) &&
           std::find(states.begin(), states.end(), "_NET_WM_STATE_DEMANDS_ATTENTION") == states.end();
  };
  // The window asks while another one is active (a window manager lets no
  // focused window ask for attention).
  HWND other = CreateWindowExW(0, kRecordingClass, u"Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 40, 200, 150,
                               nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  XObserver::Id other_xid = x.find("Other", pump);
  ASSERT_NE(other_xid, 0u);
  if (managed) {
    // The person turns to the other window (as a click on it would).
    const std::string activate =
        "DISPLAY=" + display + " xdotool windowactivate " + std::to_string(other_xid) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(activate.c_str()), 0);
    ASSERT_TRUE(x11_wait_until(
        [&] { return x.property_long(x.root(), "_NET_ACTIVE_WINDOW", 0) == static_cast<long>(other_xid); },
        kX11WaitMs, pump));
  }
  user_window_attention_set(w, true);
  EXPECT_TRUE(x11_wait_until(asks, kX11WaitMs, pump)) << "no attention state";
  user_window_attention_set(w, false);
  EXPECT_TRUE(x11_wait_until(asks_not, kX11WaitMs, pump)) << "the attention state stayed";
  DestroyWindow(other);
  DestroyWindow(w);
}

TEST_F(X11DesktopServices, TheAttentionStateShowsInTheWindowState) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  attention_walk(display_, u"Attention", "Attention", false);
}

TEST_F(X11DesktopServicesManaged, TheWindowManagerIsAskedForTheAttentionState) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  ASSERT_TRUE(managed_) << "openbox did not start";
  attention_walk(display_, u"Managed attention", "Managed attention", true);
}

TEST_F(X11DesktopServices, AnUnownedWindowHearsOfItsTaskBarButtonOnceAtItsFirstShowing) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  const UINT button_created = RegisterWindowMessageW(u"TaskbarButtonCreated");
  ASSERT_NE(button_created, 0u);
  HWND main = CreateWindowExW(0, kRecordingClass, u"Main", WS_OVERLAPPEDWINDOW, 40, 40, 200, 150, nullptr, nullptr,
                              nullptr, nullptr);
  HWND owned = CreateWindowExW(0, kRecordingClass, u"Owned", WS_OVERLAPPEDWINDOW, 60, 60, 100, 80, main, nullptr,
                               nullptr, nullptr);
  ASSERT_TRUE(main && owned);
  pump();
  MessageLog::get().take();
  auto told = [&](HWND window) {
    int n = 0;
    for (const auto& seen : MessageLog::get().take_only({button_created})) n += seen.first == window;
    return n;
  };
  ShowWindow(main, SW_SHOW);
  ShowWindow(owned, SW_SHOW);
  pump();
  std::vector<std::pair<HWND, UINT>> heard = MessageLog::get().take_only({button_created});
  EXPECT_EQ(heard, (std::vector<std::pair<HWND, UINT>>{{main, button_created}}));
  // Hidden and shown again: the button was made already.
  ShowWindow(main, SW_HIDE);
  ShowWindow(main, SW_SHOW);
  pump();
  EXPECT_EQ(told(main), 0);
  DestroyWindow(owned);
  DestroyWindow(main);
}

}  // namespace
