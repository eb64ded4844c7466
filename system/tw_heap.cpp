/*
 * Wraps the Win32 calls for pointer probes, heap size and compaction, and movable global blocks.
 * The address of a movable block comes from global_lock and is given up with global_unlock; the
 * two String conversions follow that path and hand back null or an empty String when a step fails.
 */
#include "system/tw_heap.h"

#include <cstring>

#include "platform/global_memory.h"
#include "platform/process.h"
#include "system/tw_module.h"

// ---- Pointer checks ----

bool memory_is_readable(const void* pointer, int bytes) {
  if (!pointer || bytes <= 0) return false;
  return !IsBadReadPtr(pointer, static_cast<UINT_PTR>(bytes));
}

bool memory_is_writable(void* pointer, int bytes) {
  if (!pointer || bytes <= 0) return false;
  return !IsBadWritePtr(pointer, static_cast<UINT_PTR>(bytes));
}

// ---- Heap and global memory ----

size_t heap_block_size(const void* block, HANDLE heap) { return HeapSize(heap ? heap : GetProcessHeap(), 0, block); }

void heap_compact(HANDLE heap) {
  void* entry = nullptr;
  // The function is looked up at run time; where it is not found, compaction quietly does nothing.
  if (!module_function_get(kernel32_module_get(), "HeapCompact", &entry)) return;
  try {
    reinterpret_cast<size_t (*)(HANDLE, DWORD)>(entry)(heap ? heap : GetProcessHeap(), 0);
  } catch (...) {
  }
}

void heaps_compact_all() {
  // The run-time library's heap and the process heap are one here.
  heap_compact(nullptr);
}

HANDLE global_alloc(size_t size) { return GlobalAlloc(GMEM_MOVEABLE, size); }

void global_free(HANDLE block) {
  if (block) GlobalFree(block);
}

void* global_lock(HANDLE block) {
  try {
    return GlobalLock(block);
  } catch (...) {
    return nullptr;
  }
}

// GlobalUnlock returns zero when the lock count reaches zero, so false is the usual answer to the
// last unlock and not in itself a failure.
bool global_unlock(HANDLE block) { return GlobalUnlock(block) != FALSE; }

size_t global_size(HANDLE block) { return GlobalSize(block); }

HANDLE global_from_string(const String& text) {
  if (text.is_empty()) return nullptr;
  HANDLE block = global_alloc(static_cast<size_t>(text.length));
  if (!block) return nullptr;
  void* p = global_lock(block);
  if (!p) {
    global_free(block);
    return nullptr;
  }
  std::memcpy(p, text.data, static_cast<size_t>(text.length));
  global_unlock(block);
  return block;
}

bool global_to_string(HANDLE block, String* out) {
  out->free();
  void* p = global_lock(block);
  if (!p) return false;
  // Windows may round a block up, so the text can come back longer than the size asked of
  // global_alloc.
  size_t n = global_size(block);
  // The bound keeps the cast to int in range; an empty block counts as success with an empty text.
  bool ok = n <= 0x3FFFFFF0u && (n == 0 || out->assign(p, static_cast<int>(n)));
  global_unlock(block);
  if (!ok) out->free();
  return ok;
}
