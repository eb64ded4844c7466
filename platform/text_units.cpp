/*
 * Converts text to and from UTF-16 through two shared helpers, one for each direction, which first
 * ask for the size and then fill a string of exactly that size. The public functions choose the
 * code page and, for Windows-1252, the replacement character.
 */
#include "platform/text_units.h"

#include "platform/codepage.h"

namespace platform_text {

namespace {

std::u16string to_wide(UINT code_page, const char* text, size_t n) {
  if (n == 0) return std::u16string();
  // The length is passed explicitly, so no terminator is needed or counted. A failed conversion
  // gives an empty string, just as empty input does.
  int count = MultiByteToWideChar(code_page, 0, text, static_cast<int>(n), nullptr, 0);
  if (count <= 0) return std::u16string();
  std::u16string out(static_cast<size_t>(count), u'\0');
  MultiByteToWideChar(code_page, 0, text, static_cast<int>(n), out.data(), count);
  return out;
}

std::string from_wide(UINT code_page, const std::u16string& text, const char* default_char) {
  if (text.empty()) return std::string();
  int n = static_cast<int>(text.size());
  int count = WideCharToMultiByte(code_page, 0, text.data(), n, nullptr, 0, default_char, nullptr);
  if (count <= 0) return std::string();
  std::string out(static_cast<size_t>(count), '\0');
  WideCharToMultiByte(code_page, 0, text.data(), n, out.data(), count, default_char, nullptr);
  return out;
}

}  // namespace

std::u16string from_utf8(const std::string& text) { return to_wide(65001, text.data(), text.size()); }

std::string to_utf8(const std::u16string& text) { return from_wide(65001, text, nullptr); }

std::u16string from_cp1252(const char* text, size_t n) { return to_wide(1252, text, n); }

std::string to_cp1252(const std::u16string& text) { return from_wide(1252, text, "?"); }

// Null counts as an empty text.
size_t length(const char16_t* text) {
  size_t n = 0;
  if (text) {
    while (text[n]) ++n;
  }
  return n;
}

}  // namespace platform_text
