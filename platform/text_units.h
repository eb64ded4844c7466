// Text conversions the platform layer needs at its own edges, over the
// layer's code-page conversions: UTF-8 (arguments, the environment) and
// Windows-1252 (the "A" functions) to and from UTF-16. Internal to platform/.
#pragma once

#include <string>

namespace platform_text {

std::u16string from_utf8(const std::string& text);
std::string to_utf8(const std::u16string& text);
std::u16string from_cp1252(const char* text, size_t n);
// Characters without a Windows-1252 byte become '?'.
std::string to_cp1252(const std::u16string& text);
// Length of a zero-terminated UTF-16 text.
size_t length(const char16_t* text);

}  // namespace platform_text
