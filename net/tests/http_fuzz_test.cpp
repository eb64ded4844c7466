// The HTTP response fuzz target, run as a test with the mutation loop of
// dulm/tests/fuzz_loop.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dulm/tests/fuzz_loop.h"

// The rename lets this test call the target's entry point by a name of its own, and keeps the name
// libFuzzer looks for out of this program.
#define LLVMFuzzerTestOneInput http_response_fuzz_one
#include "net/fuzz/http_response_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

TEST(HttpResponseFuzz, Responses) {
  // The NUL fragment needs its explicit length, since a plain literal would end at the NUL and
  // give an empty string. As a hex chunk size FFFFFFFF is 4294967295, the largest 32-bit value;
  // 99999999999 is beyond 32 bits.
  std::vector<std::string> fragments = {"\r\n",
                                        "\r\n\r\n",
                                        "\n",
                                        std::string("\0", 1),
                                        "HTTP/1.1 200 OK\r\n",
                                        "Content-Length: ",
                                        "Transfer-Encoding: chunked\r\n",
                                        "0\r\n",
                                        "FFFFFFFF",
                                        "99999999999",
                                        ";ext",
                                        ":",
                                        " 204 ",
                                        " 1xx "};
  long runs = fuzz_loop_run(http_response_fuzz_one, fuzz_corpus_read("net/fuzz/corpus/http_response"), fragments);
  // Without this check, a loop that made no runs would pass.
  EXPECT_GT(runs, 0);
}

}  // namespace
