// The Restore Backup window.
#include "core/tw_format.h"
#include "storage/tw_file_date.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"
#include "system/tw_error_text.h"
#include "system/tw_person_paths.h"
#include "tools/project/tw_backup_restore_window.h"
#include "tools/prompts/tw_file_prompts.h"
#include "tools/waiting/tw_button_message.h"
#include "window/tw_error_box.h"
#include "window/tw_framework.h"

namespace {

String restore_wide(const char16_t* text) {
  String out;
  out.assign_wide(text);
  return out;
}

// The one place where this window's messages are shown, each with a single OK button; the owner is
// whichever window the model currently names.
void restore_message(WindowBase* owner, const char16_t* title, const String& text) {
  button_message_show(owner, nullptr, title, text, {u"OK"});
}

}  // namespace

// Reads the folder's backups anew, replacing the old rows, so pointers from an earlier visible()
// are no longer valid afterwards. False when nothing was found. The filter plays no part here:
// rows holds the backups of all files.
bool BackupRestoreWindow::fill() {
  rows.clear();
  List<BackupEntry> found;
  // An empty extension is passed as null, not as an empty text.
  backup_list(folder.w_str(), extension.is_empty() ? nullptr : extension.w_str(), &found);
  std::vector<BackupEntry> entries(static_cast<size_t>(found.count));
  if (found.count > 0) found.copy_to(entries.data());
  for (const BackupEntry& e : entries) {
    Row row;
    path_join_w(&row.backup, folder.w_str(), e.file.name.w_str());
    row.source = e.source;
    String folder_part;
    // The name and the folder are for display. row.source keeps the full path, which the filter
    // compares and restore uses as the default target.
    path_split_w(e.source, &folder_part, &row.name);
    // Shown in the table: the folder as a person reads it.
    row.folder = path_for_person(folder_part);
    DateTime when;
    file_date_to_datetime(e.file.modified, &when);
    String date8;
    when.format(date8, "yyyy-mm-dd HH:ii:ss");
    path_to_wide(date8, &row.date);
    // The size goes in as two 32-bit halves. 5368709120 bytes, for example, split into low
    // 1073741824 and high 1.
    String size8 = byte_size_to_string(static_cast<uint32_t>(e.file.size), static_cast<int32_t>(e.file.size >> 32));
    path_to_wide(size8, &row.size);
    rows.push_back(row);
  }
  return !rows.empty();
}

// The returned pointers lead into rows and hold only until rows changes, by fill or by
// delete_selected. The member selected is an index into this list, not into rows.
std::vector<const BackupRestoreWindow::Row*> BackupRestoreWindow::visible() const {
  std::vector<const Row*> out;
  // A row passes when the filter is off, when no file is named, or when its source is that file.
  // With sources a, b, a and the filter on a, the list has rows 0 and 2, so selected 1 means
  // rows[2].
  for (const Row& r : rows)
    if (!show_only || only_source.is_empty() || paths_equal_w(r.source.w_str(), only_source.w_str())) out.push_back(&r);
  return out;
}

// One line of text for a backup, its parts separated by tabs in the order of the table's columns:
// name, date, folder, size.
String BackupRestoreWindow::row_text(const Row& row) {
  String text = row.name;
  for (const String* part : {&row.date, &row.folder, &row.size}) {
    text.append_wchar(u'\t');
    text.append_string(*part);
  }
  return text;
}

// Restores the selected backup to the given target, or over its original file when the target is
// empty. Each outcome shows a message, so callers need not report anything themselves.
bool BackupRestoreWindow::restore(const String& chosen_target) {
  std::vector<const Row*> shown = visible();
  // The list is built afresh on each call, so an index kept from a longer list can lie beyond its
  // end; that counts as no selection.
  if (selected < 0 || selected >= static_cast<int>(shown.size())) {
    restore_message(owner, u"Restore", restore_wide(u"Please select a backup first."));
    return false;
  }
  const Row& row = *shown[static_cast<size_t>(selected)];
  if (!file_exists_w(row.backup.w_str())) {
    restore_message(owner, u"Restore", restore_wide(u"The backup file no longer exists."));
    return false;
  }
  const String target = chosen_target.is_empty() ? row.source : chosen_target;
  if (!backup_restore(row.backup.w_str(), target.w_str(), folder.w_str())) {
    String text = restore_wide(u"Failed to restore backup.\r\n\r\n");
    // Taken before the message window opens, because the work of showing it could replace the last
    // error.
    text.append_string(last_error_text_w());
    restore_message(owner, u"Failed", text);
    return false;
  }
  restore_message(owner, u"Restore", restore_wide(u"The backup file was successfully restored."));
  return true;
}

// Deletes the selected backup's file first and drops its row only when that worked, so the rows
// keep matching the folder after a failure.
bool BackupRestoreWindow::delete_selected() {
  std::vector<const Row*> shown = visible();
  if (selected < 0 || selected >= static_cast<int>(shown.size())) {
    restore_message(owner, u"Delete Backup", restore_wide(u"Please select a backup first."));
    return false;
  }
  const Row* row = shown[static_cast<size_t>(selected)];
  if (!file_delete_w(row->backup.w_str(), kFileDeleteMissingOk)) {
    String text = restore_wide(u"Failed to delete file.\r\n\r\n");
    text.append_string(last_error_text_w());
    restore_message(owner, u"Delete Backup", text);
    return false;
  }
  // The selected index belongs to the filtered list and cannot be used on rows, so the row is
  // found by its address. Erasing it invalidates row and shown; the loop ends at once and neither
  // is used again.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (&rows[i] == row) {
      rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  // The old index would now name the backup that followed the deleted one, so a second delete
  // needs a fresh selection.
  selected = -1;
  return true;
}

bool BackupRestoreWindow::explore() { return folder_explore(owner, folder, OpenFlag::ExploreNoCreate); }

// Fills the model, runs the dialog over it and reports the restored path. True only after a
// successful restore; *out is written only then, and out may be null.
bool backup_restore_window(WindowBase* owner, const String& folder, const String& extension, String* out,
                           const String* source) {
  BackupRestoreWindow window;
  window.owner = owner;
  window.folder = folder;
  window.extension = extension;
  // A named source starts the window filtered to that file; the user can lift the filter with the
  // checkbox.
  if (source && !source->is_empty()) {
    window.only_source = *source;
    window.show_only = true;
  }
  if (!window.fill()) {
    restore_message(owner, u"Restore Backup", restore_wide(u"No backups were found."));
    return false;
  }
  // Restoring replaces a file: a window nobody can answer restores nothing.
  BackupRestoreHook hook = backup_restore_hook_set(nullptr);
  // The setter is the only way to read the hook: taking it out returns it, and it must go straight
  // back in, or before_loop would find none.
  backup_restore_hook_set(hook);
  if (window_system_is_headless() && !hook) return false;
  BackupRestoreDialog dialog(window);
  // Has to come before run, as the constructor leaves the table without rows.
  dialog.rows_fill();
  // Closing with OK is not enough: restored stays empty unless a restore succeeded.
  if (dialog.run(owner, "Restore Backup") != Dialog::kExitOk || dialog.restored.is_empty()) return false;
  if (out) *out = dialog.restored;
  return true;
}
