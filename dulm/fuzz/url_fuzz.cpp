// Fuzz target: the URL and content-type parsers, the URL finders and the
// host-name and address tests, in their 8-bit and UTF-16 forms. The first
// byte picks the flags; the rest is the text.
#include <cstddef>
#include <cstdint>

#include "dulm/tw_url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 65536) return 0;
  uint32_t flags = data[0];
  uint32_t url_flags = (flags & 0x3F) | ((flags & 0xC0) << 4);
  String text(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  String wide;
  wide.assign_widened(text.c_str(), text.length);

  URL_Parts parts;
  parts.parse(text, flags & 0xF);
  url_is_valid(text, url_flags);
  relative_url_is_valid(text);
  host_name_is_valid(text, flags & 0xF);
  host_name_is_valid_wide(wide.w_str(), flags & 0xF);
  IP_Address address;
  address.parse(text.c_str(), flags & 1);
  address.parse_wide(wide.w_str(), flags & 1);
  String ascii;
  if (text.length < 512) idn_to_ascii_wide(wide.w_str(), &ascii, flags & 7);

  int position = 0;
  String url;
  while (position < text.length && text_url_find(text, &position, &url, url_flags)) {
    int end = text_url_end(text, position, url_flags);
    if (end < position || end > text.length) __builtin_trap();
    position = end > position ? end : position + 1;
  }
  for (int i = 0; i < wide.length_wide(); i += 7) {
    text_url_starts_at_wide(wide, i, url_flags);
    int end = text_url_end_wide(wide, i, url_flags);
    if (end < i || end > wide.length_wide()) __builtin_trap();
    text_url_start_wide(wide, i);
  }

  String errors, type, subtype, charset, name, boundary, report;
  content_type_parse(text, &errors, &type, &subtype, &charset, &name, &boundary, &report);
  int32_t code_page = 0;
  content_type_code_page(text, &code_page);
  return 0;
}
