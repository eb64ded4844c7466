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
// The modification time becomes the current time.
bool file_touch_w(const char16_t* path);
// Copies the access time unless flag 1, the creation time unless flag 2,
// the modification time unless flag 4; true when each copied time was read
// and set.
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
// Removes an empty folder. Drive roots and paths of 2 characters or less
// are refused (ERROR_BAD_PATHNAME). Unless flag 1, "thumbs.db" and
// "desktop.ini" inside it are deleted first.
bool folder_remove_w(String path, uint32_t flags);
// Removes a folder with everything in it. Drive roots, the Windows folder
// and the system, program and common-files folders are refused
// (ERROR_ACCESS_DENIED); a missing folder is success. Files are deleted with
// file_delete_w and the same flags; flag 0x400 keeps the message queue
// moving after each file and while waiting. A folder that others keep
// filling is waited for up to 2 seconds, then the call fails with
// ERROR_DIR_NOT_EMPTY. True only when everything was removed; the last
// error is that of the last entry that could not be removed.
bool folder_remove_recursive_w(const char16_t* path, uint32_t flags);

// ---- Deleting ----
// Flags: 1 keep the read-only attribute (otherwise it is cleared first),
// 2 delete at the next restart instead, 0x10 schedule the deletion at the
// next restart when deleting fails for another reason than a missing file,
// 0x80 send to the recycle bin (the user's trash), 0x100 delete only an
// empty file, 0x800 a missing file counts as deleted.
// Deletions and moves at the next restart are not available on this
// system: flag 2 fails with ERROR_NOT_SUPPORTED, and with flag 0x10 a
// failed deletion reports its own error. The trash is the desktop's
// (freedesktop.org) trash in the user's data folder; an entry on another
// file system fails with ERROR_NOT_SAME_DEVICE and stays.
bool file_delete_w(const char16_t* path, uint32_t flags);
bool file_delete(const String& path, uint32_t flags);
// Adds "target=source" to the [rename] section of "wininit.ini" in the
// Windows folder (the boot-time rename list of old systems).
bool wininit_rename_add(const char* target, const char* source);

// ---- Moving, copying, backups and replacing ----
// Flags: 1 the target must exist, 2 an existing target is refused, 4 create
// the target's folder, 8 at the next restart, 0x40 a read-only target is
// refused, 0x80 the target is a folder (the source's name is joined to it),
// 0x200 a relative target is taken against the source's folder. An
// existing target is replaced in one step: it is never missing, even when
// the move fails.
bool file_move_w(const char16_t* source, String target, uint32_t flags);
bool file_move(const String& source, const String& target, uint32_t flags);
// One copy (failing when the target exists with flag 1); flag 0x80 then
// gives the copy the source's permissions and owner (where permitted),
// 0x200 its creation time.
bool file_copy_once_w(const char16_t* source, const char16_t* target, uint32_t flags);
// Flags: those of file_copy_once_w, and 2 create the target's folder, 4
// retry a failed copy 100 ms apart up to 10 attempts (the waits go through
// file_layer_sleep), 0x20 the target is a folder, 0x40 number the target's
// name while that name exists (a.txt, a2.txt, a3.txt), 0x100 never
// overwrite a target that is not empty.
bool file_copy_w(const char16_t* source, String target, uint32_t flags);
bool file_copy(const String& source, const String& target, uint32_t flags);
// Numbered backup copies name.bk1 (newest) .. name.bk<levels> in folder
// (blank: the file's folder). Returns 0 backed up, 1 failed (with a
// message), 2 skipped (the newest backup has the file's date), 3 stopped by
// the progress callback. Flags: 1 back up even when unchanged, 8 names
// without the file's extension, 0x40 report each step to the progress
// callback (and more failure messages), 0x80 progress texts in UTF-16
// (otherwise ANSI), 0x100 a missing file is success, 0x200 delete backups
// beyond the level count.
int file_backup_w(const char16_t* path, String folder, int levels, uint32_t flags, String* messages,
                  ProgressCallback progress, void* user, String extension);
// Replaces old by new, keeping a backup of old until new is in place.
// Flags: those of file_move_w, and 0x100 old keeps its permissions and
// owner, 0x800 retry sharing violations, 0x1000 copy new instead of moving
// it. When old cannot be restored after a failure, its backup is kept and
// the message names it.
bool file_replace_w(const char16_t* old_path, const char16_t* new_path, String* message,
                    uint32_t flags);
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

// The message pump of the long operations (flag 0x400 of
// folder_remove_recursive_w): the window system registers one; without it
// nothing is pumped. Returns the previous pump; null removes it.
namespace file_ops_hooks {
typedef void (*PumpFunction)();
PumpFunction pump_set(PumpFunction pump);
void pump();
}  // namespace file_ops_hooks
