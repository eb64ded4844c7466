// Clicks and double clicks as the framework derives them: its windows get
// only presses and releases, and each button's tracker turns them into
// click and double-click flags by the framework's own distance and timing
// rules. The times are the messages' times, so the rules run on whatever
// clock the messages carry. Also the recent pointer positions, by which
// balloon help waits for the pointer to rest.
#pragma once

#include <climits>
#include <cstdint>

#include "core/tw_geometry.h"

// Flags added to the key flags of a button event.
constexpr int32_t kMouseFlagSecondary = 0x10;  // the secondary button
constexpr int32_t kMouseFlagReleased = 0x20;
constexpr int32_t kMouseFlagClick = 0x40;  // a short press and release at one place
constexpr int32_t kMouseFlagDoubleClick = 0x80;
constexpr int32_t kMouseFlagMiddle = 0x100;          // the middle button
constexpr int32_t kMouseFlagMayDoubleClick = 0x400;  // a press that may begin a double click

// A release is a click within 500 ms of its press; a click is a double
// click within 1000 ms of the click before it, and a press may begin one
// within that time.
constexpr uint32_t kClickPressMs = 500;
constexpr uint32_t kDoubleClickMs = 1000;

// The click tolerance in pixels for a horizontal screen DPI: a tenth of it.
inline int click_tolerance_for_dpi(int dpi_x) { return dpi_x / 10; }
// The tolerance on this screen; also the distance a drag must cover.
int click_tolerance_get();
inline int mouse_drag_distance() { return click_tolerance_get(); }

// The button's own flag: 0 primary, 0x10 secondary, 0x100 middle.
int32_t mouse_button_flag(int button);

// One button's press and last click. A time of 0 means none.
struct ClickTracker {
  uint32_t press_time = 0;
  uint32_t last_click_time = 0;
  Point press_position{INT_MIN, INT_MIN};
  Point last_click_position{INT_MIN, INT_MIN};

  // A press at the point and time: kMouseFlagMayDoubleClick when it is near
  // the last click and within 1000 ms of it, else 0.
  int32_t press(const Point& point, uint32_t time, int tolerance);
  // A release: kMouseFlagReleased, with kMouseFlagClick when it is near the
  // press and within 500 ms of it, and kMouseFlagDoubleClick when that click
  // is near the last click and within 1000 ms of it. A double click forgets
  // the last click (a third click starts anew); a single click becomes the
  // last click.
  int32_t release(const Point& point, uint32_t time, int tolerance);
};

// The newest pointer positions in screen coordinates with their times, at
// most 40 (the oldest goes first).
class MouseHistory {
 public:
  static constexpr int kCapacity = 40;

  void add(const Point& point, uint32_t time);
  int count() const { return count_; }
  // Whether the pointer moved more than min_distance pixels within the last
  // ms milliseconds before now: the newest position against the oldest one
  // inside that interval. False when nothing was recorded then.
  bool moved_within(uint32_t ms, uint32_t now, double min_distance) const;

 private:
  struct Entry {
    Point point;
    uint32_t time = 0;
  };
  // The i-th newest entry, 0 the newest.
  const Entry& newest(int i) const { return entries_[(next_ - 1 - i + 2 * kCapacity) % kCapacity]; }

  Entry entries_[kCapacity];
  int next_ = 0;
  int count_ = 0;
};

// The program's history, filled by the mouse-move messages.
void mouse_history_add(const Point& point, uint32_t time);
// Whether the pointer moved more than 0.2 interface units within the last
// ms milliseconds (by the tick count).
bool mouse_moved_recently(uint32_t ms);
uint32_t last_mouse_move_time_get();
void last_mouse_move_time_set(uint32_t time);
