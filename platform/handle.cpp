#include "platform/handle.h"

#include "platform/kernel.h"

PlatformHandle* platform_handle_of(HANDLE handle, uint32_t kind) {
  if (!handle || handle == INVALID_HANDLE_VALUE) return nullptr;
  auto* h = static_cast<PlatformHandle*>(handle);
  if (h->magic != PlatformHandle::kMagic) return nullptr;
  if (kind != 0 && h->kind != kind) return nullptr;
  return h;
}

BOOL CloseHandle(HANDLE handle) {
  PlatformHandle* h = platform_handle_of(handle, 0);
  if (!h || !h->close) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  h->magic = 0;
  if (!h->close(h)) return FALSE;
  return TRUE;
}
