// The fuzz targets of the page text engine, the page dulmer and the text to
// HTML conversion, run as tests with the mutation loop of fuzz_loop.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dulm/tests/fuzz_loop.h"

// Each included target defines its entry point under the one name LLVMFuzzerTestOneInput. Renaming
// it by macro around the include gives every target its own function, so they can share this
// translation unit without a redefinition; the #undef frees the name for the next one.
#define LLVMFuzzerTestOneInput html_page_fuzz_one
#include "dulm/fuzz/html_page_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput page_dulmer_fuzz_one
#include "dulm/fuzz/page_dulmer_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput text_to_html_fuzz_one
#include "dulm/fuzz/text_to_html_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

// Markup fragments for both page targets. Opening and closing forms are separate entries, and the
// byte order marks of UTF-8 and UTF-16 stand beside plain tags.
const std::vector<std::string> kMarkup = {
    "<",         ">",        "</",        "/>",           "<!--",     "-->",        "<?",     "?>",
    "\"",        "'",        "=",         " ",            "\r\n",     "<p>",        "<pre>",  "</pre>",
    "<script>",  "</script>", "<style>",  "</style>",     "<svg>",    "</svg>",     "<head>", "</head>",
    "<body>",    "<img src=", "a.gif",    "../",          "..\\",     "sub/",       " style=\"", "url(",
    ")",         "/*",       "*/",        "{",            "}",        ";",          ":",      "&#58;",
    "&amp;",     "&",        "<link rel=stylesheet href=", "s.css", "<script src=", "j.js", "secret.js",
    "<meta name=pravix content=", "none", "no_dulm_images", ",", "\xEF\xBB\xBF", "\xFF\xFE", "<meta charset=utf-8>",
    "\xC3\xA9", "<% x %>", "w.css", "w.js", "<textarea>", "</textarea>", "</script >", "\x01", "no_minify_css",
    "no_minify_html",
};

TEST(PageFuzz, HtmlPages) {
  long runs = fuzz_loop_run(html_page_fuzz_one, fuzz_corpus_read("dulm/fuzz/corpus/html_page"), kMarkup);
  // The count only proves that the loop ran at all; no output of the target is compared here.
  EXPECT_GT(runs, 0);
}

TEST(PageFuzz, PageDulmer) {
  long runs = fuzz_loop_run(page_dulmer_fuzz_one, fuzz_corpus_read("dulm/fuzz/corpus/page_dulmer"), kMarkup);
  EXPECT_GT(runs, 0);
}

TEST(PageFuzz, TextToHtml) {
  // The last three entries hold a zero byte, so they need the explicit length 2: built from the
  // bare literal, "\0\xd8" would be empty. Read as little-endian UTF-16 they are a lone high
  // surrogate, a lone low surrogate and U+00E9.
  std::vector<std::string> fragments = {"http://", "https://", "www.", "@", ".", ". ", "  ", "\r\n", "\n", "\r",
                                        "<", ">", "&", "&nbsp;", "&gt;", "?", "mailto:", "ann@example.com",
                                        std::string("\0\xd8", 2), std::string("\0\xdc", 2), std::string("\xe9\0", 2)};
  long runs = fuzz_loop_run(text_to_html_fuzz_one, fuzz_corpus_read("dulm/fuzz/corpus/text_to_html"), fragments);
  EXPECT_GT(runs, 0);
}

}  // namespace
