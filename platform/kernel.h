// Process and error services of the Windows kernel, on Linux.
#pragma once

#include "platform/win_errors.h"
#include "platform/windows_types.h"

// The calling thread's last-error value. It holds Windows error numbers,
// because the framework reads and reports them as such.
DWORD GetLastError();
void SetLastError(DWORD code);

// The Linux error (errno) behind the calling thread's latest failure with
// the Windows error `code`, noted by the call that mapped one to the other
// (platform/error_reason.h reads it). Setting another non-zero last error
// forgets it; setting the same one again (a caller that keeps the error
// across other calls and restores it) keeps it.
void last_error_errno_note(DWORD code, int err);
// The noted Linux error when `code` is the one it was noted for, else 0.
int last_error_errno_noted(DWORD code);

// Ends the process at once with the given exit code; a code of -1 is seen by
// the shell as 255. Buffered standard streams are flushed first, no exit
// handlers or static destructors run (as with Windows' ExitProcess from a
// fatal path).
[[noreturn]] void ExitProcess(UINT code);
