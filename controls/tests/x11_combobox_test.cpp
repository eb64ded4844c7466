// A combobox near the bottom of the screen on an X server (Xvfb, started
// here): its drop-down list, opened by a call, shows in a window of its own
// above the combobox and inside the screen, painted in the list's colour.
// Skipped (with the reason) only when Xvfb cannot start here.
#include <cstdlib>
#include <string>

#include "controls/editbox/tw_combobox.h"
#include "controls/tests/controls_test_support.h"
#include "draw/tw_skin_table.h"
#include "platform/tests/user_test_support.h"
#include "platform/tests/x11_desktop.h"
#include "window/tests/x11_window_test_support.h"

namespace {

// cairo's X11 backend keeps a block it never frees on the first paint into
// a popup's window.
using X11ComboLeakPause = CairoDisplayCacheLeakPass;

class X11ComboboxTest : public X11WindowTest {};

bool x11_combo_near(uint32_t a, Color b) {
  return std::abs(static_cast<int>((a >> 16) & 0xFF) - b.red) <= 2 &&
         std::abs(static_cast<int>((a >> 8) & 0xFF) - b.green) <= 2 &&
         std::abs(static_cast<int>(a & 0xFF) - b.blue) <= 2;
}


TEST_F(X11ComboboxTest, AComboboxNearTheBottomOpensItsListAboveItselfInsideTheScreen) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  [[maybe_unused]] X11ComboLeakPause leak_pause;
  XObserver x(xvfb_.display);
  ASSERT_TRUE(x.connected());
  PaintLogWindow w;
  w.title_set("Pravix combobox");
  ASSERT_TRUE(w.create(kControlsTestStyle));
  w.client_size_set(Size(300, 120));
  // The window's bottom edge near the screen's (600 high).
  RECT frame;
  GetWindowRect(w.hwnd(), &frame);
  SetWindowPos(w.hwnd(), nullptr, 100, 600 - (frame.bottom - frame.top) - 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

  Combobox box;
  box.window_set(&w);
  box.editable_set(false);
  for (const char* t : {"Disabled", "Optional", "Required", "Certified"}) {
    box.entry_add(t, static_cast<int32_t>(box.list.entries.size()), nullptr, ListAddFlag::None);
  }
  box.rect_set(Rect(10, 80, 200, 100));
  box.display_set(true);
  w.invalidate();
  x11_messages_pump();
  XObserver::Id main_xid = x.find("Pravix combobox", x11_messages_pump);
  ASSERT_NE(main_xid, 0u);
  ASSERT_TRUE(x11_wait_until([&] { return x.viewable(main_xid); }, kX11WaitMs, x11_messages_pump))
      << "the window is not viewable";

  box.drop_open();
  ASSERT_TRUE(box.drop_is_open());
  ASSERT_NE(box.drop_window, nullptr);
  x11_messages_pump();
  XObserver::Id list_xid = x.find("Drop-down list", x11_messages_pump);
  ASSERT_NE(list_xid, 0u);
  ASSERT_TRUE(x11_wait_until([&] { return x.viewable(list_xid); }, kX11WaitMs, x11_messages_pump))
      << "the list is not viewable";
  int lx = 0, ly = 0, lw = 0, lh = 0;
  ASSERT_TRUE(x.geometry(list_xid, &lx, &ly, &lw, &lh));
  POINT field{box.rect_get().left, box.rect_get().top};
  ClientToScreen(w.hwnd(), &field);
  // Above the field, inside the 800 x 600 screen.
  EXPECT_LE(ly + lh, field.y);
  EXPECT_GE(ly, 0);
  EXPECT_GE(lx, 0);
  EXPECT_LE(lx + lw, 800);
  EXPECT_GT(lh, 0);

  // The screen shows the list's background inside the list window.
  const Color background = skin_element_color_get(box.list.skin().normal_background);
  EXPECT_TRUE(x11_wait_until([&] { return x11_combo_near(x.pixel(lx + lw - 3, ly + lh / 2), background); }, kX11WaitMs,
                             x11_messages_pump))
      << std::hex << x.pixel(lx + lw - 3, ly + lh / 2);

  box.drop_close();
  EXPECT_FALSE(box.drop_is_open());
  EXPECT_EQ(box.drop_window, nullptr);
  box.window_set(nullptr);
}

}  // namespace
