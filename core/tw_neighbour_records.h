// Records and small operations of the storage and network subsystems that
// the core library and the containers handle: the conversion of a DateTime
// to a Windows system time, FTP listing entries, IPv4 addresses and the
// records of the DNS caches.
#pragma once

#include <cstdint>

#include "core/tw_datetime.h"
#include "core/tw_string.h"
#include "platform/time.h"

// False, leaving out untouched, when the date or the time part is invalid;
// otherwise the fields are copied, milliseconds 0, day of week weekday - 1.
bool datetime_to_system_time(SYSTEMTIME* out, const DateTime& t);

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
