// The DNS reply fuzz target, run as a test with the mutation loop of
// dulm/tests/fuzz_loop.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dulm/tests/fuzz_loop.h"

// Fuzz targets share one entry point name. The macro renames this one while the source is
// included, so that it can be called here without clashing with another target.
#define LLVMFuzzerTestOneInput dns_reply_fuzz_one
#include "net/fuzz/dns_reply_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

TEST(DnsReplyFuzz, Replies) {
  // Lengths are given because a plain literal would end at its first zero byte. The last fragment
  // counts 1 + 7 + 1 + 4 + 1 = 14 bytes, and its literal is split because the "e" of "example"
  // would otherwise be read as part of the hex escape.
  std::vector<std::string> fragments = {std::string("\xc0\x0c", 2),
                                        std::string("\xc0\xff", 2),
                                        std::string("\xff\xff", 2),
                                        std::string("\x00", 1),
                                        std::string("\x3f", 1),
                                        std::string("\x03\xe8", 2),
                                        std::string("\x00\x01\x00\x01", 4),
                                        std::string("\x00\x0f\x00\x01", 4),
                                        std::string("\x00\x10\x00\x01", 4),
                                        std::string("\x00\x06\x00\x01", 4),
                                        std::string("\x00\x00\x00\x3c\x00\x04", 6),
                                        std::string("\x81\x80", 2),
                                        std::string("\x83\x80", 2),
                                        std::string("\x07"
                                                    "example\x04test\x00",
                                                    14)};
  long runs = fuzz_loop_run(dns_reply_fuzz_one, fuzz_corpus_read("net/fuzz/corpus/dns_reply"), fragments);
  // Guards against a loop that ran nothing.
  EXPECT_GT(runs, 0);
}

}  // namespace
