#include "platform/handle.h"

#include <mutex>
#include <unordered_set>

#include "platform/kernel.h"

namespace {

std::mutex& table_mutex() {
  static std::mutex m;
  return m;
}

std::unordered_set<PlatformHandle*>& table() {
  static auto* t = new std::unordered_set<PlatformHandle*>;
  return *t;
}

}  // namespace

HANDLE platform_handle_register(PlatformHandle* handle) {
  std::lock_guard<std::mutex> lock(table_mutex());
  table().insert(handle);
  return handle;
}

PlatformHandle* platform_handle_of(HANDLE handle, uint32_t kind) {
  if (!handle || handle == INVALID_HANDLE_VALUE) return nullptr;
  auto* h = static_cast<PlatformHandle*>(handle);
  std::lock_guard<std::mutex> lock(table_mutex());
  if (!table().count(h)) return nullptr;
  if (kind != 0 && h->kind != kind) return nullptr;
  return h;
}

BOOL platform_handle_close(HANDLE handle) {
  auto* h = static_cast<PlatformHandle*>(handle);
  {
    std::lock_guard<std::mutex> lock(table_mutex());
    if (!handle || handle == INVALID_HANDLE_VALUE || !table().erase(h)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
  }
  return h->close(h) ? TRUE : FALSE;
}
