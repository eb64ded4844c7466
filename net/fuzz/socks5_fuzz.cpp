// Fuzz target: what a SOCKS 5 proxy answers (method choice, the user name
// and password check, the connection reply and its bound address). The
// first byte chooses whether the client offers a user name and whether the
// destination is an address or a name; the rest is the proxy's bytes. A
// refusal always says why, a short answer names the step that failed, and
// the client writes nothing it did not mean to send.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/fuzz/fuzz_input.h"
#include "core/tw_stream.h"
#include "net/tw_socket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  FuzzInput fuzz(data, size);
  const uint8_t choice = fuzz.byte();
  ProxyRecord record;
  record.version = 5;
  record.destination = (choice & 2) ? String("203.0.113.9") : String("www.example.test");
  record.destination_port = 443;
  if (choice & 1) {
    record.user = String("ann");
    record.password = String("secret");
  }
  Streng in;
  in.buffer = fuzz_string(fuzz.rest());
  Streng out;
  String message;
  const char* failed_step = nullptr;
  bool ok = socks5_exchange(record, in, out, &message, &failed_step);
  if (ok && (failed_step || !message.is_empty())) std::abort();
  if (!ok && !failed_step && message.is_empty()) std::abort();
  if (failed_step && !message.is_empty()) std::abort();
  if (in.pos < 0 || in.pos > in.buffer.length) std::abort();
  // A greeting (3 or 4 bytes), perhaps the user's 13, and a request of 10 or 23.
  if (out.buffer.length < 3 || out.buffer.length > 4 + 13 + 23) std::abort();
  if (static_cast<uint8_t>(out.buffer.data[0]) != 5) std::abort();
  return 0;
}
