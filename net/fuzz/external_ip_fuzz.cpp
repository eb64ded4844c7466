// Fuzz target: the external-address discovery's outside texts. The first
// byte chooses the reader: the address-echo page (its two marked lines) or
// the shared cache file "external_ips.dat" that any user of the machine
// can write. Values taken from the page stay on one line; every answer the
// cache keeps is written back as a line that reads as the same answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/fuzz/fuzz_input.h"
#include "net/tw_external_ip.h"

namespace {

bool external_ip_fuzz_one_line(const String& text) {
  for (int i = 0; i < text.length; ++i)
    if (text.data[i] == '\r' || text.data[i] == '\n') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  FuzzInput in(data, size);
  const uint8_t choice = in.byte();
  const String text = fuzz_string(in.rest());
  if (choice % 2 == 0) {
    String host_name, address;
    if (external_ip_page_parse(text, &host_name, &address)) {
      if (host_name.is_empty() && address.is_empty()) std::abort();
      if (!external_ip_fuzz_one_line(host_name) || !external_ip_fuzz_one_line(address)) std::abort();
    } else if (!host_name.is_empty() || !address.is_empty()) {
      std::abort();
    }
    return 0;
  }
  HashTable<ExternalIP, uint32_t> table;
  external_ip_cache_parse(text, &table);
  for (auto* e = table.oldest; e; e = e->next) {
    const ExternalIP& answer = e->value;
    if (answer.adapter.to_u32_be() != e->key) std::abort();
    String line;
    answer.line_format(&line);
    if (!external_ip_fuzz_one_line(line)) std::abort();
    ExternalIP again;
    if (!again.line_parse(line)) std::abort();
    if (again.adapter.to_u32_be() != answer.adapter.to_u32_be() || !again.address.equals(answer.address) ||
        !again.host_name.equals(answer.host_name) || again.received_at.seconds_between(answer.received_at) != 0)
      std::abort();
  }
  return 0;
}
