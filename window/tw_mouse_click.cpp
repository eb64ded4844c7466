/*
 * Turns each button's presses and releases into flags and keeps the program's recent pointer path.
 * A tracker judges every event against the press and click it stored earlier, so the messages must
 * reach it in the order they occurred. Pointer positions go into one ring shared by all windows,
 * which is searched backwards from the newest entry.
 */
#include "window/tw_mouse_click.h"

#include "draw/tw_canvas_units.h"
#include "platform/threads.h"
#include "system/tw_gdi.h"
#include "system/tw_ticks.h"

namespace {

MouseHistory g_mouse_history;
uint32_t g_last_mouse_move_time = 0;

// The limit is exclusive: a release exactly 500 ms after its press is no click. moved_within below
// includes its limit.
bool within(uint32_t since, uint32_t now, uint32_t ms) { return tick_count_difference(since, now) < ms; }

}  // namespace

int click_tolerance_get() { return click_tolerance_for_dpi(screen_dpi_x_get()); }

int32_t mouse_button_flag(int button) {
  if (button == 1) return kMouseFlagSecondary;
  if (button == 2) return kMouseFlagMiddle;
  return 0;
}

int32_t ClickTracker::press(const Point& point, uint32_t time, int tolerance) {
  press_time = time;
  press_position = point;
  if (last_click_time != 0 && point.is_near(last_click_position, tolerance) &&
      within(last_click_time, time, kDoubleClickMs)) {
    return kMouseFlagMayDoubleClick;
  }
  return 0;
}

int32_t ClickTracker::release(const Point& point, uint32_t time, int tolerance) {
  int32_t flags = kMouseFlagReleased;
  // Only a release after a press can click (a tracker that never saw a
  // press keeps positions no point may be compared with).
  if (press_time == 0 || !point.is_near(press_position, tolerance) || !within(press_time, time, kClickPressMs)) {
    return flags;
  }
  // Forgetting the press lets it yield one click at most. Clicks at one place at 1000, 1600 and
  // 2100 ms give single, double, single, since the second clears last_click_time.
  press_time = 0;
  flags |= kMouseFlagClick;
  if (last_click_time != 0 && point.is_near(last_click_position, tolerance) &&
      within(last_click_time, time, kDoubleClickMs)) {
    flags |= kMouseFlagDoubleClick;
    last_click_time = 0;
    last_click_position = Point(INT_MIN, INT_MIN);
  } else {
    last_click_position = point;
    last_click_time = time;
  }
  return flags;
}

void MouseHistory::add(const Point& point, uint32_t time) {
  entries_[next_].point = point;
  entries_[next_].time = time;
  next_ = (next_ + 1) % kCapacity;
  if (count_ < kCapacity) ++count_;
}

bool MouseHistory::moved_within(uint32_t ms, uint32_t now, double min_distance) const {
  if (count_ == 0 || tick_count_difference(newest(0).time, now) > ms) return false;
  // Walks back while entries are young enough. With ages 50, 200 and 400 ms and ms = 300, the
  // entries aged 50 and 200 are compared.
  int oldest = 0;
  while (oldest + 1 < count_ && tick_count_difference(newest(oldest + 1).time, now) <= ms) ++oldest;
  return newest(0).point.distance_to(newest(oldest).point) > min_distance;
}

void mouse_history_add(const Point& point, uint32_t time) { g_mouse_history.add(point, time); }

bool mouse_moved_recently(uint32_t ms) {
  return g_mouse_history.moved_within(ms, GetTickCount(), font_units_to_pixels_real(0.2, nullptr));
}

uint32_t last_mouse_move_time_get() { return g_last_mouse_move_time; }

void last_mouse_move_time_set(uint32_t time) { g_last_mouse_move_time = time; }
