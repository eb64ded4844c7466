/*
 * Checks that a thread gets an alternate signal stack of at least 256 KiB and that its memory is
 * unmapped afterwards. One test starts worker threads that report the stack they find; the other
 * calls prepare and release itself on a thread that already has a smaller stack. Both compare the
 * count of stacks in use with its earlier value, not with zero.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdint>

#include "platform/crash.h"
#include "platform/handle.h"
#include "platform/threads.h"

namespace {

struct SeenStack {
  void* sp = nullptr;
  size_t size = 0;
  bool enabled = false;
};

// Runs on the new thread, since sigaltstack answers for the calling thread only. The null first
// argument asks without changing anything; if that fails, enabled stays false.
unsigned note_stack(void* p) {
  stack_t current;
  if (sigaltstack(nullptr, &current) == 0) {
    auto* seen = static_cast<SeenStack*>(p);
    seen->sp = current.ss_sp;
    seen->size = current.ss_size;
    seen->enabled = !(current.ss_flags & SS_DISABLE);
  }
  return 0;
}

SeenStack run_thread() {
  SeenStack seen;
  HANDLE t = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, note_stack, &seen, 0, nullptr));
  EXPECT_NE(t, nullptr);
  EXPECT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);
  CloseHandle(t);
  return seen;
}

// msync fails with ENOMEM for a range that is not mapped, so only that error counts as gone.
bool mapped(void* p) { return msync(p, 4096, MS_ASYNC) == 0 || errno != ENOMEM; }

TEST(CrashThreadStack, WorkerThreadsGetAStackOfTheirOwnAndGiveItBack) {
  SeenStack seen = run_thread();
  ASSERT_TRUE(seen.enabled);
  EXPECT_GE(seen.size, 256u * 1024);
  // Unmapped by the time a waiter sees the thread end.
  EXPECT_FALSE(mapped(seen.sp));

  // Many short threads leave nothing behind (kept, each would hold its
  // 256 KiB).
  long before = crash_thread_stacks_in_use();
  for (int i = 0; i < 300; ++i) {
    seen = run_thread();
    ASSERT_TRUE(seen.enabled);
    EXPECT_FALSE(mapped(seen.sp));
  }
  EXPECT_EQ(crash_thread_stacks_in_use(), before);
}

TEST(CrashThreadStack, AStackTheThreadHadBeforeComesBack) {
  void* own = mmap(nullptr, 64 * 1024, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(own, MAP_FAILED);
  stack_t small{}, previous{};
  small.ss_sp = own;
  small.ss_size = 64 * 1024;
  ASSERT_EQ(sigaltstack(&small, &previous), 0);

  long before = crash_thread_stacks_in_use();
  // 64 KiB is below the size wanted, so the stack is replaced.
  ASSERT_TRUE(crash_thread_stack_prepare());
  EXPECT_EQ(crash_thread_stacks_in_use(), before + 1);
  stack_t current;
  ASSERT_EQ(sigaltstack(nullptr, &current), 0);
  EXPECT_NE(current.ss_sp, own);
  EXPECT_GE(current.ss_size, 256u * 1024);
  void* mapped_here = current.ss_sp;
  // Already big enough: kept as it is.
  ASSERT_TRUE(crash_thread_stack_prepare());
  ASSERT_EQ(sigaltstack(nullptr, &current), 0);
  EXPECT_EQ(current.ss_sp, mapped_here);

  crash_thread_stack_release();
  EXPECT_EQ(crash_thread_stacks_in_use(), before);
  ASSERT_EQ(sigaltstack(nullptr, &current), 0);
  EXPECT_EQ(current.ss_sp, own);
  EXPECT_EQ(current.ss_size, 64u * 1024);
  EXPECT_FALSE(mapped(mapped_here));
  crash_thread_stack_release();  // nothing more to give back
  ASSERT_EQ(sigaltstack(nullptr, &current), 0);
  EXPECT_EQ(current.ss_sp, own);

  // Done before the munmap, so the thread is not left with a signal stack in unmapped memory.
  ASSERT_EQ(sigaltstack(&previous, nullptr), 0);
  munmap(own, 64 * 1024);
}

}  // namespace
