// Permissions of files and folders on Linux: the mode bits, and the owner
// and group. There are no access lists, privileges or well-known groups
// here; nothing in this layer ever widens what a file allows.
#pragma once

#include <cstdint>

#include "platform/windows_types.h"

struct FileSecurity {
  uint32_t mode = 0;  // the permission bits (0777, plus the sticky bit)
  uint32_t owner = 0;
  uint32_t group = 0;
};

// 0, or the Windows error: ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
// ERROR_ACCESS_DENIED, ERROR_INVALID_NAME.
DWORD file_security_get(LPCWSTR path, FileSecurity* out);
// Gives the file the permission bits (set-user and set-group bits are never
// given), and, with owner_and_group, the owner and the group as far as the
// process is permitted (a refusal there is not an error).
DWORD file_security_set(LPCWSTR path, const FileSecurity& security, bool owner_and_group);
// Makes the process's user the owner: 0 when it already is or may change
// it, else ERROR_ACCESS_DENIED.
DWORD file_owner_take(LPCWSTR path);
