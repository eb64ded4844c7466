// Small helpers shared by the file-operation sources (not for other users).
#pragma once

#include <cstdint>

#include "core/tw_string.h"

namespace file_ops_internal {

// An entry of that name exists, file or folder.
bool entry_exists(const char16_t* path);
// A UTF-16 String of a zero-terminated literal.
String wide(const char16_t* text);
// before + path in double quotes + after (UTF-16), for messages.
String quoted(const char16_t* before, const String& path, const char16_t* after);
// Converts an 8-bit path String; false (ERROR_INVALID_NAME) when it cannot.
bool widen_path(const String& path, String* out);
// Gives target the permission bits of source and, where the system
// permits it, its owner and group. False with the last error set when the
// permissions could not be read or set.
bool security_copy(const String& source, const String& target);

}  // namespace file_ops_internal
