/*
 * Checks the ratio, clamp and index helpers on small literal cases, looking at both the return
 * value and the variable changed in place.
 */
#include <gtest/gtest.h>

#include "core/tw_numeric.h"
#include "core/tw_vector.h"

namespace {

TEST(Numeric, RatioClampsAndIndexCycle) {
  EXPECT_DOUBLE_EQ(int_ratio(1, 4), 0.25);
  EXPECT_DOUBLE_EQ(int_ratio(-3, 2), -1.5);
  // A zero divisor gives 0, not infinity.
  EXPECT_DOUBLE_EQ(int_ratio(5, 0), 0.0);

  const float low = 1.0f, high = 2.0f;
  float below = 0.5f, above = 3.0f, inside = 1.5f;
  EXPECT_EQ(float_clamp_assign(below, low, high), 1.0f);
  EXPECT_EQ(below, 1.0f);
  EXPECT_EQ(float_clamp_assign(above, low, high), 2.0f);
  EXPECT_EQ(above, 2.0f);
  EXPECT_EQ(float_clamp_assign(inside, low, high), 2.0f);  // inside: unchanged, the high limit returned
  EXPECT_EQ(inside, 1.5f);

  double d = 5.0;
  double_min_assign(d, 7.0);
  EXPECT_EQ(d, 5.0);
  double_min_assign(d, 2.0);
  EXPECT_EQ(d, 2.0);
  EXPECT_EQ(double_max_assign(d, 1.0), 2.0);
  EXPECT_EQ(double_max_assign(d, 9.0), 9.0);
  EXPECT_EQ(d, 9.0);

  ValueVector<int> five;
  five.add_copies(0, 5);
  struct Case {
    int index, after;
    bool wrapped;
  } cases[] = {{-1, 4, true}, {5, 0, true}, {3, 3, false}, {0, 0, false}, {4, 4, false}};
  // Five elements allow the indexes 0 to 4. One step outside lands on the opposite end and reports
  // true, so -1 becomes 4; an index already in range stays and reports false.
  for (const Case& c : cases) {
    int i = c.index;
    EXPECT_EQ(index_cycle(i, five), c.wrapped) << c.index;
    EXPECT_EQ(i, c.after) << c.index;
  }
}

}  // namespace
