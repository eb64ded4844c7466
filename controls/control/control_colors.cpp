// Which skin elements a control paints with, its cursor and its registered
// values.
#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"

// The first state that holds wins: a highlighted control keeps its highlight even when disabled,
// and focus goes before hot.
int32_t Control::background_element_index() const {
  if (state_has(ControlState::Highlighted)) return skin().highlight_background;
  if (state_has(ControlState::Disabled)) return skin().disabled_background;
  if (focus_look_get()) return skin().focus_background;
  if (hot_get()) return skin().hot_background;
  return skin().normal_background;
}

// The order of tests must stay that of background_element_index, or text and background would come
// from different states.
int32_t Control::text_element_index() const {
  if (state_has(ControlState::Highlighted)) return skin().highlight_text;
  if (state_has(ControlState::Disabled)) return skin().disabled_text;
  if (focus_look_get()) return skin().focus_text;
  if (hot_get()) return skin().hot_text;
  return skin().normal_text;
}

ControlCursor Control::cursor_set(ControlCursor cursor) {
  ControlCursor previous = cursor_;
  cursor_ = cursor;
  // The hook runs after the new cursor is stored, and not at all when nothing changed.
  if (previous != cursor) cursor_changed();
  return previous;
}
