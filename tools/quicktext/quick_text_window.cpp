// The Quick Text window: the snippets edited in a named text list, one
// chosen for insertion.
#include "controls/button/tw_button.h"
#include "core/tw_varstore.h"
#include "storage/tw_config.h"
#include "tools/named/tw_named_text_list.h"
#include "tools/quicktext/tw_quick_text.h"
#include "window/tw_framework.h"
#include "window/tw_window_commands.h"

namespace {

// Lets the user edit a list of named snippets in a dialog and choose one to insert.
// quick_text_choose loads the file into the editor, runs the dialog and then acts on its exit
// code: Cancel and Escape drop the edits, other exits write them back when file_writable allows
// it, and only OK with a selected entry gives one to the caller. load_result and load_report must
// be filled before the dialog runs, since they decide both the warning and the save. The hook kept
// here is shared by every window and called from before_loop.
QuickTextWindowHook g_quick_text_hook = nullptr;

constexpr const char* kQuickTextSection = "QuickText";

}  // namespace

QuickTextWindow::QuickTextWindow() {
  title_set("Quick Text");
  settings_section = kQuickTextSection;
  settings_parts = ToolSettingsPart::Position | ToolSettingsPart::Options;
  size_set(167, 38);
  editor = new NamedTextList();
  editor->wide_names_set(true);
  editor->editor()->text_width_set(TextWidth::Wide);
  editor->list.list_command = kCommandOk;
  editor->splitter.fraction = 0.3;
  form.add(editor, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight | LayoutFlag::RowAlwaysGrows);
  form.divider_add(LayoutFlag::NewRow);
  insert_button = form.ok_button_add(kOkButtonPlace);
  insert_button->text_set("Insert Text");
  insert_button->default_set(true);
  insert_button->balloon_help_set("", "Insert the selected Quick Text.", nullptr);
  save_button = form.button_add(LayoutFlag::None, "Save Changes & Exit");
  save_button->balloon_help_set("", "Save changes and close the window without inserting.", nullptr);
  discard_button = form.cancel_button_add(LayoutFlag::None);
  discard_button->text_set("Discard Changes & Exit");
  discard_button->balloon_help_set("", "Cancel all changes and close the window without inserting.", nullptr);
  form.focus_control = &editor->list;
}

QuickTextWindow::~QuickTextWindow() { dialog_clear(); }

// Follows the button's place in the form, so adding or moving controls in the constructor can
// change the number. Compare exit codes with this call, not with a constant.
int32_t QuickTextWindow::save_exit() const { return form.control_index(save_button) + 1; }

bool QuickTextWindow::file_writable() const {
  // A result of 12 with one bad record is not writable, because saving would lose the skipped
  // record. A result of -1 is writable only when the report says the file is missing.
  return (load_result >= 0 && load_report.bad_records == 0) || load_report.missing;
}

std::vector<QuickTextEntry> QuickTextWindow::entries_get() const {
  // Although this method is const, commit acts on the editor it points to and runs before the
  // entries are read.
  editor->commit();
  std::vector<QuickTextEntry> out;
  for (int32_t i = 0; i < editor->entry_count(); ++i) out.push_back({editor->name_at(i), editor->text_at(i)});
  return out;
}

int32_t QuickTextWindow::selected_get() const {
  const int32_t index = editor->list.focus_get();
  // The focus can lie past the last entry: with 3 entries, focus 3 gives -1. A negative focus
  // passes through as it is, so callers test for >= 0.
  return index < editor->entry_count() ? index : -1;
}

void QuickTextWindow::own_settings_exchange(VarStore& store) {
  editor->splitter.options_exchange_as(store, "SplitterText");
}

bool QuickTextWindow::ok_veto() {
  if (selected_get() >= 0) return false;
  message_box("You must select an entry first.", "Error", MessageFlag::None);
  return true;
}

void QuickTextWindow::before_loop() {
  if (g_quick_text_hook) g_quick_text_hook(*this);
  // The hook may have closed or destroyed the window, so is_alive is asked before any member is
  // used.
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

QuickTextWindowHook quick_text_window_hook_set(QuickTextWindowHook hook) {
  QuickTextWindowHook previous = g_quick_text_hook;
  g_quick_text_hook = hook;
  return previous;
}

bool quick_text_choose(WindowBase* owner, QuickTextEntry& chosen) {
  QuickTextWindow window;
  quick_text_path_get(&window.file_path);
  std::vector<QuickTextEntry> entries;
  window.load_result = quick_text_file_load(window.file_path, entries, &window.load_report);
  for (const QuickTextEntry& entry : entries) {
    window.editor->entry_add_wide(entry.name.length_wide() ? entry.name.w_str() : u"",
                                  entry.text.length_wide() ? entry.text.w_str() : u"");
  }
  String selection;
  global_utf8_string_get(kQuickTextSection, "Selection", &selection);
  int32_t selected = -1;
  // An empty remembered name ends the loop at once, so an unnamed entry is not picked by it. Among
  // entries with the same name the first wins.
  for (int32_t i = 0; i < window.editor->entry_count() && selection.length_wide() > 0; ++i) {
    if (window.editor->name_at(i).equals_string_wide(selection)) {
      selected = i;
      break;
    }
  }
  window.editor->select(selected);
  if (!window.file_writable()) {
    // A file that did not load whole is kept as it is: what was edited here
    // is not written over it.
    String text;
    text.assign_wide(u"The Quick Text file could not be read completely");
    if (window.load_report.bad_line > 0) {
      text.append_wide(u" (line ");
      text.append_int_wide(window.load_report.bad_line);
      text.append_wide(u" is damaged)");
    }
    text.append_wide(u":\r\n");
    text.append_string(window.file_path);
    text.append_wide(u"\r\n\r\nChanges made in this window will not be saved to it.");
    if (owner) owner->message_box_wide(text.w_str(), u"Quick Text", MessageFlag::None);
  }
  const int32_t exit = window.run(owner, "Quick Text");
  // Leaving here keeps both the file and the remembered selection as they were.
  if (exit == Dialog::kExitCancel || exit == Dialog::kExitEscape) return false;
  const std::vector<QuickTextEntry> edited = window.entries_get();
  if (window.file_writable()) quick_text_file_save(window.file_path, edited);
  // The index is below entry_count and edited holds one element per entry, so it can be used as a
  // subscript below.
  const int32_t index = window.selected_get();
  if (index >= 0) global_utf8_string_set(kQuickTextSection, "Selection", edited[static_cast<size_t>(index)].name);
  // Save Changes & Exit also ends here with false: its entries are already handled, but nothing is
  // to be inserted.
  if (exit != Dialog::kExitOk || index < 0) return false;
  chosen = edited[static_cast<size_t>(index)];
  return true;
}
