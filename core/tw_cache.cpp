// The lock of the memory-releasing caches.
#include "core/tw_cache.h"

#include <thread>

// Not recursive: a thread that already holds the lock would spin here forever.
void CacheLock::lock() {
  while (held_.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
}

bool CacheLock::try_lock() { return !held_.exchange(true, std::memory_order_acquire); }

// Release pairs with the acquire in lock and try_lock, so the next holder sees these writes.
void CacheLock::unlock() { held_.store(false, std::memory_order_release); }
