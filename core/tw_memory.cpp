#include "core/tw_memory.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "system/tw_memory_release.h"

void* memory_realloc_or_throw(void* block, int size) {
  void* p = memory_realloc_or_null(block, size);
  if (!p) exhaustion_raise(size);
  return p;
}

void* memory_realloc_or_null(void* block, int size) {
  if (size <= 0) return nullptr;
  for (int attempt = 0; attempt < 100; ++attempt) {
    void* p = std::realloc(block, static_cast<size_t>(size));
    if (p) return p;
    std::new_handler h = std::get_new_handler();
    if (!h) break;
    h();
  }
  return nullptr;
}

void memory_copy(void* destination, const void* source, int n) {
  if (n > 0) std::memmove(destination, source, static_cast<size_t>(n));
}

void memory_move(void* destination, const void* source, int n) {
  if (n > 0) std::memmove(destination, source, static_cast<size_t>(n));
}

void memory_fill(void* destination, int n, int value) {
  if (destination && n > 0) std::memset(destination, value, static_cast<size_t>(n));
}
