// Broken and random pages through the page check of dulm/fuzz/page_check.h
// (the scanners, the code-page detection and both minifiers): nothing may
// crash, read out of bounds or stall.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "core/tests/test_support.h"
#include "dulm/tw_css.h"
#include "dulm/tw_html.h"
#include "dulm/fuzz/page_check.h"

namespace {

// Openers and closers are separate entries, so random order leaves constructs unclosed, crossed or
// nested wrongly. Mixed case, byte order marks and stray high bytes are there for name matching
// and code-page detection.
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

// Joins 0 to 39 pieces: about 70% fragments, 20% short runs of random bytes and 10% zero bytes.
// The page depends on the order of the draws, so adding a draw or a fragment changes the pages a
// seed gives.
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
      // A zero byte inside the page; the text must therefore travel with its size, never as a C
      // string.
      page += '\0';
    }
  }
  // Cut at a random point: pages that end inside anything.
  if (!page.empty() && rng() % 2) page.resize(rng() % page.size());
  return page;
}

// page_fuzz_one gives null on success and otherwise a message. The ASSERT leaves only this
// function, so a caller that wants to stop must ask for the failure itself.
void exercise(const std::string& text) {
  const char* failure = page_fuzz_one(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  ASSERT_EQ(failure, nullptr) << failure;
}

TEST(HtmlFuzz, BrokenAndRandomPages) {
  // The fixed seed gives the same pages on each run, so a round number is enough to find a failing
  // page again.
  std::mt19937 rng(20261214);
  for (int round = 0; round < 80000; ++round) {
    std::string page = random_page(rng);
    exercise(page);
    // Without this the loop would go on through the remaining rounds after a failure.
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
  // Runs from the empty text at 0 up to the whole page, hence "<=".
  for (size_t n = 0; n <= page.size(); ++n) exercise(page.substr(0, n));
}

}  // namespace
