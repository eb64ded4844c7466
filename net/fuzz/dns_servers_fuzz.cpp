// Fuzz target: where the resolver's name servers come from. The first
// byte chooses the reader: the DNS_Address setting (lines of
// comma-separated addresses, ";" comment lines), the detection's joined
// registry text, a run of DHCP options, the nameserver lines of
// resolv.conf, and the ";" list of mail exchangers. Every address taken is
// a real one, and the readers keep no more entries than the text holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/fuzz/fuzz_input.h"
#include "core/tw_list.h"
#include "net/tw_dns.h"
#include "platform/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  FuzzInput in(data, size);
  const uint8_t choice = in.byte();
  const std::string bytes = in.rest();
  const String text = fuzz_string(bytes);
  switch (choice % 5) {
    case 0: {
      ValueVector<IP_Address> list;
      bool any = dns_servers_parse(text, list);
      if (any != (list.count > 0) || list.count > text.length) std::abort();
      break;
    }
    case 1: {
      ValueVector<IP_Address> list;
      bool any = dns_servers_detected_parse(text, list);
      if (any != (list.count > 0) || list.count > text.length) std::abort();
      for (int i = 0; i < list.count; ++i) {
        if (list.at(i)->is_zero()) std::abort();
        for (int k = 0; k < i; ++k)
          if (list.at(k)->to_u32_be() == list.at(i)->to_u32_be()) std::abort();
      }
      break;
    }
    case 2: {
      String servers;
      dns_dhcp_options_servers_append(text, &servers);
      ValueVector<IP_Address> list;
      dns_servers_detected_parse(servers, list);
      if (list.count > text.length / 4) std::abort();
      break;
    }
    case 3: {
      std::string servers = resolv_conf_nameservers(bytes);
      if (servers.size() > bytes.size()) std::abort();
      ValueVector<IP_Address> list;
      dns_servers_detected_parse(fuzz_string(servers), list);
      break;
    }
    default: {
      List<String> list;
      int count = dns_mx_list_split(text, list);
      if (count < 0 || count > text.length + 1) std::abort();
      break;
    }
  }
  return 0;
}
