// Small helpers shared by the system library's sources. Internal to system/.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/tw_codepage_convert.h"
#include "core/tw_string.h"
#include "platform/file.h"

namespace system_private {

// printf-style into a String of at most 255 bytes.
inline String format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline String format_text(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return String();
  return String(buffer, n < static_cast<int>(sizeof buffer) ? n : static_cast<int>(sizeof buffer) - 1);
}

// Text in the ANSI code page as UTF-16, and back with "?" for the characters
// the page lacks.
inline String widen(const String& narrow) {
  String out;
  string_to_wide(narrow, &out, -1);
  return out;
}

inline String narrow_ansi(const String& wide) {
  String out;
  wide_string_to_multibyte(wide, &out, -1, "?", 0);
  return out;
}

// The blanks the C library's isspace knows: blank, tab, CR, LF, VT, FF.
inline bool is_blank(unsigned c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

inline bool folder_exists(const std::u16string& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace system_private
