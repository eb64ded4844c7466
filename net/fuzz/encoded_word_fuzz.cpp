// Fuzz target: decoding encoded words in header texts (broken words, odd
// charsets, base64 and quoted-printable damage) and the header-field
// walker that finds and removes fields.
#include <cstddef>
#include <cstdint>

#include "net/tw_encoded_word.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  int32_t length = static_cast<int32_t>(size);
  String text(bytes, length);
  String charset;
  uint32_t flags = length > 0 ? data[0] & 1 : 0;
  if (encoded_words_decode(&text, 1252, &charset, flags)) {
    if (text.length % 2) __builtin_trap();
  } else if (text.length != length) {
    __builtin_trap();
  }
  String header(bytes, length);
  int start = 0, end = 0;
  if (header_field_find(header, "Subject", &start, &end) && (start < 0 || end <= start || end > header.length))
    __builtin_trap();
  static const char* const kNames[] = {"BCC", "DKIM-Signature", nullptr};
  header_fields_remove(&header, kNames);
  if (header.length > length) __builtin_trap();
  return 0;
}
