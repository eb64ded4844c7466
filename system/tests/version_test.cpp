/*
 * Checks how a version record turns into a family bit and a description text. The two table tests
 * build records by hand and pass them to functions that take the record as an argument, so their
 * results do not depend on the machine. The last test instead asks about the running system and
 * works out the expected text from the same file in which Linux names itself. It therefore holds
 * for a Linux host and not for other systems.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "system/tw_cmdline.h"
#include "system/tw_os_version.h"

namespace {

// Builds a record from scratch for one table row. Arguments left out mean no suites, product kind
// 0, 32-bit and no service pack, so a row names just what matters to it.
OsVersionRecord record(uint32_t platform, uint32_t major, uint32_t minor, uint32_t build, int product_type,
                       uint16_t suites = 0, uint32_t kind = 0, bool x64 = false, const char16_t* pack = u"") {
  OsVersionRecord r;
  // Zeroing first gives the fields not set below a known value, including a null wine_version and
  // the zero units that end szCSDVersion. The cast to void* tells the compiler that overwriting
  // the whole object is intended.
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  r.version.dwPlatformId = platform;
  r.version.dwMajorVersion = major;
  r.version.dwMinorVersion = minor;
  r.version.dwBuildNumber = build;
  r.version.wProductType = static_cast<BYTE>(product_type);
  r.version.wSuiteMask = suites;
  // Copies at most 127 units, so the last unit of the 128-unit field stays zero and the text stays
  // terminated.
  for (int i = 0; pack[i] && i < 127; ++i) r.version.szCSDVersion[i] = pack[i];
  r.product_kind = kind;
  r.is_64bit = x64;
  return r;
}

constexpr uint32_t NT = VER_PLATFORM_WIN32_NT;
constexpr uint32_t W9X = VER_PLATFORM_WIN32_WINDOWS;
constexpr int WS = VER_NT_WORKSTATION;
constexpr int SRV = VER_NT_SERVER;

// Several rows share a version number and differ in product type or build, since the number alone
// does not settle the family. For example, 5.2 is XP on a workstation but Server 2003 on a server,
// and server build 17732 is still 2016 while 17733 is 2019. Version 11.0 covers the unknown
// result.
TEST(Version, FamilyBits) {
  struct Case {
    OsVersionRecord r;
    uint32_t bit;
  } cases[] = {
      {record(VER_PLATFORM_WIN32s, 3, 1, 0, 0), kOsFamilyWin32s},
      {record(W9X, 4, 0, 950, 0), kOsFamilyWindows95},
      {record(W9X, 4, 10, 2222, 0), kOsFamilyWindows98},
      {record(W9X, 4, 90, 3000, 0), kOsFamilyWindowsMe},
      {record(NT, 3, 51, 0, WS), kOsFamilyNt3},
      {record(NT, 4, 0, 1381, WS), kOsFamilyNt4},
      {record(NT, 5, 0, 2195, WS), kOsFamily2000},
      {record(NT, 5, 2, 3790, WS), kOsFamilyXp},
      {record(NT, 5, 2, 3790, SRV), kOsFamilyServer2003},
      {record(NT, 6, 0, 6002, WS), kOsFamilyVista},
      {record(NT, 6, 1, 7601, SRV), kOsFamilyServer2008},
      {record(NT, 6, 1, 7601, WS), kOsFamilyWindows7},
      {record(NT, 6, 3, 9600, WS), kOsFamilyWindows8},
      {record(NT, 6, 2, 9200, SRV), kOsFamilyServer2012},
      {record(NT, 10, 0, 21995, WS), kOsFamilyWindows10},
      {record(NT, 10, 0, 17732, SRV), kOsFamilyServer2016},
      {record(NT, 10, 0, 17733, SRV), kOsFamilyServer2019},
      {record(NT, 10, 0, 22631, WS), kOsFamilyWindows11},
      {record(NT, 11, 0, 1, WS), kOsFamilyUnknown},
  };
  // The failure message shows major and minor but not build or product type, so rows with the same
  // version are told apart by the expected bit.
  for (const Case& c : cases) {
    EXPECT_EQ(os_family_bit_for(c.r), c.bit) << c.r.version.dwMajorVersion << "." << c.r.version.dwMinorVersion;
  }
}

// The first three rows use one record with different flags, to show what each flag removes. Later
// rows cover where the edition comes from (suite bits or product kind) and the fallback for an
// unlisted version, where 7.2 gives "Windows NT 7.2". A pack text gets one space before it,
// whether or not it brings its own, as " SP4" does.
TEST(Version, DescriptionTexts) {
  struct Case {
    OsVersionRecord r;
    unsigned flags;
    const char* text;
  } cases[] = {
      {record(NT, 10, 0, 19045, WS, 0, 48, true), 0, "Windows 10 Professional x64"},
      {record(NT, 10, 0, 19045, WS, 0, 48, true), kOsBareName, "10"},
      {record(NT, 10, 0, 19045, WS, 0, 48, true), kOsNoEdition, "Windows 10 x64"},
      {record(NT, 10, 0, 22631, WS, 0, 0, true), 0, "Windows 11 x64"},
      {record(NT, 10, 0, 17763, SRV, 0, 7, true), 0, "Windows Server 2019 Server Standard x64"},
      {record(NT, 10, 0, 20348, SRV), kOsBareName, "2022"},
      {record(NT, 5, 1, 2600, WS, kOsSuitePersonal, 0, false, u"Service Pack 3"), 0, "Windows XP Home Service Pack 3"},
      {record(NT, 5, 1, 2600, WS, 0, 0, false, u"Service Pack 3"), kOsNoServicePack, "Windows XP Professional"},
      {record(NT, 5, 2, 3790, SRV, kOsSuiteEnterprise | kOsSuiteBlade), 0, "Windows Server 2003 Enterprise Web"},
      {record(NT, 5, 2, 3790, WS, 0, 0, true), 0, "Windows XP Professional x64"},
      {record(NT, 6, 0, 6002, WS, kOsSuitePersonal), 0, "Windows Vista Home"},
      {record(NT, 6, 1, 7601, SRV, kOsSuiteDatacenter), 0, "Windows Server 2008 R2 Datacenter"},
      {record(NT, 6, 1, 7601, SRV, 0, kOsProductHomeServer2011), 0, "Windows Home Server 2011"},
      {record(NT, 6, 3, 9600, WS), kOsBareName, "8"},
      {record(NT, 6, 3, 9600, WS), 0, "Windows 8.1"},
      {record(W9X, 4, 0, 1111, 0), 0, "Windows 95 OSR2"},
      {record(W9X, 4, 10, 2222, 0), kOsNoEdition, "Windows 98"},
      {record(NT, 5, 0, 2195, SRV, kOsSuiteDatacenter, 0, false, u" SP4"), 0, "Windows 2000 Datacenter Server SP4"},
      {record(NT, 7, 2, 1, WS), 0, "Windows NT 7.2"},
  };
  for (const Case& c : cases) EXPECT_STREQ(os_description_text_for(c.r, c.flags).c_str(), c.text) << c.text;
  // A set wine_version puts a prefix before the normal description, which still follows from the
  // version numbers.
  OsVersionRecord wine = record(NT, 6, 1, 7601, WS);
  wine.wine_version = "9.0";
  EXPECT_STREQ(os_description_text_for(wine, 0).c_str(), "WINE 9.0 reporting as Windows 7");
}

// The name the Linux system gives itself.
std::string pretty_name() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    // rfind with position 0 can match at the start of the line alone, so this is a prefix test.
    // The prefix has 12 characters, hence substr(12).
    if (line.rfind("PRETTY_NAME=", 0) == 0) {
      std::string v = line.substr(12);
      // The value may be quoted. Only the opening quote is tested, and then the first and last
      // characters are dropped: a quoted value of 8 characters leaves 6.
      if (v.size() >= 2 && v.front() == '"') v = v.substr(1, v.size() - 2);
      return v;
    }
  }
  return "Linux";
}

// The exact checks, such as os_is_vista, must be false while the matching "or later" checks are
// true, because the system reports version 10.
TEST(Version, ThisSystemReportsAModernWorkstationAndItsLinuxName) {
  const OsVersionRecord& r = os_version_info_get();
  EXPECT_EQ(r.version.dwMajorVersion, 10u);
  EXPECT_TRUE(os_is_nt());
  EXPECT_TRUE(os_is_nt5_or_later());
  EXPECT_TRUE(os_is_xp_or_later());
  EXPECT_TRUE(os_is_vista_or_later());
  EXPECT_TRUE(os_is_version5_or_later());
  EXPECT_TRUE(os_is_workstation());
  EXPECT_FALSE(os_is_windows95());
  EXPECT_FALSE(os_is_vista());
  EXPECT_FALSE(os_is_windows7());
  EXPECT_FALSE(os_is_enterprise());
  EXPECT_FALSE(os_is_home_server());
  // No such editions on Linux, and no session ending while the test runs.
  EXPECT_FALSE(os_is_media_center());
  EXPECT_FALSE(os_is_starter());
  EXPECT_FALSE(os_is_tablet_pc());
  EXPECT_FALSE(os_is_server_r2());
  EXPECT_FALSE(system_is_shutting_down());
  EXPECT_EQ(os_family_bit(), kOsFamilyWindows10);
  EXPECT_EQ(r.wine_version, nullptr);
  std::string x64 = os_is_64bit() ? " x64" : "";
  // The Linux name follows the optional x64 mark, and the bare-name form below leaves both out.
  EXPECT_EQ(std::string(os_description_text(0).c_str()), "Windows 10" + x64 + " " + pretty_name());
  EXPECT_STREQ(os_description_text(kOsBareName).c_str(), "10");
  EXPECT_EQ(std::string(system_description_text().c_str()),
            "Pravix 2.0 , Windows 10" + x64 + " " + pretty_name() + " (10.0.19045)");
#if defined(__x86_64__)
  EXPECT_TRUE(os_is_64bit());
#endif
}

}  // namespace
