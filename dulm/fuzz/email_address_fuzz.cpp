// Fuzz target: the recipient parser, the address tests and the address
// scanner, in their 8-bit and UTF-16 forms. The first byte picks the
// scanner's flags; the rest is the text.
#include <climits>
#include <cstddef>
#include <cstdint>

#include "core/tw_list.h"
#include "dulm/tw_email_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 65536) return 0;
  uint32_t flags = data[0] & 0x17;
  String text(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  String wide;
  wide.assign_widened(text.c_str(), text.length);

  EmailAddressParts parts;
  email_address_parse(&parts, text);
  email_address_parse_wide(&parts, wide);
  email_address_valid(text);
  email_address_domain(text);
  email_address_domain_wide(wide);
  String local, domain;
  email_address_split(text, &local, &domain);
  List<String> list;
  email_address_list_split(text, list);

  int start = 0, end = 0;
  while (email_address_find(text.c_str(), text.length, &start, &end, flags, nullptr)) {
    if (start < 0 || end < start || end >= text.length) __builtin_trap();
    start = end + 1;
  }
  start = 0;
  while (email_address_find_wide(wide.w_str(), wide.length_wide(), &start, &end, flags, nullptr)) {
    if (start < 0 || end < start || end >= wide.length_wide()) __builtin_trap();
    start = end + 1;
  }
  return 0;
}
