// The fuzz targets of the clients' other outside inputs (authentication
// challenges, name-server lists, the external-address page and cache, a
// redirect's Location, SOCKS 5 replies, certificate names), run as tests
// with the mutation loop of dulm/tests/fuzz_loop.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dulm/tests/fuzz_loop.h"

// Each included source defines its entry point as LLVMFuzzerTestOneInput. Renaming it around every
// include lets the six of them share one translation unit. The #undef has to come before the next
// #define, since a macro may not be redefined with a different body.
#define LLVMFuzzerTestOneInput sasl_fuzz_one
#include "net/fuzz/sasl_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput dns_servers_fuzz_one
#include "net/fuzz/dns_servers_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput external_ip_fuzz_one
#include "net/fuzz/external_ip_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput http_location_fuzz_one
#include "net/fuzz/http_location_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput socks5_fuzz_one
#include "net/fuzz/socks5_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput certificate_names_fuzz_one
#include "net/fuzz/certificate_names_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

// One row of the table: the label for failure messages, the renamed entry point, the corpus folder
// and the fragments handed to the mutation loop.
struct NetInputsFuzzTarget {
  const char* name;
  FuzzTarget target;
  const char* corpus;
  // Held as std::string because some fragments contain zero bytes. Those are built with an
  // explicit length: std::string("\0", 1) has one byte, while the plain literal would stop at the
  // zero and give an empty string.
  std::vector<std::string> fragments;
};

TEST(NetInputsFuzz, Targets) {
  const NetInputsFuzzTarget targets[] = {
      {"sasl",
       sasl_fuzz_one,
       "net/fuzz/corpus/sasl",
       {"334 ", "r=", ",s=", ",i=", "v=", "realm=\"", "nonce=\"", "\\\"", "qop=", "auth", ",", "\r\n",
        "==", std::string("\0", 1)}},
      {"dns_servers",
       dns_servers_fuzz_one,
       "net/fuzz/corpus/dns_servers",
       {"nameserver ", "10.0.0.1", "0.0.0.0", "\n", "\r\n", ";", ",", " ", "\x06\x08", std::string("\0", 1)}},
      {"external_ip",
       external_ip_fuzz_one,
       "net/fuzz/corpus/external_ip",
       {"Your host name: ", "Your IP address: ", ",", "\r\n", "2026/12/14 20:35:08", "10.0.0.1", std::string("\0", 1)}},
      {"http_location",
       http_location_fuzz_one,
       "net/fuzz/corpus/http_location",
       {"/", "http:", "https://", "%", " ", "?", "#", "\xff", "\x7f"}},
      {"socks5",
       socks5_fuzz_one,
       "net/fuzz/corpus/socks5",
       {std::string("\x05\x00", 2), "\x05\x02", std::string("\x01\x00", 2), std::string("\x00\x01", 2),
        std::string("\x00\x03", 2), std::string("\x00\x04", 2), "\xff"}},
      {"certificate_names",
       certificate_names_fuzz_one,
       "net/fuzz/corpus/certificate_names",
       {"\x30\x82", "\x06\x03\x55\x04\x03", "\x0c", "*.", "\r\n", "\xff"}},
  };
  for (const NetInputsFuzzTarget& t : targets) {
    // The rows share one expectation, so this label is what tells which target a failure belongs
    // to.
    SCOPED_TRACE(t.name);
    // A result of zero fails too, so a target cannot pass without the loop reporting anything.
    EXPECT_GT(fuzz_loop_run(t.target, fuzz_corpus_read(t.corpus), t.fragments), 0);
  }
}

}  // namespace
