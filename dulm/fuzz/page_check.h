// The page check shared by the page engine's libFuzzer target
// (dulm/fuzz/page_fuzz.cpp) and its gtest loop (dulm/tests/html_fuzz_test.cpp).
//
// page_fuzz_one runs a page through the tag scanner (which must move on at
// every tag and stay inside the page), the raw scanner, the code-page
// detection and the UTF-16 reader, the minifier with every combination of
// its two switches (with both off the page stays as it was) and the three
// CSS minifiers. It returns null when all held, else what failed; a crash or
// an out-of-bounds read shows up under the sanitizers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dulm/tw_css.h"
#include "dulm/tw_html.h"

namespace {

const char* page_fuzz_one(const uint8_t* data, size_t size) {
  const String page(reinterpret_cast<const char*>(data), static_cast<int>(size));

  String before, raw;
  HTMLTag tag;
  int32_t pos = 0, start = 0, last = -1;
  while (html_tag_next(page, &pos, &before, &tag)) {
    if (pos <= last) return "the tag scanner must move on";
    if (pos > page.length) return "the tag scanner left the page";
    last = pos;
    String written;
    tag.write_minimal(&written, false);
    tag.write_quoted(&written, true);
  }
  pos = 0;
  last = -1;
  while (html_raw_tag_next(page, &pos, &before, &raw, &start)) {
    if (pos <= last || pos > page.length) return "the raw tag scanner must move on inside the page";
    last = pos;
  }

  html_code_page_detect(page);
  String ascii;
  html_utf16_page_to_ascii(page, &ascii);

  const int32_t kNeither = kDulmNoHtmlMinify | kDulmNoCssMinify;
  for (int32_t word : {0, kDulmNoHtmlMinify, kDulmNoCssMinify, kNeither}) {
    String copy(page);
    html_page_minify(copy, word);
    if (word == kNeither && !(copy == page)) return "a page with both minifiers off changed";
  }
  String css(page), declarations(page), selector(page);
  css_minify(css);
  css_minify_inline(declarations);
  css_selector_minify(selector);
  return nullptr;
}

}  // namespace
