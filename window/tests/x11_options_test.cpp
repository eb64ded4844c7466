// The window's transparency and fading on an X server: the window is
// layered with its alpha, which the compositor's window opacity follows once
// a compositor runs; nothing is set while none does.
#include <string>

#include "core/tw_varstore.h"
#include "platform/tests/x11_desktop.h"
#include "window/tests/window_test_access.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_window_private.h"

namespace {

class X11OptionsTest : public X11WindowTest {};

class X11FadingWindow : public WindowBase {
 public:
  int fade_in_duration() override { return 400; }
};

NameValueList x11_options_transparency(int percent) {
  NameValueList store;
  Var v;
  v.set_int(percent);
  store.set_value("Transparency", v);
  return store;
}

TEST_F(X11OptionsTest, TransparencyAndFadesReachTheCompositorsWindowOpacity) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  XObserver x(xvfb_.display);
  ASSERT_TRUE(x.connected());
  X11FadingWindow w;
  WindowTestAccess::fade_state(&w).transparency_allowed = true;
  w.title_set("Options");
  ASSERT_TRUE(w.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  XObserver::Id xid = x.find("Options", x11_messages_pump);
  ASSERT_NE(xid, 0u);
  const char* property = "_NET_WM_WINDOW_OPACITY";
  // Half transparent is the layered window's alpha 127 of 255.
  const long half_opacity = static_cast<long>(static_cast<unsigned long>(127 / 255.0 * 0xFFFFFFFFu));

  // No compositor: the option is kept, nothing is set on the window.
  NameValueList half = x11_options_transparency(50);
  ASSERT_TRUE(WindowRoutes::options_exchange(&w, half));
  EXPECT_EQ(WindowTestAccess::fade_state(&w).transparency_percent, 50);
  EXPECT_DOUBLE_EQ(WindowTestAccess::fade_state(&w).transparency_shown, 0.5);
  x11_wait_until([] { return false; }, 200, x11_messages_pump);
  EXPECT_EQ(x.property_long(xid, property), -1);

  // A compositor runs: the window shows half opaque.
  ASSERT_TRUE(x.selection_own("_NET_WM_CM_S0"));
  EXPECT_TRUE(WindowTestAccess::transparency_apply(&w));
  EXPECT_TRUE(
      x11_wait_until([&] { return x.property_long(xid, property) == half_opacity; }, kX11WaitMs, x11_messages_pump))
      << property << " " << x.property_long(xid, property);

  // A fade in starts invisible and ends at the window's own transparency;
  // back to none, the property goes.
  EXPECT_FALSE(WindowRoutes::fade_in_start(&w));
  EXPECT_TRUE(x11_wait_until([&] { return x.property_long(xid, property) == 0; }, kX11WaitMs, x11_messages_pump))
      << property << " " << x.property_long(xid, property);
  WindowTestAccess::fade_stop(&w);
  EXPECT_TRUE(
      x11_wait_until([&] { return x.property_long(xid, property) == half_opacity; }, kX11WaitMs, x11_messages_pump))
      << property << " " << x.property_long(xid, property);
  NameValueList none = x11_options_transparency(0);
  ASSERT_TRUE(WindowRoutes::options_exchange(&w, none));
  EXPECT_TRUE(x11_wait_until([&] { return x.property_long(xid, property) == -1; }, kX11WaitMs, x11_messages_pump))
      << property << " " << x.property_long(xid, property);
  w.close(CloseFlag::Forced);
}

// A window with a fade-in fades in when it is first shown after its
// creation: it is mapped invisible and reaches full opacity; showing it
// again after hiding it does not fade. A window without a duration, and a
// child window, never fade.
TEST_F(X11OptionsTest, AWindowFadesInWhenFirstShownAfterItsCreation) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  XObserver x(xvfb_.display);
  ASSERT_TRUE(x.connected());
  ASSERT_TRUE(x.selection_own("_NET_WM_CM_S0"));
  const char* property = "_NET_WM_WINDOW_OPACITY";

  X11FadingWindow w;
  w.title_set("Fading");
  ASSERT_TRUE(w.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  EXPECT_EQ(WindowTestAccess::fade_state(&w).kind, 1);
  XObserver::Id xid = x.find("Fading", x11_messages_pump);
  ASSERT_NE(xid, 0u);
  // Fully opaque removes the property again; on its way there the window
  // was shown invisible first.
  long seen_first = x.property_long(xid, property);
  EXPECT_TRUE(
      x11_wait_until([&] { return WindowTestAccess::fade_state(&w).kind == 0 && x.property_long(xid, property) == -1; },
                     kX11WaitMs, x11_messages_pump))
      << "fade " << WindowTestAccess::fade_state(&w).kind << ", " << property << " " << x.property_long(xid, property);
  EXPECT_NE(seen_first, 0x7FFFFFFF) << "the first showing was not under way to full opacity";

  w.show(false);
  w.show(true);
  EXPECT_EQ(WindowTestAccess::fade_state(&w).kind, 0) << "showing again after hiding faded in";
  EXPECT_EQ(x.property_long(xid, property), -1);

  // Created again: the next showing fades in once more.
  w.close(CloseFlag::Forced);
  ASSERT_TRUE(w.create(WindowStyle::Caption | WindowStyle::Show));
  EXPECT_EQ(WindowTestAccess::fade_state(&w).kind, 1);
  WindowTestAccess::fade_stop(&w);
  w.close(CloseFlag::Forced);

  WindowBase plain;
  plain.title_set("Plain");
  ASSERT_TRUE(plain.create(WindowStyle::Caption | WindowStyle::Show));
  EXPECT_EQ(WindowTestAccess::fade_state(&plain).kind, 0);
  X11FadingWindow child;
  child.owner_link_set(&plain);
  child.window_links().parent_handle = plain.hwnd();
  ASSERT_TRUE(child.create(WindowStyle::Child | WindowStyle::Show));
  EXPECT_EQ(WindowTestAccess::fade_state(&child).kind, 0) << "a child window faded in";
  child.close(CloseFlag::Forced);
  plain.close(CloseFlag::Forced);
}

}  // namespace
