// Heap blocks, movable global memory blocks, and the check whether memory
// can be read or written.
#pragma once

#include <cstddef>

#include "core/tw_string.h"
#include "platform/windows_types.h"

// ---- Pointer checks ----

// Whether bytes bytes at pointer can be read / written without a fault;
// false for null and for sizes of 0 or less.
bool memory_is_readable(const void* pointer, int bytes);
bool memory_is_writable(void* pointer, int bytes);

// ---- Heap and global memory ----

// The usable size of a heap block (heap null: the process heap).
size_t heap_block_size(const void* block, HANDLE heap);
// Gives free memory of a heap back to the system (null: the process heap).
void heap_compact(HANDLE heap);
void heaps_compact_all();
HANDLE global_alloc(size_t size);
void global_free(HANDLE block);
void* global_lock(HANDLE block);
bool global_unlock(HANDLE block);
size_t global_size(HANDLE block);
// A movable block holding the String's bytes; null for an empty String.
HANDLE global_from_string(const String& text);
// The block's bytes; false and an empty out when it cannot be locked.
bool global_to_string(HANDLE block, String* out);
