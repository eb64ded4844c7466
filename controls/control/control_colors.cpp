// Which skin elements a control paints with, its cursor and its registered
// values.
#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"

int32_t Control::background_element_index() const {
  if (state_.has(ControlState::Highlighted)) return skin_.highlight_background;
  if (state_.has(ControlState::Disabled)) return skin_.disabled_background;
  if (focus_look_get()) return skin_.focus_background;
  if (hot_get()) return skin_.hot_background;
  return skin_.normal_background;
}

int32_t Control::text_element_index() const {
  if (state_.has(ControlState::Highlighted)) return skin_.highlight_text;
  if (state_.has(ControlState::Disabled)) return skin_.disabled_text;
  if (focus_look_get()) return skin_.focus_text;
  if (hot_get()) return skin_.hot_text;
  return skin_.normal_text;
}

ControlCursor Control::cursor_set(ControlCursor cursor) {
  ControlCursor previous = cursor_;
  cursor_ = cursor;
  if (previous != cursor) cursor_changed();
  return previous;
}

bool Control::has_registered_value(int32_t value) const {
  if (value == kUnsetInt) return true;
  for (int32_t v : registered_values_) {
    if (v == value) return true;
  }
  return false;
}
