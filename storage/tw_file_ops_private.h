// Small helpers shared by the file-operation sources (not for other users).
#pragma once

#include <cstdint>

#include "core/tw_string.h"
#include "platform/windows_types.h"

namespace file_ops_internal {

// An entry of that name exists, file or folder.
bool entry_exists(const char16_t* path);
// A UTF-16 String of a zero-terminated literal.
String wide(const char16_t* text);
// before + path in double quotes + after (UTF-16), for messages: the path
// as a person reads it (a Linux path).
String quoted(const char16_t* before, const String& path, const char16_t* after);
// Converts an 8-bit path String; false (ERROR_INVALID_NAME) when it cannot.
bool widen_path(const String& path, String* out);
// Gives target the permission bits of source and, where the system
// permits it, its owner and group. False with the last error set when the
// permissions could not be read or set.
bool security_copy(const String& source, const String& target);
// The message of a replacement that failed with error: "Failed to replace
// file "<old>", code <number>: <reason>" and a line break.
void replace_failure(String* msg, const String& old_path, DWORD error);
// Puts the content of new_path into old_path in place (old keeps its
// inode: owner, group, mode, links), safely: both contents are read whole
// first, the old one is kept in a private temporary file until the new one
// is written, flushed and read back, and a write that fails is undone (when
// even that fails, the message names the kept copy). new_path is deleted on
// success unless keep_new. False with the message and the last error set.
bool write_in_place(const String& old_path, const String& new_path, bool keep_new, String* msg);

}  // namespace file_ops_internal
