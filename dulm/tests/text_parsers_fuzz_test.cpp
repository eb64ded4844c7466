// The URL and e-mail address fuzz targets, run as tests with the mutation
// loop of fuzz_loop.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dulm/tests/fuzz_loop.h"

#define LLVMFuzzerTestOneInput url_fuzz_one
#include "dulm/fuzz/url_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput email_address_fuzz_one
#include "dulm/fuzz/email_address_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

TEST(TextParsersFuzz, Urls) {
  std::vector<std::string> fragments = {
      "http://", "https://", "ftp://",   "mailto:", "file:///", "www.",  "@", ":", "/",        "?",
      "&",       "=",        "#",        "%4",      "&amp;",    "&#62;", "<", ">", "(",        ")",
      "\"",      ";",        "charset=", "xn--",    ".",        "..",    "_", "-", "\xc2\xa0", "data:image/png;base64,",
      "cid:",    "unknown",  "localhost"};
  long runs = fuzz_loop_run(url_fuzz_one, fuzz_corpus_read("dulm/fuzz/corpus/url"), fragments);
  EXPECT_GT(runs, 0);
}

TEST(TextParsersFuzz, EmailAddresses) {
  std::vector<std::string> fragments = {"@", "<",    ">",    "(",       ")",  "\"",     "'", ",",
                                        ";", ".",    "...",  "mailto:", "?",  "&nbsp;", "=", "%20",
                                        " ", "\r\n", "dr. ", ", phd.",  "\\", "\xa0"};
  long runs = fuzz_loop_run(email_address_fuzz_one, fuzz_corpus_read("dulm/fuzz/corpus/email_address"), fragments);
  EXPECT_GT(runs, 0);
}

}  // namespace
