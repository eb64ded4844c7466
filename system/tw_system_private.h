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

// An 8-bit path as UTF-16: "|" + UTF-8, else the ANSI code page.
inline String path_widen_text(const char* path) {
  String out;
  if (!path) return out;
  if (path[0] == '|')
    multibyte_to_wide(path + 1, INT_MAX, &out, CP_UTF8);
  else
    multibyte_to_wide(path, INT_MAX, &out, -1);
  return out;
}

// A UTF-16 path as 8-bit text: the ANSI code page when it survives the
// round trip, else "|" + UTF-8.
inline String path_narrow_text(const char16_t* path, int n) {
  String out;
  if (wide_to_multibyte(path, n, &out, -1, nullptr, 1)) {
    String back;
    multibyte_to_wide(out.c_str(), out.length, &back, -1);
    if (back.length_wide() == n && (n == 0 || std::char_traits<char16_t>::compare(back.w_str(), path, n) == 0)) return out;
  }
  String utf8;
  wide_to_multibyte(path, n, &utf8, CP_UTF8, nullptr, 0);
  out.assign_concat_cstr_string("|", utf8);
  return out;
}

}  // namespace system_private
