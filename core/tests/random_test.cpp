/*
 * Pins down the random generator from core/tw_random.h: its exact output for a fixed seed, what
 * seeding returns, which draws advance the state, and the bounds of the draws. The generator keeps
 * one state shared by the whole program, so each test seeds before it draws, and its results
 * depend on the order of the calls.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "core/tw_random.h"

namespace {

TEST(Random, KnownSequenceAfterSeeding) {
  random_seed(1);
  EXPECT_EQ(random_next64(), 0x47E4CE4B896CDD1DULL);
  EXPECT_EQ(random_state_get(), 0x0000000002000001ULL);
  EXPECT_EQ(random_state_get(), 0x0000000002000001ULL);  // reading takes no step

  // Every draw from the state after seeding with 1 uses the same first
  // output 0x47E4CE4B896CDD1D.
  struct Case {
    const char* draw;
    long long expected;
    long long got;
  };
  // Reseeding before the draw keeps the cases independent of one another and of their order.
  auto first = [](auto draw) {
    random_seed(1);
    return static_cast<long long>(draw());
  };
  // random_next clears the top bit of the low word, leaving 0x096CDD1D = 158129437, so below 10
  // gives 7 and range 1..6 gives 1 + 1 = 2. random_between keeps that bit: 0x896CDD1D % 26 is 9,
  // which gives 97 + 9 = 106.
  Case cases[] = {
      {"xorshift64star", static_cast<long long>(0x47E4CE4B896CDD1DULL), first([] { return random_xorshift64star(); })},
      {"next", 0x096CDD1D, first([] { return random_next(); })},
      {"below 10", 0x096CDD1D % 10, first([] { return random_below(10); })},
      {"range 1..6", 1 + 0x096CDD1D % 6, first([] { return random_range(1, 6); })},
      {"between 0..255", 0x1D, first([] { return random_between(0, 255); })},
      {"between 97..122", 97 + 0x896CDD1DLL % 26, first([] { return random_between(97, 122); })},
      {"bool", 0, first([] { return random_bool(); })},
  };
  for (const Case& k : cases) EXPECT_EQ(k.got, k.expected) << k.draw;
  random_seed(1);
  EXPECT_EQ(random_float(), static_cast<float>(0x096CDD1D) * 0x1p-31f);
}

// Seed 0 is replaced by a nonzero constant, because an xorshift state of zero would stay zero for
// good.
TEST(Random, SeedReturnsTheStateItReplacesAndNeverLeavesZero) {
  random_seed(12345);
  EXPECT_EQ(random_seed(0), 12345u);
  uint64_t fallback = random_state_get();
  EXPECT_NE(fallback, 0u);
  EXPECT_EQ(random_seed(0), fallback);  // the same fixed constant each time
  EXPECT_EQ(random_state_get(), fallback);
  // A fixed seed gives the same sequence.
  random_seed(99);
  uint64_t a = random_next64(), b = random_next64();
  random_seed(99);
  EXPECT_EQ(random_next64(), a);
  EXPECT_EQ(random_next64(), b);
}

TEST(Random, DrawsWithOnePossibleResultTakeNoStep) {
  struct Case {
    const char* draw;
    int result;
    int expected;
  };
  random_seed(7);
  uint64_t state = random_state_get();
  // The draws run while this table is built, between the two reads of the state. Reversed bounds
  // also leave one result: range gives its second argument, between its first.
  Case cases[] = {
      {"below 1", random_below(1), 0},
      {"below 0", random_below(0), 0},
      {"below -5", random_below(-5), 0},
      {"range 5,5", random_range(5, 5), 5},
      {"range 7,3", random_range(7, 3), 3},
      {"between 65,65", random_between(65, 65), 65},
      {"between 200,100", random_between(200, 100), 200},
  };
  for (const Case& k : cases) EXPECT_EQ(k.result, k.expected) << k.draw;
  EXPECT_EQ(random_state_get(), state);
}

TEST(Random, DrawsStayInTheirRanges) {
  random_seed(0);
  std::set<int> faces;
  for (int i = 0; i < 2000; ++i) {
    int face = random_range(1, 6);
    EXPECT_GE(face, 1);
    EXPECT_LE(face, 6);
    faces.insert(face);
    int below = random_below(3);
    EXPECT_GE(below, 0);
    EXPECT_LT(below, 3);
    uint8_t letter = random_between('a', 'z');
    EXPECT_TRUE(letter >= 'a' && letter <= 'z');
    EXPECT_GE(random_next(), 0);
    float f = random_float();
    EXPECT_GE(f, 0.0f);
    // The bound is inclusive because a 31-bit value near the top, such as 0x7FFFFFFF, rounds up to
    // 2^31 as a float and then scales to exactly 1.0.
    EXPECT_LE(f, 1.0f);
    int wide = random_range(INT_MIN, INT_MAX);  // a span wider than int
    (void)wide;
    int negative = random_range(-10, -8);
    EXPECT_GE(negative, -10);
    EXPECT_LE(negative, -8);
  }
  // Faces are confined to 1..6 above, so six distinct values mean that both ends were drawn too.
  EXPECT_EQ(faces.size(), 6u);
}

}  // namespace
