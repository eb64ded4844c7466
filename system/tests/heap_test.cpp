/*
 * Checks that strings pass through global memory blocks byte for byte, that locks nest, and that
 * freed blocks, empty strings and null or zero-length ranges are refused.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/tests/test_support.h"
#include "platform/kernel.h"
#include "system/tw_heap.h"

namespace {

TEST(Heap, GlobalBlocksCarryStringBytes) {
  // The explicit length keeps the zero byte in the middle; measured as a C string, the text would
  // end after four bytes.
  String text("clip\0board", 10);
  HANDLE block = global_from_string(text);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(global_size(block), 10u);
  String back;
  ASSERT_TRUE(global_to_string(block, &back));
  EXPECT_EQ(back.length, 10);
  EXPECT_EQ(std::memcmp(back.data, "clip\0board", 10), 0);
  // Locks nest; the last unlock reports false with no error.
  ASSERT_NE(global_lock(block), nullptr);
  ASSERT_NE(global_lock(block), nullptr);
  EXPECT_TRUE(global_unlock(block));
  // A known error is set first, so that the 0 read afterwards proves the unlock cleared it.
  SetLastError(5);
  EXPECT_FALSE(global_unlock(block));
  EXPECT_EQ(GetLastError(), 0u);
  global_free(block);
  // A freed block is refused, never read.
  String stale("stale");
  EXPECT_FALSE(global_to_string(block, &stale));
  EXPECT_TRUE(stale.is_empty());
  EXPECT_EQ(global_lock(block), nullptr);
  EXPECT_EQ(global_from_string(String()), nullptr);
  global_free(nullptr);

  void* p = std::malloc(100);
  EXPECT_GE(heap_block_size(p, nullptr), 100u);
  std::free(p);
  heaps_compact_all();
}

TEST(Heap, PointerChecks) {
  int local = 1;
  EXPECT_TRUE(memory_is_readable(&local, 4));
  EXPECT_TRUE(memory_is_writable(&local, 4));
  EXPECT_FALSE(memory_is_readable(&local, 0));
  EXPECT_FALSE(memory_is_readable(nullptr, 4));
  // A string literal lies in read-only memory, so it can be read but must fail the write check.
  EXPECT_FALSE(memory_is_writable(const_cast<char*>("literal"), 4));
}

}  // namespace
