#include "platform/error_reason.h"

#include <string.h>

#include <cerrno>

#include "platform/file.h"
#include "platform/kernel.h"
#include "platform/text_units.h"

namespace {

struct Reason {
  DWORD code;
  int err;
};

// The Linux error each Windows error of the file family stands for, as
// file_error_from_errno maps them (the first errno of each).
constexpr Reason kReasons[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_NOT_SAME_DEVICE, EXDEV},
    {ERROR_GEN_FAILURE, EIO},
    {ERROR_WRITE_FAULT, EIO},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_NOT_SUPPORTED, EOPNOTSUPP},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
    {ERROR_BUSY, EBUSY},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_CANT_RESOLVE_FILENAME, ELOOP},
};

}  // namespace

int error_reason_errno(DWORD code) {
  const Reason* reason = nullptr;
  for (const Reason& r : kReasons)
    if (r.code == code) reason = &r;
  if (!reason) return 0;
  int noted = last_error_errno_noted(code);
  // A file-size limit is told as the full disk the program reports it as.
  if (noted == 0 || noted == EFBIG) return reason->err;
  return noted;
}

std::u16string error_reason_text(int err) {
  if (err == 0) return std::u16string();
  char buffer[256];
  // The GNU strerror_r: the text may be a static one rather than the buffer.
  const char* text = strerror_r(err, buffer, sizeof buffer);
  return platform_text::from_utf8(std::string(text));
}
