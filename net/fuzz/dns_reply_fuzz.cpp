// Fuzz target: the DNS reply parser and the name reader (compression
// pointers that loop or point outside, counts larger than the message,
// truncated records), and the test that matches a reply to its query.
#include <cstddef>
#include <cstdint>

#include "net/tw_dns.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65535) return 0;
  int32_t length = static_cast<int32_t>(size);
  dns_response_set set;
  dns_response_parse(data, length, &set);
  if (set.records.count > set.maximum) __builtin_trap();
  for (int i = 0; i < set.records.count; ++i) {
    const DNS_Response* r = set.records.at(i);
    bool text = r->type == kDnsTypeTXT || r->type == kDnsTypeSPF;
    if (!text && r->name.length > 255) __builtin_trap();
    if (r->second_name.length > 255) __builtin_trap();
  }
  for (int32_t start = 0; start < length && start < 48; ++start) {
    int32_t offset = start;
    String name;
    dns_name_read(data, length, &offset, &name);
    if (offset < start || offset > length || name.length > 255) __builtin_trap();
  }
  if (size >= 2) {
    String query;
    dns_query_build(kDnsTypeA, String("a.example.test"), static_cast<uint16_t>((data[0] << 8) | data[1]), &query);
    String reply(reinterpret_cast<const char*>(data), length);
    dns_reply_matches(reply, query);
  }
  return 0;
}
