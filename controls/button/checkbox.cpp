// Check box and radio members, copies and checking.
#include "controls/button/tw_checkbox.h"

#include "controls/control/tw_control_notices.h"
#include "controls/control/tw_text_box_copy.h"

CheckboxControl::CheckboxControl() {
  type_set(ControlType::Checkbox);
  caption.assign_wide(u"");
  caption_box.single_line = true;
  // The escape has to match the backslash that button_text_label writes around the hotkey
  // character, or the codes would not be read as codes.
  caption_box.escape = '\\';
  caption_box.margins = Margins{0.175, 0.09, 0.175, 0.09};
  Var unchecked;
  unchecked.set_bool(false);
  // do_value_reset and do_value_is_default both work from this value, so a new box resets to
  // unchecked.
  default_value_set(unchecked);
  options_set(ControlOption::SizeClassStaysHere | ControlOption::RectFromOwner | ControlOption::LabelText, true);
  cursor_set(ControlCursor::Hand);
  skin_edit().normal_background = 40;  // CheckboxBackground
  skin_edit().normal_text = 41;        // CheckboxText
}

CheckboxControl::CheckboxControl(const CheckboxControl& other) : Control(other) { members_copy(other); }

CheckboxControl::CheckboxControl(CheckboxControl&& other) noexcept : Control(other) {
  // Everything is copied first; then the caption and its box are taken over from the source, whose
  // caption is left empty.
  members_copy(other);
  caption = std::move(other.caption);
  other.caption.free();
  text_box_move(caption_box, other.caption_box);
}

void CheckboxControl::assign(const CheckboxControl& other) {
  if (&other == this) return;
  Control::assign(other);
  members_copy(other);
}

void CheckboxControl::members_copy(const CheckboxControl& other) {
  caption = other.caption;
  text_box_copy(caption_box, other.caption_box);
  values = other.values;
  // The checked state travels inside these flags, so a copy takes it over without any change
  // notice.
  check_flags = other.check_flags;
  dependent_index = other.dependent_index;
  caption_hit = other.caption_hit;
  mark_size_units = other.mark_size_units;
  mark_gap_units = other.mark_gap_units;
  box_style = other.box_style;
  caption_arrangement = other.caption_arrangement;
  appearance = other.appearance;
  table_cell = other.table_cell;
  message_id = other.message_id;
  state_text = other.state_text;
  state_order = other.state_order;
  hotkey_char = other.hotkey_char;
  // The dependants and the follow-up control belong to the source's window.
}

// True means that the state changed and the box outlived its notices. False covers both no change
// and a box destroyed on the way.
bool CheckboxControl::checked_set(bool on) {
  if (checked_get() == on) return false;
  ControlRef self(this);
  check_set(on, CheckSetFlag::None);
  return self.alive();
}

// ---- Radio ----

RadioControl::RadioControl() {
  type_set(ControlType::Radio);
  // StaysChecked makes toggle leave a checked radio as it is, so clicking it again does not clear
  // its group. RoundMark picks the round elements for the mark.
  check_flags.add(CheckFlag::RoundMark | CheckFlag::StaysChecked);
  skin_edit().normal_background = 42;  // RadioBackground
  skin_edit().normal_text = 43;        // RadioText
}

RadioControl::RadioControl(const RadioControl& other)
    : CheckboxControl(other), group(other.group), radio_value(other.radio_value) {}
