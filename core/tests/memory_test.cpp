/*
 * Exercises the reallocation front ends, the registry of objects that can release memory, and the
 * raw buffer helpers. The reallocation tests share global counters: the fixture swaps in a realloc
 * that fails on demand and a logging new handler, a test sets how many failures to serve, and the
 * call counts then show how often the front end tried. Probe objects join the registry for their
 * lifetime and answer its walks from a list. The buffer tests need none of this state and compare
 * results with literal data.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/tw_memory.h"
#include "core/tw_memory_release.h"

namespace {

using ::testing::ExitedWithCode;

// A realloc that fails a given number of times before it does the work, and
// counts its calls.
int g_failures_left = 0;
int g_realloc_calls = 0;
void* realloc_failing(void* block, size_t size) {
  ++g_realloc_calls;
  if (g_failures_left != 0) {
    // A negative count is not decremented, so -1 fails every call; a positive count runs down to
    // zero, after which the real realloc takes over.
    if (g_failures_left > 0) --g_failures_left;
    return nullptr;
  }
  return std::realloc(block, size);
}

// A new handler that answers from a fixed value and logs what it saw, and
// whether the registry had already been emptied (the probe's release answers
// true while it is still registered).
int g_handler_answer = 1;
std::vector<size_t> g_handler_sizes;
int handler_logging(size_t size) {
  g_handler_sizes.push_back(size);
  return g_handler_answer;
}

// Sits in the registry for as long as it lives and answers each walk from a list given in advance.
// Past the end of the list it answers false, like an object with nothing left to release. The
// calls counter goes up on every walk that reaches the probe, whatever the answer.
class Probe : public Exhaustable {
 public:
  explicit Probe(std::vector<bool> answers) : answers_(std::move(answers)) { exhaustable_register(this); }
  // The registry was given this object's address, so the probe has to leave it before it dies.
  ~Probe() override { exhaustable_unregister(this); }
  bool release_memory() override {
    ++calls;
    return next_ < answers_.size() && answers_[next_++];
  }
  int calls = 0;

 private:
  std::vector<bool> answers_;
  size_t next_ = 0;
};

// Both hooks are process-wide, so the former ones are saved and put back; without that, later
// tests would run on the failing realloc. The failure count and the handler's answer are not reset
// here, so a test must set them itself.
class FrontEnds : public ::testing::Test {
 protected:
  void SetUp() override {
    g_realloc_calls = 0;
    g_handler_sizes.clear();
    previous_realloc_ = memory_realloc_function_set(realloc_failing);
    previous_handler_ = new_handler_set(handler_logging);
  }
  void TearDown() override {
    memory_realloc_function_set(previous_realloc_);
    new_handler_set(previous_handler_);
  }
  ReallocFunction previous_realloc_ = nullptr;
  NewHandler previous_handler_ = nullptr;
};

// A failed try asks the new handler, and a nonzero answer earns another try. With two failures the
// path is fail, ask, fail, ask, succeed: 3 realloc calls and 2 handler calls. In the throwing rows
// the raise adds one handler call, hence 1 try with 2 calls and 100 tries with 101.
TEST_F(FrontEnds, ThrowingReallocRetriesThroughTheNewHandler) {
  struct Case {
    int failures;  // -1: every try fails
    int answer;    // what the new handler answers
    bool throws;
    int realloc_calls;
    size_t handler_calls;
  } cases[] = {
      {0, 1, false, 1, 0},
      {2, 1, false, 3, 2},      // fails twice, succeeds on the third try
      {-1, 0, true, 1, 2},      // the handler gives up: one more call from the raise
      {-1, 1, true, 100, 101},  // 100 tries, then the raise's own call
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.realloc_calls);
    g_failures_left = k.failures;
    g_handler_answer = k.answer;
    g_realloc_calls = 0;
    g_handler_sizes.clear();
    void* block = nullptr;
    if (k.throws) {
      EXPECT_THROW(block = memory_realloc_or_throw(nullptr, 100), std::bad_alloc);
    } else {
      block = memory_realloc_or_throw(nullptr, 100);
      ASSERT_NE(block, nullptr);
      std::memset(block, 1, 100);
    }
    // In the throwing rows the assignment never happened, so block is still null, which free
    // accepts.
    std::free(block);
    EXPECT_EQ(g_realloc_calls, k.realloc_calls);
    EXPECT_EQ(g_handler_sizes.size(), k.handler_calls);
    for (size_t size : g_handler_sizes) EXPECT_EQ(size, 100u);
  }
}

TEST_F(FrontEnds, ThrowingReallocCompactsTheRegistryBeforeItsLastTry) {
  // The probe would release on every walk; before the handler's 100th call
  // the registry is compacted, so that walk no longer reaches it.
  Probe probe(std::vector<bool>(200, true));
  g_failures_left = -1;
  g_handler_answer = 1;
  // Replaces the logging handler, so a retry now depends on whether a registry walk released
  // anything. TearDown still restores the handler that was saved before the test.
  new_handler_set([](size_t size) { return exhaustables_warn() ? 1 : 0; });
  EXPECT_THROW(memory_realloc_or_throw(nullptr, 64), std::bad_alloc);
  EXPECT_EQ(g_realloc_calls, 100);
  // The probe holds 200 answers, so the count stops at 99 because the walks no longer reach it,
  // not because its list ran out.
  EXPECT_EQ(probe.calls, 99);
}

// The registry decides on a retry here, not the new handler: a failed try starts a walk, and only
// a walk that released something earns another try, up to 100 in total. The {true, false} row runs
// fail, true, fail, false, so it ends in null after 2 realloc calls.
TEST_F(FrontEnds, NullReallocRetriesOnlyWhileMemoryIsReleased) {
  struct Case {
    std::vector<bool> releases;
    int failures;
    bool succeeds;
    int realloc_calls;
  } cases[] = {
      {{}, 1, false, 1},           // nothing released: one try only
      {{true, true}, 2, true, 3},  // released twice, third try succeeds
      {{true, false}, -1, false, 2},
      {std::vector<bool>(150, true), -1, false, 100},
  };
  char original[] = "keep";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.realloc_calls);
    // Each row has its own probe, which unregisters at the end of the iteration, so unused answers
    // cannot leak into the next row.
    Probe probe(k.releases);
    g_failures_left = k.failures;
    g_realloc_calls = 0;
    g_handler_sizes.clear();
    void* old_block = std::malloc(5);
    std::memcpy(old_block, original, 5);
    void* block = memory_realloc_or_null(old_block, 1000);
    EXPECT_EQ(block != nullptr, k.succeeds);
    EXPECT_EQ(g_realloc_calls, k.realloc_calls);
    EXPECT_TRUE(g_handler_sizes.empty()) << "the new handler is never called";
    // Ownership depends on the result: after null the caller still has to free the old block,
    // after success only the new one.
    if (!block) {
      EXPECT_STREQ(static_cast<char*>(old_block), "keep");  // the old block stays valid
      std::free(old_block);
    } else {
      EXPECT_STREQ(static_cast<char*>(block), "keep");
      std::free(block);
    }
  }
  EXPECT_TRUE(low_memory_pass_get());
  EXPECT_EQ(memory_realloc_or_null(nullptr, 0), nullptr);
}

// The call ends the process, so it runs in a child whose exit code and error output are matched.
// The line number is a pattern because edits to the source move it.
TEST(FrontEndsDeathTest, ThrowingReallocOfNoBytesIsAnInternalError) {
  EXPECT_EXIT(memory_realloc_or_throw(nullptr, 0), ExitedWithCode(255),
              "Internal Fatal Error\r\nModule: tw_core\r\nLine: [0-9]+");
}

TEST(OutOfMemory, AdviceAndLowMemoryFlag) {
  const char* previous = out_of_memory_advice_get();
  static const char kAdvice[] = "Close a window.";
  // On char pointers EXPECT_EQ compares addresses, not text. As the pointer itself is kept, the
  // advice must outlive its use, which a static array does.
  EXPECT_EQ(out_of_memory_advice_set(kAdvice), kAdvice);
  EXPECT_EQ(out_of_memory_advice_get(), kAdvice);  // kept by pointer
  EXPECT_STREQ(out_of_memory_advice_set_default(), "Make sure the hard drive is not full.");
  out_of_memory_advice_set(previous);
  low_memory_pass_set(false);  // earlier tests of this process may have run a pass
  exhaustables_warn();
  EXPECT_TRUE(low_memory_pass_get());
  exhaustables_warn();
  EXPECT_TRUE(low_memory_pass_get());
}

TEST(RawBuffers, CopiesMovesAndFills) {
  char overlap[] = "abcdefgh";
  // A plain ascending byte loop would read bytes it had already overwritten and give "abababah".
  memory_copy(overlap + 2, overlap, 5);  // destination inside the source
  EXPECT_STREQ(overlap, "ababcdeh");
  char back[] = "abcdefgh";
  memory_move(back, back + 3, 4);
  EXPECT_STREQ(back, "defgefgh");
  char16_t units[] = u"abcdef";
  // The 16-bit variants count units, not bytes: 4 units shift right by one, and the final 'f' is
  // untouched.
  memory_copy16(units + 1, units, 4);
  EXPECT_EQ(std::u16string(units), u"aabcdf");
  memory_move16(units, units + 2, 3);
  EXPECT_EQ(std::u16string(units), u"bcdcdf");
  unsigned char swapped[4];
  const unsigned char pairs[4] = {0x12, 0x34, 0xAB, 0xCD};
  // The count is in pairs, so 2 covers all four bytes.
  memory_swap_bytes16(swapped, pairs, 2);
  EXPECT_EQ(std::memcmp(swapped, "\x34\x12\xCD\xAB", 4), 0);
  char filled[6] = "12345";
  memory_fill(filled + 1, 3, 'x');
  // A negative count and a null buffer both write nothing, so the next check still sees the first
  // fill.
  memory_fill(filled, -1, 'y');
  memory_fill(nullptr, 3, 'y');
  EXPECT_STREQ(filled, "1xxx5");
  char16_t wide[4] = {1, 2, 3, 0};
  memory_fill16(wide, 2, 0x263A);
  EXPECT_EQ(wide[0], 0x263A);
  EXPECT_EQ(wide[1], 0x263A);
  EXPECT_EQ(wide[2], 3);
  char repeated[8] = {};
  // The piece length comes before the repeat count: the first 2 bytes of "abc", laid down 3 times,
  // fill 6 bytes.
  memory_repeat(repeated, "abc", 2, 3);
  EXPECT_STREQ(repeated, "ababab");
  char reversed[] = "abcde";
  memory_reverse(reversed, 5);
  EXPECT_STREQ(reversed, "edcba");
  unsigned char x[3] = {0xFF, 0x0F, 0x00};
  const unsigned char mask[3] = {0x0F, 0x0F, 0xAA};
  memory_xor(x, mask, 3);
  // A null mask leaves the buffer as it was.
  memory_xor(x, nullptr, 3);
  EXPECT_EQ(std::memcmp(x, "\xF0\x00\xAA", 3), 0);
}

// Null buffers and counts of zero or less give -1. The 0xE9 row matters where char is signed: the
// stored byte then reads as -23, so the match has to be made on unsigned values.
TEST(RawBuffers, Searches) {
  struct ByteCase {
    const char* buffer;
    int n;
    int byte;
    int index;
  } bytes[] = {
      {"hello", 5, 'l', 2},   {"hello", 5, 'z', -1}, {"hello", 0, 'h', -1},
      {"hello", -3, 'h', -1}, {nullptr, 5, 'h', -1}, {"a\xE9z", 3, 0xE9, 1},
  };
  for (const ByteCase& k : bytes) EXPECT_EQ(memory_index_of_byte(k.buffer, k.n, k.byte), k.index) << k.byte;

  const char16_t units[] = u"abcab";
  EXPECT_EQ(memory_index_of_unit16(units, 5, u'c'), 2);
  EXPECT_EQ(memory_index_of_unit16(units, 2, u'c'), -1);

  struct AnyCase {
    const char* buffer;
    int n;
    const char* set;
    int index;
  } any[] = {
      {"path/to", 7, "/\\", 4},
      {"abc\0def", 7, "xyz", 3},  // the set's terminating zero is in the set
      {"abc", 3, "xyz", -1},
      {"abc", 3, "", -1},
  };
  for (const AnyCase& k : any) EXPECT_EQ(memory_index_of_any_byte(k.buffer, k.n, k.set), k.index);

  const char16_t with_zero[] = {u'a', 0, u'b', u'c'};
  EXPECT_EQ(memory_index_of_any_unit16(with_zero, 4, u"cb"), 2);  // a zero unit is never found
  EXPECT_EQ(memory_index_of_any_unit16(with_zero, 4, u""), -1);
  EXPECT_EQ(memory_index_of_any_unit16(with_zero, 4, nullptr), -1);
}

// A carriage return and a line feed side by side form one break in either order, while two equal
// marks are two breaks. Text after the last break counts as a line, but a closing break opens no
// new one: "abc\r\n" has 1 line, "abc\r\nd" has 2.
TEST(RawBuffers, CountsLines) {
  struct Case {
    const char* text;
    int lines;
  } cases[] = {
      {"", 0},     {"abc", 1},  {"abc\r\n", 1}, {"abc\r\nd", 2}, {"\r\n\r\n", 2},
      {"\n\r", 1}, {"\r\r", 2}, {"a\nb\rc", 3}, {"\n", 1},       {"a\n\n", 2},
  };
  for (const Case& k : cases) {
    int n = static_cast<int>(std::strlen(k.text));
    EXPECT_EQ(text_count_lines(k.text, n), k.lines) << k.text;
    std::u16string wide(k.text, k.text + n);
    EXPECT_EQ(wtext_count_lines(wide.data(), n), k.lines) << k.text;
  }
  EXPECT_EQ(text_count_lines(nullptr, 4), 0);
  EXPECT_EQ(wtext_count_lines(nullptr, 4), 0);
}

TEST(RawBuffers, HexAndWidthConversions) {
  char out[8];
  // The '#' filling makes a write past the expected end visible.
  std::memset(out, '#', sizeof out);
  const unsigned char two[] = {0x0A, 0xFF};
  bytes_to_hex(two, 2, out, ":", 1);
  EXPECT_EQ(std::string(out, 6), "0A:FF#");  // no terminating zero
  std::memset(out, '#', sizeof out);
  const unsigned char three[] = {0x00, 0x7B, 0xC3};
  bytes_to_hex(three, 3, out, nullptr, 0);
  EXPECT_EQ(std::string(out, 7), "007BC3#");

  const unsigned char narrow[] = {'A', 0xE9, 0xFF};
  char16_t widened[3];
  bytes_widen(narrow, widened, 3);
  EXPECT_EQ(std::u16string(widened, 3), u"A\u00E9\u00FF");
  const char16_t units[] = {u'A', 0x20AC, 0x01FF};
  unsigned char low[3];
  // Narrowing keeps the low byte and drops the rest: 0x20AC becomes 0xAC.
  units_narrow(units, low, 3);
  EXPECT_EQ(std::memcmp(low, "A\xAC\xFF", 3), 0);
}

TEST(RawBuffers, IntToDecimal) {
  struct Case {
    int32_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-5, "-5"},
      {7, "7"},
      {123456789, "123456789"},
      {INT32_MAX, "2147483647"},
      {INT32_MIN, "-2147483648"},
      {-10, "-10"},
  };
  for (const Case& k : cases) {
    // Twelve bytes fit the longest result exactly: "-2147483648" has 11 characters plus the
    // terminating zero.
    char out[12];
    std::memset(out, '#', sizeof out);
    int_to_decimal_cstr(out, k.value);
    EXPECT_STREQ(out, k.text);
  }
}

}  // namespace
