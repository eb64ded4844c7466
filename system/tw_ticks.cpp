/*
 * Turns the wrapping 32-bit tick count into deadlines and differences by unsigned subtraction, and
 * words a duration in units chosen by its size.
 */
#include "system/tw_ticks.h"

#include <cinttypes>

#include "core/tw_random.h"
#include "platform/threads.h"
#include "system/tw_system_private.h"

using system_private::format_text;
using system_private::widen;

uint32_t tick_count_deadline(uint32_t ms) { return GetTickCount() + ms; }

// The signed difference survives the wrap: deadline 0x10 seen from tick 0xFFFFFFF0 gives -32, so
// it has not passed. Deadlines must lie less than 2^31 ms ahead.
bool tick_count_deadline_passed(uint32_t deadline) { return static_cast<int32_t>(GetTickCount() - deadline) >= 0; }

// Takes the shorter way round the 32-bit circle, so argument order does not matter: 5 and 3 give 2
// either way.
uint32_t tick_count_difference(uint32_t a, uint32_t b) {
  uint32_t forward = b - a;
  return forward <= 0x7FFFFFFFu ? forward : a - b;
}

uint32_t tick_count_elapsed(uint32_t start) { return tick_count_difference(start, GetTickCount()); }

uint32_t tick_count_now() { return GetTickCount(); }

String duration_text(int64_t ms) {
  if (ms < 1000) return format_text("%" PRId64 " millisecond%s", ms, ms == 1 ? "" : "s");
  if (ms < 100000) return format_text("%.1f seconds", static_cast<double>(ms) / 1000.0);
  int64_t s = ms / 1000;
  int64_t m = s / 60;
  if (s < 3600) return format_text("%" PRId64 " minute%s, %" PRId64 " seconds", m, m == 1 ? "" : "s", s - 60 * m);
  int64_t h = m / 60;
  if (m < 1440) return format_text("%" PRId64 " hour%s, %" PRId64 " minutes", h, h == 1 ? "" : "s", m - 60 * h);
  int64_t d = h / 24;
  return format_text("%" PRId64 " day%s, %" PRId64 " hours", d, d == 1 ? "" : "s", h - 24 * d);
}

String duration_text_w(int64_t ms) { return widen(duration_text(ms)); }

int thread_sleep(uint32_t ms) {
  Sleep(ms);
  return 0;
}

void random_seed_from_clock() { random_seed(random_state_get() + GetTickCount()); }
