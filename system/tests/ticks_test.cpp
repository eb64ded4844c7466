/*
 * Checks the wrapping arithmetic on 32-bit tick counts, the seeding of the random generator from
 * the clock, the wording of durations and the result of a short sleep. The clock test sets g_tick
 * by hand, so each expected value follows from the tick written just before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/tests/test_support.h"
#include "core/tw_random.h"
#include "system/tests/fake_ticks.h"
#include "system/tw_ticks.h"

namespace {

TEST_F(FakeTicks, DifferencesAndDeadlinesAcrossTheWrap) {
  struct Case {
    uint32_t a, b, difference;
  } cases[] = {
      {0xFFFFFFF0u, 0x10u, 32}, {0x10u, 0xFFFFFFF0u, 32},      {100, 250, 150},
      {250, 100, 150},          {0, 0x7FFFFFFFu, 0x7FFFFFFFu},
  };
  // The difference is the same in either order: from 0xFFFFFFF0 there are 16 ticks to the wrap and
  // 16 more to 0x10, so 32 both ways.
  for (const Case& c : cases) EXPECT_EQ(tick_count_difference(c.a, c.b), c.difference) << c.a << " " << c.b;

  g_tick = 0xFFFFFFF0u;
  uint32_t deadline = tick_count_deadline(0x30);  // lies past the wrap
  EXPECT_EQ(deadline, 0x20u);
  EXPECT_FALSE(tick_count_deadline_passed(deadline));
  g_tick = 0x1F;
  EXPECT_FALSE(tick_count_deadline_passed(deadline));
  g_tick = 0x20;
  EXPECT_TRUE(tick_count_deadline_passed(deadline));
  g_tick = 0x25;
  EXPECT_TRUE(tick_count_deadline_passed(deadline));
  // 6 ticks lead up to the wrap and 0x25 follow it, which makes 0x2B.
  EXPECT_EQ(tick_count_elapsed(0xFFFFFFFAu), 0x2Bu);

  // The generator's state grows by the tick count.
  uint64_t saved = random_state_get();
  random_seed(1000);
  g_tick = 234;
  random_seed_from_clock();
  // 1000 from the seed plus 234 ticks.
  EXPECT_EQ(random_state_get(), 1234u);
  random_seed(saved);
}

TEST(Ticks, DurationTexts) {
  struct Case {
    int64_t ms;
    const char* text;
  } cases[] = {
      {-5, "-5 milliseconds"},
      {0, "0 milliseconds"},
      {1, "1 millisecond"},
      {999, "999 milliseconds"},
      {1000, "1.0 seconds"},
      {1500, "1.5 seconds"},
      {99949, "99.9 seconds"},
      {100000, "1 minute, 40 seconds"},
      {125000, "2 minutes, 5 seconds"},
      {3599999, "59 minutes, 59 seconds"},
      {3600000, "1 hour, 0 minutes"},
      {7260000, "2 hours, 1 minutes"},
      {90000000, "1 day, 1 hours"},
      {3 * 86400000LL + 5 * 3600000LL, "3 days, 5 hours"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(duration_text(c.ms).c_str(), c.text) << c.ms;
  }
  EXPECT_EQ(wide_of(duration_text_w(1500)), u"1.5 seconds");
}

TEST(Ticks, Sleep) { EXPECT_EQ(thread_sleep(1), 0); }

}  // namespace
