// Replacing a file by another while a backup keeps the old content safe.
#include "core/tw_random.h"
#include "platform/file.h"
#include "platform/security.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_file_ops_private.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"
#include "storage/tw_temp_name.h"
#include "system/tw_codepage.h"
#include "system/tw_error_text.h"
#include "system/tw_system_folders.h"

using file_ops_internal::quoted;
using file_ops_internal::replace_failure;
using file_ops_internal::security_copy;
using file_ops_internal::wide;
using file_ops_internal::widen_path;
using file_ops_internal::write_in_place;

namespace {

// Runs one step; with retry set, a sharing violation is tried again up to
// 5 more times after a random pause of 25 to 75 ms.
template <class Step>
bool with_sharing_retries(bool retry, Step step) {
  for (int retries = 0;; ++retries) {
    if (step()) return true;
    DWORD error = GetLastError();
    if (!retry || retries == 5 || error != ERROR_SHARING_VIOLATION) return false;
    file_layer_sleep(static_cast<uint32_t>(random_range(25, 75)));
    SetLastError(error);
  }
}

// The folder for a file written beside path: its own folder (the current
// folder for a bare name), or the temporary folder for a file on a floppy
// drive, where a second copy may not fit.
String side_folder_of(const String& path) {
  String folder;
  path_folder_w(path, &folder);
  if (path_is_blank_w(folder.w_str())) current_folder_get_w(&folder);
  const char16_t* f = folder.w_str();
  if (folder.length_wide() >= 2 && f[1] == u':' && (f[0] == u'a' || f[0] == u'A' || f[0] == u'b' || f[0] == u'B')) {
    folder = temp_folder_get_w();
  }
  return folder;
}

// Whether the copy at `copy` carries the owner and group of `path`: a new
// file given them can stand in for it without changing who owns it.
bool owner_carried(const String& path, const String& copy) {
  FileSecurity original;
  FileSecurity carried;
  return file_security_get(path.w_str(), &original) == 0 && file_security_get(copy.w_str(), &carried) == 0 &&
         original.owner == carried.owner && original.group == carried.group;
}

}  // namespace

namespace file_ops_internal {

void replace_failure(String* msg, const String& old_path, DWORD error) {
  if (error == 0) error = ERROR_GEN_FAILURE;
  msg->free();
  msg->append_string(quoted(u"Failed to replace file ", old_path, u""));
  String text;
  uint32_t attributes = static_cast<uint32_t>(file_attributes_get_w(old_path.w_str()));
  if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    text.assign_wide(u"the read-only attribute is set.");
  } else {
    text = error_code_text_w(error);
  }
  msg->append_format_wide(u", code %d: %s\r\n", error_code_shown(error), text.w_str());
}

}  // namespace file_ops_internal

bool file_replace_w(const char16_t* old_w, const char16_t* new_w, String* message, uint32_t flags) {
  const String old_path = wide(old_w);
  const String new_path = wide(new_w);
  String scratch;
  String* msg = message ? message : &scratch;
  if (old_path.length == 0 || new_path.length == 0) {
    msg->assign_wide(old_path.length == 0 ? u"No old file was specified." : u"No new file was specified.");
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const bool keep_security = (flags & kFileReplaceKeepSecurity) != 0;
  const bool retry = (flags & kFileReplaceRetrySharing) != 0;
  const bool keep_new = (flags & kFileReplaceCopy) != 0;
  String backup;
  if (file_exists_w(old_path.w_str())) {
    temp_file_name_w(&backup, side_folder_of(old_path).w_str(), nullptr, kTempNameNoOtherFolder);
    // A file whose folder takes no new file keeps its owner only when its
    // new content is written into it.
    if (backup.length == 0 && keep_security) return write_in_place(old_path, new_path, keep_new, msg);
    if (backup.length == 0) {
      if (file_copy_w(new_path.w_str(), old_path, 0)) {
        file_delete_w(new_path.w_str(), 0);
        return true;
      }
      msg->free();
      msg->append_string(quoted(u"Unable to replace the file ", old_path, u".\r\n"));
      msg->append_string(last_error_text_w());
      msg->append_wide(u"\r\n");
      return false;
    }
    // The backup carries the old file's permissions and owner, so that
    // moving it back restores them too.
    bool saved = with_sharing_retries(retry, [&] { return file_copy_w(old_path.w_str(), backup, kFileCopySecurity); });
    if (!saved) {
      DWORD error = GetLastError();
      file_delete_w(backup.w_str(), kFileDeleteMissingOk);
      if (file_exists_w(old_path.w_str())) {
        msg->free();
        if (file_is_locked_w(old_path.w_str())) {
          msg->append_string(quoted(u"The file ", old_path, u" is locked by another application."));
        } else {
          msg->append_string(quoted(u"Failed to backup the original file ", old_path, u" to "));
          msg->append_string(quoted(u"", backup, u".\r\n"));
          msg->append_string(error_code_text_w(error));
          msg->append_wide(u"\r\n");
        }
        SetLastError(error);
        return false;
      }
      // The old file vanished meanwhile: nothing to keep safe.
      backup.free();
    }
    // The backup was given the old file's owner and group as far as this
    // process may give them; where it could not, neither could the new
    // file (a user saving a file another user owns): the old file takes
    // its new content in place and stays theirs.
    if (keep_security && backup.length > 0 && !owner_carried(old_path, backup)) {
      file_delete_w(backup.w_str(), kFileDeleteMissingOk);
      return write_in_place(old_path, new_path, keep_new, msg);
    }
  }

  // A move gives the new file the old one's permissions, owner and group
  // before it takes the old one's name, so that the name never stands for
  // a file with other permissions; a copy is given them afterwards.
  bool security_kept = true;
  const bool security_before = keep_security && !(flags & kFileReplaceCopy) && backup.length > 0;
  if (security_before) security_kept = security_copy(old_path, new_path);
  String security_error;
  if (!security_kept) security_error = last_error_text_w();

  bool replaced;
  if (flags & kFileReplaceCopy) {
    uint32_t copy_flags = (keep_security ? kFileCopySecurity : 0) | (retry ? kFileCopyRetry : 0);
    replaced = with_sharing_retries(retry, [&] { return file_copy_w(new_path.w_str(), old_path, copy_flags); });
  } else {
    replaced = with_sharing_retries(
        retry, [&] { return file_move_w(new_path.w_str(), old_path, flags & ~kFileReplaceKeepSecurity); });
  }
  if (!replaced) {
    DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS && file_copy_w(new_path.w_str(), old_path, 0)) {
      if (!(flags & kFileReplaceCopy)) file_delete_w(new_path.w_str(), 0);
      if (backup.length > 0) file_delete_w(backup.w_str(), kFileDeleteAtRestartOnFailure);
      return true;
    }
    // A folder that lets this process make files but not replace this one
    // (the sticky bit of a shared folder, for a file another user owns):
    // the new content goes into the file itself.
    if (error == ERROR_ACCESS_DENIED && keep_security && backup.length > 0 && !(flags & kFileReplaceCopy) &&
        file_exists_w(old_path.w_str())) {
      file_delete_w(backup.w_str(), kFileDeleteMissingOk);
      return write_in_place(old_path, new_path, keep_new, msg);
    }
    replace_failure(msg, old_path, error);
    if (backup.length > 0) {
      // A failed move leaves the old file as it was; a failed copy may have
      // changed it, and then the backup goes back. When that fails too, the
      // old content lives on only in the backup: keep it and say where.
      bool untouched = !(flags & kFileReplaceCopy) && file_exists_w(old_path.w_str());
      if (untouched) {
        file_delete_w(backup.w_str(), kFileDeleteAtRestartOnFailure);
      } else if (!file_move_w(backup.w_str(), old_path, 0)) {
        msg->append_string(quoted(u"The original file is kept as ", backup, u".\r\n"));
      }
    }
    SetLastError(error);
    return false;
  }
  if (backup.length > 0) {
    if (keep_security && !security_before && !security_copy(backup, old_path)) {
      security_kept = false;
      security_error = last_error_text_w();
    }
    if (!security_kept) {
      msg->assign_wide(u"Failed to preserve security settings:  ");
      msg->append_string(security_error);
    }
    file_delete_w(backup.w_str(), kFileDeleteAtRestartOnFailure);
  }
  SetLastError(0);
  return true;
}

bool file_replace(const String& old_path, const String& new_path, String* message, uint32_t flags) {
  String a;
  String b;
  String wide_message;
  bool ok = widen_path(old_path, &a) && widen_path(new_path, &b) &&
            file_replace_w(a.w_str(), b.w_str(), &wide_message, flags);
  if (message) {
    DWORD error = GetLastError();
    message->free();
    wide_string_to_multibyte(wide_message, message, -1, nullptr, 0);
    SetLastError(error);
  }
  return ok;
}

bool file_save_safe_w(const char16_t* path, const String& data, String* message, uint32_t flags) {
  File temp;
  if (temp.open_w(side_folder_of(wide(path)), kFileTempInFolder) != kFileSuccess) {
    FileResult result = file_save_string_w(path, data);
    if (result != kFileSuccess && message) file_result_text_w(message, result);
    return result == kFileSuccess;
  }
  bool written = temp.write(data.data, data.length);
  if (!written && message) *message = temp.error_text_w();
  String temp_path = temp.path_w();
  written = temp.close() && written;
  if (written && file_replace_w(path, temp_path.w_str(), message, flags)) return true;
  DWORD error = GetLastError();
  file_delete_w(temp_path.w_str(), kFileDeleteMissingOk);
  SetLastError(error);
  return false;
}
