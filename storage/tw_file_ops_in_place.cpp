// Writing a file's new content into the file itself, for a file that a new
// file could not stand in for without changing who owns it.
#include "platform/kernel.h"
#include "storage/tw_file.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_file_ops_private.h"
#include "storage/tw_file_query.h"

using file_ops_internal::quoted;
using file_ops_internal::replace_failure;

namespace {

// Opens path for reading and writing, sharing it as readers expect.
constexpr uint32_t kInPlaceOpen = kFileOpenExisting | kFileShareRead | kFileShareWrite | kFileNoShareRetry;

// The file holds exactly content, and it reached the disk. opened says
// whether the file was opened for writing (whether it may have changed).
bool content_put(const String& path, const String& content, bool* opened) {
  File file;
  *opened = file.open_w(path, kInPlaceOpen) == kFileSuccess;
  if (!*opened) return false;
  bool ok = file.rewrite(content) && file.flush();
  DWORD error = GetLastError();
  ok = file.close() && ok;
  if (!ok) {
    SetLastError(error != 0 ? error : static_cast<DWORD>(ERROR_WRITE_FAULT));
    return false;
  }
  // Read back: the length and every byte are the ones meant.
  if (!file_content_equals_string_w(path.w_str(), content)) {
    SetLastError(ERROR_WRITE_FAULT);
    return false;
  }
  return true;
}

}  // namespace

namespace file_ops_internal {

bool write_in_place(const String& old_path, const String& new_path, bool keep_new, String* msg) {
  // The whole new content first, then the whole old one: a file that could
  // not be read whole is never written over.
  String fresh;
  String before;
  if (file_load_w(new_path.w_str(), &fresh) != kFileSuccess || file_load_w(old_path.w_str(), &before) != kFileSuccess) {
    DWORD error = GetLastError();
    replace_failure(msg, old_path, error);
    SetLastError(error);
    return false;
  }
  // The old content waits in a private file until the new one is in place
  // and read back, so that not even an end of the program half-way loses it.
  File keep;
  bool kept = keep.open_w(String(), kFileTempInTempFolder) == kFileSuccess && keep.write(before.data, before.length) &&
              keep.flush();
  DWORD error = GetLastError();
  const String keep_path = keep.path_w();
  kept = keep.close() && kept;
  if (!kept) {
    if (!keep_path.is_empty()) file_delete_w(keep_path.w_str(), kFileDeleteMissingOk);
    replace_failure(msg, old_path, error);
    SetLastError(error);
    return false;
  }
  bool opened = false;
  if (content_put(old_path, fresh, &opened)) {
    file_delete_w(keep_path.w_str(), kFileDeleteMissingOk);
    if (!keep_new) file_delete_w(new_path.w_str(), kFileDeleteMissingOk);
    SetLastError(0);
    return true;
  }
  error = GetLastError();
  replace_failure(msg, old_path, error);
  // A write that failed half-way is undone; when even that fails, the old
  // content lives on in its private copy, and the message says where.
  bool reopened = false;
  if (!opened || content_put(old_path, before, &reopened)) {
    file_delete_w(keep_path.w_str(), kFileDeleteMissingOk);
  } else {
    msg->append_string(quoted(u"The original file is kept as ", keep_path, u".\r\n"));
  }
  SetLastError(error);
  return false;
}

}  // namespace file_ops_internal
