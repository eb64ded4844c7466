// Editbox and label members, copies and change reports.
#include "controls/editbox/tw_editbox.h"

#include "controls/control/tw_control_notices.h"
#include "controls/control/tw_text_box_copy.h"
#include "core/tw_codepage_convert.h"

// Builds, copies and wires up an editbox and the label derived from it, and connects the text
// model to the control around it. Both editbox constructors register the scrollbar members as
// subcontrols, and window_attach_after later hands them the host. Narrow text is compared directly
// and wide text through Control, while commands pass through a chain of handlers until one takes
// them. The label starts as a complete editbox and then switches off what it does not need.
Editbox::Editbox() {
  type_set(ControlType::Editbox);
  text_box.word_wrap = false;
  file_filter.assign_wide(u"Text Files (*.txt)");
  default_extension.assign_wide(u"TXT");
  vertical_bar.vertical_set(true);
  horizontal_bar.vertical_set(false);
  // The built-in parts are displayed by their owner, not with the
  // window's controls.
  for (Scrollbar* bar : {&vertical_bar, &horizontal_bar}) {
    bar->options2_set(ControlOption2::PartOfOwner, true);
    bar->options_set(ControlOption::DisplayManual, true);
  }
  state_set(ControlState::WantsDoubleClicks, true);
  cursor_set(ControlCursor::IBeam);
  subcontrols_register();
}

// Copies member by member, so a new field has to be added to this list or the copy starts with
// that field's default. The text box is copied separately in the body.
Editbox::Editbox(const Editbox& other)
    : Control(other),
      EditText(other),
      helper_factor(other.helper_factor),
      vertical_bar(other.vertical_bar),
      horizontal_bar(other.horizontal_bar),
      length_limit(other.length_limit),
      value_minimum(other.value_minimum),
      value_maximum(other.value_maximum),
      value_step(other.value_step),
      inner_margins(other.inner_margins),
      file_filter(other.file_filter),
      default_extension(other.default_extension),
      edit_options(other.edit_options),
      edit_options2(other.edit_options2),
      pen(other.pen),
      hint(other.hint),
      label_justification(other.label_justification),
      caption(other.caption),
      input_kind(other.input_kind),
      value_step_kind(other.value_step_kind),
      edit_options3(other.edit_options3),
      copy_forbidden(other.copy_forbidden),
      replace_on_paste(other.replace_on_paste),
      tab_distance_explicit(other.tab_distance_explicit),
      leading_picture(other.leading_picture),
      leading_glyph(other.leading_glyph),
      label(other.label),
      height_lines(other.height_lines),
      button_placement(other.button_placement),
      band_rows(other.band_rows),
      corner_button(other.corner_button) {
  text_box_copy(text_box, other.text_box);
  subcontrols_register();
}

// Registers the addresses of this object's own bars, so the copy constructor has to run it as well
// as the default one.
void Editbox::subcontrols_register() {
  subcontrol_add(&vertical_bar);
  subcontrol_add(&horizontal_bar);
}

// The bars and feature buttons get the same host as the editbox before the line spacing is
// applied. The result is 1 in every case.
int Editbox::window_attach_after(ControlHost* host) {
  vertical_bar.window_set(host);
  horizontal_bar.window_set(host);
  for (ButtonControl* b : feature_buttons) b->window_set(host);
  line_spacing_apply();
  return 1;
}

void Editbox::do_value_text_get(String& out) const {
  if (text_width == TextWidth::Wide) {
    out = text;
  } else if (!string_to_wide(text, &out, code_page_get())) {
    // A failed conversion releases the output, so no partial text is handed on.
    out.free();
  }
}

// A null argument counts as an empty string for narrow text; wide text leaves the comparison to
// Control.
bool Editbox::text_equals(const char* other) const {
  if (text_width == TextWidth::Narrow) return text.equals_cstr(other ? other : "");
  return Control::text_equals(other);
}

bool Editbox::text_equals_nocase(const char* other) const {
  if (text_width == TextWidth::Narrow) return text.equals_cstr_nocase(other ? other : "");
  return Control::text_equals_nocase(other);
}

bool Editbox::command_dispatch(int32_t id) {
  // The ids of the concerns still to come go on to the root (not handled).
  if (command_text_model(id)) return true;
  if (command_macros(id)) return true;
  // The live check guards just the three handlers in this condition. The text model and macro
  // commands above are tried without it.
  if (command_is_live(id, CommandFamily::Editbox) &&
      (command_text_tools(id) || command_speller(id) || command_search(id))) {
    return true;
  }
  return Control::command_dispatch(id);
}

// The model opens the change before owners and host hear of it. The with_undo flag goes to the
// model alone, so the notices are sent for changes without undo too.
void Editbox::change_begin(bool with_undo) {
  EditText::change_begin(with_undo);
  notice_chain(
      this, [&](Control* c) { c->owner_notices().notice_edit_begins(this); },
      [&](ControlHost* w) { w->host_notices().control_edit_begins(this); });
}

// An id of zero or less means no command is set; the answer is then false and nothing runs.
bool Editbox::command_run_first() {
  return enter_command > 0 && command_run(enter_command, CommandRunFlag::ToWindow, order());
}

bool Editbox::command_run_second() {
  return shift_enter_command > 0 && command_run(shift_enter_command, CommandRunFlag::ToWindow, order());
}

void Editbox::change_end() {
  notice_chain(
      this, [&](Control* c) { c->owner_notices().notice_edit_ends(this); },
      [&](ControlHost* w) { w->host_notices().control_edit_ends(this); });
}

// ---- The label ----

TextControl::TextControl() {
  // The Editbox constructor has already run, so these lines override its type, cursor and wrap
  // setting.
  type_set(ControlType::Text);
  borderless_set(true);
  state_set(ControlState::NotFocusable | ControlState::Transparent | ControlState::NeverDisabled, true);
  state_set(ControlState::FillsRowHeight, false);
  cursor_set(ControlCursor::None);
  options_set(ControlOption::LabelText, true);
  unread_edit().focus_rank = 0;
  skin_edit().normal_text = 1;  // WindowText
  skin_edit().focus_text = 1;
  // Set directly instead of through multiline_set, so the matching word_wrap value has to be set
  // by hand further down.
  edit_options.add(EditOption::MultiLine);
  edit_options.remove(EditOption::SelectOnFocus);
  edit_options.add(EditOption::ReadOnly | EditOption::NoCaret | EditOption::FocusBox | EditOption::LabelLayout |
                   EditOption::WordWrapOff | EditOption::Tabs | EditOption::LabelStatic | EditOption::SelectionBlocked |
                   EditOption::FixedGlyphs | EditOption::NoFixedPitchChoice | EditOption::LabelText);
  edit_options2.add(EditOption2::NoSearch | EditOption2::LabelWrap);
  // A label wraps at words (LabelWrap), though it offers no word-wrap
  // switch of an editbox (WordWrapOff); unwrapped, a long label broke
  // inside its words.
  text_box.word_wrap = true;
  text_box.line_spacing_set(1.0);
  text_box.margins.clear();
  text_box.scrolling_enable(false);
}

// A copy does not repeat the label setup above; its edit options arrive with the Editbox part.
TextControl::TextControl(const TextControl& other) : Editbox(other), text_options(other.text_options) {}
