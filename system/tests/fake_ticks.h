// A test fixture that runs its test with the tick count under its control:
// the tick count is g_tick.
#pragma once

#include <gtest/gtest.h>

#include "platform/threads.h"

inline DWORD g_tick = 0;
inline DWORD fake_tick() { return g_tick; }

class FakeTicks : public ::testing::Test {
 protected:
  void SetUp() override { tick_count_source_set(fake_tick); }
  void TearDown() override { tick_count_source_set(nullptr); }
};
