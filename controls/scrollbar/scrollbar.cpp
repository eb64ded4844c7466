// Scrollbar members and reports.
#include "controls/scrollbar/tw_scrollbar.h"

#include "controls/control/tw_control_notices.h"

Scrollbar::Scrollbar() {
  type_set(ControlType::Scrollbar);
  state_set(ControlState::NotFocusable | ControlState::FillsRowHeight | ControlState::Borderless, true);
  options_set(ControlOption::FontLocked, true);
  unread_edit().focus_rank = 2;
  skin_edit().normal_text = 49;  // ScrollFG
  skin_edit().hot_text = 49;
}

// Members missing from this list take their defaults in the copy, so a new field must be added
// here to carry over. A press or fade in progress is left out.
Scrollbar::Scrollbar(const Scrollbar& other)
    : Control(other),
      position(other.position),
      minimum(other.minimum),
      maximum(other.maximum),
      line_step(other.line_step),
      page(other.page),
      page_step(other.page_step),
      flags(other.flags),
      track_factor(other.track_factor),
      arrow_factor(other.arrow_factor),
      thickness_units(other.thickness_units),
      style(other.style),
      thumb_rect(other.thumb_rect),
      low_arrow_rect(other.low_arrow_rect),
      high_arrow_rect(other.high_arrow_rect),
      notch_count(other.notch_count),
      thumb_factor(other.thumb_factor),
      track_rect(other.track_rect) {}

// Asks the direct owner about a step before it is made; vwheel takes true as meaning the turn is
// dealt with and leaves the position alone.
bool Scrollbar::action_query(int32_t action) {
  NoticeWalk walk(this);
  return walk.direct_owner([&](Control* o) { return o->owner_notices().query_scrollbar_action(this, action); });
}

// The owner hears first. The walk's result is ignored, so the owner cannot keep the notice from
// the window.
void Scrollbar::changed_notice() {
  NoticeWalk walk(this);
  walk.direct_owner([&](Control* o) {
    o->owner_notices().notice_scrollbar_changed(this);
    return false;
  });
  if (ControlHost* window = walk.window()) window->host_notices().scrollbar_changed(this);
}

void Scrollbar::do_clear() {
  position = 0;
  minimum = 0;
  maximum = 0;
  // Edges are inclusive: left 0 and right -1 give a width of -1 - 0 + 1 = 0, an empty thumb.
  thumb_rect = Rect(0, 0, -1, -1);
  invalidate();
}
