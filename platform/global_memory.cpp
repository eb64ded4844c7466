/*
 * Backs the process heap calls with the C heap and keeps each global memory block as a small
 * record that its handle points to. GlobalAlloc enters the record in a shared set, and the calls
 * that take a handle look it up there under one mutex before they read through it, so an unknown
 * handle yields an error instead of a stray read. Locking only counts uses: the data stays at one
 * address until GlobalFree.
 */
#include "platform/global_memory.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/kernel.h"

namespace {

struct GlobalBlock {
  void* data;
  size_t size;
  int locks;
};

struct Blocks {
  std::mutex mutex;
  std::unordered_set<GlobalBlock*> live;
};

// Allocated once and never deleted, so handles can still be looked up while static objects are
// destroyed at exit.
Blocks& blocks() {
  static Blocks* b = new Blocks;
  return *b;
}

int g_process_heap;

}  // namespace

HANDLE GetProcessHeap() { return &g_process_heap; }

size_t HeapSize(HANDLE, DWORD, const void* block) {
  if (!block) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<size_t>(-1);
  }
  return malloc_usable_size(const_cast<void*>(block));
}

size_t HeapCompact(HANDLE, DWORD) {
  malloc_trim(0);
  return 0;
}

HGLOBAL GlobalAlloc(UINT flags, size_t size) {
  // A block of 0 bytes still has memory of its own, as a lock must give a
  // pointer.
  void* data = (flags & GMEM_ZEROINIT) ? std::calloc(size ? size : 1, 1) : std::malloc(size ? size : 1);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  GlobalBlock* block = new GlobalBlock{data, size, 0};
  Blocks& b = blocks();
  std::lock_guard<std::mutex> lock(b.mutex);
  b.live.insert(block);
  return block;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  if (!handle) return nullptr;
  GlobalBlock* block = static_cast<GlobalBlock*>(handle);
  {
    Blocks& b = blocks();
    std::lock_guard<std::mutex> lock(b.mutex);
    // Erasing is both check and claim: when two threads free one handle, only one gets past this
    // line.
    if (!b.live.erase(block)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return handle;
    }
  }
  std::free(block->data);
  delete block;
  return nullptr;
}

void* GlobalLock(HGLOBAL handle) {
  Blocks& b = blocks();
  std::lock_guard<std::mutex> lock(b.mutex);
  GlobalBlock* block = static_cast<GlobalBlock*>(handle);
  if (!b.live.count(block)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ++block->locks;
  return block->data;
}

BOOL GlobalUnlock(HGLOBAL handle) {
  Blocks& b = blocks();
  std::lock_guard<std::mutex> lock(b.mutex);
  GlobalBlock* block = static_cast<GlobalBlock*>(handle);
  if (!b.live.count(block)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (block->locks == 0) {
    SetLastError(158 /* ERROR_NOT_LOCKED */);
    return FALSE;
  }
  // With two locks held, the first unlock leaves 1 and gives TRUE; the second leaves 0 and gives
  // FALSE with last error 0, which sets it apart from a failure.
  if (--block->locks > 0) return TRUE;
  SetLastError(0);
  return FALSE;
}

size_t GlobalSize(HGLOBAL handle) {
  Blocks& b = blocks();
  std::lock_guard<std::mutex> lock(b.mutex);
  GlobalBlock* block = static_cast<GlobalBlock*>(handle);
  if (!b.live.count(block)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return block->size;
}
