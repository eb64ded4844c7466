// Character and entity references in page text and attributes: decoding
// from any code page (UTF-16 among them) and into another, the single
// reference parser, and the XML unescaper take any text without reading out
// of bounds; escaping a text and decoding it again gives the text back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/fuzz/fuzz_input.h"
#include "core/tw_html_escape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  static const int kCodePages[] = {1252, 65001, 1200, 437, 0};
  const int page_in = kCodePages[input.byte() % 5];
  const int page_out = kCodePages[input.byte() % 5];
  const std::string bytes = input.rest();
  const String text = page_in == 1200 ? fuzz_wide(bytes) : fuzz_string(bytes);

  String wide;
  html_references_decode_to_wide(&wide, text.data, page_in == 1200 ? text.length_wide() : text.length, page_in);
  String reencoded = text;
  html_references_reencode(&reencoded, page_in, page_out);
  String in_place = text;
  html_references_decode(&in_place, page_in);
  for (int position = 0; position <= text.length; ++position) {
    int p = position, code = 0;
    html_reference_parse(&text, &p, &code);
    if (p < position || p > text.length) std::abort();
  }
  if (page_in == 1200) {
    for (int position = 0; position <= text.length_wide(); ++position) {
      int p = position, code = 0;
      html_reference_parse_wide(&text, &p, &code);
      if (p < position || p > text.length_wide()) std::abort();
    }
  }
  String xml = text;
  xml_unescape(&xml);
  int code = 0;
  html_entity_code_of_name(text.c_str(), &code);
  html_entity_name_of_code(code);

  // Escaped UTF-16 (ASCII text) decodes back to itself.
  if (page_in == 1200) {
    String escaped = text;
    html_escape_wide(&escaped, 0);
    String back;
    html_references_decode_to_wide(&back, escaped.data, escaped.length, 1252);
    if (!(back == text)) std::abort();
  }
  return 0;
}
