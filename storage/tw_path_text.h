// The text conversions the path functions need, over the platform's code
// pages: a code page (0 and -1 the ANSI code page) or UTF-8 to and from
// UTF-16, appending to a String.
#pragma once

#include "core/tw_string.h"

namespace path_text {

// Appends the UTF-16 form of n bytes of UTF-8 to out; an invalid sequence
// becomes U+FFFD and makes the result false.
bool utf8_to_wide(const char* text, int n, String* out);
// Appends the UTF-8 form of n UTF-16 characters (a lone surrogate becomes
// U+FFFD).
void wide_to_utf8(const char16_t* text, int n, String* out);
// Appends the UTF-16 form of n bytes in a code page (one the system cannot
// convert is read as the ANSI code page, and the result is false).
bool codepage_to_wide(const char* text, int n, int code_page, String* out);
// Appends the code page's form of n UTF-16 characters; false (nothing
// written) unless the text survives the round trip through the code page.
bool wide_to_codepage(const char16_t* text, int n, int code_page, String* out);

}  // namespace path_text
