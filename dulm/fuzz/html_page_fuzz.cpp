// Fuzz target: the page text engine (tag scanner, tag parser and writers,
// code-page detection, the HTML and CSS minifiers) over a hostile page.
// With both minifications off the page must come back unchanged, and the
// scanner must move forward at every step.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dulm/tw_css.h"
#include "dulm/tw_html.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const String page(reinterpret_cast<const char*>(data), static_cast<int>(size));
  String before;
  HTMLTag tag;
  int32_t position = 0, last = -1;
  while (html_tag_next(page, &position, &before, &tag)) {
    if (position <= last || position > page.length) __builtin_trap();
    last = position;
    String written;
    tag.write_minimal(&written, false);
    tag.write_quoted(&written, true);
  }
  html_code_page_detect(page);
  String ascii;
  html_utf16_page_to_ascii(page, &ascii);
  for (int32_t word : {0, kDulmNoHtmlMinify, kDulmNoCssMinify, kDulmNoHtmlMinify | kDulmNoCssMinify}) {
    String copy(page);
    html_page_minify(copy, word);
    if (word == (kDulmNoHtmlMinify | kDulmNoCssMinify) &&
        (copy.length != page.length || std::memcmp(copy.c_str(), page.c_str(), static_cast<size_t>(page.length)) != 0))
      __builtin_trap();
  }
  String css(page), declarations(page);
  css_minify(css);
  css_minify_inline(declarations);
  return 0;
}
