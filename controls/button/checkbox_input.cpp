// Check boxes and radio buttons under the mouse and the keys: a click
// toggles (a box that stays checked stays checked), the hit area is the box
// and its caption, Space toggles and the arrows step through a radio group.
// Tests: controls/tests/checkbox_input_test.cpp
#include "controls/button/tw_checkbox.h"
#include "controls/input/tw_control_input.h"
#include "window/tw_keys.h"

bool CheckboxControl::left_click(const MouseEvent& event) {
  if (!is_enabled() || event.modifiers != KeyModifier::None) {
    input_refused();
    return false;
  }
  check_input_toggle(*this);
  return true;
}

bool CheckboxControl::do_hit_test(Point point, int32_t mode) {
  // Before its first paint the box has no parts: the whole rectangle.
  const Rect unpainted;
  bool has_box = !box_rect.is_empty() && !(box_rect == unpainted);
  bool has_caption = !caption_text_rect.is_empty() && !(caption_text_rect == unpainted);
  if (!has_box && !has_caption) return Control::do_hit_test(point, mode);
  Rect area = has_box ? box_rect : caption_text_rect;
  if (has_box && has_caption) area.unite(caption_text_rect);
  return area.contains_point(point) && redraw_rect_get().contains_point(point);
}

bool CheckboxControl::caption_hit_test(Point point) const {
  return caption_hit != 0 && caption_text_rect.contains_point(point);
}

bool CheckboxControl::key_down(const KeyEvent& event) {
  if (event.key != ' ' || event.modifiers != KeyModifier::None) return false;
  if (!is_enabled()) return input_refused();
  check_input_toggle(*this);
  return true;
}

void CheckboxControl::focus_changed(bool gained) {
  if (!check_flags.has(CheckFlag::CaptionRefresh)) return;
  ControlRef self(this);
  relayout();
  if (self.alive()) invalidate();
}

bool RadioControl::key_down(const KeyEvent& event) {
  if (event.modifiers == KeyModifier::None) {
    const int32_t key = event.key;
    bool forward = key == kKeyDown || key == kKeyRight;
    if (forward || key == kKeyUp || key == kKeyLeft) {
      RadioControl::group_step(this, forward);
      return true;
    }
  }
  return CheckboxControl::key_down(event);
}
