// ChoiceDialog: the window a ChoiceWindow shows on a window system. The
// heading, the list of entries (a check list in the check-list form, where
// checked means chosen), the check box under it (only with a caption), the
// extra buttons, each in a row of its own, and OK and Cancel. OK is enabled
// while an entry is focused (always with ChoiceFlag::OkAlways, where OK with
// nothing checked says "Nothing is selected." and the window stays open);
// a double click on an entry of the single-choice list is OK. The window's
// close box, Escape and Cancel answer Cancel.
#pragma once

#include <vector>

#include "controls/forms/tw_dialog.h"
#include "tools/waiting/tw_choice_window.h"

class ButtonControl;
class CheckboxControl;
class Listbox;
class TextControl;

class ChoiceDialog : public Dialog {
 public:
  explicit ChoiceDialog(ChoiceWindow& model);

  TextControl* heading = nullptr;
  Listbox* list = nullptr;
  CheckboxControl* checkbox = nullptr;  // null without a caption
  std::vector<ButtonControl*> extra;    // the model's buttons, in order
  ButtonControl* ok = nullptr;

  // The list's checks, its focused entry and the check box into the model.
  void model_update();

 protected:
  bool ok_veto() override;
  void command(int id) override;
  bool button_pressed(ButtonControl* button) override;
  void control_dependencies_apply() override;
  bool list_event_query(Control* control, int32_t event) override;
  void before_loop() override;

 private:
  ChoiceWindow& model_;
};

// Shows the dialog of a waiting window's model (ChoiceDialog, OptionForm,
// PromptForm) over the model's owner and waits; true when it closed with OK
// (the model then holds the answer).
template <class Form, class Model>
bool waiting_form_run(Model& model) {
  Form dialog(model);
  if (!model.title.is_empty()) dialog.title_set_wide(model.title.w_str());
  return dialog.run(model.owner, nullptr) == Dialog::kExitOk;
}
