/*
 * Checks the click and movement logic without a window or a real clock, since every point and time
 * is a plain argument. Scripted presses and releases go through a ClickTracker, whose returned
 * flags are compared with the expected ones. Event order matters: a release is judged by the press
 * before it, and a press by the click before it. MouseHistory is filled with timed points, then
 * asked whether the pointer moved farther than a limit within an interval.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "window/tw_mouse_click.h"

namespace {

struct ButtonEvent {
  bool pressed;
  int x;
  int y;
  uint32_t time;
  int32_t flags;  // expected
};

struct ClickCase {
  const char* what;
  std::vector<ButtonEvent> events;
};

// The sets build on each other: a double click keeps the click bit, and a click keeps the released
// bit.
constexpr int32_t kUp = kMouseFlagReleased;
constexpr int32_t kClick = kMouseFlagReleased | kMouseFlagClick;
constexpr int32_t kDouble = kMouseFlagReleased | kMouseFlagClick | kMouseFlagDoubleClick;
constexpr int32_t kMay = kMouseFlagMayDoubleClick;

TEST(ClickTracker, ClicksAndDoubleClicksByDistanceAndTime) {
  const int tolerance = click_tolerance_for_dpi(96);
  ASSERT_EQ(tolerance, 9);
  // Distance is a straight line: 6 by 6 pixels is 8.49, within 9, while 7 by 7 is 9.90, beyond it.
  // In the wrap case, unsigned subtraction of 0xFFFFFF00 from 0x50 gives 0x150, or 336 ms. A
  // double click uses up the earlier click, so a third press starts over.
  const ClickCase cases[] = {
      {"a slow press and release is no click", {{true, 10, 10, 1000, 0}, {false, 10, 10, 1600, kUp}}},
      {"released after 499 ms", {{true, 10, 10, 1000, 0}, {false, 10, 10, 1499, kClick}}},
      {"released after 500 ms", {{true, 10, 10, 1000, 0}, {false, 10, 10, 1500, kUp}}},
      {"two quick clicks, then a third",
       {{true, 10, 10, 1000, 0},
        {false, 10, 10, 1100, kClick},
        {true, 11, 10, 1300, kMay},
        {false, 11, 11, 1400, kDouble},
        {true, 10, 10, 1500, 0},
        {false, 10, 10, 1600, kClick}}},
      {"released 12 pixels away", {{true, 10, 10, 1000, 0}, {false, 22, 10, 1100, kUp}}},
      {"released 9 pixels away", {{true, 10, 10, 1000, 0}, {false, 19, 10, 1100, kClick}}},
      {"diagonal within the tolerance", {{true, 10, 10, 1000, 0}, {false, 16, 16, 1100, kClick}}},
      {"diagonal beyond the tolerance", {{true, 10, 10, 1000, 0}, {false, 17, 17, 1100, kUp}}},
      {"a second click 1000 ms after the first",
       {{true, 10, 10, 1000, 0},
        {false, 10, 10, 1100, kClick},
        {true, 10, 10, 2100, 0},
        {false, 10, 10, 2150, kClick},
        // The late click became the last click: a quick third one doubles it.
        {true, 10, 10, 2250, kMay},
        {false, 10, 10, 2300, kDouble}}},
      {"a second click elsewhere",
       {{true, 10, 10, 1000, 0},
        {false, 10, 10, 1100, kClick},
        {true, 40, 10, 1200, 0},
        {false, 40, 10, 1300, kClick},
        {true, 40, 10, 1400, kMay},
        {false, 40, 10, 1500, kDouble}}},
      {"a slow second press still doubles when released in time",
       {{true, 10, 10, 1000, 0},
        {false, 10, 10, 1100, kClick},
        {true, 10, 10, 1200, kMay},
        {false, 10, 10, 1800, kUp}}},
      {"a release without a press", {{false, 10, 10, 1000, kUp}}},
      {"a second release after a click",
       {{true, 10, 10, 1000, 0}, {false, 10, 10, 1100, kClick}, {false, 10, 10, 1200, kUp}}},
      {"the tick count wraps between press and release",
       {{true, 5, 5, 0xFFFFFF00u, 0},
        {false, 5, 5, 0x00000050u, kClick},
        {true, 5, 5, 0x00000100u, kMay},
        {false, 5, 5, 0x00000180u, kDouble}}},
      {"far negative client points", {{true, -30000, -30000, 1000, 0}, {false, -30000, -29995, 1100, kClick}}},
  };
  for (const ClickCase& c : cases) {
    // A new tracker per case keeps the last click of one case from pairing with the first press of
    // the next.
    ClickTracker tracker;
    for (size_t i = 0; i < c.events.size(); ++i) {
      const ButtonEvent& e = c.events[i];
      Point p(e.x, e.y);
      int32_t flags = e.pressed ? tracker.press(p, e.time, tolerance) : tracker.release(p, e.time, tolerance);
      EXPECT_EQ(flags, e.flags) << c.what << ", event " << i;
    }
  }
}

TEST(ClickTracker, ButtonFlags) {
  EXPECT_EQ(mouse_button_flag(0), 0);
  EXPECT_EQ(mouse_button_flag(1), 0x10);
  EXPECT_EQ(mouse_button_flag(2), 0x100);
  // These values fit a tenth of the DPI with the fraction dropped: 14.4 becomes 14.
  EXPECT_EQ(click_tolerance_for_dpi(120), 12);
  EXPECT_EQ(click_tolerance_for_dpi(144), 14);
}

TEST(MouseHistory, MovedWithinTheInterval) {
  MouseHistory history;
  EXPECT_FALSE(history.moved_within(500, 1000, 2.0));
  history.add(Point(0, 0), 100);  // outside the interval below
  // This entry is exactly 300 ms old at time 1000 and still counts, so the interval includes its
  // far end.
  history.add(Point(50, 0), 700);
  history.add(Point(51, 0), 800);
  history.add(Point(52, 1), 900);
  // Within 300 ms of 1000: from (50, 0) to (52, 1), 2.24 pixels.
  EXPECT_TRUE(history.moved_within(300, 1000, 2.0));
  EXPECT_FALSE(history.moved_within(300, 1000, 2.5));
  // Within 150 ms: (51, 0) to (52, 1), 1.41 pixels.
  EXPECT_FALSE(history.moved_within(150, 1000, 2.0));
  // The whole history: (0, 0) to (52, 1).
  EXPECT_TRUE(history.moved_within(900, 1000, 50.0));
  // Even the newest entry is too old.
  EXPECT_FALSE(history.moved_within(50, 1000, 0.0));
  // A pointer at rest.
  MouseHistory rest;
  rest.add(Point(5, 5), 990);
  EXPECT_FALSE(rest.moved_within(100, 1000, 0.0));
}

TEST(MouseHistory, KeepsTheNewestForty) {
  MouseHistory history;
  // The queries below reach back to time 99, before the first entry, so only the capacity limits
  // the distance: 990 - 600 = 390. That exceeds 389 but not 390, because the comparison is strict.
  for (int i = 0; i < 100; ++i) history.add(Point(i * 10, 0), static_cast<uint32_t>(1000 + i));
  EXPECT_EQ(history.count(), MouseHistory::kCapacity);
  // The oldest kept is number 60 at x = 600; the newest number 99 at x = 990.
  EXPECT_TRUE(history.moved_within(1000, 1099, 389.0));
  EXPECT_FALSE(history.moved_within(1000, 1099, 390.0));
}

}  // namespace
