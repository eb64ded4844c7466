#include "platform/kernel.h"

#include <unistd.h>
#include <cstdio>

namespace {
thread_local DWORD t_last_error = 0;
}

DWORD GetLastError() { return t_last_error; }

void SetLastError(DWORD code) { t_last_error = code; }

void ExitProcess(UINT code) {
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(static_cast<int>(code));
}
