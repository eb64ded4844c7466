/*
 * Answers what system and machine the program runs on, joining a fixed Windows identity with facts
 * asked from Linux. GetVersionExW fills the version record and puts in the distribution's name,
 * which os_release_pretty_name picks out of the os-release text. RtlGetVersion only turns its
 * answer into a status code. GetNativeSystemInfo stands apart and gets page size and processor
 * count from sysconf.
 */
#include "platform/version.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/kernel.h"
#include "platform/text_units.h"

namespace {

std::u16string linux_name() {
  // An unreadable file leaves the text empty, which ends in the plain "Linux".
  std::ifstream in("/etc/os-release");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return os_release_pretty_name(text);
}

}  // namespace

std::u16string os_release_pretty_name(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    std::string value = line.substr(12);
    // Quotes go only as a matching pair; a lone quote stays.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    if (!value.empty()) return platform_text::from_utf8(value);
  }
  return u"Linux";
}

BOOL GetVersionExW(OSVERSIONINFOEXW* info) {
  if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOEXW)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // Read once, on the first call with a valid record.
  static const std::u16string name = linux_name();
  std::memset(info, 0, sizeof *info);
  info->dwOSVersionInfoSize = sizeof *info;
  info->dwMajorVersion = 10;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = 19045;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  // At most 127 of the 128 units are filled, so the cleared last one ends the text.
  size_t n = name.size() < 127 ? name.size() : 127;
  std::memcpy(info->szCSDVersion, name.data(), n * sizeof(WCHAR));
  info->wSuiteMask = 0x100;  // single-user terminal services, as a desktop reports
  info->wProductType = VER_NT_WORKSTATION;
  return TRUE;
}

LONG RtlGetVersion(OSVERSIONINFOEXW* info) { return GetVersionExW(info) ? 0 : static_cast<LONG>(0xC000000Du); }

void GetNativeSystemInfo(SYSTEM_INFO* info) {
  std::memset(info, 0, sizeof *info);
#if defined(__x86_64__)
  info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
  info->dwProcessorType = 8664;
#elif defined(__aarch64__)
  info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
#elif defined(__i386__)
  info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
  info->dwProcessorType = 586;
#endif
  long page = sysconf(_SC_PAGESIZE);
  info->dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096;
  info->lpMinimumApplicationAddress = reinterpret_cast<void*>(uintptr_t{0x10000});
  info->lpMaximumApplicationAddress = reinterpret_cast<void*>(uintptr_t{0x7FFFFFFEFFFF});
  long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  info->dwNumberOfProcessors = cpus > 0 ? static_cast<DWORD>(cpus) : 1;
  // One bit per processor: 4 give 0xF. From 64 on the shift would be undefined, so all bits are
  // set.
  info->dwActiveProcessorMask = cpus >= 64 ? ~ULONG_PTR{0} : ((ULONG_PTR{1} << info->dwNumberOfProcessors) - 1);
  info->dwAllocationGranularity = 65536;
  info->wProcessorLevel = 6;
}
