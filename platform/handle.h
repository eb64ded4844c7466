// Kernel handles of the platform layer. Every object the layer hands out as
// a HANDLE (open files, searches, and whatever other family needs one)
// begins with a PlatformHandle, so CloseHandle can close any of them and a
// stale or foreign pointer is recognised instead of followed blindly.
#pragma once

#include "platform/windows_types.h"

struct PlatformHandle {
  static constexpr uint32_t kMagic = 0x48574E50u;  // "PNWH"
  // Every live handle is entered in a registry, so a stale or foreign
  // pointer is recognised without reading the memory it points to.
  PlatformHandle();
  ~PlatformHandle();
  PlatformHandle(const PlatformHandle&) = delete;
  PlatformHandle& operator=(const PlatformHandle&) = delete;
  uint32_t magic = kMagic;
  uint32_t kind = 0;
  // Releases the object and what it holds; false when that failed (the
  // object is freed either way).
  bool (*close)(PlatformHandle* self) = nullptr;
};

// Handle kinds of the families of this layer.
enum : uint32_t {
  kHandleKindFile = 1,
  kHandleKindFind = 2,
};

// The PlatformHandle behind a handle when it is a live one of the given kind
// (0: any kind); null otherwise.
PlatformHandle* platform_handle_of(HANDLE handle, uint32_t kind);

// Closes any handle of the layer (files, searches, threads and the other
// kernel objects): ERROR_INVALID_HANDLE for null, INVALID_HANDLE_VALUE or
// a pointer that is not a live handle.
BOOL CloseHandle(HANDLE handle);
