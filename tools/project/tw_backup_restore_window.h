// The Restore Backup window: the backups of a backups folder (optionally
// only those of files with one extension, or of one file), from which one
// is restored over its file (or another target) or deleted.
//
// Until the framework's table control and dialogs exist, the list is
// offered through the choice window (one row per backup: file name, date,
// folder and size, tab-separated) and the target through the prompt
// dialog; headless, nobody can choose, and nothing is restored.
#pragma once

#include <vector>

#include "core/tw_string.h"
#include "storage/tw_backup.h"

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
    String folder;  // the source's folder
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
