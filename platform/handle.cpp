/*
 * Keeps the addresses of the living PlatformHandle objects in a set that their constructor and
 * destructor maintain under one mutex. A lookup tests the address against that set before it reads
 * a field, and CloseHandle goes through this lookup before it calls the object's own close
 * function.
 */
#include "platform/handle.h"

#include <mutex>
#include <unordered_set>

#include "platform/kernel.h"

namespace {

std::mutex& registry_mutex() {
  static std::mutex m;
  return m;
}

std::unordered_set<const PlatformHandle*>& handle_registry() {
  static auto* live = new std::unordered_set<const PlatformHandle*>();
  return *live;
}

bool is_live(const PlatformHandle* h) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  return handle_registry().count(h) != 0;
}

}  // namespace

PlatformHandle::PlatformHandle() {
  std::lock_guard<std::mutex> lock(registry_mutex());
  handle_registry().insert(this);
}

PlatformHandle::~PlatformHandle() {
  std::lock_guard<std::mutex> lock(registry_mutex());
  handle_registry().erase(this);
}

PlatformHandle* platform_handle_of(HANDLE handle, uint32_t kind) {
  if (!handle || handle == INVALID_HANDLE_VALUE) return nullptr;
  auto* h = static_cast<PlatformHandle*>(handle);
  // The order matters: magic may be read only after the address was found in the registry.
  if (!is_live(h) || h->magic != PlatformHandle::kMagic) return nullptr;
  if (kind != 0 && h->kind != kind) return nullptr;
  return h;
}

BOOL CloseHandle(HANDLE handle) {
  // The pseudo handles of the current process (-1) and thread (-2) stand
  // for no object and need no closing.
  if (handle == reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)) ||
      handle == reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2))) {
    return TRUE;
  }
  PlatformHandle* h = platform_handle_of(handle, 0);
  if (!h || !h->close) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Cleared before close runs, so a later lookup refuses the handle even while it is still
  // registered.
  h->magic = 0;
  return h->close(h) ? TRUE : FALSE;
}
