// Heap and movable global memory blocks. The process heap is the C heap;
// a global block is a handle to a heap block that is locked to be used (the
// clipboard and drag and drop hand such blocks around).
#pragma once

#include "platform/windows_types.h"

typedef HANDLE HGLOBAL;

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u

HANDLE GetProcessHeap();
// The usable size of a block of the heap; (SIZE_T)-1 for a null block.
size_t HeapSize(HANDLE heap, DWORD flags, const void* block);
// Gives free heap memory back to the system; the result is 0 here.
size_t HeapCompact(HANDLE heap, DWORD flags);

// A movable block of size bytes (zeroed with GMEM_ZEROINIT); null with
// ERROR_NOT_ENOUGH_MEMORY when it cannot be had.
HGLOBAL GlobalAlloc(UINT flags, size_t size);
// Null on success; the handle itself when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL block);
// The block's memory (null, ERROR_INVALID_HANDLE, for a handle that is not
// a live block); each lock is undone by GlobalUnlock.
void* GlobalLock(HGLOBAL block);
// TRUE while locks remain; FALSE with last error 0 when the last lock went.
BOOL GlobalUnlock(HGLOBAL block);
size_t GlobalSize(HGLOBAL block);
