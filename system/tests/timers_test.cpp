// Thread timers without a window: the callback gets its timer's id once per
// period the thread dispatches, a stopped timer calls nothing, and a
// callback may stop its own timer.
#include <gtest/gtest.h>

#include <vector>

#include "platform/user.h"
#include "platform/user_test.h"
#include "system/tw_timers.h"

namespace {

DWORD g_timers_clock = 0;
DWORD timers_clock() { return g_timers_clock; }

std::vector<uint32_t>& timers_calls() {
  static std::vector<uint32_t> calls;
  return calls;
}

void timers_record(uint32_t id) { timers_calls().push_back(id); }

// Stops its own timer on its second call.
void timers_stop_on_second(uint32_t id) {
  timers_calls().push_back(id);
  if (timers_calls().size() == 2) timer_stop(id);
}

void timers_dispatch() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

class TimersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_timers_clock = 1000;
    user_clock_set(timers_clock);
    timers_calls().clear();
  }
  void TearDown() override { user_clock_set(nullptr); }
};

TEST_F(TimersTest, EachPeriodCallsTheCallbackWithItsIdUntilStopped) {
  const uint32_t a = timer_start(timers_record, 50);
  const uint32_t b = timer_start(timers_record, 120);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  g_timers_clock += 49;
  timers_dispatch();
  EXPECT_TRUE(timers_calls().empty());
  g_timers_clock += 1;
  timers_dispatch();
  EXPECT_EQ(timers_calls(), (std::vector<uint32_t>{a}));
  timer_stop(a);
  g_timers_clock += 70;
  timers_dispatch();
  EXPECT_EQ(timers_calls(), (std::vector<uint32_t>{a, b}));
  g_timers_clock += 500;
  timers_dispatch();
  EXPECT_EQ(timers_calls(), (std::vector<uint32_t>{a, b, b}));
  timer_stop(b);
  g_timers_clock += 500;
  timers_dispatch();
  EXPECT_EQ(timers_calls().size(), 3u);
  // Nothing to start without a callback; stopping what is not running does
  // nothing.
  EXPECT_EQ(timer_start(nullptr, 50), 0u);
  timer_stop(0);
  timer_stop(a);
}

TEST_F(TimersTest, ACallbackStopsItsOwnTimer) {
  const uint32_t id = timer_start(timers_stop_on_second, 10);
  ASSERT_NE(id, 0u);
  for (int i = 0; i < 5; ++i) {
    g_timers_clock += 10;
    timers_dispatch();
  }
  EXPECT_EQ(timers_calls(), (std::vector<uint32_t>{id, id}));
}

}  // namespace
