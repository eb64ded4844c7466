// Process and error services of the Windows kernel, on Linux.
#pragma once

#include "platform/win_errors.h"
#include "platform/windows_types.h"

// The calling thread's last-error value. It holds Windows error numbers,
// because the framework reads and reports them as such.
DWORD GetLastError();
void SetLastError(DWORD code);

// Ends the process at once with the given exit code; a code of -1 is seen by
// the shell as 255. Buffered standard streams are flushed first, no exit
// handlers or static destructors run (as with Windows' ExitProcess from a
// fatal path).
[[noreturn]] void ExitProcess(UINT code);
