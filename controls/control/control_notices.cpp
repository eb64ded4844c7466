// The root's reports to its owners and window (the shapes are in
// tw_control_notices.h).
#include "controls/control/tw_control_notices.h"

// Reports a control's events to its owners and window, and puts yes-or-no questions to them. The
// walk helpers supply the receivers and track whether the source still lives, as a receiver may
// destroy it. The order differs by event: a drop-down names the window first, a list event the
// owners first. Where the walk is written out here, the first true answer ends it.
void Control::drop_notice(bool opened) {
  notice_window_first(
      this, [&](ControlHost* w) { w->host_notices().control_drop_down(this, opened); },
      [&](Control* c) { c->owner_notices().notice_drop_down(this, opened); });
}

void Control::list_event_notice(int32_t event) {
  // Event 0 means no event, so nobody is told.
  if (event == 0) return;
  notice_chain(
      this, [&](Control* c) { c->owner_notices().notice_list_event(this, event); },
      [&](ControlHost* w) { w->host_notices().list_event_notice(this, event); });
}

bool Control::list_event_query(int32_t event) {
  if (event == 0) return false;
  NoticeWalk walk(this);
  if (query_list_event(this, event)) return true;
  // The control's own answer may have destroyed it, so the owners are asked only if it still
  // lives.
  if (!walk.source_alive()) return false;
  if (walk.owners_until([&](Control* o) { return o->owner_notices().query_list_event(this, event); })) return true;
  ControlHost* window = walk.window();
  return window ? window->host_notices().list_event_query(this, event) : false;
}

bool Control::item_event_query(int32_t event, void* item, int32_t detail) {
  return notice_query(
      this, [&](Control* c) { return c->owner_notices().veto_item_event(this, event, item, detail); },
      [&](Control* o) { return o->owner_notices().veto_item_event(this, event, item, detail); },
      [&](ControlHost* w) { return w->host_notices().item_event_veto(this, event, item, detail); });
}

bool Control::item_event_notice(int32_t event, void* item, int32_t detail) {
  NoticeWalk walk(this);
  if (notice_item_event(this, event, item, detail)) return true;
  // Only the direct owner is told, not the whole chain, before the window gets its turn.
  if (walk.direct_owner([&](Control* o) { return o->owner_notices().notice_item_event(this, event, item, detail); })) return true;
  ControlHost* window = walk.window();
  return window ? window->host_notices().item_event_notice(this, event, item, detail) : false;
}

void Control::selection_changed_notice() {
  NoticeWalk walk(this);
  if (ControlHost* window = walk.window()) window->host_notices().control_selection_changed(this);
  // The window's handler may have destroyed the control, so it is redrawn only if alive.
  if (walk.source_alive()) invalidate();
}
