// Fuzz target: the FTP reply reader (multi-line replies, lines without a
// code, zero bytes, huge lines, replies in pieces) and the PASV reply.
#include <cstddef>
#include <cstdint>

#include "net/tw_ftp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  int32_t length = static_cast<int32_t>(size);
  // The bytes arrive in two pieces, split where the first byte says.
  int32_t split = length > 0 ? data[0] % (length + 1) : 0;
  String pending, log;
  int32_t code = -1, open = -1;
  pending.append(bytes, split);
  for (int piece = 0; piece < 2; ++piece) {
    while (ftp_reply_take(&pending, &log, &code, &open)) {
      if (code < 0 || code > 999) __builtin_trap();
      code = -1;
    }
    if (piece == 0) pending.append(bytes + split, length - split);
    if (pending.length > length) __builtin_trap();
  }
  int32_t port = -1;
  if (ftp_pasv_port(String(bytes, length), &port) && (port < 1 || port > 65535)) __builtin_trap();
  return 0;
}
