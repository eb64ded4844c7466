/*
 * Creates files in the temporary folder with given contents and removes them through a holder, a
 * path String or a list emptied at exit. Both ways of creating a file delete it when filling it
 * fails, empty the caller's path and keep the error code of the failure. The list is shared by the
 * whole program and holds path copies, so it does not depend on the String that was registered.
 */
#include "storage/tw_temp_file.h"

#include <vector>

#include "storage/tw_file.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_file_query.h"
#include "storage/tw_temp_name.h"

namespace {

// A new file of the temporary folder with the bytes; name receives its
// path as a path String (wide false) or UTF-16.
bool create(const void* bytes, int n, String* name, bool wide) {
  name->free();
  File file;
  if (file.open(String(), kFileTempInTempFolder) != kFileSuccess) return false;
  bool ok = n <= 0 || file.write(bytes, n);
  // The paths are taken while the file is still open, since the deletion below needs one after the
  // close.
  String path_w = file.path_w();
  String path = wide ? file.path_get_w() : file.path_get();
  // close stands first so that it runs even after a failed write; a failed close also makes the
  // whole call fail.
  ok = file.close() && ok;
  if (!ok) {
    uint32_t error = GetLastError();
    file_delete_w(path_w.w_str(), kFileDeleteMissingOk);
    SetLastError(error);
    return false;
  }
  *name = std::move(path);
  return true;
}

}  // namespace

bool temp_file_create(const void* bytes, int n, String* name) { return create(bytes, n, name, false); }

bool temp_file_create_w(const void* bytes, int n, String* name) { return create(bytes, n, name, true); }

bool temp_file_create_empty(String* name) { return create(nullptr, 0, name, false); }

bool temp_file_with_extension(String* out, const void* bytes, int n, const char* extension) {
  if (!temp_file_name_ext(out, String(extension))) {
    out->free();
    return false;
  }
  // temp_file_name_ext has already created the file empty, so a failed save must delete it as well
  // as clear the name.
  if (file_save(*out, bytes, n) == kFileSuccess) return true;
  uint32_t error = GetLastError();
  file_delete(*out, kFileDeleteMissingOk);
  out->free();
  SetLastError(error);
  return false;
}

bool temp_file_with_extension(String* out, const String& content, const char* extension) {
  return temp_file_with_extension(out, content.c_str(), content.length, extension);
}

bool TempFile::release() {
  bool had = path.length > 0 && owned;
  if (had) file_delete(path, kFileDeleteMissingOk);
  path.free();
  owned = false;
  return had;
}

void temp_path_reset(String* path) {
  // When the file is already gone the String keeps its text.
  if (!file_exists(*path)) return;
  file_delete(*path, kFileDeleteAtRestartOnFailure);
  path->free();
}

bool temp_path_recreate(String* path, const void* bytes, int n) {
  temp_path_reset(path);
  return temp_file_create(bytes, n, path);
}

namespace {

std::vector<String>& registered_temp_files() {
  static std::vector<String> files;
  return files;
}

}  // namespace

void temp_file_register(const String& path) {
  if (path.length > 0) registered_temp_files().push_back(path);
}

void temp_files_delete() {
  std::vector<String> files;
  // The list is emptied before the first deletion, so a second call finds nothing left to delete.
  files.swap(registered_temp_files());
  // A file that cannot go now would be left for the next restart; this
  // system has no such list, so it stays.
  for (const String& path : files) file_delete(path, kFileDeleteAtRestartOnFailure);
}
