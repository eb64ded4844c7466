// Broken and random pages through the scanner, the code-page detection and
// both minifiers: nothing may crash, read out of bounds or stall.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "core/tests/test_support.h"
#include "dulm/tw_css.h"
#include "dulm/tw_html.h"

namespace {

const char* const kFragments[] = {
    "<",
    ">",
    "</",
    "/>",
    "<!--",
    "-->",
    "<!--[if IE]>",
    "<![endif]-->",
    "<?",
    "?>",
    "<?php ",
    "<?xml ",
    "\"",
    "'",
    "=",
    " ",
    "\t",
    "\r\n",
    "\n",
    "  ",
    "<div",
    "<p>",
    "</p>",
    "<pre>",
    "</pre>",
    "<textarea>",
    "</textarea>",
    "<script>",
    "</script>",
    "<SCRIPT src=x>",
    "<style>",
    "</style>",
    "<STYLE>",
    "<svg>",
    "</svg>",
    "<head>",
    "</head>",
    "<body>",
    "<br/>",
    "<a href=",
    "x.html",
    " title=\"",
    " alt='",
    " style=\"",
    "color: red;",
    "a{b:c}",
    "/*",
    "*/",
    "@media x{",
    "}",
    "{",
    ":",
    ";",
    "url(",
    ")",
    "&quot;",
    "&amp;",
    "&#",
    "&#x41;",
    "&lt",
    "&",
    "<!DOCTYPE html",
    "<meta charset=",
    "utf-8",
    "http-equiv=content-type content=\"text/html; charset=",
    "\\",
    "text",
    "\xEF\xBB\xBF",
    "\xFF\xFE",
    "\xFE\xFF",
    "\x80\xC3\xA9",
};

std::string random_page(std::mt19937& rng) {
  std::string page;
  int pieces = static_cast<int>(rng() % 40);
  for (int i = 0; i < pieces; ++i) {
    uint32_t kind = rng() % 10;
    if (kind < 7) {
      page += kFragments[rng() % (sizeof(kFragments) / sizeof(kFragments[0]))];
    } else if (kind < 9) {
      int n = static_cast<int>(rng() % 8);
      for (int k = 0; k < n; ++k) page += static_cast<char>(rng() & 0xFF);
    } else {
      page += '\0';
    }
  }
  // Cut at a random point: pages that end inside anything.
  if (!page.empty() && rng() % 2) page.resize(rng() % page.size());
  return page;
}

void exercise(const std::string& text) {
  const String page(text.data(), static_cast<int>(text.size()));

  String before, raw;
  HTMLTag tag;
  int32_t pos = 0, start = 0, last = -1;
  while (html_tag_next(page, &pos, &before, &tag)) {
    ASSERT_GT(pos, last) << "the scanner must move on";
    ASSERT_LE(pos, page.length);
    last = pos;
    String written;
    tag.write_minimal(&written, false);
    tag.write_quoted(&written, true);
  }
  pos = 0;
  while (html_raw_tag_next(page, &pos, &before, &raw, &start)) ASSERT_LE(pos, page.length);

  html_code_page_detect(page);
  String ascii;
  html_utf16_page_to_ascii(page, &ascii);

  const int32_t kNeither = kDulmNoHtmlMinify | kDulmNoCssMinify;
  for (int32_t word : {0, kDulmNoHtmlMinify, kDulmNoCssMinify, kNeither}) {
    String copy(page);
    html_page_minify(copy, word);
    if (word == kNeither) {
      ASSERT_EQ(std::string(copy.c_str(), copy.length), text);
    }
  }
  String css(page), decl(page), sel(page);
  css_minify(css);
  css_minify_inline(decl);
  css_selector_minify(sel);
}

TEST(HtmlFuzz, BrokenAndRandomPages) {
  std::mt19937 rng(20261214);
  for (int round = 0; round < 80000; ++round) {
    std::string page = random_page(rng);
    exercise(page);
    if (::testing::Test::HasFatalFailure()) {
      ADD_FAILURE() << "round " << round;
      return;
    }
  }
}

TEST(HtmlFuzz, TruncatedPrefixes) {
  // Every prefix of a page full of constructs ends inside one of them.
  const std::string page =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>/* c */ a { b : c ; }</style>"
      "<script>if (a < b) x();</script><?php echo \"?>\"; ?></head><body><p title=\"a > b\" "
      "style='x : y'>t  e\txt</p><!-- c --><!--[if IE]>x<![endif]--><pre> a </pre>"
      "<textarea> t </textarea><svg><G Ab=c/></svg></body></html>";
  for (size_t n = 0; n <= page.size(); ++n) exercise(page.substr(0, n));
}

}  // namespace
