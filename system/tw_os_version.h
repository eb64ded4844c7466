// The system's version record, the tests of the system family and edition,
// and the descriptions of the system and of the product on it.
#pragma once

#include <cstdint>

#include "core/tw_string.h"
#include "platform/version.h"
#include "platform/windows_types.h"

// The version record, filled once per process on first use.
struct OsVersionRecord {
  OSVERSIONINFOEXW version;
  uint32_t product_kind;  // GetProductInfo's value (major version above 5)
  SYSTEM_INFO processor;  // GetNativeSystemInfo (major version above 4)
  bool is_64bit;
  const char* wine_version;  // null when not running on WINE
};

const OsVersionRecord& os_version_info_get();

bool os_is_nt();
bool os_is_nt5_or_later();
bool os_is_xp_or_later();
bool os_is_vista_or_later();
bool os_is_version5_or_later();
bool os_is_windows95();
bool os_is_vista();
bool os_is_windows7();
bool os_is_workstation();
bool os_is_64bit();
// Suite-mask tests.
bool os_is_enterprise();
bool os_is_embedded();
bool os_is_datacenter();
bool os_is_personal();
bool os_is_blade();
bool os_is_storage_server();
bool os_is_compute_server();
bool os_is_home_server();

// The one bit of the system family (1 for anything unknown).
uint32_t os_family_bit();
uint32_t os_family_bit_for(const OsVersionRecord& record);

// Flags of the description: 1 no service pack, 2 no edition details, 4 the
// bare name only.
enum : unsigned { kOsNoServicePack = 0x1, kOsNoEdition = 0x2, kOsBareName = 0x4 };
// "Windows 10 x64 ...", built from the version record.
String os_description_text(unsigned flags);
String os_description_text_for(const OsVersionRecord& record, unsigned flags);

// "%s %s %s, %s (%d.%d.%d)%s": the product's name, version and edition, the
// system's description, its version numbers and ", IE " with the browser's
// version when one is known.
String system_description_text();
