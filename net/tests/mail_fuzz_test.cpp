// The SMTP reply and encoded-word fuzz targets, run as tests with the
// mutation loop of dulm/tests/fuzz_loop.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dulm/tests/fuzz_loop.h"

// Both included sources define their entry point under the same name, so the macro renames each
// one to let the two share a translation unit. The #undef must come before the next #define, as a
// macro may not be redefined with a different body.
#define LLVMFuzzerTestOneInput smtp_reply_fuzz_one
#include "net/fuzz/smtp_reply_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput encoded_word_fuzz_one
#include "net/fuzz/encoded_word_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

TEST(SmtpReplyFuzz, Replies) {
  // The NUL fragment needs its explicit length, since a string built from the literal alone would
  // end at the NUL and be empty.
  std::vector<std::string> fragments = {"\r\n", "\n",  "\r", std::string("\0", 1), "250-", "250 ", "334 ", "AUTH ", "=",
                                        ".",    "999", "12", "AUTH=PLAIN LOGIN",   "\t"};
  long runs = fuzz_loop_run(smtp_reply_fuzz_one, fuzz_corpus_read("net/fuzz/corpus/smtp_reply"), fragments);
  EXPECT_GT(runs, 0);
}

TEST(EncodedWordFuzz, Words) {
  std::vector<std::string> fragments = {"=?", "?=",   "?Q?",    "?b?",      "utf-8",    "iso-8859-1", "=E9",  "_",
                                        " ",  "\r\n", "\r\n\t", "\r\n\r\n", "Subject:", "BCC:",       "w6k=", "=="};
  long runs = fuzz_loop_run(encoded_word_fuzz_one, fuzz_corpus_read("net/fuzz/corpus/encoded_word"), fragments);
  EXPECT_GT(runs, 0);
}

}  // namespace
