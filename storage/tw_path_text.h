// Text conversions the path functions need: UTF-8 and the ANSI code page
// (Windows-1252) to and from UTF-16. A stand-in kept inside this library
// until the framework's code-page conversions serve it.
#pragma once

#include "core/tw_string.h"

namespace path_text {

// Appends the UTF-16 form of n bytes of UTF-8 to out; an invalid sequence
// becomes U+FFFD and makes the result false.
bool utf8_to_wide(const char* text, int n, String* out);
// Appends the UTF-8 form of n UTF-16 characters (a lone surrogate becomes
// U+FFFD).
void wide_to_utf8(const char16_t* text, int n, String* out);
// Appends the UTF-16 form of n bytes in a code page (0, -1 and unknown code
// pages: 1252; 65001: UTF-8).
bool codepage_to_wide(const char* text, int n, int code_page, String* out);
// Appends the code page's form of n UTF-16 characters; false (out partly
// written) when a character has no exact form there or the code page is
// not one known here.
bool wide_to_codepage(const char16_t* text, int n, int code_page, String* out);

}  // namespace path_text
