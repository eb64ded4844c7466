// Fuzz target: a redirect's Location value, taken against the address of
// the request that got it (the first texts of the input; the first byte
// says whether the request was secure). A secure request never continues
// over plain http, the address that comes out holds no blank, and a path
// on the same server stays on the host connected to.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/fuzz/fuzz_input.h"
#include "net/tw_http.h"

namespace {

// Bytes 33..126 only, none of them "%": percent-encoding leaves it as it is.
bool http_location_fuzz_plain(const String& text) {
  for (int i = 0; i < text.length; ++i) {
    unsigned char c = static_cast<unsigned char>(text.data[i]);
    if (c < 33 || c > 126 || c == '%') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  FuzzInput in(data, size);
  const bool tls = in.byte() & 1;
  const String host = fuzz_string(in.text());
  const String current = fuzz_string(in.text());
  const String location = fuzz_string(in.rest());
  String next;
  if (!http_redirect_target(location, host, current, tls, &next)) {
    if (!tls || !next.is_empty()) std::abort();
    return 0;
  }
  if (tls && next.starts_with_nocase("http:")) std::abort();
  if (next.find_char(' ') >= 0) std::abort();
  if (location.find_char('/') == 0 && !host.is_empty() && http_location_fuzz_plain(host) &&
      !next.starts_with(host.c_str()))
    std::abort();
  return 0;
}
