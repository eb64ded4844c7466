// The choice window's dialog: the model's entries in a list (check marks in
// the check-list form), its check box and extra buttons, OK and Cancel; the
// answer goes back into the model on OK.
#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "tools/help/tw_help_viewer.h"
#include "tools/waiting/tw_choice_dialog.h"
#include "window/tw_error_box.h"
#include "window/tw_window_flags.h"

namespace {

// The list's double click (list event 4).
constexpr int32_t kChoiceListDoubleClick = 4;

ChoiceDialogHook g_choice_dialog_hook = nullptr;

}  // namespace

// Runs the hook before the choice, option and prompt forms wait.
void choice_dialog_hook_run(Dialog& dialog) {
  if (g_choice_dialog_hook) g_choice_dialog_hook(dialog);
}

ChoiceDialogHook choice_dialog_hook_set(ChoiceDialogHook hook) {
  ChoiceDialogHook previous = g_choice_dialog_hook;
  g_choice_dialog_hook = hook;
  return previous;
}

ChoiceDialog::ChoiceDialog(ChoiceWindow& model) : model_(model) {
  size_set(model.width_units > 0 ? model.width_units : 85.0, model.height_units > 0 ? model.height_units : 19.0);
  if (!model.help_topic.is_empty()) {
    help_set(model.help_file.is_empty() ? kFrameworkHelpFile : model.help_file.c_str(), model.help_topic.c_str());
  }
  state_words().flags2 |= kState2EscCloses;
  // The window's own settings are not kept between runs.
  no_state_exchange = true;
  if (!model.prompt.is_empty()) heading = form.text_add_wide(LayoutFlag::NewRow, model.prompt.w_str());
  list = form.listbox_add(LayoutFlag::NewRow | LayoutFlag::FillsRowHeight);
  // The window's height holds ten rows; longer lists scroll.
  list->rows_visible = 10;
  if (model.check_list) {
    list->init_check_list();
    if (model.check_all_buttons) {
      list->check_all_button_add(1);
      list->uncheck_all_button_add(1);
    }
  } else {
    list->compact_spacing_set();
  }
  for (const ChoiceWindow::Entry& e : model.entries) {
    ListboxEntry* added = list->entry_add_wide(e.text.length ? e.text.w_str() : u"", 0, nullptr, ListAddFlag::None);
    if (added && e.selected) added->flags.add(ListEntryFlag::Selected);
  }
  if (model.focused >= 0 && model.focused < static_cast<int>(model.entries.size())) {
    list->focus_set(model.focused, Listbox::kReasonKey, ListFocusFlag::KeepSelection);
  }
  form.focus_control = list;
  if (!model.checkbox_caption.is_empty()) {
    checkbox = form.checkbox_add(LayoutFlag::NewRow, "");
    checkbox->text_set_wide(model.checkbox_caption.w_str());
    checkbox->checked_set(model.checkbox_checked);
    if (!model.checkbox_balloon_text.is_empty()) {
      checkbox->balloon_help_set_wide(model.checkbox_balloon_title.is_empty() ? nullptr
                                                                               : model.checkbox_balloon_title.w_str(),
                                      model.checkbox_balloon_text.w_str(), nullptr);
    }
  }
  for (const ChoiceWindow::Button& b : model.buttons) {
    ButtonControl* button = form.button_add(LayoutFlag::NewRow | LayoutFlag::NaturalWidth | LayoutFlag::CentreRow, "");
    button->text_set_wide(b.caption.w_str());
    button->commands.main = b.command;
    if (!b.balloon.is_empty()) button->balloon_help_set_wide(nullptr, b.balloon.w_str(), nullptr);
    extra.push_back(button);
  }
  FlagWord<ButtonRowFlag> row = model.flags.has(ChoiceFlag::KeepClose) ? FlagWord<ButtonRowFlag>(ButtonRowFlag::Closable)
                                                                       : FlagWord<ButtonRowFlag>(ButtonRowFlag::None);
  if (!model.help_topic.is_empty()) row.add(ButtonRowFlag::HelpButton);
  ok = button_row_add(row);
}

void ChoiceDialog::model_update() {
  for (size_t i = 0; i < model_.entries.size() && i < list->entries.size(); ++i) {
    model_.entries[i].selected = list->entry_is_selected(static_cast<int32_t>(i));
  }
  model_.focused = list->focus_get();
  if (checkbox) model_.checkbox_checked = checkbox->checked_get();
}

bool ChoiceDialog::ok_veto() {
  model_update();
  if (model_.ok_allowed()) return false;
  if (!model_.error.is_empty()) error_box_show_wide(this, nullptr, model_.error.w_str(), u"Error");
  return true;
}

void ChoiceDialog::command(int id) {
  for (ButtonControl* b : extra) {
    if (b->commands.main != id) continue;
    if (model_.command_handler) model_.command_handler(id);
    return;
  }
  Dialog::command(id);
}

bool ChoiceDialog::button_pressed(ButtonControl* button) {
  for (ButtonControl* b : extra) {
    if (b != button) continue;
    command(b->commands.main);
    return true;
  }
  return Dialog::button_pressed(button);
}

void ChoiceDialog::control_dependencies_apply() {
  const bool focused = list->focus_get() >= 0 && list->focus_get() < static_cast<int32_t>(list->entries.size());
  if (ok) ok->enable(model_.flags.has(ChoiceFlag::OkAlways) || focused);
}

bool ChoiceDialog::list_event_query(Control* control, int32_t event) {
  if (control != list) return false;
  // The focus may have moved onto an entry (or off the last one).
  control_dependencies_apply();
  // Enter in the list is OK, in both forms; a double click on an entry of
  // the single choice chooses it (in the check list it checks).
  const bool chosen = event == Listbox::kEventEnter || (event == kChoiceListDoubleClick && !model_.check_list);
  if (!chosen) return false;
  command(kCommandOk);
  return true;
}

void ChoiceDialog::before_loop() { choice_dialog_hook_run(*this); }
