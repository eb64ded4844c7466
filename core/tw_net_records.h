// Records of the network clients that the core library's container
// instances are built for (tw_element_types): FTP listing entries. Nothing
// else below the network clients uses them; they belong to net/ and move
// there with the instances that hold them. (The IPv4 address lives with the
// URL helpers in dulm/tw_url.h, the DNS cache records in net/tw_dns_cache.h.)
#pragma once

#include <cstdint>

#include "core/tw_datetime.h"
#include "core/tw_string.h"

// One entry of an FTP folder listing.
struct FTP_DirectoryEntry {
  String name;
  int64_t size = 0;
  DateTime date = DateTime::none();
  int32_t kind = 0;  // 0 file, 1 folder, 2 symbolic link
  String link_target;
};
