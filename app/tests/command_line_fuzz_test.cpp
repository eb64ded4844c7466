// The command-line fuzz target run as a test with the mutation loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dulm/tests/fuzz_loop.h"

// Renames the fuzz entry point while its source is included, so the test can call it as an
// ordinary function.
#define LLVMFuzzerTestOneInput command_line_fuzz_one
#include "app/fuzz/command_line_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

// Puts a zero byte after each character, giving UTF-16LE: "q" becomes 71 00.
std::string utf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

TEST(CommandLineFuzz, Switches) {
  std::vector<std::string> fragments;
  for (const char* f : {"/", "-", "\"", " ", "\t", "ms", "mp", "rs", "rp", "test", "q", "min", "u", "port", "p",
                        "h", "t\"", "s\"", "tls", "tw_new_version", "help", "/home/ann/", "C:\\", "\"\"", "./", "../",
                        "-x/"})
    fragments.push_back(utf16(f));
  // A lone high surrogate, U+D800. The explicit length is needed because the first byte is zero.
  fragments.push_back(std::string("\x00\xd8", 2));
  long runs = fuzz_loop_run(command_line_fuzz_one, fuzz_corpus_read("app/fuzz/corpus/command_line"), fragments);
  EXPECT_GT(runs, 0);
}

}  // namespace
