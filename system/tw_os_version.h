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
// Bits of the version record's suite mask.
constexpr uint16_t kOsSuiteEnterprise = 0x2;
constexpr uint16_t kOsSuiteEmbedded = 0x40;
constexpr uint16_t kOsSuiteDatacenter = 0x80;
constexpr uint16_t kOsSuitePersonal = 0x200;
constexpr uint16_t kOsSuiteBlade = 0x400;
constexpr uint16_t kOsSuiteStorageServer = 0x2000;
constexpr uint16_t kOsSuiteComputeServer = 0x4000;
constexpr uint16_t kOsSuiteHomeServer = 0x8000;
// The product kind (GetProductInfo) of Windows Home Server 2011.
constexpr uint32_t kOsProductHomeServer2011 = 0x22;

// Suite-mask tests.
bool os_is_enterprise();
bool os_is_embedded();
bool os_is_datacenter();
bool os_is_personal();
bool os_is_blade();
bool os_is_storage_server();
bool os_is_compute_server();
bool os_is_home_server();

// The system metrics of the edition (never set here: Linux has no Media
// Center, Starter, Tablet PC or Server R2 edition) and of the session's end
// (SM_SHUTTINGDOWN: the desktop's session manager announced a logout or
// shutdown that was not cancelled).
bool os_is_media_center();
bool os_is_starter();
bool os_is_tablet_pc();
bool os_is_server_r2();
bool system_is_shutting_down();

// The bits of the system families.
constexpr uint32_t kOsFamilyUnknown = 0x1;
constexpr uint32_t kOsFamilyWin32s = 0x2;
constexpr uint32_t kOsFamilyWindows95 = 0x4;
constexpr uint32_t kOsFamilyWindows98 = 0x8;
constexpr uint32_t kOsFamilyWindowsMe = 0x10;
constexpr uint32_t kOsFamilyNt3 = 0x20;
constexpr uint32_t kOsFamilyNt4 = 0x40;
constexpr uint32_t kOsFamily2000 = 0x80;
constexpr uint32_t kOsFamilyXp = 0x100;  // also XP x64 (5.2 workstation)
constexpr uint32_t kOsFamilyServer2003 = 0x200;
constexpr uint32_t kOsFamilyVista = 0x400;
constexpr uint32_t kOsFamilyServer2008 = 0x800;  // also 2008 R2
constexpr uint32_t kOsFamilyWindows7 = 0x1000;
constexpr uint32_t kOsFamilyWindows8 = 0x2000;    // also 8.1
constexpr uint32_t kOsFamilyServer2012 = 0x4000;  // also 2012 R2
constexpr uint32_t kOsFamilyWindows10 = 0x8000;   // also the 6.4 previews
constexpr uint32_t kOsFamilyServer2016 = 0x10000;
constexpr uint32_t kOsFamilyServer2019 = 0x20000;  // and every later server
constexpr uint32_t kOsFamilyWindows11 = 0x80000;

// The one bit of the system family (kOsFamilyUnknown for anything unknown).
uint32_t os_family_bit();
uint32_t os_family_bit_for(const OsVersionRecord& record);

// Flags of the description: no service pack, no edition details, the bare
// name only.
constexpr unsigned kOsNoServicePack = 0x1;
constexpr unsigned kOsNoEdition = 0x2;
constexpr unsigned kOsBareName = 0x4;
// "Windows 10 x64 ...", built from the version record.
String os_description_text(unsigned flags);
String os_description_text_for(const OsVersionRecord& record, unsigned flags);

// "%s %s %s, %s (%d.%d.%d)%s": the product's name, version and edition, the
// system's description, its version numbers and ", IE " with the browser's
// version when one is known.
String system_description_text();
