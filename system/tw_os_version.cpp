/*
 * Reads the running system's version once and derives from that record the yes/no tests, a single
 * family bit and readable descriptions. The functions ending in _for take a record from the
 * caller, so they also work on one that describes another system; the plain forms pass the record
 * of this process. The edition metrics and the shutdown test bypass the record and ask
 * GetSystemMetrics at each call. system_description_text puts the product, the system text and the
 * browser version into one line.
 */
#include "system/tw_os_version.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/tw_product.h"
#include "platform/module.h"
#include "platform/user.h"
#include "system/tw_module.h"
#include "system/tw_registry.h"
#include "system/tw_system_private.h"

using system_private::narrow_ansi;

namespace {

// The Windows release of a Windows 10 workstation, read from the registry
// (empty when it holds none).
String windows_release_text() {
  String release;
  windows_release_id_get(&release, 0);
  return release;
}

bool suite(uint16_t bit) { return (os_version_info_get().version.wSuiteMask & bit) != 0; }

}  // namespace

const OsVersionRecord& os_version_info_get() {
  // The initializer of a local static runs once even when several threads arrive together; the
  // others wait for it. The record is not freed, so references to it stay valid until the process
  // ends.
  static const OsVersionRecord* record = [] {
    auto* r = new OsVersionRecord();
    // Later code relies on these zeros: a function that cannot be found leaves wine_version null
    // and product_kind 0, which the descriptions read as "not known".
    std::memset(static_cast<void*>(r), 0, sizeof *r);
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    void* entry = nullptr;
    // Only WINE's ntdll exports this function, so finding it is the test for WINE.
    if (module_function_get(ntdll, "wine_get_version", &entry)) {
      r->wine_version = reinterpret_cast<const char* (*)()>(entry)();
    }
    // The size must be set before either call below, as they use it to tell which form of the
    // structure they were given.
    r->version.dwOSVersionInfoSize = sizeof r->version;
    // RtlGetVersion comes first because GetVersionExW, from Windows 8.1 on, reports an older
    // version to programs whose manifest does not name the newer one.
    if (module_function_get(ntdll, "RtlGetVersion", &entry)) {
      reinterpret_cast<LONG (*)(OSVERSIONINFOEXW*)>(entry)(&r->version);
    } else {
      GetVersionExW(&r->version);
    }
    HMODULE kernel32 = kernel32_module_get();
    // GetProductInfo exists from version 6 on and takes the version numbers as arguments, so the
    // version has to be read before this step.
    if (r->version.dwMajorVersion > 5 && module_function_get(kernel32, "GetProductInfo", &entry)) {
      DWORD kind = 0;
      reinterpret_cast<BOOL (*)(DWORD, DWORD, DWORD, DWORD, DWORD*)>(entry)(
          r->version.dwMajorVersion, r->version.dwMinorVersion, r->version.wServicePackMajor,
          r->version.wServicePackMinor, &kind);
      r->product_kind = kind;
    }
    // The native form describes the machine itself, so a 32-bit process on 64-bit Windows still
    // sees the 64-bit processor; GetSystemInfo would show it a 32-bit one.
    if (r->version.dwMajorVersion > 4 && module_function_get(kernel32, "GetNativeSystemInfo", &entry)) {
      reinterpret_cast<void (*)(SYSTEM_INFO*)>(entry)(&r->processor);
    }
    r->is_64bit = r->processor.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
                  r->processor.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
    return r;
  }();
  return *record;
}

bool os_is_nt() { return os_version_info_get().version.dwPlatformId == VER_PLATFORM_WIN32_NT; }
bool os_is_nt5_or_later() { return os_is_nt() && os_version_info_get().version.dwMajorVersion > 4; }
bool os_is_xp_or_later() {
  const OSVERSIONINFOEXW& v = os_version_info_get().version;
  // Version 5.0 is Windows 2000, hence the test of the minor number when the major one is 5.
  return os_is_nt() && (v.dwMajorVersion > 5 || (v.dwMajorVersion == 5 && v.dwMinorVersion >= 1));
}
bool os_is_vista_or_later() { return os_is_nt() && os_version_info_get().version.dwMajorVersion > 5; }
// Unlike os_is_nt5_or_later, this looks at the number alone and not at the platform.
bool os_is_version5_or_later() { return os_version_info_get().version.dwMajorVersion > 4; }
bool os_is_windows95() {
  const OSVERSIONINFOEXW& v = os_version_info_get().version;
  return v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && v.dwMajorVersion == 4 && v.dwMinorVersion == 0;
}
bool os_is_vista() {
  const OSVERSIONINFOEXW& v = os_version_info_get().version;
  // Server 2008 is also 6.0, so the product type has to tell the two apart.
  return os_is_nt() && v.dwMajorVersion == 6 && v.dwMinorVersion == 0 && v.wProductType == VER_NT_WORKSTATION;
}
bool os_is_windows7() {
  const OSVERSIONINFOEXW& v = os_version_info_get().version;
  // Server 2008 R2 shares 6.1 in the same way.
  return os_is_nt() && v.dwMajorVersion == 6 && v.dwMinorVersion == 1 && v.wProductType == VER_NT_WORKSTATION;
}
bool os_is_workstation() { return os_version_info_get().version.wProductType == VER_NT_WORKSTATION; }
bool os_is_64bit() { return os_version_info_get().is_64bit; }
bool os_is_enterprise() { return suite(kOsSuiteEnterprise); }
bool os_is_embedded() { return suite(kOsSuiteEmbedded); }
bool os_is_datacenter() { return suite(kOsSuiteDatacenter); }
bool os_is_personal() { return suite(kOsSuitePersonal); }
bool os_is_blade() { return suite(kOsSuiteBlade); }
bool os_is_storage_server() { return suite(kOsSuiteStorageServer); }
bool os_is_compute_server() { return suite(kOsSuiteComputeServer); }
bool os_is_home_server() { return suite(kOsSuiteHomeServer); }
bool os_is_media_center() { return GetSystemMetrics(SM_MEDIACENTER) != 0; }
bool os_is_starter() { return GetSystemMetrics(SM_STARTER) != 0; }
bool os_is_tablet_pc() { return GetSystemMetrics(SM_TABLETPC) != 0; }
bool os_is_server_r2() { return GetSystemMetrics(SM_SERVERR2) != 0; }
bool system_is_shutting_down() { return GetSystemMetrics(SM_SHUTTINGDOWN) != 0; }

uint32_t os_family_bit() { return os_family_bit_for(os_version_info_get()); }

// Narrows down by platform, then major and minor version, and last by product type or build where
// systems share a version number. Since the result is a single bit, a caller can test several
// families at once by masking it with their sum.
uint32_t os_family_bit_for(const OsVersionRecord& record) {
  const OSVERSIONINFOEXW& v = record.version;
  uint32_t major = v.dwMajorVersion, minor = v.dwMinorVersion, build = v.dwBuildNumber;
  bool workstation = v.wProductType == VER_NT_WORKSTATION;
  switch (v.dwPlatformId) {
    case VER_PLATFORM_WIN32s: return kOsFamilyWin32s;
    case VER_PLATFORM_WIN32_WINDOWS:
      if (major != 4) return kOsFamilyUnknown;
      // The minor numbers are 0 for 95, 10 for 98 and 90 for ME; values in between fall to the
      // lower neighbour.
      if (minor < 10) return kOsFamilyWindows95;
      if (minor < 90) return kOsFamilyWindows98;
      return kOsFamilyWindowsMe;
    case VER_PLATFORM_WIN32_NT:
      if (major <= 3) return kOsFamilyNt3;
      if (major == 4) return kOsFamilyNt4;
      if (major == 5) {
        if (minor == 0) return kOsFamily2000;
        // XP x64 and Server 2003 are both 5.2; a workstation is the former, anything else goes on
        // to the next line.
        if (minor == 1 || (minor == 2 && workstation)) return kOsFamilyXp;
        if (minor == 2) return kOsFamilyServer2003;
        return kOsFamilyUnknown;
      }
      if (major == 6) {
        if (minor == 0) return workstation ? kOsFamilyVista : kOsFamilyServer2008;
        if (minor == 1) return workstation ? kOsFamilyWindows7 : kOsFamilyServer2008;
        if (minor == 2 || minor == 3) return workstation ? kOsFamilyWindows8 : kOsFamilyServer2012;
        if (minor == 4) return kOsFamilyWindows10;
        return kOsFamilyUnknown;
      }
      if (major == 10 && minor == 0) {
        // Windows 11 still reports 10.0, so the build decides: 19045 is Windows 10, 22000 is
        // Windows 11. os_description_text_for uses the same limit and has to change with it.
        if (workstation) return build < 21996 ? kOsFamilyWindows10 : kOsFamilyWindows11;
        // Build 14393 gives the 2016 bit and 17763 the 2019 bit; 20348, which the description
        // calls 2022, also gets the 2019 bit.
        return build < 17733 ? kOsFamilyServer2016 : kOsFamilyServer2019;
      }
      return kOsFamilyUnknown;
    default: return kOsFamilyUnknown;
  }
}

namespace {

// Looks up the text for a GetProductInfo value. The texts begin with a space so that they can be
// appended straight to the system's name, and an unlisted value, 0 included, gives "" and so adds
// nothing. Kind 34 is absent because os_description_text_for already turns it into the name "Home
// Server 2011" for version 6.1.
const char* edition_for(uint32_t kind) {
  static const struct {
    uint32_t kind;
    const char* text;
  } kEditions[] = {
      {1, " Ultimate"},
      {2, " Home Basic"},
      {3, " Home Premium"},
      {4, " Enterprise"},
      {5, " Home Basic N"},
      {6, " Business"},
      {7, " Server Standard"},
      {8, " Datacenter"},
      {9, " Small Business Server"},
      {10, " Enterprise"},
      {11, " Starter"},
      {12, " Datacenter (core)"},
      {13, " Server Standard (core)"},
      {14, " Enterprise (core)"},
      {15, " Enterprise for Itanium"},
      {16, " Business N"},
      {17, " Web Server"},
      {18, " Cluster Server"},
      {20, " Storage Server Express"},
      {21, " Storage Server Standard"},
      {22, " Storage Server Workgroup"},
      {23, " Storage Server Enterprise"},
      {24, " for Windows Essential Server Solutions"},
      {25, " Small Business Server Premium"},
      {26, " Home Premium N"},
      {27, " Enterprise N"},
      {28, " Ultimate N"},
      {29, " Web Server (core)"},
      {30, " Essential Business Server Management Server"},
      {31, " Essential Business Server Security Server"},
      {32, " Essential Business Server Messaging Server"},
      {33, " Server Foundation"},
      {35, " for Windows Essential Server Solutions (without Hyper-V)"},
      {36, " Server Standard (without Hyper-V)"},
      {37, " Server Datacenter (without Hyper-V)"},
      {38, " Server Enterprise (without Hyper-V)"},
      {39, " Server Datacenter (without Hyper-V) (core)"},
      {40, " Server Standard (without Hyper-V) (core)"},
      {41, " Server Enterprise (without Hyper-V) (core)"},
      {42, " Hyper-V Server"},
      {43, " Storage Server Express (core)"},
      {44, " Storage Server Standard (core)"},
      {45, " Storage Server Workgroup (core)"},
      {46, " Storage Server Enterprise (core)"},
      {47, " Starter N"},
      {48, " Professional"},
      {49, " Professional N"},
      {56, " MultiPoint Server"},
      {57, " MultiPoint Server (core)"},
      {63, " Small Business Server Premium (core)"},
      {64, " Cluster Server (without Hyper-V)"},
  };
  for (const auto& e : kEditions) {
    if (e.kind == kind) return e.text;
  }
  return "";
}

void trim_trailing_blanks(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

}  // namespace

String os_description_text(unsigned flags) { return os_description_text_for(os_version_info_get(), flags); }

// Joins the name, edition, " x64", service pack and release in that order. A 10.0 workstation of
// build 19045 with product kind 48 on AMD64, no service pack and release "22H2" gives "Windows 10
// Professional x64 22H2" for flags 0, and "10" for kOsBareName.
String os_description_text_for(const OsVersionRecord& record, unsigned flags) {
  const OSVERSIONINFOEXW& v = record.version;
  const uint32_t major = v.dwMajorVersion, minor = v.dwMinorVersion, build = v.dwBuildNumber;
  const bool bare = (flags & kOsBareName) != 0;
  // kOsBareName implies kOsNoEdition, so a caller need not pass both.
  const bool details = !(flags & (kOsNoEdition | kOsBareName));
  const bool workstation = v.wProductType == VER_NT_WORKSTATION;
  auto has = [&](uint16_t bit) { return (v.wSuiteMask & bit) != 0; };
  std::string out;
  if (!bare) {
    if (record.wine_version) out += std::string("WINE ") + record.wine_version + " reporting as ";
    out += "Windows ";
  }
  char number[32];
  // Returns a copy because the next call overwrites the shared buffer. A format with one %u is
  // passed a 0 as second number, which printf ignores.
  auto numbers = [&](const char* format, unsigned a, unsigned b) {
    std::snprintf(number, sizeof number, format, a, b);
    return std::string(number);
  };
  switch (v.dwPlatformId) {
    case VER_PLATFORM_WIN32s: out += numbers("%u.%u", major, minor); break;
    case VER_PLATFORM_WIN32_WINDOWS:
      if (major != 4) {
        out += numbers("9x %u.%u", major, minor);
      } else if (minor < 10) {
        out += "95";
        if (details && build == 1111) out += " OSR2";
      } else if (minor < 90) {
        out += "98";
        if (details && build == 2222) out += " SE";
      } else {
        out += "ME";
      }
      break;
    case VER_PLATFORM_WIN32_NT:
      if (major == 5 && minor == 0) {
        out += "2000";
        if (details) {
          out += workstation               ? " Professional"
                 : has(kOsSuiteEnterprise) ? " Advanced Server"
                 : has(kOsSuiteDatacenter) ? " Datacenter Server"
                                           : " Server";
        }
      } else if (major == 5 && minor == 1) {
        out += "XP";
        if (details) {
          out += has(kOsSuitePersonal) ? " Home" : " Professional";
          if (has(kOsSuiteEmbedded)) out += " Embedded";
        }
      } else if (major == 5 && minor == 2) {
        if (has(kOsSuiteHomeServer)) {
          // Home Server is tested first because it shares 5.2 with XP x64 and Server 2003.
          out += bare ? "XP" : "Home Server";
        } else if (workstation && record.is_64bit) {
          // The " x64" is added further down, which makes "XP Professional x64" in full.
          out += (flags & (kOsNoEdition | kOsBareName)) ? "XP" : "XP Professional";
        } else if (bare) {
          out += "2003";
        } else {
          out += has(kOsSuiteStorageServer) ? "Storage Server 2003" : "Server 2003";
          // The suite bits are independent, so more than one of these words can appear, in this
          // order.
          if (details) {
            if (has(kOsSuiteEnterprise)) out += " Enterprise";
            if (has(kOsSuiteDatacenter)) out += " Datacenter";
            if (has(kOsSuiteBlade)) out += " Web";
            if (has(kOsSuiteComputeServer)) out += " Compute Cluster";
          }
        }
      } else if (major == 5) {
        out += numbers("NT 5.%u", minor, 0);
      } else if (major == 6 && minor <= 1) {
        bool server_2008 = false;
        if (minor == 0) {
          if (workstation) {
            out += "Vista";
            // The suite bit stands in only when there is no product kind; otherwise kind 2 would
            // give "Vista Home Home Basic".
            if (details && !record.product_kind && has(kOsSuitePersonal)) out += " Home";
          } else {
            out += bare ? "2008" : "Server 2008";
            server_2008 = true;
          }
        } else if (record.product_kind == kOsProductHomeServer2011) {
          out += bare ? "7" : "Home Server 2011";
        } else if (workstation) {
          out += "7";
        } else {
          // The bare name is the same as for 6.0, just as both servers share one family bit.
          out += bare ? "2008" : "Server 2008 R2";
          server_2008 = true;
        }
        // With a product kind, edition_for supplies the word below; kind 8 would otherwise yield "
        // Datacenter" twice.
        if (server_2008 && details && !record.product_kind) {
          if (has(kOsSuiteDatacenter)) out += " Datacenter";
          if (has(kOsSuiteEnterprise)) out += " Enterprise";
        }
      } else if (major == 6 && minor == 2) {
        out += workstation ? "8" : (bare ? "2012" : "Server 2012");
      } else if (major == 6 && minor == 3) {
        out += workstation ? (bare ? "8" : "8.1") : (bare ? "2012" : "Server 2012 R2");
      } else if (major == 6 && minor == 4) {
        out += bare ? "10" : "10 alpha";
      } else if (major == 6) {
        out += bare ? "NT6" : numbers("NT 6.%u", minor, 0);
      } else if (major == 10 && minor == 0) {
        if (workstation) {
          out += build < 21996 ? "10" : "11";
        } else {
          // The servers all report 10.0, so the build gives the year: 14393 is 2016, 17763 is 2019
          // and 20348 is 2022.
          const char* year = build <= 17732 ? "2016" : build <= 20297 ? "2019" : "2022";
          if (!bare) out += "Server ";
          out += year;
        }
      } else {
        out += numbers("NT %u.%u", major, minor);
      }
      break;
    default: break;
  }
  if (details && major > 5) out += edition_for(record.product_kind);
  // This does not depend on details, so kOsNoEdition keeps the " x64".
  if (!bare && record.is_64bit) out += " x64";
  // A bare name ends here, without service pack or release, whatever the other flags say.
  if (bare) {
    trim_trailing_blanks(out);
    return String(out.data(), static_cast<int>(out.size()));
  }
  if (!(flags & kOsNoServicePack)) {
    // The field holds 128 units; the bound keeps the loop inside it even when no terminator is
    // present.
    size_t n = 0;
    while (n < 128 && v.szCSDVersion[n]) ++n;
    std::u16string pack(v.szCSDVersion, n);
    if (!pack.empty()) {
      // The separating space is left out when the pack's text brings its own.
      if (pack[0] != u' ') out += ' ';
      // String lengths are in bytes, so "Service Pack 1", 14 units, is passed as 28.
      out += narrow_ansi(String(reinterpret_cast<const char*>(pack.data()), static_cast<int>(pack.size() * 2))).c_str();
    }
    // The release comes from this machine's registry even when the record was supplied by the
    // caller. Being inside this block, it is also left out by kOsNoServicePack.
    if (v.dwPlatformId == VER_PLATFORM_WIN32_NT && major == 10 && minor == 0 && workstation) {
      String release = windows_release_text();
      if (!release.is_empty()) {
        out += ' ';
        out += release.c_str();
      }
    }
  }
  // A service pack text that ends in spaces would otherwise leave them at the end.
  trim_trailing_blanks(out);
  return String(out.data(), static_cast<int>(out.size()));
}

namespace {

// The installed browser's version, from the registry (empty when there is
// none).
String browser_version_text() {
  String version;
  browser_version_get(&version);
  return version;
}

}  // namespace

String system_description_text() {
  const OsVersionRecord& record = os_version_info_get();
  String os = os_description_text(0);
  String browser = browser_version_text();
  // The comma is part of this piece, so without a browser version the line ends at the closing
  // bracket.
  std::string ie = browser.is_empty() ? std::string() : std::string(", IE ") + browser.c_str();
  char buffer[1024];
  int n = std::snprintf(buffer, sizeof buffer, "%s %s %s, %s (%d.%d.%d)%s", kProductName, kProductVersion,
                        kProductEdition, os.c_str(), static_cast<int>(record.version.dwMajorVersion),
                        static_cast<int>(record.version.dwMinorVersion), static_cast<int>(record.version.dwBuildNumber),
                        ie.c_str());
  // snprintf returns the length the whole text needed, not what it stored: 1500 means the buffer
  // holds the first 1023 characters, so the length is capped there. A negative result is a
  // formatting error and gives an empty String.
  if (n < 0) return String();
  return String(buffer, n < static_cast<int>(sizeof buffer) ? n : static_cast<int>(sizeof buffer) - 1);
}
