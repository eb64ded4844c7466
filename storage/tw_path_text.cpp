/*
 * Converts path text between UTF-16 and code pages or UTF-8 through the Windows conversion calls,
 * appending to the caller's String. Each conversion first asks for the size, then writes into room
 * of exactly that size. wide_to_codepage reads its own result back through codepage_to_wide, so it
 * accepts only text that the code page carries unchanged.
 */
#include "storage/tw_path_text.h"

#include "platform/codepage.h"

namespace path_text {

namespace {

UINT resolve(int code_page) { return code_page == -1 ? CP_ACP : static_cast<UINT>(code_page); }

}  // namespace

bool utf8_to_wide(const char* text, int n, String* out) { return codepage_to_wide(text, n, CP_UTF8, out); }

void wide_to_utf8(const char16_t* text, int n, String* out) {
  if (n <= 0) return;
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text, n, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return;
  char* p = out->extend(bytes);
  WideCharToMultiByte(CP_UTF8, 0, text, n, p, bytes, nullptr, nullptr);
}

bool codepage_to_wide(const char* text, int n, int code_page, String* out) {
  if (n <= 0) return true;
  UINT cp = resolve(code_page);
  // Strict first, so invalid input is told; then leniently (U+FFFD).
  int chars = MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, text, n, nullptr, 0);
  bool valid = chars > 0;
  if (!valid) chars = MultiByteToWideChar(cp, 0, text, n, nullptr, 0);
  if (chars <= 0) {
    // A code page this system cannot convert: read as the ANSI code page.
    cp = CP_ACP;
    chars = MultiByteToWideChar(cp, 0, text, n, nullptr, 0);
    valid = false;
    if (chars <= 0) return false;
  }
  char16_t* w = out->extend_wide(chars);
  MultiByteToWideChar(cp, 0, text, n, w, chars);
  // False does not mean that out is unchanged: the leniently converted text has been appended by
  // now.
  return valid;
}

bool wide_to_codepage(const char16_t* text, int n, int code_page, String* out) {
  if (n <= 0) return true;
  UINT cp = resolve(code_page);
  int bytes = WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, text, n, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return false;
  String narrow;
  narrow.set_length(bytes);
  BOOL used_default = FALSE;
  // The call fails for UTF-8 and UTF-7 unless this pointer is null.
  BOOL* used = (cp == CP_UTF8 || cp == CP_UTF7) ? nullptr : &used_default;
  if (WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, text, n, narrow.data, bytes, nullptr, used) != bytes ||
      used_default) {
    return false;
  }
  // The text must come back unchanged.
  String back;
  codepage_to_wide(narrow.data, bytes, code_page, &back);
  // Equal lengths also keep the loop below within back.
  if (back.length_wide() != n) return false;
  for (int i = 0; i < n; ++i) {
    if (back.w_str()[i] != text[i]) return false;
  }
  // out is touched only here, after the last check, so a false result leaves it as it was.
  out->append_string(narrow);
  return true;
}

}  // namespace path_text
