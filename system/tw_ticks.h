// Tick counts and durations: 32-bit millisecond tick counts compared across
// their wrap, durations in words, sleeping and seeding the random generator
// from the clock.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

// Tick counts are 32-bit milliseconds that wrap; these compare across the
// wrap.
uint32_t tick_count_deadline(uint32_t ms);
bool tick_count_deadline_passed(uint32_t deadline);
uint32_t tick_count_difference(uint32_t a, uint32_t b);
uint32_t tick_count_elapsed(uint32_t start);
// The tick count now.
uint32_t tick_count_now();

// "999 milliseconds", "1.5 seconds", "1 minute, 40 seconds",
// "1 hour, 0 minutes", "1 day, 1 hours".
String duration_text(int64_t ms);
String duration_text_w(int64_t ms);
int thread_sleep(uint32_t ms);
// Mixes the tick count into the framework's random generator: the state
// grows by the tick count.
void random_seed_from_clock();
