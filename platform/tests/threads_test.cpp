/*
 * Exercises the Windows-style threading calls of the platform layer: critical sections,
 * semaphores, mutexes, handle checks, thread start, suspension and priority, and the tick count.
 * Whether an object is held is probed with a try or a wait of short timeout, often from a second
 * thread that is joined at once, so its stored result can be read afterwards. The thread tests
 * share g_runs, a counter that their start routine raises, and the tests that assert on it reset
 * it first. The tick test replaces the process-wide tick source and puts the real one back before
 * it ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/kernel.h"
#include "platform/threads.h"

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds since t, cut toward zero: 59.9 ms gives 59. The clock is steady, so a change
// of the system time does not disturb it.
long ms_since(Clock::time_point t) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// This thread holds the lock twice, so two leaves are needed before another thread can enter. The
// probes run on new threads because a try by the owner would succeed.
TEST(PlatformThreads, CriticalSectionIsRecursiveAndExcludesOtherThreads) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));  // the owner may enter again
  // -1 is neither TRUE nor FALSE, so a probe that stored nothing would fail the check.
  std::atomic<int> other{-1};
  std::thread([&] { other = TryEnterCriticalSection(&cs); }).join();
  EXPECT_EQ(other.load(), FALSE);
  LeaveCriticalSection(&cs);
  std::thread([&] { other = TryEnterCriticalSection(&cs); }).join();
  EXPECT_EQ(other.load(), FALSE);  // still held once
  LeaveCriticalSection(&cs);
  std::thread([&] {
    other = TryEnterCriticalSection(&cs);
    if (other) LeaveCriticalSection(&cs);
  }).join();
  EXPECT_EQ(other.load(), TRUE);
  DeleteCriticalSection(&cs);
}

// The count goes from 1 to 0 by the first wait and to 2 by the release; one more would pass the
// maximum of 2 and is refused.
TEST(PlatformThreads, SemaphoreCountsWaitsAndRefusesTooManyPosts) {
  HANDLE s = CreateSemaphoreA(nullptr, 1, 2, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  auto t0 = Clock::now();
  EXPECT_EQ(WaitForSingleObject(s, 60), static_cast<DWORD>(WAIT_TIMEOUT));
  // 5 ms of slack for rounding; a wait that returned at once would still fail.
  EXPECT_GE(ms_since(t0), 55);
  LONG previous = -1;
  EXPECT_TRUE(ReleaseSemaphore(s, 2, &previous));
  EXPECT_EQ(previous, 0);
  EXPECT_FALSE(ReleaseSemaphore(s, 1, &previous));
  EXPECT_EQ(GetLastError(), 298u);
  // A waiter on another thread wakes at the release.
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  // Sleeps so that the main thread is normally blocked in its wait by then. If the release came
  // first, the wait would still succeed.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ReleaseSemaphore(s, 1, nullptr);
  });
  EXPECT_EQ(WaitForSingleObject(s, 5000), WAIT_OBJECT_0);
  releaser.join();
  EXPECT_TRUE(CloseHandle(s));
  EXPECT_EQ(CreateSemaphoreA(nullptr, 3, 2, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The two handles differ as values but reach one semaphore, so a release through a satisfies a
// wait through b. GetLastError must be read right after the create: it tells a new object from an
// existing one.
TEST(PlatformThreads, NamedObjectsAreSharedInsideTheProcess) {
  HANDLE a = CreateSemaphoreA(nullptr, 0, 1, "tw-test-named");
  EXPECT_EQ(GetLastError(), 0u);
  HANDLE b = CreateSemaphoreA(nullptr, 0, 1, "tw-test-named");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  ASSERT_NE(a, b);
  EXPECT_TRUE(ReleaseSemaphore(a, 1, nullptr));
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
  CloseHandle(a);
  CloseHandle(b);
  // Once every handle is closed the name is free again.
  HANDLE c = CreateSemaphoreA(nullptr, 0, 1, "tw-test-named");
  EXPECT_EQ(GetLastError(), 0u);
  CloseHandle(c);
}

// Created owned and then waited on once more, so the mutex is held twice: two releases succeed and
// the third fails.
TEST(PlatformThreads, MutexBelongsToItsOwner) {
  HANDLE m = CreateMutexA(nullptr, TRUE, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // recursive for the owner
  std::atomic<DWORD> other_wait{0};
  std::atomic<BOOL> other_release{TRUE};
  std::thread([&] {
    other_wait = WaitForSingleObject(m, 20);
    other_release = ReleaseMutex(m);
  }).join();
  EXPECT_EQ(other_wait.load(), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(other_release.load(), FALSE);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  std::thread([&] { other_wait = WaitForSingleObject(m, 20); }).join();
  EXPECT_EQ(other_wait.load(), WAIT_OBJECT_0);
  CloseHandle(m);
}

TEST(PlatformThreads, ClosedAndForeignHandlesAreRefusedWithoutBeingRead) {
  HANDLE s = CreateSemaphoreA(nullptr, 1, 1, nullptr);
  EXPECT_TRUE(CloseHandle(s));
  EXPECT_FALSE(CloseHandle(s));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_FAILED);
  int not_a_handle = 0;
  EXPECT_EQ(WaitForSingleObject(&not_a_handle, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  HANDLE m = CreateMutexA(nullptr, FALSE, nullptr);
  EXPECT_FALSE(ReleaseSemaphore(m, 1, nullptr));  // a handle of another kind
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  CloseHandle(m);
}

std::atomic<int> g_runs{0};

// Hands its argument back as the exit code: the pointer value 42 comes out of GetExitCodeThread as
// 42.
unsigned count_and_return(void* argument) {
  ++g_runs;
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(argument));
}

TEST(PlatformThreads, SuspendedThreadRunsOnlyAfterResumeAndKeepsItsExitCode) {
  g_runs = 0;
  unsigned id = 0;
  HANDLE t = reinterpret_cast<HANDLE>(
      _beginthreadex(nullptr, 0, count_and_return, reinterpret_cast<void*>(uintptr_t{42}), CREATE_SUSPENDED, &id));
  ASSERT_NE(t, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_EQ(GetThreadId(t), id);
  EXPECT_EQ(WaitForSingleObject(t, 30), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(g_runs.load(), 0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // ResumeThread returns the suspend count from before the call; 1 means the thread runs from now
  // on.
  EXPECT_EQ(ResumeThread(t), 1u);
  EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(g_runs.load(), 1);
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_TRUE(CloseHandle(t));
}

// TerminateThread reports success here without stopping a thread by force: a suspended one ends
// with its routine not run, a running one goes on to its own end.
TEST(PlatformThreads, TerminateNeverKillsAndLetsASuspendedThreadEndUnrun) {
  g_runs = 0;
  HANDLE t = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, count_and_return, nullptr, CREATE_SUSPENDED, nullptr));
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(TerminateThread(t, 0));
  EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(g_runs.load(), 0);
  CloseHandle(t);

  // A running thread is let go: it finishes its own work.
  static std::atomic<bool> release{false};
  // Static, so that the thread's lambda needs no capture and still converts to a plain function
  // pointer.
  static std::atomic<bool> done{false};
  release = false;
  done = false;
  HANDLE busy = reinterpret_cast<HANDLE>(_beginthreadex(
      nullptr, 0,
      [](void*) -> unsigned {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        done = true;
        return 0;
      },
      nullptr, 0, nullptr));
  EXPECT_TRUE(TerminateThread(busy, 0));
  EXPECT_TRUE(CloseHandle(busy));
  release = true;
  // The handle is already closed and cannot be waited on, so the flag is polled, up to 5000 times.
  for (int i = 0; i < 5000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(done.load());
}

TEST(PlatformThreads, ThreadPriorityIsKeptPerThread) {
  HANDLE t = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, count_and_return, nullptr, CREATE_SUSPENDED, nullptr));
  EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_NORMAL);
  EXPECT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_LOWEST));
  EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_LOWEST);
  EXPECT_FALSE(SetThreadPriority(t, 7));
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
  ResumeThread(t);
  WaitForSingleObject(t, 5000);
  CloseHandle(t);
}

DWORD g_fake_tick = 0;
DWORD fake_tick() { return g_fake_tick; }

TEST(PlatformThreads, TickCountIsMonotonicAndItsSourceCanBeReplaced) {
  DWORD a = GetTickCount();
  Sleep(20);
  DWORD b = GetTickCount();
  // The subtraction is unsigned and stays right if the count wraps between the two reads.
  EXPECT_GE(b - a, 15u);
  g_fake_tick = 0xFFFFFFF0u;
  tick_count_source_set(fake_tick);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  // nullptr brings the real source back, so the count is near b again.
  tick_count_source_set(nullptr);
  EXPECT_LT(GetTickCount() - b, 10000u);
}

}  // namespace
