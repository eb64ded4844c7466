/*
 * Checks a String's block handling by driving its operations and then comparing data, length and
 * capacity directly. Tables cover the sizing rules and the length setters; single tests cover
 * growth, hand-over of blocks, terminators, access checks and range replacement. check_integrity()
 * closes many cases, since it ties the three fields together with the terminator. The
 * out-of-memory tests first build their Strings, then make reallocation fail or ask for impossible
 * sizes, and compare a State taken before with one taken after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/tw_memory.h"
#include "core/tw_memory_release.h"
#include "core/tw_string.h"

namespace {

using ::testing::ExitedWithCode;

// The three fields, to compare a String's state in one expression.
struct State {
  // Compared as an address, not as text: two States are equal only when they name the same block,
  // which is how the tests prove that nothing was reallocated.
  const char* data;
  int length;
  int capacity;
  bool operator==(const State&) const = default;
};
// The State borrows the pointer and owns nothing, so after the String releases its block the saved
// address is good for comparing only.
State state_of(const String& s) { return {s.data, s.length, s.capacity}; }
std::ostream& operator<<(std::ostream& out, const State& st) {
  // The cast makes the stream print the address. A plain const char* would be printed as text,
  // which reads through the pointer and is undefined for null.
  return out << "{" << static_cast<const void*>(st.data) << ", " << st.length << ", " << st.capacity << "}";
}

// The rows sit on both sides of each step. Growth adds 2 at 63 (65), 40 at 64 (104) and 1024 at
// 16384 (17408), while INT_MAX stays INT_MAX because a sum would overflow. The slack steps lie
// elsewhere: 14 up to 127, 48 from 128, 96 from 4096, 2048 from 16384.
TEST(StringStorage, SizingRules) {
  struct Case {
    int n, growth, slack;
  } cases[] = {
      {0, 2, 14},       {63, 65, 14},     {64, 104, 14},      {127, 167, 14},       {128, 168, 48},
      {4095, 4135, 48}, {4096, 4136, 96}, {16383, 16423, 96}, {16384, 17408, 2048}, {INT_MAX, INT_MAX, 2048},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(String::capacity_for_length(k.n), k.growth) << k.n;
    EXPECT_EQ(String::edit_slack(k.n), k.slack) << k.n;
  }
}

// A length n needs n + 2 bytes, the last two for a terminator wide enough for UTF-16. So in a
// block of 300, length 200 fits, but 299 needs 301 and moves to 299 + 40 = 339. Shrinking to 100
// would want 140 bytes: a block of 1100 is kept, one of 5000 is given up.
TEST(StringStorage, LengthSettersTable) {
  enum Op { kSetLength, kSetLengthNothrow, kTight, kTightNothrow, kSlack0, kSlack100, kShrink };
  struct Case {
    const char* name;
    int capacity;  // 0: start empty, else a block of this size holding "hello"
    Op op;
    // Not used by kShrink, which keeps the length of 5 and cuts the block to 5 + 2 = 7.
    int n;
    int length, new_capacity;
    bool same_block;
  } cases[] = {
      {"set_length(0) releases", 300, kSetLength, 0, 0, 0, false},
      {"set_length same", 300, kSetLength, 5, 5, 300, true},
      {"set_length within", 300, kSetLength, 200, 200, 300, true},
      {"set_length grows", 300, kSetLength, 299, 299, 339, false},
      {"set_length shrinks a big block", 5000, kSetLength, 100, 100, 140, false},
      {"set_length keeps a small spare", 1100, kSetLength, 100, 100, 1100, true},
      {"nothrow as set_length", 5000, kSetLengthNothrow, 100, 100, 140, false},
      {"tight reallocates even at the same length", 300, kTight, 5, 5, 7, false},
      {"tight_nothrow same length keeps", 300, kTightNothrow, 5, 5, 300, true},
      {"tight_nothrow within keeps", 300, kTightNothrow, 100, 100, 300, true},
      {"tight_nothrow grows exactly", 300, kTightNothrow, 400, 400, 402, false},
      {"tight(0) releases", 300, kTight, 0, 0, 0, false},
      {"slack 0 grows by 2", 0, kSlack0, 50, 50, 52, false},
      {"slack grows by slack", 0, kSlack100, 50, 50, 150, false},
      {"slack never shrinks", 5000, kSlack100, 10, 10, 5000, true},
      {"shrink_to_fit", 300, kShrink, 0, 5, 7, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    String s;
    if (k.capacity) {
      // set_capacity() only provides room, so the test writes the content and the length itself,
      // and terminate() then puts the zero bytes behind the new length.
      s.set_capacity(k.capacity);
      std::memcpy(s.data, "hello", 6);
      s.length = 5;
      s.terminate();
    }
    const char* before = s.data;
    char* result = nullptr;
    switch (k.op) {
      case kSetLength: result = s.set_length(k.n); break;
      case kSetLengthNothrow: result = s.set_length_nothrow(k.n); break;
      case kTight: result = s.set_length_tight(k.n); break;
      case kTightNothrow: result = s.set_length_tight_nothrow(k.n); break;
      case kSlack0: result = s.set_length_slack(k.n, 0); break;
      case kSlack100: result = s.set_length_slack(k.n, 100); break;
      case kShrink: result = s.shrink_to_fit(); break;
    }
    // Holds for the releasing rows too, where both sides are null.
    EXPECT_EQ(result, s.data);
    EXPECT_EQ(s.length, k.length);
    EXPECT_EQ(s.capacity, k.new_capacity);
    // Only the true case is checked: a reallocation may hand back the same address, so a changed
    // capacity does not prove a changed pointer.
    if (k.same_block) {
      EXPECT_EQ(s.data, before);
    }
    EXPECT_EQ(s.check_integrity(), 0);
    // Rows that started empty have no text to keep, and released ones have no block. Otherwise the
    // content must survive up to the shorter of the old and new lengths.
    if (s.data && k.capacity) {
      EXPECT_EQ(std::memcmp(s.data, "hello", std::min(5, s.length)), 0);
    }
  }
}

TEST(StringStorage, SameLengthWritesNothing) {
  String empty;
  EXPECT_EQ(empty.set_length(0), nullptr);
  EXPECT_EQ(empty.set_length_nothrow(0), nullptr);
  String s("abc");
  s.data[3] = 'X';  // a damaged terminator stays: nothing is written
  EXPECT_EQ(s.set_length(3), s.data);
  EXPECT_EQ(s.data[3], 'X');
  // Result 6 is the rule that zero bytes follow the content; terminate() repairs it without
  // touching the length.
  EXPECT_EQ(s.check_integrity(), 6);
  s.terminate();
  EXPECT_EQ(s.check_integrity(), 0);
}

TEST(StringStorage, ClearResetReserveAndEnsure) {
  String s("hello world");
  int capacity = s.capacity;
  s.clear_keep_buffer();
  EXPECT_EQ(state_of(s).length, 0);
  EXPECT_EQ(s.capacity, capacity);
  EXPECT_EQ(s.data[0], 0);
  // The second zero byte matters because the same block may be read as UTF-16, where one zero byte
  // does not end the text.
  EXPECT_EQ(s.data[1], 0);

  EXPECT_NE(s.reset_with_capacity(500), nullptr);
  // reset_with_capacity() counts content bytes and adds 2 for the terminator, whereas reserve()
  // below takes the block size as given: 500 becomes 502, but 100 stays 100.
  EXPECT_EQ(s.capacity, 502);
  EXPECT_EQ(s.length, 0);
  EXPECT_EQ(s.check_integrity(), 0);

  String r;
  EXPECT_NE(r.reserve(100), nullptr);
  EXPECT_EQ(r.capacity, 100);
  EXPECT_EQ(r.length, 0);
  EXPECT_EQ(r.data[0], 0);
  EXPECT_EQ(r.data[1], 0);
  State before = state_of(r);
  r.reserve(50);
  EXPECT_EQ(state_of(r), before);
  String w;
  w.reserve_wide(10);
  EXPECT_EQ(w.capacity, 20);
  String small("abcdef");
  small.reserve(1);  // at least length + 2
  EXPECT_EQ(small.capacity, 8);

  String e("abc");
  int cap = e.capacity;
  // The return value tells whether the block was reallocated, not whether the call succeeded.
  // Length cap - 2 is the largest that still leaves room for the terminator.
  EXPECT_FALSE(e.ensure_length(cap - 2, 10));  // fits: no reallocation
  EXPECT_EQ(e.length, cap - 2);
  EXPECT_EQ(e.capacity, cap);
  EXPECT_FALSE(e.ensure_length(1, 10));  // never shortens
  EXPECT_EQ(e.length, cap - 2);
  // Length cap needs cap + 2 bytes, so the block grows to the new length plus the slack of 10.
  EXPECT_TRUE(e.ensure_length(cap, 10));
  EXPECT_EQ(e.length, cap);
  EXPECT_EQ(e.capacity, cap + 10);
  EXPECT_EQ(e.check_integrity(), 0);
}

TEST(StringStorage, Extend) {
  String s;
  EXPECT_EQ(s.extend(0), nullptr);
  EXPECT_EQ(s.extend(-1), nullptr);
  EXPECT_EQ(s.extend_nothrow(-1), nullptr);
  EXPECT_EQ(state_of(s), (State{nullptr, 0, 0}));
  // extend() returns the start of the added bytes, which is the old end of the content. On an
  // empty String that is the start of the block.
  char* tail = s.extend(3);
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(tail, s.data);
  std::memcpy(tail, "abc", 3);
  tail = s.extend_nothrow(2);
  EXPECT_EQ(tail, s.data + 3);
  std::memcpy(tail, "de", 2);
  EXPECT_STREQ(s.c_str(), "abcde");
  State before = state_of(s);
  // With length 5 the sum would be INT_MAX + 3, so the request has to be refused before the
  // addition is made.
  EXPECT_EQ(s.extend_nothrow(INT_MAX - 2), nullptr);  // length + n above INT_MAX
  EXPECT_EQ(state_of(s), before);
  // One UTF-16 character adds two bytes, 5 to 7. The pointer lies at the odd offset 5, so it is
  // compared here but not read through.
  char16_t* wide = s.extend_wide(1);
  EXPECT_EQ(reinterpret_cast<char*>(wide), s.data + 5);
  EXPECT_EQ(s.length, 7);
}

TEST(StringStorage, HandOver) {
  String a("first");
  String b("second");
  String::swap(a, b);
  EXPECT_STREQ(a.c_str(), "second");
  EXPECT_STREQ(b.c_str(), "first");
  State before = state_of(a);
  String::swap(a, a);
  EXPECT_EQ(state_of(a), before);

  const char* block = b.data;
  String c;
  EXPECT_EQ(c.take(b), block);  // no bytes copied
  EXPECT_EQ(state_of(b), (State{nullptr, 0, 0}));
  EXPECT_EQ(c.take(c), block);  // taking from itself keeps the content
  EXPECT_STREQ(c.c_str(), "first");
  EXPECT_EQ(c.take(b), nullptr);  // from an empty String: both end empty
  EXPECT_EQ(state_of(c), (State{nullptr, 0, 0}));

  char* detached = a.detach();
  EXPECT_STREQ(detached, "second");
  EXPECT_EQ(state_of(a), (State{nullptr, 0, 0}));
  // A detached block belongs to the caller and goes back through std::free, so String blocks must
  // come from the malloc family.
  std::free(detached);

  // A null block or a length of zero or less leaves the String empty. For n = 4 the block is
  // resized to 4 + 2 = 6 bytes and terminated, which is why "abcdefgh" reads back as "abcd".
  struct Case {
    bool with_block;
    int n;
    int length;
  } adopts[] = {{false, 10, 0}, {true, 0, 0}, {true, -2, 0}, {true, 4, 4}};
  for (const Case& k : adopts) {
    String s("old content");
    void* given = nullptr;
    if (k.with_block) {
      given = std::malloc(16);
      std::memcpy(given, "abcdefgh", 8);
    }
    s.adopt(given, k.n);  // the block is the String's now, or freed
    EXPECT_EQ(s.length, k.length);
    EXPECT_EQ(s.capacity, k.length ? k.length + 2 : 0);
    EXPECT_EQ(s.check_integrity(), 0);
    if (k.length) {
      EXPECT_STREQ(s.c_str(), "abcd");
    }
  }
  String w;
  auto* units = static_cast<char16_t*>(std::malloc(8));
  // Copies the three characters without their terminator; adopt_wide() has to add it, giving 3 * 2
  // + 2 = 8 bytes.
  std::memcpy(units, u"xyz", 6);
  w.adopt_wide(units, 3);
  EXPECT_EQ(std::u16string(w.w_str()), u"xyz");
  EXPECT_EQ(w.capacity, 8);
}

TEST(StringStorage, TerminatorOperations) {
  String s;
  EXPECT_EQ(s.length_from_terminator(), 0);
  EXPECT_EQ(s.length_from_terminator_wide(), 0);
  s.reserve(20);
  std::memcpy(s.data, "raw text", 9);
  EXPECT_EQ(s.length_from_terminator(), 8);
  EXPECT_EQ(s.capacity, 20);  // the block is kept
  EXPECT_EQ(s.check_integrity(), 0);
  // Without a zero the scan must stop by itself: 20 - 2 = 18 leaves space for the terminator that
  // is then written.
  std::memset(s.data, 'z', 20);  // no zero at all: at most capacity - 2
  EXPECT_EQ(s.length_from_terminator(), 18);
  EXPECT_EQ(s.check_integrity(), 0);
  std::memcpy(s.data, u"wide", 10);
  // The wide form returns characters while length counts bytes, hence 4 here and 8 in the next
  // check.
  EXPECT_EQ(s.length_from_terminator_wide(), 4);
  EXPECT_EQ(s.length, 8);
  EXPECT_EQ(s.check_integrity(), 0);
  std::memcpy(s.data, "fit", 4);
  // Unlike length_from_terminator(), this also cuts the block to the text found: 3 + 2 = 5 bytes.
  EXPECT_EQ(s.fit_to_terminator(), 3);
  EXPECT_EQ(s.capacity, 5);
  std::memcpy(s.data, "\0\0", 2);
  EXPECT_EQ(s.fit_to_terminator(), 0);  // releases the block
  EXPECT_EQ(state_of(s), (State{nullptr, 0, 0}));
  s.reserve(20);
  std::memcpy(s.data, u"ab", 6);
  EXPECT_EQ(s.fit_to_terminator_wide(), 2);
  EXPECT_EQ(s.capacity, 6);
  EXPECT_EQ(std::u16string(s.w_str()), u"ab");
}

// A wide index i covers bytes 2i and 2i + 1, and both must lie inside the content. With five
// bytes, index 1 covers 2 and 3, while index 2 would need byte 5 and gives null.
TEST(StringStorage, CheckedAndUncheckedAccess) {
  String s("abcde");
  struct Case {
    int i;
    bool byte_ok, wchar_ok;
  } cases[] = {{-1, false, false}, {0, true, true},  {1, true, true},
               {2, true, false},   {4, true, false}, {5, false, false}};
  for (const Case& k : cases) {
    EXPECT_EQ(s.byte_ptr_at(k.i), k.byte_ok ? s.data + k.i : nullptr) << k.i;
    EXPECT_EQ(s.char_at(k.i), k.byte_ok ? "abcde"[k.i] : 0) << k.i;
    EXPECT_EQ(reinterpret_cast<char*>(s.wchar_ptr_at(k.i)), k.wchar_ok ? s.data + 2 * k.i : nullptr) << k.i;
    if (k.byte_ok) {
      EXPECT_EQ(s.byte_ptr_checked(k.i), s.data + k.i);
    }
  }
  EXPECT_TRUE(s.contains_pointer(s.data));
  EXPECT_TRUE(s.contains_pointer(s.data + 4));
  // The end is exclusive: the terminator's address does not count as content.
  EXPECT_FALSE(s.contains_pointer(s.data + 5));
  EXPECT_FALSE(String().contains_pointer(s.data));
  EXPECT_STREQ(String().c_str(), "");
  EXPECT_EQ(String().w_str()[0], 0);
}

// Index 3 is the terminator, inside the block but outside the content, so it must end the program
// too. EXPECT_EXIT runs each access in a child process, which lets the loop go on.
TEST(StringStorageDeathTest, CheckedAccessOutsideTheContentEndsTheProgram) {
  String s("abc");
  for (int i : {-1, 3, 1000}) {
    EXPECT_EXIT(s.byte_ptr_checked(i), ExitedWithCode(255),
                "FATAL ERROR - Pravix\nInternal Fatal Error\r\nModule: tw_core\r\nLine: [0-9]+\n");
  }
}

// The results follow the order of the checks. Length 15 in a block of 16 gives 5, as 17 bytes
// would be needed; length 2 gives 6, as byte 2 is 'c' and not zero.
TEST(StringStorage, CheckIntegrityFindsTheFirstBrokenRule) {
  char block[16] = "abc";
  struct Case {
    char* data;
    int length, capacity, result;
  } cases[] = {
      {nullptr, 0, 0, 0}, {nullptr, -1, 0, 1}, {nullptr, 0, -1, 2}, {nullptr, 1, 0, 3},        {nullptr, 0, 4, 4},
      {block, 3, 16, 0},  {block, 15, 16, 5},  {block, 2, 16, 6},   {block, 3, 0x40000000, 7},
  };
  for (const Case& k : cases) {
    String s;
    s.data = k.data;
    s.length = k.length;
    s.capacity = k.capacity;
    EXPECT_EQ(s.check_integrity(), k.result) << k.length << " " << k.capacity;
    // block is a local array, so the String's destructor must not get to free it.
    s.detach();  // the block is not the String's to free
  }
}

// Allocation failures: a realloc that always fails, no memory to release,
// and a new handler that gives up, so the throwing paths throw.
void* realloc_never(void*, size_t) { return nullptr; }
int handler_give_up(size_t) { return 0; }

// Replaces global allocation hooks, so TearDown() has to put them back or later tests would run
// with them. SetUp() leaves reallocation working; a test calls fail_allocations() once its own
// Strings exist.
class StringOutOfMemory : public ::testing::Test {
 protected:
  void SetUp() override { previous_handler_ = new_handler_set(handler_give_up); }
  void TearDown() override {
    memory_realloc_function_set(nullptr);
    new_handler_set(previous_handler_);
  }
  void fail_allocations() { memory_realloc_function_set(realloc_never); }
  NewHandler previous_handler_ = nullptr;
};

TEST_F(StringOutOfMemory, FailedGrowthLeavesTheStringAsItWas) {
  String s("some content");
  State before = state_of(s);
  String adopter("old");
  void* block = std::malloc(8);
  fail_allocations();
  EXPECT_EQ(s.set_length_nothrow(100), nullptr);
  EXPECT_EQ(s.set_length_tight_nothrow(100), nullptr);
  EXPECT_EQ(s.set_capacity_nothrow(100), nullptr);
  EXPECT_EQ(s.extend_nothrow(100), nullptr);
  EXPECT_THROW(s.set_length(100), std::bad_alloc);
  EXPECT_THROW(s.set_capacity(100), std::bad_alloc);
  EXPECT_THROW(s.reserve(100), std::bad_alloc);
  EXPECT_THROW(s.set_length_tight(100), std::bad_alloc);
  EXPECT_THROW(s.extend(100), std::bad_alloc);
  EXPECT_EQ(state_of(s), before);
  EXPECT_STREQ(s.c_str(), "some content");
  // reset_with_capacity keeps the old block when it cannot get the new one.
  EXPECT_EQ(s.reset_with_capacity(100), before.data);
  EXPECT_EQ(s.capacity, before.capacity);
  EXPECT_EQ(s.length, 0);

  // The old content is already gone when the resize to 6 + 2 bytes fails, so the adopter ends
  // empty, not restored, and ownership of the block does not pass.
  EXPECT_THROW(adopter.adopt(block, 6), std::bad_alloc);
  EXPECT_EQ(state_of(adopter), (State{nullptr, 0, 0}));
  std::free(block);  // still the caller's
}

TEST_F(StringOutOfMemory, LengthsBeyondTheLargestBlockTakeTheOutOfMemoryPath) {
  // No allocation of these sizes is tried: they fail as out of memory, with
  // no arithmetic overflow on the way.
  String s("abc");
  State before = state_of(s);
  EXPECT_EQ(s.set_capacity_nothrow(0x40000000), nullptr);
  EXPECT_EQ(s.set_length_nothrow(INT_MAX), nullptr);
  EXPECT_EQ(s.set_length_tight_nothrow(INT_MAX), nullptr);
  EXPECT_THROW(s.set_length(INT_MAX - 100), std::bad_alloc);
  EXPECT_THROW(s.set_length_tight(INT_MAX), std::bad_alloc);
  // The plain sum of length and slack would be INT_MAX + 2047, beyond the range of int.
  EXPECT_THROW(s.set_length_slack(INT_MAX - 1, 2048), std::bad_alloc);
  EXPECT_THROW(s.extend(INT_MAX), std::bad_alloc);
  EXPECT_EQ(state_of(s), before);
  void* block = std::malloc(4);
  EXPECT_THROW(s.adopt(block, INT_MAX), std::bad_alloc);
  std::free(block);
}

// Each length just misses the block before it: 63 needs 65 bytes and has 12, then 64 needs 66 and
// has 65, which brings in the larger step to 104.
TEST(StringStorage, GrowthRuleWorkedSizes) {
  String s;
  s.set_length(10);
  EXPECT_EQ(s.capacity, 12);
  s.set_length(63);
  EXPECT_EQ(s.capacity, 65);
  s.set_length(64);
  EXPECT_EQ(s.capacity, 104);
  String big;
  big.set_capacity(5000);
  big.set_length(100);
  EXPECT_EQ(big.capacity, 140);
  String keep;
  keep.set_capacity(1100);
  keep.set_length(100);
  EXPECT_EQ(keep.capacity, 1100);
  EXPECT_EQ(keep.check_integrity(), 0);
}

// p is the start, c the count removed and n the count inserted. A count past the end is cut to the
// end and a negative one removes nothing. A start outside 0 to length fails, as does a call that
// would change nothing. INT_MAX with p = 2 shows that p + c must not be computed unguarded.
TEST(StringBuild, ReplaceRangeTable) {
  struct Case {
    const char* start;
    int p, c;
    const char* src;
    int n;
    bool ok;
    const char* result;
  } cases[] = {
      {"abcdef", 1, 2, "XYZ", 3, true, "aXYZdef"}, {"abcdef", 1, 4, "Q", 1, true, "aQf"},
      {"abcdef", 4, 100, "Z", 1, true, "abcdZ"},   {"abcd", 2, -5, "Q", 1, true, "abQcd"},
      {"abcd", 5, 0, "Q", 1, false, "abcd"},       {"abcd", -1, 0, "Q", 1, false, "abcd"},
      {"abcd", 1, 0, "Q", 0, false, "abcd"},       {"abcdef", 2, INT_MAX, nullptr, 0, true, "ab"},
  };
  for (const Case& k : cases) {
    String s(k.start);
    EXPECT_EQ(s.replace_range(k.p, k.c, k.src, k.n), k.ok) << k.start << " " << k.p;
    EXPECT_STREQ(s.c_str(), k.result) << k.start << " " << k.p;
    EXPECT_EQ(s.check_integrity(), 0);
  }
}

// A source inside the String is kept as an offset and read after the tail has moved. In b the tail
// "bcdef" moves up by one, so offset 3 then holds "cd", not the "de" it held before the call. In a
// the source lies before the replaced range and is not displaced.
TEST(StringBuild, OwnContentSourcesFollowTheOffsetRule) {
  String a("abcdef");
  a.replace_range(4, 1, a.data, 2);
  EXPECT_STREQ(a.c_str(), "abcdabf");
  String b("abcdef");
  b.replace_range(0, 1, b.data + 3, 2);
  EXPECT_STREQ(b.c_str(), "cdbcdef");
  String c("abc");
  c.append(c.data, c.length);
  EXPECT_STREQ(c.c_str(), "abcabc");
  String d("abcdefg");
  d.assign(d.data + 2, 3);
  EXPECT_STREQ(d.c_str(), "cde");
}

}  // namespace
