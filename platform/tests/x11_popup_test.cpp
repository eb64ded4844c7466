// Popups under X: a popup window is override-redirect and holds the pointer
// and the keyboard only while it is shown; hiding or destroying it, by
// whatever path, lets them go, and with two popups shown the grab passes
// back to the first when the second goes. A window's opacity reaches the
// X window only while a compositor runs.
// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "platform/tests/x11_desktop.h"
#include "platform/tests/x11_test_support.h"

namespace {

class X11Popup : public XvfbTest {
 protected:
  // Whether another program can take the pointer and the keyboard now (it
  // cannot while our popup holds them). Each grab it gets is given back.
  static bool others_can_grab(Display* other) {
    Window root = DefaultRootWindow(other);
    int pointer = XGrabPointer(other, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime);
    int keyboard = XGrabKeyboard(other, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (pointer == GrabSuccess) XUngrabPointer(other, CurrentTime);
    if (keyboard == GrabSuccess) XUngrabKeyboard(other, CurrentTime);
    XSync(other, False);
    return pointer == GrabSuccess && keyboard == GrabSuccess;
  }

  // Waits until the other program sees the grab as expected.
  static bool grab_state_becomes(Display* other, bool free) {
    return x11_wait_until([&] { return others_can_grab(other) == free; }, kX11WaitMs);
  }

  HWND popup_make(int x, int y) {
    HWND w = make_window(WS_POPUP, x, y, 80, 60, nullptr);
    if (w) user_window_popup_set(w, true);
    return w;
  }
};

TEST_F(X11Popup, APopupHoldsPointerAndKeyboardOnlyWhileShown) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  Display* other = XOpenDisplay(display_.c_str());
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(grab_state_becomes(other, true));

  HWND first = popup_make(40, 40);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(grab_state_becomes(other, true));  // not shown yet
  ShowWindow(first, SW_SHOWNA);
  EXPECT_TRUE(grab_state_becomes(other, false));
  ShowWindow(first, SW_HIDE);
  EXPECT_TRUE(grab_state_becomes(other, true));

  // A second popup over the first; when it goes, the first holds again.
  ShowWindow(first, SW_SHOWNA);
  HWND second = popup_make(130, 40);
  ASSERT_NE(second, nullptr);
  ShowWindow(second, SW_SHOWNA);
  EXPECT_TRUE(grab_state_becomes(other, false));
  DestroyWindow(second);
  EXPECT_TRUE(grab_state_becomes(other, false));
  // Destroyed while shown: everything is let go.
  DestroyWindow(first);
  EXPECT_TRUE(grab_state_becomes(other, true));

  // An ordinary window takes nothing.
  HWND plain = make_window(WS_POPUP | WS_VISIBLE, 40, 40, 80, 60, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(grab_state_becomes(other, true));
  DestroyWindow(plain);
  XCloseDisplay(other);
}

TEST_F(X11Popup, OpacityReachesTheWindowOnlyUnderACompositor) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  XObserver x(display_);
  ASSERT_TRUE(x.connected());
  HWND w = CreateWindowExW(0, kRecordingClass, u"Fading", WS_POPUP | WS_VISIBLE, 40, 40, 80, 60, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  XObserver::Id xid = x.find("Fading", pump);
  ASSERT_NE(xid, 0u);

  // No compositor: nothing is set.
  EXPECT_FALSE(user_window_opacity_set(w, 0.5));
  EXPECT_EQ(x.property_long(xid, "_NET_WM_WINDOW_OPACITY"), -1);

  // Another program becomes the compositor (it owns _NET_WM_CM_S0).
  Display* compositor = XOpenDisplay(display_.c_str());
  ASSERT_NE(compositor, nullptr);
  Window owner = XCreateSimpleWindow(compositor, DefaultRootWindow(compositor), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(compositor, XInternAtom(compositor, "_NET_WM_CM_S0", False), owner, CurrentTime);
  XSync(compositor, False);
  EXPECT_TRUE(user_window_opacity_set(w, 0.5));
  EXPECT_TRUE(x11_wait_until([&] { return x.property_long(xid, "_NET_WM_WINDOW_OPACITY") == 0x7FFFFFFF; }, kX11WaitMs))
      << "_NET_WM_WINDOW_OPACITY " << x.property_long(xid, "_NET_WM_WINDOW_OPACITY");
  // Fully opaque takes the property away; a child window has none.
  EXPECT_TRUE(user_window_opacity_set(w, 1.0));
  EXPECT_TRUE(x11_wait_until([&] { return x.property_long(xid, "_NET_WM_WINDOW_OPACITY") == -1; }, kX11WaitMs))
      << "_NET_WM_WINDOW_OPACITY " << x.property_long(xid, "_NET_WM_WINDOW_OPACITY");
  HWND child = make_window(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, w);
  EXPECT_FALSE(user_window_opacity_set(child, 0.5));

  XCloseDisplay(compositor);
  DestroyWindow(w);
}

}  // namespace
