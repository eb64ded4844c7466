// Records of the network clients that the core library's container
// instances are built for (tw_element_types): FTP listing entries, IPv4
// addresses and the records of the DNS caches. Nothing else below the
// network clients uses them; they belong to net/ and move there with the
// instances that hold them.
#pragma once

#include <cstdint>

#include "core/tw_datetime.h"
#include "core/tw_string.h"

// An IPv4 address in one 32-bit value (the four bytes in network order);
// all zero means none.
struct IP_Address {
  uint32_t value = 0;

  bool is_zero() const { return value == 0; }
};
static_assert(sizeof(IP_Address) == 4, "IP_Address is a plain 32-bit value");

// One record of the DNS caches: when it expires and the cached data.
template <class T>
struct DNS_Cache_Data {
  int32_t expiry = 0;
  T data{};
};

// One entry of an FTP folder listing.
struct FTP_DirectoryEntry {
  String name;
  int64_t size = 0;
  DateTime date = DateTime::none();
  int32_t kind = 0;  // 0 file, 1 folder, 2 symbolic link
  String link_target;
};
