// Memory front ends: retrying reallocation, the framework's new handler and
// the raw-buffer routines used on bare pointers and lengths.
#pragma once

#include <cstdint>

// Reallocates block (null: a new block) to size bytes (size > 0). Between
// failed tries the installed new handler gets the chance to release memory.
// Never returns null: when nothing more can be had it raises the
// out-of-memory failure.
void* memory_realloc_or_throw(void* block, int size);

// As memory_realloc_or_throw, but returns null when the memory cannot be had;
// the old block then stays valid.
void* memory_realloc_or_null(void* block, int size);

// Copies n bytes; overlapping areas are copied correctly, as by memory_move.
void memory_copy(void* destination, const void* source, int n);
void memory_move(void* destination, const void* source, int n);
void memory_fill(void* destination, int n, int value);
