#include <vector>

#include "platform/kernel.h"
#include "platform/user.h"
#include "system/tw_user.h"

namespace {

// Two monitors side by side; the right one is primary and has a panel of
// 40 pixels at its top.
bool two_monitors(std::vector<DisplayMonitorSource>* out) {
  out->push_back({Rect(0, 0, 1279, 1023), Rect(0, 0, 1279, 1023), false});
  out->push_back({Rect(1280, 0, 3199, 1079), Rect(1280, 40, 3199, 1079), true});
  return true;
}

bool no_monitors(std::vector<DisplayMonitorSource>*) { return false; }

class MonitorTest : public ::testing::Test {
 protected:
  void TearDown() override {
    display_monitors_source_set(nullptr);
    display_monitors_refresh();
  }
};

TEST_F(MonitorTest, ARectangleBelongsToTheMonitorItOverlapsMostElseTheNearest) {
  display_monitors_source_set(two_monitors);
  display_monitors_refresh();
  ASSERT_EQ(display_monitor_count(), 2);
  struct Case {
    Rect rect;
    int monitor;
  };
  for (Case c : {Case{Rect(1000, 100, 1399, 300), 0},    // 280 px on the left, 120 on the right
                 Case{Rect(1200, 100, 1599, 300), 1},    // 80 on the left, 320 on the right
                 Case{Rect(1180, 100, 1379, 300), 0},    // equal areas: the first listed
                 Case{Rect(-900, 200, -700, 400), 0},    // off screen to the left: nearest centre
                 Case{Rect(5000, 2000, 5100, 2100), 1},  // off screen to the right
                 Case{Rect(10, 10, 5, 5), 0}}) {         // inverted
    EXPECT_EQ(display_monitor_index_for_rect(c.rect), c.monitor)
        << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
  }
  EXPECT_EQ(display_monitor_primary_index(), 1);
  EXPECT_EQ(display_monitor_primary_width(), 1920);
  Rect area;
  display_monitor_area_get(&area, Rect(2000, 500, 2100, 600));
  EXPECT_EQ(area, Rect(1280, 40, 3199, 1079));
  // Placement rectangles are relative to the work area.
  Rect r(2000, 500, 2100, 600);
  rect_to_workspace(&r);
  EXPECT_EQ(r, Rect(2000, 460, 2100, 560));
  rect_from_workspace(&r);
  EXPECT_EQ(r, Rect(2000, 500, 2100, 600));
  EXPECT_EQ(display_monitor_at(2), nullptr);
}

TEST_F(MonitorTest, NoMonitorListedGivesOneSubstituteForTheScreen) {
  display_monitors_source_set(no_monitors);
  display_monitors_refresh();
  ASSERT_EQ(display_monitor_count(), 1);
  DisplayMonitor* m = display_monitor_at(0);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->handle, nullptr);
  EXPECT_EQ(m->flags & 1, 1u);
  Rect screen;
  screen_rect_get(&screen);
  EXPECT_EQ(m->rect, screen);
  EXPECT_GT(m->effective_dpi.width, 0);
  EXPECT_EQ(m->raw_dpi.height, m->effective_dpi.height);
}

TEST_F(MonitorTest, TheWindowManagersMonitorsAreListed) {
  display_monitors_refresh();
  ASSERT_GE(display_monitor_count(), 1);
  EXPECT_EQ(display_monitor_at(display_monitor_primary_index())->flags & 1, 1u);
}

// ---- Windows ----

class UserWindowTest : public ::testing::Test {
 protected:
  HWND window = nullptr;

  void SetUp() override {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "User Wrapper Test";
    RegisterClassExA(&wc);
    window = CreateWindowExA(0, "User Wrapper Test", "title", WS_CAPTION | WS_SYSMENU, 100, 50, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    display_monitors_refresh();
  }
  void TearDown() override { DestroyWindow(window); }
};

TEST_F(UserWindowTest, RectanglesAreInclusiveAndAMinimisedWindowGivesItsRestoredOne) {
  Rect r;
  ASSERT_TRUE(window_rect_get(window, &r));
  EXPECT_EQ(r, Rect(100, 50, 399, 249));
  window_minimize(window, true);
  ASSERT_TRUE(window_is_minimized(window));
  ASSERT_TRUE(window_rect_get(window, &r));
  EXPECT_EQ(r, Rect(100, 50, 399, 249));
  window_minimize(window, false);
  EXPECT_FALSE(window_is_minimized(window));
  ASSERT_TRUE(window_rect_set(window, Rect(10, 20, 109, 69)));
  ASSERT_TRUE(window_rect_get(window, &r));
  EXPECT_EQ(r, Rect(10, 20, 109, 69));
  Rect none;
  EXPECT_FALSE(window_rect_get(nullptr, &none));
  EXPECT_EQ(none, Rect(INT_MIN, INT_MIN, INT_MIN, INT_MIN));
}

TEST_F(UserWindowTest, CentringCutsAWindowLargerThanTheScreen) {
  int sw = screen_width_get(), sh = screen_height_get();
  MoveWindow(window, 5, 5, sw + 300, sh + 300, FALSE);
  window_center_on_screen(window);
  Rect r;
  ASSERT_TRUE(window_rect_get(window, &r));
  EXPECT_EQ(r, Rect(0, 0, sw - 1, sh - 1));
  MoveWindow(window, 5, 5, 200, 100, FALSE);
  window_center_on_screen(window);
  ASSERT_TRUE(window_rect_get(window, &r));
  EXPECT_EQ(r.left, (sw - 200) / 2);
  EXPECT_EQ(r.top, (sh - 100) / 2);
}

TEST_F(UserWindowTest, StylesTextAndNullWindows) {
  window_style_bits_set(window, WS_MAXIMIZEBOX, WS_MAXIMIZEBOX | WS_MINIMIZEBOX);
  EXPECT_TRUE(window_style_has(window, WS_MAXIMIZEBOX));
  EXPECT_FALSE(window_style_has(window, WS_MINIMIZEBOX));
  EXPECT_TRUE(window_has_caption(window));
  EXPECT_FALSE(window_is_child(window));
  EXPECT_TRUE(window_text_set(window, "caf\xe9", 1252));
  String text;
  window_text_get(&text, window);
  EXPECT_STREQ(text.c_str(), "caf\xe9");
  EXPECT_TRUE(window_disable(window, true));    // it was enabled
  EXPECT_FALSE(window_disable(window, false));  // it was disabled
  EXPECT_FALSE(window_is_disabled(window));
  // A null window does nothing and answers nothing.
  window_text_get(&text, nullptr);
  EXPECT_EQ(text.length, 0);
  EXPECT_FALSE(window_message_post(nullptr, WM_USER, 0, 0));
  EXPECT_EQ(window_message_send(nullptr, WM_USER, 0, 0), 0);
  EXPECT_FALSE(window_is_visible(nullptr));
  EXPECT_EQ(window_style_get(nullptr), 0u);
  SetLastError(0);
  EXPECT_EQ(window_dc_release(window, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(UserWindowTest, WindowRegionsAreCopiesTheCallerOwns) {
  int type = -1;
  EXPECT_EQ(window_region_get(window, &type), nullptr);  // none yet
  ASSERT_TRUE(window_region_open(window, false));
  HRGN copy = window_region_get(window, &type);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(type, SIMPLEREGION);
  RECT box;
  GetRgnBox(copy, &box);
  EXPECT_EQ(box.right, 8192);
  EXPECT_EQ(box.bottom, 4096);
  DeleteObject(copy);
  window_region_set(window, nullptr, false);
  EXPECT_EQ(window_region_get(window, &type), nullptr);
  EXPECT_EQ(window_region_get(nullptr, &type), nullptr);
}

TEST_F(UserWindowTest, MaximizeAnswersWhetherTheStateWasReached) {
  EXPECT_TRUE(window_maximize(window, false));  // already not maximised
  EXPECT_TRUE(window_maximize(window, true));
  EXPECT_TRUE(window_is_maximized(window));
  EXPECT_TRUE(window_maximize(window, false));
  EXPECT_FALSE(window_is_maximized(window));
}

TEST(UserSystem, UnavailableCompositorAndInputBlocking) {
  SetLastError(0);
  EXPECT_FALSE(dwm_composition_enabled());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
  SetLastError(0);
  EXPECT_FALSE(block_input_set(true));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
  EXPECT_GE(wheel_scroll_lines_get(), 1);
}

}  // namespace
