/*
 * Covers a vector that wraps around in a ring of slots, and hash table caches that give up entries
 * when memory runs short. RingVector keeps a start index and a count over an inner vector, so
 * logical order and slot order differ once elements have been dropped and added. The cache tests
 * fill tables, ask them to release memory and check that the newest entry survives. A lock decides
 * whether a release may touch a cache, and the last test runs owner and releaser on separate
 * threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/tw_cache.h"
#include "core/tw_hashtable.h"
#include "core/tw_memory_release.h"
#include "core/tw_ring_vector.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"

namespace {

// The zero defaults matter: take_at on a missing index is expected to return an element whose x is
// 0.
struct Sample {
  int32_t x = 0;
  int32_t y = 0;
  uint32_t time = 0;
};

struct Picture {
  int id = 0;
};

}  // namespace

// This name appears in the index error text, which the death test below matches as Vector<struct
// Sample>[2].
TW_ELEMENT_TYPE_NAME(Sample, "struct Sample");
TW_ELEMENT_TYPE_NAME(Picture, "struct Picture");

namespace {

// Reads through at(), so the result is in logical order, oldest first, wherever the slots lie.
std::vector<int> xs(const RingVector<Sample>& ring) {
  std::vector<int> out;
  for (int i = 0; i < ring.count; ++i) out.push_back(ring.at(i)->x);
  return out;
}

// Sets x only; on a reused slot the other fields keep what the earlier element left there.
void append(RingVector<Sample>& ring, int x) { ring.append_slot()->x = x; }

TEST(RingVector, AppendAndDropReuseSlots) {
  RingVector<Sample> ring;
  for (int x : {1, 2, 3}) append(ring, x);
  EXPECT_TRUE(ring.drop_first());
  EXPECT_TRUE(ring.drop_first());
  // Two drops leave start at 2 with one element, so 4 and 5 go into slots 0 and 1 and the ring
  // stays at three slots.
  append(ring, 4);
  append(ring, 5);
  EXPECT_EQ(ring.count, 3);
  EXPECT_EQ(ring.ring.count, 3);
  EXPECT_EQ(xs(ring), (std::vector<int>{3, 4, 5}));
  // A reused slot keeps its old contents until filled in.
  Sample* reused = ring.append_slot();
  // The three slots were all taken, so this append had to add a fourth.
  EXPECT_EQ(ring.ring.count, 4);
  reused->x = 6;
  EXPECT_EQ(xs(ring), (std::vector<int>{3, 4, 5, 6}));
  EXPECT_EQ(ring.at_or_null(4), nullptr);
  EXPECT_EQ(ring.at_or_null(-1), nullptr);

  RingVector<Sample> single;
  append(single, 1);
  EXPECT_TRUE(single.drop_first());
  // Emptying the ring puts start back at 0, and a further drop reports false.
  EXPECT_EQ(single.start, 0);
  EXPECT_FALSE(single.drop_first());
}

// A full ring grows by one slot placed just before the oldest element,
// whichever side is shifted.
TEST(RingVector, GrowthKeepsTheOrder) {
  // Each round fills six slots, drops some elements and refills, which leaves the ring full with
  // start equal to drops. With 2 drops the slots hold 6 7 2 3 4 5, read from slot 2.
  for (int drops = 0; drops < 6; ++drops) {
    RingVector<Sample> ring;
    std::vector<int> expected;
    for (int x = 0; x < 6; ++x) append(ring, x), expected.push_back(x);
    for (int d = 0; d < drops; ++d) ring.drop_first(), expected.erase(expected.begin());
    for (int x = 6; x < 6 + drops; ++x) append(ring, x), expected.push_back(x);
    ASSERT_EQ(ring.ring.count, 6);
    append(ring, 100);
    expected.push_back(100);
    EXPECT_EQ(ring.ring.count, 7);
    EXPECT_EQ(xs(ring), expected) << drops;
    EXPECT_EQ(ring.last()->x, 100);
  }
  RingVector<Sample> ring;  // ring count 4, start 3, count 4
  for (int x = 0; x < 4; ++x) append(ring, x);
  for (int d = 0; d < 3; ++d) ring.drop_first();
  for (int x = 4; x < 7; ++x) append(ring, x);
  ASSERT_EQ(ring.start, 3);
  Sample* fresh = ring.append_slot();
  // The slots held 4 5 6 3 with 3 the oldest. The new slot goes in at index 3, which pushes the
  // oldest to index 4 and makes the new one the last in logical order.
  EXPECT_EQ(ring.start, 4);
  EXPECT_EQ(ring.ring.at(3), fresh);
  EXPECT_EQ(ring.at(ring.count - 1), fresh);
}

// Both ends of a range are inclusive and are clamped, so -3..100 empties the ring; a reversed
// range or one wholly past the end returns false and changes nothing.
TEST(RingVector, RemoveRangeMovesTheShorterSide) {
  struct Case {
    int first, last;
    bool result;
    std::vector<int> left;
  } cases[] = {
      {0, 1, true, {2, 3, 4, 5, 6}},        {5, 6, true, {0, 1, 2, 3, 4}},
      {1, 2, true, {0, 3, 4, 5, 6}},        {4, 5, true, {0, 1, 2, 3, 6}},
      {3, 3, true, {0, 1, 2, 4, 5, 6}},     {5, 2, false, {0, 1, 2, 3, 4, 5, 6}},
      {7, 9, false, {0, 1, 2, 3, 4, 5, 6}}, {-3, 100, true, {}},
  };
  for (const Case& c : cases) {
    RingVector<Sample> ring;
    // Wrap the sequence around the end of the ring first.
    for (int x = 0; x < 7; ++x) append(ring, x - 4);
    // Start is now 4: slots 4 to 6 hold 0 1 2, and the next appends fill slots 0 to 3 with 3 4 5
    // 6.
    for (int d = 0; d < 4; ++d) ring.drop_first();
    for (int x = 3; x < 7; ++x) append(ring, x);
    for (int i = 0; i < 3; ++i) ring.at(i)->x = i;
    ASSERT_EQ(ring.ring.count, 7);
    EXPECT_EQ(ring.remove_range(c.first, c.last), c.result) << c.first << ".." << c.last;
    EXPECT_EQ(xs(ring), c.left) << c.first << ".." << c.last;
    // Removal shortens the sequence but keeps the slots for reuse, unlike clear, which drops them
    // as well.
    EXPECT_EQ(ring.ring.count, 7);
    if (ring.count == 0) {
      EXPECT_EQ(ring.start, 0);
    }
  }
  RingVector<Sample> ring;
  for (int x = 0; x < 3; ++x) append(ring, x);
  // Index 3 is one past the end: the caller gets a default element and the ring keeps its three.
  Sample none = ring.take_at(3);
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(ring.count, 3);
  EXPECT_EQ(ring.take_at(1).x, 1);
  EXPECT_EQ(xs(ring), (std::vector<int>{0, 2}));
  // Both indexes exist, yet a ring refuses the move with false, where the operations in the death
  // test below end the program.
  EXPECT_FALSE(ring.move_later(0, 1));
  ring.clear();
  EXPECT_EQ(ring.count, 0);
  EXPECT_EQ(ring.ring.count, 0);
}

// EXPECT_EXIT runs each statement in a child process, so this ring keeps its two elements
// throughout. The last argument is a pattern for the error output, hence the escaped brackets.
TEST(RingVectorDeathTest, UnsupportedOperationsAndBadIndexEndTheProgram) {
  RingVector<Sample> ring;
  append(ring, 1);
  append(ring, 2);
  EXPECT_EXIT(ring.add(Sample{}), testing::ExitedWithCode(255), "Line: 4760");
  EXPECT_EXIT(ring.insert(0, Sample{}), testing::ExitedWithCode(255), "Line: 4760");
  EXPECT_EXIT(ring.sort(nullptr), testing::ExitedWithCode(255), "Line: 4792");
  EXPECT_EXIT(ring.swap(0, 1), testing::ExitedWithCode(255), "Line: 4794");
  EXPECT_EXIT(ring.reset(3), testing::ExitedWithCode(255), "Line: 4719");
  EXPECT_EXIT(ring.resize(3), testing::ExitedWithCode(255), "Line: 4786");
  EXPECT_EXIT(ring.rotate_left(1), testing::ExitedWithCode(255), "Line: 4319");
  EXPECT_EXIT(ring.at(2), testing::ExitedWithCode(255), "Vector<struct Sample>\\[2\\]");
}

TEST(Cache, ReleaseKeepsTheNewestEntryAndTheChains) {
  ExhaustableHashTable<Picture, int64_t> bitmaps(32);
  for (int i = 0; i < 10; ++i) bitmaps.set(i, Picture{i});
  EXPECT_TRUE(bitmaps.release_memory());
  EXPECT_EQ(bitmaps.count, 1);
  EXPECT_EQ(bitmaps.get(9)->id, 9);
  EXPECT_EQ(bitmaps.chain_count(), 32);
  // One entry is left and that one is always kept, so there is nothing more to release and the
  // result is false.
  EXPECT_FALSE(bitmaps.release_memory());

  // With false as the second argument the table does not take part in releasing: all three entries
  // stay.
  ExhaustableHashTable<Picture, String> skins(0, false);
  skins.reserve(50);
  for (const char* path : {"a.png", "b.png", "c.png"}) skins.set(String(path), Picture{path[0]});
  EXPECT_FALSE(skins.release_memory());
  EXPECT_EQ(skins.count, 3);
}

TEST(Cache, SetReleaserCutsEveryTable) {
  HashTable<Picture, uint32_t> a;
  HashTable<Picture, uint64_t> b;
  HashTable<Picture, uint32_t> c;
  // b has a 64-bit key and so another type, which keeps it out of this loop; the releaser accepts
  // the mix.
  for (auto* t : {&a, &c}) t->reset_buckets(7);
  b.reset_buckets(7);
  CacheSetReleaser<Picture, 3> releaser(a, b, c);
  a.set(1, Picture{1});
  // A table with a single entry has nothing to give up. Once b holds two, the next call cuts it to
  // key 2 and leaves a alone.
  EXPECT_FALSE(releaser.release_memory());
  b.set(1, Picture{1});
  b.set(2, Picture{2});
  EXPECT_TRUE(releaser.release_memory());
  EXPECT_EQ(b.count, 1);
  EXPECT_EQ(b.get(2)->id, 2);
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(b.chain_count(), 7);
  EXPECT_FALSE(releaser.release_memory());
}

// A release pass from another thread never touches a cache its owner is
// using; the walk of all registered caches sees it too.
TEST(Cache, ReleaseOnlyUnderTheCacheLock) {
  ExhaustableHashTable<Picture, int64_t> cache(32);
  {
    CacheLock::Hold hold(cache.lock);
    for (int i = 0; i < 5; ++i) cache.set(i, Picture{i});
    // Starts as true so that the false checked below can only come from the call in the other
    // thread.
    bool released = true;
    std::thread other([&] { released = cache.release_memory(); });
    // The owner still holds the lock while it joins, so a release that waited for the lock instead
    // of giving up would hang here.
    other.join();
    EXPECT_FALSE(released);
    EXPECT_EQ(cache.count, 5);
    EXPECT_FALSE(cache.release_memory());  // the owner's own failing allocation
  }
  // The hold ended with the block above, so the walk can now cut the cache to its newest entry.
  EXPECT_TRUE(exhaustables_warn());
  EXPECT_EQ(cache.count, 1);

  // Owner and releaser racing: the table stays consistent.
  std::atomic<bool> stop{false};
  std::thread releaser([&] {
    while (!stop) cache.release_memory();
  });
  for (int i = 0; i < 2000; ++i) {
    CacheLock::Hold hold(cache.lock);
    cache.set(i, Picture{i});
    // Trims as soon as 51 entries are reached, under the same hold as the insertion, so the
    // releaser sees no state in between.
    if (cache.count > 50) cache.keep_last(50);
  }
  stop = true;
  // The join must come before the counts are read, since they are read without the lock.
  releaser.join();
  EXPECT_GE(cache.count, 1);
  EXPECT_LE(cache.count, 51);
}

}  // namespace
