// Editbox: the right button (a press on the selection arms a drag of the
// selected text; a plain right click may first move the caret), the cursor
// over the text, the mnemonic that focuses the editbox and selects its
// editable text, the settings it follows, and the word a double click
// takes (letters and digits, or with WordsByBlanks everything between
// blanks; command 16018 switches).
// Tests: controls/tests/editbox_pointer_test.cpp
#include "controls/control/tw_control_live.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "window/tw_window.h"

bool Editbox::right_press(const MouseEvent& event) {
  if (!setting_bool_get(kSettingEditboxTextDragable) || edit_options2.has(EditOption2::NoTextDrag) ||
      copy_forbidden || !selection_exists() || selection_empty()) {
    return false;
  }
  Rect selected;
  if (!selection_rect_get(selected) || !selected.contains_point(event.point)) return false;
  ControlHost* host = window();
  if (!host || !host->dialog_owner()) return false;
  host->host_drag_arm(1, selected, this);
  return true;
}

bool Editbox::right_click(const MouseEvent& event) {
  if (edit_options.has(EditOption::RightClickMovesCaret) && event.modifiers == KeyModifier::None &&
      !selection_exists()) {
    int32_t position = position_at_point(event.point, nullptr, true);
    if (position >= 0) caret_set(line_break_snap(position), true);
  }
  // Not taken: the context menu opens.
  return false;
}

bool Editbox::cursor_for_point(Point point) {
  if (!text_area_get().contains_point(point)) return false;
  return Control::cursor_for_point(point);
}

bool Editbox::hotkey_test(int32_t character) {
  if (hotkey_char == 0 || character != hotkey_char || !is_usable()) return false;
  ControlRef self(this);
  focus_request();
  if (self.alive()) activate_select();
  return true;
}

void Editbox::activate_select() {
  if (!is_displayed() || text_units() == 0 || selection_exists() || !selection_allowed()) return;
  int32_t first = filter_first_position();
  int32_t last = filter_last_position();
  if (first >= text_units() && last >= text_units()) {
    // Nothing left to edit: only the caret goes to the first place.
    caret_set(first, true);
    return;
  }
  selection_set(last, first);
}

bool Editbox::double_click_word(int32_t position, int32_t& start, int32_t& end) {
  if (!edit_options2.has(EditOption2::WordsByBlanks)) return word_bounds_at(position, start, end);
  // The run of characters between blanks (tabs, spaces, line breaks).
  auto blank = [&](int32_t i) {
    int32_t c = unit_at(i);
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
  };
  int32_t n = text_units();
  int32_t at = position < n && !blank(position) ? position : (position > 0 && !blank(position - 1) ? position - 1 : -1);
  if (at < 0) return false;
  start = at;
  while (start > 0 && !blank(start - 1)) --start;
  end = at + 1;
  while (end < n && !blank(end)) ++end;
  return true;
}

void Editbox::setting_changed(uint32_t code, int32_t index) {
  Control::setting_changed(code, index);
  switch (index) {
    case kSettingBA_Increment:
    case kSettingBA_Decrement:
      step_buttons_glyphs_refresh();
      break;
    case kSettingTabDistanceFixed:
    case kSettingTabDistanceVariable:
      tab_distance_default();
      relayout();
      invalidate();
      break;
    default:
      break;
  }
}
