// The system's own reason for an error. The layer reports Windows error
// numbers (GetLastError), which the framework keeps, passes on and shows;
// a person on Linux reads the system's own words for them ("Permission
// denied", not "Access is denied."). A failure that came from a Linux call
// notes its errno with the Windows number it became (kernel.h,
// last_error_errno_note), so the reason is the exact one ("Read-only file
// system", "Is a directory"); a number the framework kept or set itself
// gets the Linux error it stands for.
#pragma once

#include <string>

#include "platform/windows_types.h"

// The Linux error behind the Windows error `code`: the one noted for the
// calling thread's latest failure with that code, else the one the code
// stands for (EACCES for ERROR_ACCESS_DENIED, ENOENT for
// ERROR_FILE_NOT_FOUND, ENOSPC for a full disk, ...); 0 for a code with no
// Linux counterpart (the program's own conditions: a file another of its
// processes holds, a cancelled dialog, a network path, a name it refuses).
// A file-size limit (EFBIG) reads as a full disk, as the layer reports it.
int error_reason_errno(DWORD code);

// The system's text of a Linux error ("Permission denied"), as UTF-16 and
// without a closing full stop; empty for 0.
std::u16string error_reason_text(int err);
