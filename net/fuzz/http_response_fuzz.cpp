// Fuzz target: the HTTP response reader (status line, header lines, chunk
// sizes, Content-Length against the bytes that arrive, bodies running to
// the end of the connection), with the bytes arriving in pieces of the
// sizes the first byte chooses.
#include <cstddef>
#include <cstdint>

#include "net/tw_http.h"

namespace {

// A client whose connection is the fuzzer's bytes: after the last one the
// peer has closed.
class BytesClient : public HTTP_Client {
 public:
  BytesClient(const char* bytes, int32_t length, int32_t piece) : bytes_(bytes), length_(length), piece_(piece) {}

  int32_t receive(String* buffer, int32_t max) override {
    int32_t n = length_ - at_;
    if (n <= 0) {
      socket.last_error = WSAECONNRESET;
      return 0;
    }
    if (n > max) n = max;
    if (n > piece_) n = piece_;
    buffer->append(bytes_ + at_, n);
    at_ += n;
    socket.last_error = 0;
    return n;
  }

 private:
  const char* bytes_;
  int32_t length_;
  int32_t piece_;
  int32_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 20) return 0;
  const char* bytes = reinterpret_cast<const char*>(data) + 1;
  int32_t length = static_cast<int32_t>(size - 1);
  int32_t piece = 1 + data[0] % 64;
  uint32_t flags = (data[0] & 0x80) ? kHttpHead : 0;
  BytesClient client(bytes, length, piece == 64 ? 16384 : piece);
  String body;
  int32_t result = http_response_receive(&client, &body, flags);
  if (!(result >= 100 && result <= 599) && !(result >= 1001 && result <= 1019)) __builtin_trap();
  // The body is never longer than what arrived.
  if (body.length > length) __builtin_trap();
  if (result >= 200 && result <= 599 && flags == 0) {
    String* declared = client.header_get("content-length");
    String* encoding = client.header_get("transfer-encoding");
    if (declared && !(encoding && encoding->starts_with_nocase("chunked")) &&
        body.length != client.header_int_get("content-length") && result >= 200 && result != 204 && result != 304)
      __builtin_trap();
  }
  return 0;
}
