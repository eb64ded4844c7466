// The text codecs over outside text (mail bodies and headers, URLs, escaped
// settings): every decoder takes any bytes without reading out of bounds,
// and the encoders whose decoders undo them give back the original.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/fuzz/fuzz_input.h"
#include "core/tw_codec.h"
#include "core/tw_stream.h"

namespace {

using Decoder = bool (*)(String*);

// Runs the text codecs over one fuzzer input, whose first byte picks option bits and whose
// remainder is the text. Small wrappers fix the extra arguments of some decoders, so that they fit
// one signature and run from a table, each on a fresh copy. The escape kinds, UTF-7, URL and
// validity calls come next, then the round trips. Only base64 and uuencoding are compared with the
// original; the other results are dropped, so those calls serve to provoke crashes and bad reads.
bool backslash_plain(String* s) { return backslash_unescape(s, 0); }
bool backslash_unenclosed(String* s) { return backslash_unescape(s, kEscapeUnenclose); }
bool backslash_hex_plain(String* s) { return backslash_hex_unescape(s, kEscapeUnenclose); }
bool utf7_ansi(String* s) { return text_from_utf7(s, 1252); }
bool utf8_from_ansi(String* s) { return text_to_utf8(s, 1252); }

const Decoder kDecoders[] = {base64_decode,  seven_bit_decode,   quoted_printable_decode, url_decode,
                             url_decode_wide, uudecode,          backslash_plain,         backslash_unenclosed,
                             backslash_hex_plain, utf7_ansi,     utf8_from_ansi,          tick_double};

void check_equal(const String& a, const String& b) {
  if (!(a == b)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  uint8_t choice = input.byte();
  const String text = fuzz_string(input.rest());

  for (Decoder decode : kDecoders) {
    String s = text;
    decode(&s);
  }
  // The mask keeps bits 0 to 3 and 5, so 0xFF gives 0x2F. Decoding starts from the raw text, not
  // from the encoded copy, so it can meet malformed escapes.
  for (int kind = 0; kind < kEscapeKindCount; ++kind) {
    String encoded = text;
    text_escape_by_kind(kind, &encoded, choice & 0x2F);
    String decoded = text;
    text_escape_by_kind(kind, &decoded, (choice & 0x2F) | kEscapeDecode);
  }
  String wide_text = fuzz_wide(std::string(text.c_str(), static_cast<size_t>(text.length)));
  String utf7;
  wide_string_to_utf7(&utf7, &wide_text);
  String wide_back;
  utf7_to_wide(&wide_back, &utf7);
  String normalized = text;
  url_normalize_from_html(&normalized, choice & 1 ? 1200 : 1252);
  String component = wide_text;
  url_encode_component_wide(&component, 0);
  utf8_is_valid(&text);
  base64_is_valid(text.c_str(), text.length);

  // Round trips: base64 (with and without line breaks) and uuencoding.
  String b64 = text;
  base64_encode(&b64, choice & 1);
  base64_decode(&b64);
  check_equal(b64, text);
  Streng out;
  base64_encode_bytes(text.data, text.length, &out, choice & 2);
  String uu = text;
  // A text that either step refuses is not compared.
  if (uuencode(&uu) && uudecode(&uu)) check_equal(uu, text);
  String qp = text;
  quoted_printable_encode(&qp, choice & 4);
  quoted_printable_decode(&qp);
  return 0;
}
