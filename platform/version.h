// The system's version facts. The program sees the Windows release it was
// designed for: Windows NT 10.0, build 19045, a workstation, so every
// "or later" test of the framework takes the modern path. The service-pack
// text carries the Linux system's own name (PRETTY_NAME of /etc/os-release),
// so reports still tell what the program really ran on. The processor is the
// machine's.
#pragma once

#include <string>

#include "platform/windows_types.h"

#define VER_PLATFORM_WIN32s 0u
#define VER_PLATFORM_WIN32_WINDOWS 1u
#define VER_PLATFORM_WIN32_NT 2u
#define VER_NT_WORKSTATION 1
#define VER_NT_DOMAIN_CONTROLLER 2
#define VER_NT_SERVER 3
#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_ARM 5
#define PROCESSOR_ARCHITECTURE_IA64 6
#define PROCESSOR_ARCHITECTURE_AMD64 9
#define PROCESSOR_ARCHITECTURE_ARM64 12

struct OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};

struct SYSTEM_INFO {
  WORD wProcessorArchitecture;
  WORD wReserved;
  DWORD dwPageSize;
  void* lpMinimumApplicationAddress;
  void* lpMaximumApplicationAddress;
  ULONG_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
};

// dwOSVersionInfoSize must be set; FALSE with ERROR_INSUFFICIENT_BUFFER when
// it is smaller than the record.
BOOL GetVersionExW(OSVERSIONINFOEXW* info);
// The same record (ntdll's form: 0 for success).
LONG RtlGetVersion(OSVERSIONINFOEXW* info);
void GetNativeSystemInfo(SYSTEM_INFO* info);

// PRETTY_NAME of an os-release text (its first such line that is not
// empty), without the quotes around it; "Linux" when there is none.
std::u16string os_release_pretty_name(const std::string& text);
