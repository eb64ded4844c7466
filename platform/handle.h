// Handles of the platform layer's file family. Every object it hands out as
// a HANDLE (open files, searches) begins with a PlatformHandle and is
// entered in a table of live handles, so a stale, closed or foreign handle
// is recognised by a table look-up and never followed.
#pragma once

#include "platform/windows_types.h"

struct PlatformHandle {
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

// Enters a new handle in the table of live handles and returns it.
HANDLE platform_handle_register(PlatformHandle* handle);

// The PlatformHandle behind a live handle of the given kind (0: any kind);
// null otherwise.
PlatformHandle* platform_handle_of(HANDLE handle, uint32_t kind);

// Closes a live handle of the table: false, with ERROR_INVALID_HANDLE, when
// the handle is not one. CloseHandle (platform/threads.h) hands over every
// handle that is not a kernel object.
BOOL platform_handle_close(HANDLE handle);

// Closes any handle of the layer (declared with the kernel objects too).
BOOL CloseHandle(HANDLE handle);
