/*
 * Keeps a Windows error code per thread and, beside it, the errno noted for one code.
 */
#include "platform/kernel.h"

#include <unistd.h>
#include <cstdio>

namespace {
thread_local DWORD t_last_error = 0;
// The Linux error noted for the latest failure with t_noted_code.
thread_local DWORD t_noted_code = 0;
thread_local int t_noted_errno = 0;
}  // namespace

DWORD GetLastError() { return t_last_error; }

void SetLastError(DWORD code) {
  t_last_error = code;
  // Zero keeps the note: after noting 5 with errno 13, setting 0 and then 5 still finds 13, while
  // setting 6 drops it.
  if (code != 0 && code != t_noted_code) {
    t_noted_code = 0;
    t_noted_errno = 0;
  }
}

void last_error_errno_note(DWORD code, int err) {
  t_noted_code = code;
  t_noted_errno = err;
}

int last_error_errno_noted(DWORD code) { return code != 0 && code == t_noted_code ? t_noted_errno : 0; }

void ExitProcess(UINT code) {
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(static_cast<int>(code));
}
