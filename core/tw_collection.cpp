#include "core/tw_collection.h"

#include <atomic>

// A stand-in generator for the containers' random picks: xorshift64* from a
// fixed seed. Relaxed atomics keep concurrent callers free of data races.
int collection_random_below(int n) {
  static std::atomic<uint64_t> state{0x2545F4914F6CDD1Dull};
  if (n <= 1) return 0;
  uint64_t x = state.load(std::memory_order_relaxed);
  x ^= x >> 12;
  x ^= x << 25;
  x ^= x >> 27;
  state.store(x, std::memory_order_relaxed);
  uint64_t r = x * 0x2545F4914F6CDD1Dull;
  return static_cast<int>((r >> 32) % static_cast<uint64_t>(n));
}
