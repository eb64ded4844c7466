// The option choice and the prompt windows as dialogs: the model's texts
// into the controls, the answer back into the model on OK.
#include <memory>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/plain/tw_plain.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_picture.h"
#include "tools/image/tw_image_control.h"
#include "tools/waiting/tw_prompt_forms.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

// Builds two dialogs from a caller's model, one a list of radio buttons and the other an edit box
// with optional picture, check box and third button, and writes the answer back into that model.
// The constructors copy the model's texts and states into controls; ok_veto copies the result back
// when OK is pressed and can keep the dialog open. The forms hold the model by reference, so it
// must outlive them. Before its loop each form passes itself to the hook declared here.
void choice_dialog_hook_run(Dialog& dialog);

namespace {

ButtonControl* prompt_forms_buttons(Dialog& dialog, FlagWord<PromptFlag> flags) {
  return dialog.button_row_add(flags.has(PromptFlag::KeepClose) ? FlagWord<ButtonRowFlag>(ButtonRowFlag::Closable)
                                                                : FlagWord<ButtonRowFlag>(ButtonRowFlag::None));
}

// The radio group of the options.
constexpr int32_t kOptionGroup = 1;

}  // namespace

// ---- The option choice ----

OptionForm::OptionForm(OptionChoiceWindow& model) : model_(model) {
  size_set(85.0, 19.0);
  state_words().flags2 |= kState2EscCloses;
  no_state_exchange = true;
  if (!model.prompt.is_empty()) prompt = form.text_add_wide(LayoutFlag::NewRow, model.prompt.w_str());
  for (size_t i = 0; i < model.captions.size(); ++i) {
    RadioControl* radio = form.radio_add(LayoutFlag::NewRow, "");
    radio->text_set_wide(model.captions[i].length ? model.captions[i].w_str() : u"");
    radio->group = kOptionGroup;
    // The value is the option's index, and options is filled in the same order as the captions, so
    // ok_veto can return a position in the model's list.
    radio->radio_value = static_cast<int32_t>(i);
    // The tooltip and enabled lists may be shorter than the captions; an option beyond their end
    // gets no help and stays enabled.
    if (i < model.tooltips.size() && !model.tooltips[i].is_empty()) {
      radio->balloon_help_set_wide(nullptr, model.tooltips[i].w_str(), nullptr);
    }
    if (i < model.enabled.size() && !model.enabled[i]) radio->enable(false);
    if (static_cast<int>(i) == model.checked) radio->checked_set(true);
    options.push_back(radio);
  }
  // A checked value of -1, or one past the end, selects nothing and leaves the focus to the
  // dialog.
  if (model.checked >= 0 && model.checked < static_cast<int>(options.size())) {
    form.focus_control = options[static_cast<size_t>(model.checked)];
  }
  ok = prompt_forms_buttons(*this, model.flags);
}

// Stores the index of the checked option, 2 for the third, or -1 if none is. Returning false lets
// the dialog close.
bool OptionForm::ok_veto() {
  model_.checked = -1;
  for (size_t i = 0; i < options.size(); ++i) {
    if (options[i]->checked_get()) {
      model_.checked = static_cast<int>(i);
      break;
    }
  }
  return false;
}

void OptionForm::before_loop() { choice_dialog_hook_run(*this); }

// ---- The prompt ----

PromptForm::PromptForm(PromptDialog& model) : model_(model) {
  size_set(85.0, 19.0);
  state_words().flags2 |= kState2EscCloses;
  no_state_exchange = true;
  // The group box, borderless with no inner margins, holds everything
  // above the buttons.
  if (model.group) {
    // What is added to the form from here until container_close lands inside the group.
    group = form.groupbox_add(LayoutFlag::NewRow, nullptr, nullptr, nullptr);
    group->options_set(ControlOption::NotSaved, true);
    group->plain_style_set();
    group->inner_margins.clear();
  }
  // The picture, four units square, stands left of the prompt.
  if (model.picture_id != 0) {
    auto* image = new PictureImageControl();
    form.add(image, LayoutFlag::NewRow);
    auto loaded = std::make_unique<Picture>();
    loaded->source_id = model.picture_id;
    loaded->source_kind = kPictureSourceImage;
    image->picture_set(std::move(loaded));
    const int side = font_units_to_pixels(4.0, nullptr);
    image->size_fix(side, side);
    picture = image;
  }
  // Beside a picture the prompt continues its row; otherwise it starts one of its own.
  const FlagWord<LayoutFlag> prompt_place = picture ? LayoutFlag::None : LayoutFlag::NewRow;
  if (!model.prompt.is_empty()) prompt = form.text_add_wide(prompt_place, model.prompt.w_str());
  if (!model.second_text.is_empty()) second = form.text_add_wide(LayoutFlag::NewRow, model.second_text.w_str());
  value = form.editbox_add_wide(LayoutFlag::NewRow);
  // Zero or less means no limit is set.
  if (model.maximum_length > 0) value->length_limit = model.maximum_length;
  value->text_set_wide(model.value.length ? model.value.w_str() : u"");
  if (!model.checkbox_caption.is_empty()) {
    checkbox = form.checkbox_add(LayoutFlag::NewRow, "");
    checkbox->text_set_wide(model.checkbox_caption.w_str());
    checkbox->checked_set(model.checkbox_checked);
  }
  // Closed before the button row is added, so that the buttons stand outside the group.
  if (group) form.container_close();
  form.focus_control = value;
  ok = prompt_forms_buttons(*this, model.flags);
  // Return in the value runs OK (enabled while the value is not empty).
  ok->default_set(true);
  if (!model.third_caption.is_empty()) {
    third = form.button_add(LayoutFlag::None, "");
    third->text_set_wide(model.third_caption.w_str());
    third->commands.main = kPromptThirdCommand;
  }
}

// Used by both OK and the third button, so either leaves the typed value in the model.
void PromptForm::model_update() {
  String text;
  value->text_get_wide(text);
  model_.value_set_wide(text);
  if (checkbox) model_.checkbox_checked = checkbox->checked_get();
}

void PromptForm::command(int id) {
  if (third && id == kPromptThirdCommand) {
    // The third button also hands over the value, then leaves by way of Cancel; third_pressed is
    // how the caller tells it from a plain cancel. ok_press is not called here, so the value goes
    // unchecked.
    model_update();
    model_.third_pressed = true;
    command_message(kCommandCancel, 0);
    return;
  }
  Dialog::command(id);
}

bool PromptForm::button_pressed(ButtonControl* button) {
  if (third && button == third) {
    command(kPromptThirdCommand);
    return true;
  }
  return Dialog::button_pressed(button);
}

// Only the check box is copied; text typed before a cancel stays out of the model.
bool PromptForm::cancel_veto() {
  // The check box's state is the caller's to read however the dialog ends.
  if (Control::is_alive(checkbox)) model_.checkbox_checked = checkbox->checked_get();
  return Dialog::cancel_veto();
}

bool PromptForm::ok_veto() {
  // Comes first, because ok_press works on the model and not on the controls.
  model_update();
  // The check's error box leaves the window open, the value ready to be
  // corrected.
  if (model_.ok_press()) return false;
  // The check may have run a message box, and the window or the edit box may be gone by now.
  // Returning true keeps the dialog open.
  if (WindowBase::is_alive(this) && Control::is_alive(value)) value->focus_request();
  return true;
}

// OK can be pressed only while the edit box holds some text; spaces count as text.
void PromptForm::control_dependencies_apply() {
  String text;
  value->text_get_wide(text);
  if (ok) ok->enable(!text.is_empty());
}

bool PromptForm::key(int32_t key_code, int32_t flags) {
  // The base handles the key first, so the text read below already contains it. The key may also
  // have closed the window, hence the test.
  const bool taken = Dialog::key(key_code, flags);
  if (WindowBase::is_alive(this)) control_dependencies_apply();
  return taken;
}

void PromptForm::control_edit_ends(Control* control) {
  if (control == value) control_dependencies_apply();
}

void PromptForm::before_loop() { choice_dialog_hook_run(*this); }
