// Fuzz target: plain text turned into HTML, and attachment names made
// safe. The first two bytes pick the flags; the rest is the text (UTF-16
// when the flags say so). Escaped without links and wrappers, the result
// must hold no markup but the line breaks it makes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dulm/tw_text_html.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 65536) return 0;
  int32_t flags = data[0] | (data[1] << 8);
  String text(reinterpret_cast<const char*>(data + 2), static_cast<int>(size - 2));
  if ((flags & kTextHtmlUtf16) && text.length % 2) text.set_length(text.length - 1);
  String name = text;
  text_to_html(text, flags, (flags & 0x100) ? "color: red" : nullptr);
  const int32_t kPlain = kTextHtmlNoWebLinks | kTextHtmlNoEmailLinks | kTextHtmlNoBody | kTextHtmlNoHtml;
  const int32_t kMarkup = kTextHtmlPre | kTextHtmlPreWrap | kTextHtmlDiv | kTextHtmlMonospace | kTextHtmlEscaped;
  if ((flags & kPlain) == kPlain && !(flags & kMarkup)) {
    std::string out(text.c_str(), static_cast<size_t>(text.length));
    for (size_t at = out.find('<'); at != std::string::npos; at = out.find('<', at + 1))
      if (out.compare(at, 4, "<br>") != 0) __builtin_trap();
  }
  if (name.length % 2) name.set_length(name.length - 1);
  attachment_name_make_safe(name);
  return 0;
}
