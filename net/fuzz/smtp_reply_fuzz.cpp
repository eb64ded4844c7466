// Fuzz target: the SMTP reply reader's completeness test (multi-line
// replies, lines without a code, zero bytes, replies in pieces) and the
// EHLO reply's extension parsing.
#include <cstddef>
#include <cstdint>

#include "net/tw_smtp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  int32_t length = static_cast<int32_t>(size);
  // The bytes arrive in two pieces, split where the first byte says.
  int32_t split = length > 0 ? data[0] % (length + 1) : 0;
  String buffer(bytes, split);
  int32_t code = smtp_reply_complete(buffer);
  if (code < 0 || code > 999) __builtin_trap();
  buffer.append(bytes + split, length - split);
  code = smtp_reply_complete(buffer);
  if (code < 0 || code > 999) __builtin_trap();
  std::map<std::string, std::string> extensions;
  PointerVector<String> mechanisms;
  smtp_extensions_parse(buffer, &extensions, &mechanisms);
  for (const auto& e : extensions)
    if (e.first.find('.') != std::string::npos) __builtin_trap();
  for (int i = 0; i < mechanisms.count; ++i)
    if (mechanisms.at(i)->length == 0) __builtin_trap();
  return 0;
}
