// The string-message fuzz target (the atom names other processes send), run
// as a test with the mutation loop of dulm/tests/fuzz_loop.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dulm/tests/fuzz_loop.h"

#define LLVMFuzzerTestOneInput string_message_fuzz_one
#include "window/fuzz/string_message_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

TEST(StringMessageFuzz, AtomNames) {
  const std::vector<std::string> fragments = {
      std::string("!\0", 2),          std::string(":\0", 2),  std::string("\\\0", 2),    std::string("T\0W\0T\0", 6),
      std::string(".\0t\0m\0p\0", 8), std::string("\0\0", 2), std::string("\x00\xd8", 2)};
  EXPECT_GT(fuzz_loop_run(string_message_fuzz_one, fuzz_corpus_read("window/fuzz/corpus/string_message"), fragments),
            0);
}

}  // namespace
