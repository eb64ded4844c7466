// The option choice and the prompts on a window system: OptionForm shows an
// OptionChoiceWindow's prompt and one radio button per option (disabled
// options greyed, tooltips as their balloons); PromptForm shows a
// PromptDialog's prompt and its value in an editbox, OK enabled only while
// the value is not empty and closing only when the dialog's check (the
// number prompt's range) accepts it. OK and Cancel end them; the close box
// and Escape answer Cancel.
#pragma once

#include <vector>

#include "controls/forms/tw_dialog.h"
#include "tools/waiting/tw_choice_window.h"

class ButtonControl;
class CheckboxControl;
class Editbox;
class Groupbox;
class RadioControl;
class TextControl;

class OptionForm : public Dialog {
 public:
  explicit OptionForm(OptionChoiceWindow& model);

  TextControl* prompt = nullptr;
  std::vector<RadioControl*> options;
  ButtonControl* ok = nullptr;

 protected:
  // The first checked option into the model (-1 when none).
  bool ok_veto() override;
  void before_loop() override;

 private:
  OptionChoiceWindow& model_;
};

// The command of the prompt's third button.
constexpr int32_t kPromptThirdCommand = 11388;

class PromptForm : public Dialog {
 public:
  explicit PromptForm(PromptDialog& model);

  Groupbox* group = nullptr;      // the model's group box
  Control* picture = nullptr;     // beside the prompt
  TextControl* prompt = nullptr;
  TextControl* second = nullptr;  // under the prompt
  Editbox* value = nullptr;       // UTF-16
  CheckboxControl* checkbox = nullptr;
  ButtonControl* ok = nullptr;
  ButtonControl* third = nullptr;  // beside Cancel

 protected:
  // The value into the model, then the model's check.
  bool ok_veto() override;
  // The check box's state into the model.
  bool cancel_veto() override;
  // The third button: the value and the check box into the model, and the
  // dialog ends as Cancel does with the model's third_pressed set.
  void command(int id) override;
  bool button_pressed(ButtonControl* button) override;
  void control_dependencies_apply() override;
  bool key(int32_t key_code, int32_t flags) override;
  void control_edit_ends(Control* control) override;
  void before_loop() override;

 private:
  // The value and the check box into the model.
  void model_update();

  PromptDialog& model_;
};
