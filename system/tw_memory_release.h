// Objects that can give memory back on demand, and the out-of-memory path.
#pragma once

// Raises the out-of-memory failure for a failed allocation of size bytes:
// the memory-release registry is compacted, the installed new handler gets
// one more chance, then std::bad_alloc is thrown.
[[noreturn]] void exhaustion_raise(int size);
