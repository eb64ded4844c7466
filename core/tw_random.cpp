#include "core/tw_random.h"

#include <atomic>

namespace {

// The state at start-up and the one random_seed(0) installs.
constexpr uint64_t kStartState = 0x853C49E6748FEA9BULL;
constexpr uint64_t kZeroSeedState = 0xDA3E39CB94B95BDBULL;

std::atomic<uint64_t> g_state{kStartState};

}  // namespace

uint64_t random_xorshift64star() {
  uint64_t x = g_state.load(std::memory_order_relaxed);
  x ^= x >> 12;
  x ^= x << 25;
  x ^= x >> 27;
  g_state.store(x, std::memory_order_relaxed);
  return x * 0x2545F4914F6CDD1DULL;
}

uint64_t random_next64() { return random_xorshift64star(); }

int random_next() { return static_cast<int>(random_xorshift64star() & 0x7FFFFFFFu); }

int random_below(int n) {
  if (n < 2) return 0;
  return random_next() % n;
}

int random_index(int n) {
  if (n < 2) return 0;
  // The high half scaled to 0 .. n - 1 (multiply and shift).
  uint64_t high = random_xorshift64star() >> 32;
  return static_cast<int>((high * static_cast<uint64_t>(n)) >> 32);
}

int random_range(int a, int b) {
  if (a >= b) return b;
  int64_t span = static_cast<int64_t>(b) - a + 1;
  // A span wider than int (a near INT_MIN, b near INT_MAX) would overflow
  // random_below's argument: it is drawn from the whole output instead.
  if (span > INT32_MAX) {
    uint64_t offset = random_next64() % static_cast<uint64_t>(span);
    return static_cast<int>(a + static_cast<int64_t>(offset));
  }
  return a + random_below(static_cast<int>(span));
}

uint8_t random_between(uint8_t low, uint8_t high) {
  int n = static_cast<int>(high) - static_cast<int>(low) + 1;
  if (n <= 1) return low;
  uint32_t draw = static_cast<uint32_t>(random_xorshift64star());
  return static_cast<uint8_t>(low + draw % static_cast<uint32_t>(n));
}

bool random_bool() { return (random_xorshift64star() & 1) == 0; }

float random_float() { return static_cast<float>(random_next()) * 0x1p-31f; }

uint64_t random_state_get() { return g_state.load(std::memory_order_relaxed); }

uint64_t random_seed(uint64_t seed) {
  return g_state.exchange(seed ? seed : kZeroSeedState, std::memory_order_relaxed);
}
