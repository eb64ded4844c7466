// A group box that scrolls its members: the members' area moved through the
// group's scrollbar so that a range or a member shows, and the slide that
// moves all members out of the group or into it.
#include <algorithm>
#include <chrono>
#include <cstdint>

#include "controls/control/tw_scroll_reveal.h"
#include "controls/host/tw_control_host.h"
#include "controls/plain/tw_plain.h"
#include "system/tw_ticks.h"

// Shifts the members' rectangles, which hold their current, already scrolled place. To scroll, the
// reveal methods only ask inner_bar for a position; notice_scrollbar_changed then moves the
// members by the difference to scroll_offset_, the amount already applied. A slide uses the same
// members_move but leaves scroll_offset_ alone, so a slide away ends with the members displaced.
// Where a call may destroy the group, a ControlRef taken beforehand tells whether its fields can
// still be read.
void Groupbox::members_move(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  for (GroupboxItem& item : items) {
    if (item.control && Control::is_alive(item.control)) item.control->rect_move(dx, dy);
  }
}

void Groupbox::notice_scrollbar_changed(Scrollbar* scrollbar) {
  if (scrollbar != &inner_bar) return;
  const int32_t delta = inner_bar.position - scroll_offset_;
  if (delta == 0) return;
  // Stored before the members move, so a nested notice for the same position finds a delta of 0
  // and does not move them twice. From offset 40 to position 70, the members go up by 30.
  scroll_offset_ = inner_bar.position;
  members_move(0, -delta);
  invalidate();
}

bool Groupbox::range_reveal(int top, int bottom) {
  const Rect& view = inner_rect_get();
  if (view.is_empty() || bottom < top) return false;
  // In the members' own coordinates: where the range lies when nothing is
  // scrolled.
  const int64_t start = int64_t{top} - view.top + scroll_offset_;
  // Both ends belong to the range, hence the + 1: top 10 and bottom 19 make a height of 10.
  const int64_t height = int64_t{bottom} - top + 1;
  if (start < INT32_MIN || start > INT32_MAX) return false;
  const int wanted = reveal_span_offset(static_cast<int>(start), static_cast<int>(std::min<int64_t>(height, INT32_MAX)),
                                        scroll_offset_, view.height());
  if (wanted == scroll_offset_) return false;
  const int32_t before = scroll_offset_;
  ControlRef self(this);
  inner_bar.position_set(wanted, true);
  // Judged by the offset really applied, not the one wanted, so a bar that stayed put gives false.
  return self.alive() && scroll_offset_ != before;
}

bool Groupbox::member_reveal(Control* member, bool to_top) {
  if (!member) return false;
  const Control* found = nullptr;
  for (const GroupboxItem& item : items) {
    if (item.control && (item.control == member || member->is_inside(item.control))) {
      found = item.control;
      break;
    }
  }
  if (!found) return false;
  const Rect& r = member->rect_get();
  if (!to_top) return range_reveal(r.top, r.bottom);
  const Rect& view = inner_rect_get();
  const int32_t before = scroll_offset_;
  ControlRef self(this);
  // With r.top 340, view.top 100 and an offset of 50, the bar is asked for 290, which brings the
  // member's top to the view's top.
  inner_bar.position_set(static_cast<int32_t>(int64_t{r.top} - view.top + scroll_offset_), true);
  return self.alive() && scroll_offset_ != before;
}

void Groupbox::slide(int direction, int milliseconds, FlagWord<GroupSlideFlag> flags, Control* also_refresh) {
  if (!is_displayed() || !window() || items.empty()) return;
  const Rect& whole = rect_get();
  int dx = 0, dy = 0;
  switch (direction) {
    case 1: dy = -whole.height(); break;
    case 2: dx = whole.width(); break;
    case 3: dy = whole.height(); break;
    case 4: dx = -whole.width(); break;
    default: return;
  }
  // Away from the resting place, or into it from the other side.
  const bool arriving = flags.has(GroupSlideFlag::IntoPlace);
  // Direction 1 in a group 200 high gives dy = -200: leaving runs from 0 to -200, arriving from
  // 200 to 0.
  const int from_x = arriving ? -dx : 0, from_y = arriving ? -dy : 0;
  const int to_x = arriving ? 0 : dx, to_y = arriving ? 0 : dy;
  // The members start where the slide begins.
  members_move(from_x, from_y);
  int at_x = from_x, at_y = from_y;

  ControlRef self(this);
  ControlRef also(also_refresh);
  ControlHost* host = window();
  const auto start = std::chrono::steady_clock::now();
  bool framed = false;
  for (;;) {
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double t = milliseconds > 0 ? std::min(1.0, elapsed / milliseconds) : 1.0;
    const double eased = t >= 1.0 ? 1.0 : slide_eased(t);
    // The offsets truncate toward zero.
    const int x = from_x + static_cast<int>((to_x - from_x) * eased);
    const int y = from_y + static_cast<int>((to_y - from_y) * eased);
    const bool moved = x != at_x || y != at_y;
    // Moves only the difference to the last applied offset. As eased is exactly 1.0 at the end,
    // the steps add up to the full distance without rounding drift.
    members_move(x - at_x, y - at_y);
    at_x = x;
    at_y = y;
    // The first and last frames are drawn even when no whole pixel changed; between them an
    // unchanged offset only sleeps.
    if (moved || !framed || t >= 1.0) {
      if (Control* other = also.get()) other->invalidate();
      invalidate();
      host->host_update();
      if (!self.alive() || !ControlHost::host_is_alive(host)) return;
      framed = true;
    } else {
      thread_sleep(10);
    }
    if (t >= 1.0 && framed) break;
  }
}
