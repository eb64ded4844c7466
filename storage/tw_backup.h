// Numbered backup copies of important files (above all project files), kept
// together in one backups folder, and what bringing one back needs: the list
// of the backups in a folder and the restore of one over its file.
//
// A backup's base name is the source file's full path as a path String
// (storage/tw_path.h: the ANSI form, or "|" and UTF-8), written as upper-case
// hex digits, two per byte. The path keeps its case: on this system two
// files whose paths differ only in case are two files, and each keeps its
// own backups, so a base name decodes to exactly the path it was made from.
// The newest backup is "<base>.bk0", older ones "<base>.bk1" up to
// "<base>.bk20", 21 at most per file; "<base>.tmp" exists for a moment while
// they are shifted.
//
// The backups folder and every backup are private to the user (0700 and
// 0600): backups hold the user's data. A backup file is written into a new
// temporary file in its folder, flushed to the disk and then renamed over
// its name, so a backup on disk is always whole.
//
// The operations report failure by their result and the Windows last error;
// they show no message.
#pragma once

#include <cstdint>

#include "core/tw_list.h"
#include "core/tw_string.h"
#include "storage/tw_folder_list.h"

// The longest base name in characters. The longest backup file name,
// "<base>.bk20", must fit the 255 bytes a file name may have on Linux file
// systems, so paths of up to 125 bytes get backups.
constexpr int kBackupNameMax = 250;
// The levels kept per file: bk0 (newest) to bk20.
constexpr int kBackupLevels = 21;
// The most backup files a folder keeps; backup_list prunes the oldest above.
constexpr int kBackupFolderMax = 1000;
// How long backup_make spends looking for an identical backup.
constexpr uint32_t kBackupCompareMs = 5000;

// The base name of a UTF-16 path into name (UTF-16); false (name empty)
// for an empty path, one whose base name would be longer than
// kBackupNameMax, or one holding a surrogate without its partner (no path
// String holds it, so no name could decode to it).
bool backup_name_make(const char16_t* path, String* name);
// Turns a base name (UTF-16 hex digits, without the extension) back into the
// UTF-16 path, in place. False, the name unchanged, when it is no base name
// (empty, an odd count, a character that is no hex digit, a zero byte, a
// bar form that is no UTF-8, or a path that is not a full path).
bool backup_name_decode(String* name);

// Backs up the file at path (UTF-16) into folder: true when a new backup
// "<base>.bk0" was written or one of the file's backups already holds the
// same bytes. Missing source: false with ERROR_FILE_NOT_FOUND; a path too
// long for a base name: ERROR_BAD_PATHNAME. A missing folder is created
// (private) with its parents. When the older backups cannot be shifted the
// call fails before bk0 is touched, so no backup is lost.
bool backup_make(const char16_t* path, const char16_t* folder);
// The same with path Strings.
bool backup_make(const String& path, const String& folder);

// One backup found in a backups folder.
struct BackupEntry {
  FileInfo file;  // the backup file: bare name, size, modification date (local time)
  String source;  // the path of the file it is a backup of (UTF-16)
};

// Lists the backups ("*.bk*" whose base name decodes) in folder into out,
// in the folder's order. With an extension (UTF-16, a leading dot allowed;
// null or empty: all) only backups of files with that extension are listed,
// compared ignoring case. When the folder holds more than kBackupFolderMax
// "*.bk*" files, the oldest listed backups are deleted instead of listed,
// one for each file above the limit, oldest first; a backup that cannot be
// deleted is listed and ends the pruning. Returns how many were deleted.
int backup_list(const char16_t* folder, const char16_t* extension, List<BackupEntry>* out);

// Brings the backup file (a full path) back as target: the backup is copied
// to a new temporary file in the target's folder with the backup's times;
// when the target exists it is first backed up into folder (so the restore
// can be undone) and the copy takes its permissions; then the copy is renamed
// over the target, which is never missing on the way. False, with the
// target untouched, when the backup is missing (ERROR_FILE_NOT_FOUND), the
// copy cannot be made, the target cannot be backed up or the rename fails.
bool backup_restore(const char16_t* backup, const char16_t* target, const char16_t* folder);
