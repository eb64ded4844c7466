/*
 * Reads and changes the mode, owner and group of a file given by its Windows path. Each function
 * first has security_linux_path translate the path and returns its error if that fails, then works
 * through stat, chown and chmod, which follow symbolic links. Failures of stat and chmod come back
 * as Windows errors made from errno.
 */
#include "platform/security.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_names.h"
#include "platform/kernel.h"

namespace {

// The Linux path of a Windows path, or the error that stops it.
DWORD security_linux_path(LPCWSTR path, std::string* out) {
  if (!path || !*path) return ERROR_INVALID_NAME;
  if (!windows_path_to_linux(path, out)) {
    DWORD error = GetLastError();
    // A zero here would read as success to the callers, so it is replaced.
    return error != 0 ? error : ERROR_PATH_NOT_FOUND;
  }
  return 0;
}

}  // namespace

DWORD file_security_get(LPCWSTR path, FileSecurity* out) {
  std::string p;
  if (DWORD e = security_linux_path(path, &p)) return e;
  struct stat st;
  if (stat(p.c_str(), &st) != 0) return file_error_from_errno(errno);
  // Drops the file type and the set-user and set-group bits: 0104755 becomes 0755.
  out->mode = st.st_mode & 01777;
  out->owner = st.st_uid;
  out->group = st.st_gid;
  return 0;
}

DWORD file_security_set(LPCWSTR path, const FileSecurity& security, bool owner_and_group) {
  std::string p;
  if (DWORD e = security_linux_path(path, &p)) return e;
  if (owner_and_group) {
    // The owner where permitted, else at least the group.
    if (chown(p.c_str(), security.owner, security.group) != 0 && errno == EPERM)
      (void)!chown(p.c_str(), static_cast<uid_t>(-1), security.group);
  }
  if (chmod(p.c_str(), security.mode & 01777) != 0) return file_error_from_errno(errno);
  return 0;
}

DWORD file_owner_take(LPCWSTR path) {
  std::string p;
  if (DWORD e = security_linux_path(path, &p)) return e;
  struct stat st;
  if (stat(p.c_str(), &st) != 0) return file_error_from_errno(errno);
  if (st.st_uid == geteuid()) return 0;
  // A group of -1 leaves the group as it is.
  if (chown(p.c_str(), geteuid(), static_cast<gid_t>(-1)) != 0) return file_error_from_errno(errno);
  return 0;
}
