// File-system operations on named files and folders: dates by path, folder
// creation and removal, deletion, moving, copying with retries, numbered
// backup copies and the safe replacement of a file through a backup.
//
// The _w forms take zero-terminated UTF-16 paths (null counts as empty);
// the 8-bit forms take path Strings (storage/tw_path.h), convert them and
// call the _w forms. The operations return bool and leave the Windows last
// error of the step that failed; the longer ones append user-readable lines
// to a message String (UTF-16 for the _w forms).
#pragma once

#include <cstdint>

#include "core/tw_datetime.h"
#include "core/tw_string.h"
#include "platform/time.h"
#include "storage/tw_file.h"
#include "storage/tw_file_date.h"

// ---- Dates by path ----
// utc: true takes and gives the dates in UTC as stored, false in local time.
bool file_modified_get_w(const char16_t* path, FileDate* out, bool utc);
bool file_modified_get(const String& path, FileDate* out, bool utc);
bool file_accessed_get_w(const char16_t* path, FileDate* out, bool utc);
bool file_created_get_w(const char16_t* path, FileDate* out, bool utc);
// Empty (no date, no time) when the file does not exist.
DateTime file_modified_datetime_w(const char16_t* path, bool utc);
DateTime file_modified_datetime(const String& path, bool utc);
// Out is zeroed first; false when the date or the time is missing.
bool file_modified_filetime_w(const char16_t* path, FILETIME* out, bool utc);
bool file_modified_filetime(const String& path, FILETIME* out, bool utc);
bool file_modified_systemtime_w(const char16_t* path, SYSTEMTIME* out, bool utc);
bool file_modified_systemtime(const String& path, SYSTEMTIME* out, bool utc);
// Open the file for writing its times and set that one time. The creation
// time cannot be set on this system: false with ERROR_NOT_SUPPORTED.
bool file_modified_set_w(const char16_t* path, const FileDate& date, bool utc);
bool file_accessed_set_w(const char16_t* path, const FileDate& date, bool utc);
bool file_created_set_w(const char16_t* path, const FileDate& date, bool utc);
// The modification time becomes the current time (the file named exactly
// so; one call, the file is not opened).
bool file_touch_w(const char16_t* path);
// Flags of file_times_copy_w: the times it leaves alone.
constexpr uint32_t kFileTimesSkipAccessed = 0x1;
constexpr uint32_t kFileTimesSkipCreated = 0x2;
constexpr uint32_t kFileTimesSkipModified = 0x4;
// Copies the access, creation and modification times but those skipped;
// true when each copied time was read and set.
bool file_times_copy_w(const char16_t* source, const char16_t* target, uint32_t flags);
// file_date_compare of the two files' modification dates (UTC); 0 when
// both are missing.
int file_dates_compare_w(const char16_t* a, const char16_t* b);

// ---- Folders ----
// Creates the folder with every missing parent; an existing folder is
// success, a blank path fails with ERROR_DIRECTORY.
bool folder_create_w(const char16_t* path);
bool folder_create(const String& path);
// Creates the folder of a file path.
bool folder_create_for_file_w(const char16_t* path);
bool folder_create_for_file(const String& path);
// Flags of folder_remove_w and folder_remove_recursive_w.
constexpr uint32_t kFolderRemoveKeepShellFiles = 0x1;  // "thumbs.db" and "desktop.ini" are not deleted first
constexpr uint32_t kFolderRemovePump = 0x400;          // keep the message queue moving (recursive only)

// Removes an empty folder. Drive roots and paths of 2 characters or less
// are refused (ERROR_BAD_PATHNAME). Unless kFolderRemoveKeepShellFiles,
// "thumbs.db" and "desktop.ini" inside it are deleted first.
bool folder_remove_w(String path, uint32_t flags);
// Removes a folder with everything in it. Drive roots, the Windows folder
// and the system, program and common-files folders are refused
// (ERROR_ACCESS_DENIED); a missing folder is success. Files are deleted with
// file_delete_w and the same flags; kFolderRemovePump keeps the message
// queue moving after each file and while waiting. A folder that others keep
// filling is waited for up to 2 seconds, then the call fails with
// ERROR_DIR_NOT_EMPTY. True only when everything was removed; the last
// error is that of the last entry that could not be removed.
bool folder_remove_recursive_w(const char16_t* path, uint32_t flags);

// ---- Deleting ----
// Flags of file_delete_w.
constexpr uint32_t kFileDeleteKeepReadOnly = 0x1;  // otherwise the read-only attribute is cleared first
constexpr uint32_t kFileDeleteAtRestart = 0x2;     // delete at the next restart instead
// Schedule the deletion at the next restart when deleting fails for another
// reason than a missing file.
constexpr uint32_t kFileDeleteAtRestartOnFailure = 0x10;
constexpr uint32_t kFileDeleteToTrash = 0x80;     // send to the recycle bin (the user's trash)
constexpr uint32_t kFileDeleteOnlyEmpty = 0x100;  // delete only an empty file
constexpr uint32_t kFileDeleteMissingOk = 0x800;  // a missing file counts as deleted
// Deletions and moves at the next restart are not available on this
// system: kFileDeleteAtRestart fails with ERROR_NOT_SUPPORTED, and with
// kFileDeleteAtRestartOnFailure a failed deletion reports its own error. The trash is the desktop's
// (freedesktop.org) trash in the user's data folder; an entry on another
// file system fails with ERROR_NOT_SAME_DEVICE and stays.
bool file_delete_w(const char16_t* path, uint32_t flags);
bool file_delete(const String& path, uint32_t flags);
// Adds "target=source" to the [rename] section of "wininit.ini" in the
// Windows folder (the boot-time rename list of old systems).
bool wininit_rename_add(const char* target, const char* source);

// ---- Moving, copying, backups and replacing ----
// Flags of file_move_w.
constexpr uint32_t kFileMoveTargetMustExist = 0x1;
constexpr uint32_t kFileMoveNoReplace = 0x2;           // an existing target is refused
constexpr uint32_t kFileMoveCreateFolder = 0x4;        // create the target's folder
constexpr uint32_t kFileMoveAtRestart = 0x8;           // at the next restart
constexpr uint32_t kFileMoveRefuseReadOnly = 0x40;     // a read-only target is refused
constexpr uint32_t kFileMoveIntoFolder = 0x80;         // the target is a folder: the source's name is joined to it
constexpr uint32_t kFileMoveRelativeToSource = 0x200;  // a relative target is taken against the source's folder
// An existing target is replaced in one step: it is never missing, even
// when the move fails.
bool file_move_w(const char16_t* source, String target, uint32_t flags);
bool file_move(const String& source, const String& target, uint32_t flags);
// Flags of file_copy_once_w and file_copy_w.
constexpr uint32_t kFileCopyNoReplace = 0x1;       // fail when the target exists
constexpr uint32_t kFileCopySecurity = 0x80;       // the copy gets the source's permissions and owner (where permitted)
constexpr uint32_t kFileCopyCreationTime = 0x200;  // the copy gets the source's creation time
// file_copy_w only:
constexpr uint32_t kFileCopyCreateFolder = 0x2;  // create the target's folder
// Retry a failed copy 100 ms apart up to 10 attempts (the waits go through
// file_layer_sleep).
constexpr uint32_t kFileCopyRetry = 0x4;
constexpr uint32_t kFileCopyIntoFolder = 0x20;  // the target is a folder: the source's name is joined to it
// Number the target's name while that name exists (a.txt, a2.txt, a3.txt).
constexpr uint32_t kFileCopyNumberName = 0x40;
constexpr uint32_t kFileCopyKeepFilledTarget = 0x100;  // never overwrite a target that is not empty

// One copy.
bool file_copy_once_w(const char16_t* source, const char16_t* target, uint32_t flags);
// A copy with the preparations and retries its flags ask for.
bool file_copy_w(const char16_t* source, String target, uint32_t flags);
bool file_copy(const String& source, const String& target, uint32_t flags);
// Results of file_backup_w.
constexpr int kBackupDone = 0;
constexpr int kBackupFailed = 1;   // with a message
constexpr int kBackupSkipped = 2;  // the newest backup has the file's date
constexpr int kBackupStopped = 3;  // by the progress callback
// Flags of file_backup_w.
constexpr uint32_t kBackupAlways = 0x1;       // back up even when unchanged
constexpr uint32_t kBackupNoExtension = 0x8;  // names without the file's extension
// Report each step to the progress callback (and more failure messages).
constexpr uint32_t kBackupProgress = 0x40;
constexpr uint32_t kBackupWideProgress = 0x80;  // progress texts in UTF-16 (otherwise ANSI)
constexpr uint32_t kBackupMissingOk = 0x100;    // a missing file is success
constexpr uint32_t kBackupPrune = 0x200;        // delete backups beyond the level count
// Numbered backup copies name.bk1 (newest) .. name.bk<levels> in folder
// (blank: the file's folder).
int file_backup_w(const char16_t* path, String folder, int levels, uint32_t flags, String* messages,
                  ProgressCallback progress, void* user, String extension);
// Flags of file_replace_w beyond those of file_move_w.
constexpr uint32_t kFileReplaceKeepSecurity = 0x100;  // old keeps its permissions and owner
constexpr uint32_t kFileReplaceRetrySharing = 0x800;  // retry sharing violations
constexpr uint32_t kFileReplaceCopy = 0x1000;         // copy new instead of moving it
// Replaces old by new, keeping a backup of old until new is in place.
// When old cannot be restored after a failure, its backup is kept and the
// message names it.
bool file_replace_w(const char16_t* old_path, const char16_t* new_path, String* message, uint32_t flags);
// The message comes back in the ANSI code page.
bool file_replace(const String& old_path, const String& new_path, String* message, uint32_t flags);
// Writes the data to a new temporary file beside path and replaces path by
// it (file_replace_w with the flags); when no temporary file can be made
// there, path is written directly.
bool file_save_safe_w(const char16_t* path, const String& data, String* message, uint32_t flags);

namespace file_ops_detail {
// The text work of wininit_rename_add on the file at ini_path.
bool wininit_rename_add_to(const char16_t* ini_path, const char* target, const char* source);
}  // namespace file_ops_detail

// The message pump of the long operations (kFolderRemovePump of
// folder_remove_recursive_w): the window system registers one; without it
// nothing is pumped. Returns the previous pump; null removes it.
namespace file_ops_hooks {
typedef void (*PumpFunction)();
PumpFunction pump_set(PumpFunction pump);
void pump();
}  // namespace file_ops_hooks
