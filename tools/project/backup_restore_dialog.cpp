// The Restore Backup window on a table: the backups shown, "Show only" for
// the one file, Restore with its target prompt, Delete, Close, and the
// table's "Explore backups folder"; the target prompt with its path field
// and Browse.
#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/table/tw_table.h"
#include "tools/project/tw_backup_restore_window.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"
#include "system/tw_person_paths.h"
#include "window/tw_framework.h"
#include "window/tw_keys.h"
#include "window/tw_menu.h"
#include "window/tw_window_commands.h"

namespace {

// Null when no hook is installed. before_loop then calls nothing, and backup_restore_window reads
// the same value to decide whether a headless run may open the window at all.
BackupRestoreHook g_restore_hook = nullptr;

}  // namespace

// Hands back the hook it replaces, so a caller can put the old one back. backup_restore_window
// also uses that to read the current hook.
BackupRestoreHook backup_restore_hook_set(BackupRestoreHook hook) {
  BackupRestoreHook previous = g_restore_hook;
  g_restore_hook = hook;
  return previous;
}

// Builds the controls and leaves the table empty: rows_fill must run before the window is shown.
// The model's only_source and show_only are read here, so they have to be set before construction,
// and the model has to outlive the dialog.
BackupRestoreDialog::BackupRestoreDialog(BackupRestoreWindow& model) : model_(model) {
  // Its messages are owned by this window.
  model_.owner = this;
  size_fraction_set(0.8);
  settings_section = "Backup";
  settings_parts = ToolSettingsPart::Position | ToolSettingsPart::Options;
  state_words().flags2 |= kState2EscCloses;
  table = form.table_add(LayoutFlag::NewRow | LayoutFlag::FillsRowHeight);
  table->column_add("Filename", ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 2.5);
  table->column_add("Date", ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 2.2);
  table->column_add("Path", ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 5.5);
  table->column_add("Size", ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 1.7);
  table->double_click_command = kCommandBackupRestore;
  // One backup at a time: the focused row is the selection.
  table->selection_mode_set(TableSelection::SingleRow);
  form.focus_control = table;
  // The filter box exists only when the model names one file; otherwise show_only_box adds no row
  // and checkbox_changed has nothing to react to. The caption carries just the file's name, and
  // the tip holds the full path.
  if (!model_.only_source.is_empty()) {
    String folder, name;
    path_split_w(model_.only_source, &folder, &name);
    String caption;
    caption.assign_wide(u"Show only ");
    caption.append_string(name);
    show_only_box = form.checkbox_add(LayoutFlag::NewRow | LayoutFlag::NaturalWidth, "Show only");
    show_only_box->text_set_wide(caption.w_str());
    String tip;
    tip.assign_wide(u"If checked, this will only display the backup files for ");
    tip.append_string(path_for_person(model_.only_source));
    show_only_box->balloon_help_set_wide(nullptr, tip.w_str(), nullptr);
    show_only_box->checked_set(model_.show_only);
  }
  const struct {
    int32_t command;
    const char* caption;
    const char* tip;
  } buttons[] = {{kCommandBackupRestore, "Restore", "Overwrite the original file with the selected backup."},
                 {kCommandBackupDelete, "Delete", "Delete the selected backup."}};
  // The first button opens a new row and becomes the default one; those after it continue on that
  // row, as does the exit button below.
  bool first = true;
  for (const auto& b : buttons) {
    ButtonControl* button =
        form.button_add(first ? FlagWord<LayoutFlag>(LayoutFlag::NewRow | LayoutFlag::NaturalWidth)
                              : FlagWord<LayoutFlag>(LayoutFlag::NaturalWidth),
                        b.caption);
    button->commands.main = b.command;
    button->balloon_help_set(nullptr, b.tip, nullptr);
    if (first) button->default_set(true);
    first = false;
  }
  form.exit_button_add(LayoutFlag::NaturalWidth);
}

// Rebuilds the table from the model's visible list. The rows must go in in that list's order,
// because selection_take hands the table's row number to the model as an index into the same list.
void BackupRestoreDialog::rows_fill() {
  table->rows_delete_all(RowRemoveFlag::None);
  for (const BackupRestoreWindow::Row* r : model_.visible()) {
    const int32_t row = table->row_add();
    table->cell_text_set_wide(row, kColumnFilename, r->name);
    table->cell_text_set_wide(row, kColumnDate, r->date);
    table->cell_text_set_wide(row, kColumnPath, r->folder);
    table->cell_text_set_wide(row, kColumnSize, r->size);
  }
  // Starts on the first backup, so that Restore and Delete have a row to act on right after each
  // refill. An empty table has no row 0 to select.
  if (table->row_count() > 0) table->row_select(0, true, TableSelectFlag::None);
}

void BackupRestoreDialog::selection_take() {
  const int32_t row = table->focus_row();
  // Anything outside the table becomes -1, the model's "nothing selected". With 3 rows, focus row
  // 2 gives 2, while 3 or a negative row gives -1.
  model_.selected = row >= 0 && row < table->row_count() ? row : -1;
}

// Checks the choice, asks for the target, then lets the model restore. True only when the file was
// really restored; a cancelled prompt or a failure gives false and leaves restored as it was.
bool BackupRestoreDialog::restore_chosen() {
  selection_take();
  std::vector<const BackupRestoreWindow::Row*> shown = model_.visible();
  // With no valid selection the model's restore is called just for its message: it makes the same
  // check first, reports it and returns false.
  if (model_.selected < 0 || model_.selected >= static_cast<int>(shown.size())) return model_.restore(String());
  const BackupRestoreWindow::Row& row = *shown[static_cast<size_t>(model_.selected)];
  // Tested before the prompt, so nobody is asked for a target when the backup is already gone. The
  // model tests again, since the file can disappear while the prompt is open.
  if (!file_exists_w(row.backup.w_str())) return model_.restore(String());
  // A copy, because the prompt writes the user's choice into it and the row must keep its original
  // path.
  String target = row.source;
  // The prompt runs its own message loop, in which this window can be destroyed. is_alive must
  // therefore come before any further use of a member.
  if (!backup_target_ask(this, row.date, &target) || !is_alive(this)) return false;
  if (!model_.restore(target)) return false;
  restored = target;
  return true;
}

// The rows behind the deleted one move up by one, so the table is refilled from the model instead
// of being patched. On failure the table stays as it is, the model having shown the reason.
bool BackupRestoreDialog::delete_chosen() {
  selection_take();
  if (!model_.delete_selected()) return false;
  rows_fill();
  return true;
}

void BackupRestoreDialog::command(int id) {
  switch (id) {
    case kCommandBackupRestore:
      // Restored: the window ends as with OK.
      if (restore_chosen() && is_alive(this)) ToolDialog::command(kCommandOk);
      return;
    case kCommandBackupDelete: delete_chosen(); return;
    case kCommandBackupsExplore: model_.explore(); return;
    default: ToolDialog::command(id);
  }
}

bool BackupRestoreDialog::key_down_hook(int32_t key, int32_t flags) {
  // Only the bare keys are taken here. Enter or Delete together with Shift, Ctrl or Alt goes on to
  // the base window.
  if ((flags & (kKeyFlagShift | kKeyFlagCtrl | kKeyFlagAlt)) == 0) {
    if (key == VK_RETURN) {
      command(kCommandBackupRestore);
      return true;
    }
    if (key == VK_DELETE) {
      command(kCommandBackupDelete);
      return true;
    }
  }
  return ToolDialog::key_down_hook(key, flags);
}

void BackupRestoreDialog::checkbox_changed(Control* control, bool checked) {
  ToolDialog::checkbox_changed(control, checked);
  // The null test matters when the box was not made: a null control would otherwise compare equal
  // to it.
  if (control != show_only_box || !show_only_box) return;
  // Must be set before rows_fill, which asks visible() and so reads this flag.
  model_.show_only = checked;
  rows_fill();
}

// The base adds its entries first, so the folder entry comes last, behind a separator, and only in
// the table's menu. Its command arrives in command() like a button's.
void BackupRestoreDialog::control_menu_extend(Control* control, Menu& menu) {
  ToolDialog::control_menu_extend(control, menu);
  if (control != table) return;
  menu.separator_add();
  menu.option_add("Explore backups folder", kCommandBackupsExplore);
}

void BackupRestoreDialog::before_loop() {
  if (g_restore_hook) g_restore_hook(*this);
}

void BackupRestoreDialog::own_settings_exchange(VarStore& store) { table->options_exchange_as(store, "Table"); }

// ---- The target prompt ----

namespace {

BackupTargetHook g_target_hook = nullptr;

// Only spaces and tabs count as blank. An empty text never enters the loop and is blank too; " a"
// stops at index 1 and is not.
bool target_is_blank(const String& text) {
  for (int i = 0; i < text.length_wide(); ++i) {
    const char16_t c = text.w_str()[i];
    if (c != u' ' && c != u'\t') return false;
  }
  return true;
}

}  // namespace

// Besides running in before_loop, this hook lets backup_target_ask open the prompt in a headless
// run.
BackupTargetHook backup_target_hook_set(BackupTargetHook hook) {
  BackupTargetHook previous = g_target_hook;
  g_target_hook = hook;
  return previous;
}

// The offered path is converted for display here and converted back by command() on OK, so the two
// conversions have to stay a pair.
BackupTargetDialog::BackupTargetDialog(const String& question, const String& offered) {
  size_fraction_set(0.5);
  state_words().flags2 |= kState2EscCloses;
  form.text_add_wide(LayoutFlag::NewRow, question.w_str());
  form.text_add(LayoutFlag::NewRow | LayoutFlag::NaturalWidth, "Target:");
  target_field = form.file_field_add_wide(LayoutFlag::None);
  // A person reads and types the path in its Linux form.
  const String shown = path_for_person(offered);
  target_field->text_set_wide(shown.length_wide() > 0 ? shown.w_str() : u"");
  form.focus_control = target_field;
  form.ok_button_add(LayoutFlag::NewRow | LayoutFlag::NaturalWidth);
  form.cancel_button_add(LayoutFlag::NaturalWidth);
}

// target is filled only on OK with a usable text. After any other command it is still empty, which
// backup_target_ask takes as no answer.
void BackupTargetDialog::command(int id) {
  if (id == kCommandOk) {
    String text;
    target_field->text_get_wide(text);
    // A blank target names no file: the window stays.
    if (target_is_blank(text)) return;
    target = path_from_person(text);
  }
  ToolDialog::command(id);
}

void BackupTargetDialog::before_loop() {
  if (g_target_hook) g_target_hook(*this);
}

// *target carries the offered path in and the chosen one out; when the user cancels it is left
// untouched.
bool backup_target_ask(WindowBase* owner, const String& date, String* target) {
  // Headless without a hook nobody can answer, so the offered path is accepted as it stands, and
  // only an empty one is refused.
  if (window_system_is_headless() && !g_target_hook) return !target->is_empty();
  String question;
  question.assign_wide(u"Are you sure the file specified below should be deleted and replaced by the backup dated ");
  question.append_string(date);
  question.append_wide(u" ?  Click 'Browse' to extract the backup to a different file.");
  BackupTargetDialog dialog(question, *target);
  if (dialog.run(owner, "Restore") != Dialog::kExitOk || dialog.target.is_empty()) return false;
  *target = dialog.target;
  return true;
}
