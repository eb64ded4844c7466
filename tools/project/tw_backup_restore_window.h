// The Restore Backup window: the backups of a backups folder (optionally
// only those of files with one extension, or of one file), from which one
// is restored over its file (or another target) or deleted.
//
// The window (BackupRestoreDialog) lists the backups in a table (file
// name, date, folder, size) with Restore, Delete and Close; the target is
// asked for in its own small window (a path field with Browse). Headless,
// nobody can choose, and nothing is restored.
#pragma once

#include <vector>

#include "core/tw_string.h"
#include "storage/tw_backup.h"
#include "tools/frame/tw_tool_window.h"

class CheckboxControl;
class Editbox;
class Menu;
class TableControl;
class WindowBase;

constexpr int kCommandBackupRestore = 11464;
constexpr int kCommandBackupDelete = 11387;
constexpr int kCommandBackupsExplore = 11102;

class BackupRestoreWindow {
 public:
  struct Row {
    String backup;  // UTF-16: the backup file's full path
    String source;  // UTF-16: the file it is a backup of
    String name;    // the source's file name
    String date;    // the backup's modification date as text
    String folder;  // the source's folder, as a person reads it
    String size;    // the backup's size as text
  };

  WindowBase* owner = nullptr;
  String folder;     // UTF-16: the backups folder
  String extension;  // UTF-16: the filter, empty for all
  String only_source;  // UTF-16: with "Show only", the one file shown
  bool show_only = false;
  std::vector<Row> rows;  // every backup listed
  int selected = -1;      // index into the visible rows

  // Lists the backups (pruning a folder above 1000 of them); false when
  // none is listed.
  bool fill();
  // The rows shown (all, or with "Show only" those of the one file).
  std::vector<const Row*> visible() const;
  // Restores the selected row's backup over target (the source when
  // empty); true when restored. Messages are owned by the owner.
  bool restore(const String& target);
  // Deletes the selected row's backup and its row.
  bool delete_selected();
  // Opens the backups folder in the file manager.
  bool explore();
  // The window's text of a row, tab-separated.
  static String row_text(const Row& row);
};

// Lists the backups, lets the user pick one and restores it: true when a
// backup was restored; out receives the path it was restored to.
bool backup_restore_window(WindowBase* owner, const String& folder, const String& extension, String* out,
                           const String* source);

// The window over a BackupRestoreWindow: the shown rows in a table, "Show
// only" for the one file, Restore (Enter, a double click), Delete (the
// Delete key) and Close. It
// keeps its place and the table's widths in section "Backup".
class BackupRestoreDialog : public ToolDialog {
 public:
  static constexpr int32_t kColumnFilename = 0;
  static constexpr int32_t kColumnDate = 1;
  static constexpr int32_t kColumnPath = 2;
  static constexpr int32_t kColumnSize = 3;

  explicit BackupRestoreDialog(BackupRestoreWindow& model);

  TableControl* table = nullptr;
  CheckboxControl* show_only_box = nullptr;  // null without a source
  String restored;                           // UTF-16: where a backup was restored to

  // The shown rows into the table (the row index is the index among the
  // shown rows).
  void rows_fill();
  // Restore: the focused row's backup over the target the user confirms;
  // the window ends on success.
  bool restore_chosen();
  // Delete: the focused row's backup and its row.
  bool delete_chosen();

 protected:
  void command(int id) override;
  bool key_down_hook(int32_t key, int32_t flags) override;
  void checkbox_changed(Control* control, bool checked) override;
  // The table's context menu ends with "Explore backups folder".
  void control_menu_extend(Control* control, Menu& menu) override;
  void before_loop() override;
  void own_settings_exchange(VarStore& store) override;

 private:
  BackupRestoreWindow& model_;
  // The table row focused (or selected): the model's selection.
  void selection_take();
};

// Runs in place of the window's wait when set: a test drives the window
// through its routes and ends it. Answers the previous hook.
using BackupRestoreHook = void (*)(BackupRestoreDialog& dialog);
BackupRestoreHook backup_restore_hook_set(BackupRestoreHook hook);

// The target of a restore, asked before the file is replaced: the question,
// the "Target:" path field (with "Browse" for another file), OK and Cancel.
class BackupTargetDialog : public ToolDialog {
 public:
  BackupTargetDialog(const String& question, const String& offered);

  Editbox* target_field = nullptr;
  String target;  // UTF-16: the field's text once OK took it

 protected:
  // OK takes a target that is not blank; the window ends then.
  void command(int id) override;
  void before_loop() override;
};

// Asks for the target over the owner: true with *target the answer. Where
// nobody can answer (headless, no hook) the offered target stands.
bool backup_target_ask(WindowBase* owner, const String& date, String* target);

// Runs in place of the target window's wait when set, as above.
using BackupTargetHook = void (*)(BackupTargetDialog& dialog);
BackupTargetHook backup_target_hook_set(BackupTargetHook hook);
