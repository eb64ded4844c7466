// Network resources (the Windows network provider's tree of computers,
// shares and printers). Linux has no Windows networking here: opening an
// enumeration fails with ERROR_NO_NETWORK, so the network tree is empty.
#pragma once

#include "platform/windows_types.h"

#ifndef ERROR_NO_NETWORK
#define ERROR_NO_NETWORK 1222L
#endif
#ifndef ERROR_MORE_DATA
#define ERROR_MORE_DATA 234L
#endif

#define RESOURCE_CONNECTED 0x1u
#define RESOURCE_GLOBALNET 0x2u
#define RESOURCETYPE_ANY 0x0u
#define RESOURCEUSAGE_CONNECTABLE 0x1u
#define RESOURCEUSAGE_CONTAINER 0x2u

struct NETRESOURCEA {
  DWORD dwScope;
  DWORD dwType;
  DWORD dwDisplayType;
  DWORD dwUsage;
  LPSTR lpLocalName;
  LPSTR lpRemoteName;
  LPSTR lpComment;
  LPSTR lpProvider;
};

// Fails with ERROR_NO_NETWORK (the handle is set to null).
DWORD WNetOpenEnumA(DWORD scope, DWORD type, DWORD usage, NETRESOURCEA* container, HANDLE* out);
// ERROR_INVALID_HANDLE: no enumeration can be open.
DWORD WNetEnumResourceA(HANDLE enumeration, DWORD* count, void* buffer, DWORD* buffer_size);
DWORD WNetCloseEnum(HANDLE enumeration);
