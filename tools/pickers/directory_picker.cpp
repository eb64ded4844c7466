// The directory picker window and directory_pick.
#include "tools/pickers/tw_directory_picker.h"

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "draw/tw_picture_globals.h"
#include "system/tw_known_folders.h"
#include "window/tw_framework.h"
#include "window/tw_framework_commands.h"
#include "window/tw_menu.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

// While set, this answers directory_pick in place of the window: it is asked before a picker is
// built, and its result is returned as it is.
DirectoryPickAnswerHook g_directory_answer_hook = nullptr;
// Called from before_loop with the finished window. Setting it also lets directory_pick build that
// window in a headless run, which is otherwise refused.
DirectoryPickerWindowHook g_directory_window_hook = nullptr;

}  // namespace

// The buttons do no work of their own: they carry command ids that arrive in command(), where OK
// is checked against the tree and the network search is run.
DirectoryPicker::DirectoryPicker() {
  title_set("Choose Directory");
  icon_set(&g_picture_picker);
  settings_section = "DirectoryPicker";
  settings_parts = ToolSettingsPart::Position | ToolSettingsPart::Options | ToolSettingsPart::ControlStates;
  state_words().flags2 |= kState2EscCloses;
  arrange_flags = ArrangeFlag::None;
  size_set(60, 32);

  prompt = form.text_add_wide(LayoutFlag::NewRow, u"Please select a folder.");
  prompt->font_choice_edit().scale = 1.12;
  tree = new FolderTree();
  tree->name_set("Tree");
  form.add(tree, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight | LayoutFlag::RowAlwaysGrows);
  form.focus_control = tree;

  network = form.button_add_picture(LayoutFlag::NewRow, "Add Network Resources", &g_picture_network);
  network->commands.main = kCommandNetworkSearch;
  network->balloon_help_set_wide(u"Add Network Resources", u"Search for network computers.", nullptr);

  ok = form.button_add_picture(LayoutFlag::NewRow | LayoutFlag::CentreRow, "OK", &g_picture_ok);
  ok->commands.main = kCommandOk;
  ok->default_set(true);
  cancel = form.button_add_picture(LayoutFlag::None, "Cancel", &g_picture_cancel);
  cancel->commands.main = kCommandCancel;
}

// Called here, while this class's own members still exist; by the time a base destructor runs they
// are gone.
DirectoryPicker::~DirectoryPicker() { dialog_clear(); }

void DirectoryPicker::prompt_set(const char16_t* text) { prompt->text_set_wide(text && *text ? text : u"Please select a folder."); }

// OK follows the tree's focused branch. Whatever may move or remove that branch has to end with
// this call, as the folder commands and tree_focus_changed do.
void DirectoryPicker::states_refresh() { ok->enable(tree->focus_get() != nullptr); }

void DirectoryPicker::command(int id) {
  switch (id) {
    case kCommandOk:
      // OK without a focused branch is dropped and the window stays open; with one it goes on to
      // ToolDialog::command below.
      if (!tree->focus_get()) return;
      break;
    case kCommandNetworkSearch:
      tree->network_search(true);
      // The window may be gone once the search returns, so no member is touched before this check.
      // The folder commands below check for the same reason. After a search the button is hidden,
      // and the form is laid out again without it.
      if (!WindowBase::is_alive(this)) return;
      network_searched_ = true;
      network->hidden_set(true);
      relayout_request();
      return;
    case kCommandFolderCreate:
      tree->folder_create_ask(this);
      if (WindowBase::is_alive(this)) states_refresh();
      return;
    case kCommandFolderDelete:
      tree->folder_delete_ask(this);
      if (WindowBase::is_alive(this)) states_refresh();
      return;
    default: break;
  }
  ToolDialog::command(id);
}

void DirectoryPicker::tree_focus_changed(TreeControl* changed, TreeControlBranch* old_branch, int32_t reason) {
  ToolDialog::tree_focus_changed(changed, old_branch, reason);
  // The base class hears about every tree, but OK depends on this one alone.
  if (changed == tree) states_refresh();
}

void DirectoryPicker::control_menu_extend(Control* control, Menu& menu) {
  ToolDialog::control_menu_extend(control, menu);
  if (control == tree) tree->menu_items_add(menu);
}

void DirectoryPicker::activate(bool active) {
  ToolDialog::activate(active);
  // Back from elsewhere: folders made or removed meanwhile show.
  if (active && WindowBase::is_alive(this) && tree) tree->branch_refresh(tree->focus_get());
}

void DirectoryPicker::before_loop() {
  // The hook goes first and may close or destroy the window, hence the checks on the next line. In
  // a headless run nobody can press a button, so a window still open is cancelled and the modal
  // loop can end.
  if (g_directory_window_hook) g_directory_window_hook(*this);
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

// Apart from the answer hook, which is handed the path itself, *wide_path is written only on
// success. Cancelling, a failed create or an empty answer returns false and leaves the caller's
// text as it was.
bool directory_pick(WindowBase* owner, String* wide_path, const char16_t* prompt) {
  if (!wide_path) return false;
  if (g_directory_answer_hook) return g_directory_answer_hook(owner, *wide_path);
  if (window_system_is_headless() && !g_directory_window_hook) return false;
  DirectoryPicker picker;
  picker.prompt_set(prompt);
  picker.owner_link_set(owner ? owner->root_owner() : nullptr);
  if (!picker.create(picker.state_words().style.with(WindowStyle::KeepSize))) return false;
  // The folder asked about, or the person's home folder when none is.
  String start = *wide_path;
  if (start.is_empty()) user_profile_folder_get_w(&start);
  if (!start.is_empty()) picker.tree->path_open(start);
  // Sets OK for whatever branch the opening left focused, before the person sees the window.
  picker.states_refresh();
  if (picker.modal_loop() != Dialog::kExitOk) return false;
  // The path is read from the tree after the loop has ended, while the picker is still in scope.
  String answer = picker.tree->path_get();
  if (answer.is_empty()) return false;
  *wide_path = answer;
  return true;
}

// The earlier hook is returned so that a caller can put it back when done; null removes the hook.
DirectoryPickAnswerHook directory_pick_answer_hook_set(DirectoryPickAnswerHook hook) {
  DirectoryPickAnswerHook previous = g_directory_answer_hook;
  g_directory_answer_hook = hook;
  return previous;
}

DirectoryPickerWindowHook directory_picker_window_hook_set(DirectoryPickerWindowHook hook) {
  DirectoryPickerWindowHook previous = g_directory_window_hook;
  g_directory_window_hook = hook;
  return previous;
}
