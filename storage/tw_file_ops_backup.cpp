// Numbered backup copies of a file.
#include "platform/file.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_file_ops_private.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"
#include "system/tw_codepage.h"
#include "system/tw_error_text.h"

using file_ops_internal::entry_exists;
using file_ops_internal::quoted;
using file_ops_internal::wide;

namespace {

// Keeps a numbered chain of copies of one file, level 1 being the newest and higher levels older.
// file_backup_w checks its arguments, settles the folder, base name and extension, may prune
// surplus levels, and skips the backup when level 1 has the same modification date as the file.
// Otherwise Backup::run shifts the existing copies up by one and copies the file into level 1. The
// constructor leaves base_ and extension_ empty, so both must be set before level_name or run is
// called.
constexpr int kMaxLevels = 999;

// Appends a message on a line of its own.
void message_add(String* messages, const String& text) {
  if (messages) messages->append_after_newline_wide(text.w_str(), text.length_wide());
}

class Backup {
 public:
  Backup(const String& path, int levels, uint32_t flags, String* messages, ProgressCallback progress, void* user)
      : path_(path), levels_(levels), flags_(flags), messages_(messages), progress_(progress), user_(user) {}

  // The name of one level: base + "." + extension + level.
  String level_name(int level) const {
    // With base_ "/d/a.txt" and extension_ "bk", level 2 gives "/d/a.txt.bk2".
    String name = base_;
    name.append_wchar(u'.');
    name.append_string(extension_);
    name.append_int_wide(level);
    return name;
  }

  // Tells the progress callback about a step (with kBackupProgress); true when
  // it asks to stop.
  bool report(int done, const String& text_w) {
    if (!(flags_ & kBackupProgress) || !progress_) return false;
    // Both text forms go through the same callback parameter, so the callback must know which one
    // the flags select. The text is a temporary, valid only during the call.
    if (flags_ & kBackupWideProgress) return progress_(done, levels_, text_w.w_str(), user_);
    String ansi;
    wide_string_to_multibyte(text_w, &ansi, -1, nullptr, 0);
    return progress_(done, levels_, ansi.c_str(), user_);
  }

  String step_text(const char16_t* verb, const String& a, const String* b) {
    String text;
    text.append_wide(verb);
    text.append_string(a);
    if (b) {
      text.append_wide(u" >>> ");
      text.append_string(*b);
    }
    text.append_wide(u"\r\n");
    return text;
  }

  int run();

  String base_;
  String extension_;

 private:
  // Held by reference: the String passed in must outlive this object.
  const String& path_;
  int levels_;
  uint32_t flags_;
  String* messages_;
  ProgressCallback progress_;
  void* user_;
};

int Backup::run() {
  // Works from the highest level down so that each name is vacated before the next copy moves into
  // it. With 3 levels: delete 3, move 2 to 3, move 1 to 2, then copy the file to 1.
  for (int level = levels_; level >= 1; --level) {
    int done = levels_ - level;
    if (level == levels_) {
      String oldest = level_name(level);
      if (entry_exists(oldest.w_str())) {
        // A stop here or at a later step leaves the moves already made as they are; only a failed
        // copy undoes them.
        if (report(done, step_text(u"Deleting ", oldest, nullptr))) return kBackupStopped;
        // A failed delete does not end the run, and it reaches messages only with kBackupProgress.
        if (!file_delete_w(oldest.w_str(), 0)) {
          if (report(done, wide(u"FAILED\r\n"))) return kBackupStopped;
          if (flags_ & kBackupProgress) {
            message_add(messages_, quoted(u"Failed to delete oldest backup ", oldest, u""));
          }
        }
      }
    }
    if (level > 1) {
      String from = level_name(level - 1);
      String to = level_name(level);
      if (entry_exists(from.w_str())) {
        if (report(done, step_text(u"Moving ", from, &to))) return kBackupStopped;
        if (!file_move_w(from.w_str(), to, 0) && (flags_ & kBackupProgress)) {
          String text = quoted(u"Failed to move ", from, u" to ");
          text.append_string(quoted(u"", to, u""));
          message_add(messages_, text);
        }
      } else if (flags_ & kBackupProgress) {
        message_add(messages_, quoted(u"Backup file missing: ", from, u""));
      }
      continue;
    }
    String first = level_name(1);
    if (report(done, step_text(u"Copying ", path_, nullptr))) return kBackupStopped;
    if (file_copy_w(path_.w_str(), first, kFileCopyCreationTime | kFileCopyRetry)) return kBackupDone;
    // Saved at once, because building the text and moving files back may change the last error; it
    // is set again before returning.
    DWORD error = GetLastError();
    String text = wide(u"Failed to backup the original file.  ");
    text.append_string(error_code_text_w(error));
    text.append_wide(u"\r\n");
    message_add(messages_, text);
    // Put the shifted backups back where they were.
    for (int k = 2; k <= levels_; ++k) {
      String from = level_name(k);
      if (entry_exists(from.w_str())) file_move_w(from.w_str(), level_name(k - 1), 0);
    }
    SetLastError(error);
    return kBackupFailed;
  }
  return kBackupDone;
}

}  // namespace

int file_backup_w(const char16_t* path_w, String folder, int levels, uint32_t flags, String* messages,
                  ProgressCallback progress, void* user, String extension) {
  const String path = wide(path_w);
  if (path_is_blank_w(path.w_str())) {
    message_add(messages, wide(u"You must specify the name of the file to be backed-up."));
    return kBackupFailed;
  }
  if (levels < 1 || levels > kMaxLevels) {
    String text;
    text.format_wide(u"The number of backup levels must be between 1 and %d.", kMaxLevels);
    message_add(messages, text);
    return kBackupFailed;
  }
  if (!path_is_valid_w(path, 0)) {
    message_add(messages, quoted(u"The filepath ", path, u" is not legal."));
    return kBackupFailed;
  }
  if (!file_exists_w(path.w_str())) {
    if (flags & kBackupMissingOk) return kBackupDone;
    message_add(messages, quoted(u"The file ", path, u" does not exist."));
    return kBackupFailed;
  }
  if (path_is_blank_w(folder.w_str())) {
    // folder is a by-value parameter, so filling it in leaves the caller's String alone.
    path_folder_w(path, &folder);
  } else if (!folder_create_w(folder.w_str())) {
    String text = quoted(u"The target folder ", folder, u" could not be created.\r\n");
    text.append_string(last_error_text_w());
    message_add(messages, text);
    return kBackupFailed;
  }
  Backup backup(path, levels, flags, messages, progress, user);
  String name;
  if (flags & kBackupNoExtension) {
    path_title_w(path, &name);
  } else {
    path_name_w(path, &name);
  }
  backup.base_ = folder;
  path_append_w(&backup.base_, name.w_str());
  // Accepts ".bak" as well as "bak", since level_name adds the dot itself.
  if (extension.length_wide() > 0 && extension.w_str()[0] == u'.') {
    extension.keep_range_wide(1, extension.length_wide() - 1);
  }
  backup.extension_ = extension.length > 0 ? extension : wide(u"bk");
  if (flags & kBackupPrune) {
    // Stops at the first gap: with 3 levels and copies 4, 5 and 7 present, 4 and 5 go and 7 stays.
    // This happens even when the backup is then skipped.
    for (int level = levels + 1; level <= kMaxLevels; ++level) {
      String extra = backup.level_name(level);
      if (!entry_exists(extra.w_str())) break;
      file_delete_w(extra.w_str(), 0);
    }
  }
  if (!(flags & kBackupAlways)) {
    String newest = backup.level_name(1);
    // Only equal dates skip; a level 1 copy that is newer than the file still leads to a new
    // backup.
    if (file_exists_w(newest.w_str()) && file_dates_compare_w(newest.w_str(), path.w_str()) == 0) {
      return kBackupSkipped;
    }
  }
  return backup.run();
}
