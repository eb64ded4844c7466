/*
 * Checks the worker thread class, its item queue, the lock wrappers and the thread and process
 * priority functions. A Thread object is held by its owner and by its running thread, and the last
 * of the two to let go deletes it; g_destroyed shows when that happens. TestWorker waits as its
 * mode says, then leaves a status text, one outbox item and an exit code for the test to collect.
 * A test that starts a worker releases it once and must not touch it after its thread may have
 * deleted it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>

#include <unistd.h>

#include "core/tests/test_support.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "system/tw_process.h"
#include "system/tw_thread.h"

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so setting the system time during a test does not disturb the limits.
long ms_since(Clock::time_point t) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// Atomic because the destructor may run on the worker's own thread. Tests that read it set it to
// zero first.
std::atomic<int> g_destroyed{0};

// A worker whose body the test chooses; it counts its own destruction.
class TestWorker : public Thread {
 public:
  // quick runs straight through, until_cancel waits for the cancel flag of the base class, and
  // gated waits for the test to open the gate.
  enum Mode { quick, until_cancel, gated };
  explicit TestWorker(Mode mode) : mode_(mode) {}
  ~TestWorker() override { ++g_destroyed; }
  void run() override {
    if (mode_ == until_cancel) {
      while (!cancel) Sleep(2);
    } else if (mode_ == gated) {
      while (!gate) Sleep(1);
    }
    status_append_format("ran %d", 1);
    // The null pointer ends the list of texts.
    status_append_texts(" a", " b", nullptr);
    outbox_push_format(7, "done %s", "now");
    exit_code = 9;
  }
  std::atomic<bool> gate{false};

 private:
  Mode mode_;
};

TEST(Thread, QuickWorkerOutlivesItsThreadUntilTheOwnerReleases) {
  g_destroyed = 0;
  TestWorker* w = new TestWorker(TestWorker::quick);
  ASSERT_TRUE(w->start(kPriorityNormal));
  // The worker may still be running here, so the test relies on 0 meaning a wait without a time
  // limit.
  EXPECT_TRUE(w->wait_pumping(0));
  EXPECT_TRUE(w->finished);
  EXPECT_EQ(w->handle, nullptr);
  // The thread has ended, but the owner's hold keeps the object and its results alive until
  // release().
  EXPECT_TRUE(Thread::is_live(w));
  EXPECT_EQ(g_destroyed.load(), 0);
  String status;
  w->status_get(&status);
  EXPECT_STREQ(status.c_str(), "ran 1 a b");
  ThreadItem item;
  ASSERT_TRUE(w->outbox_pop(&item));
  EXPECT_EQ(item.type, 7);
  EXPECT_STREQ(item.text.c_str(), "done now");
  // One run pushes one item, so the second pop finds the outbox empty.
  EXPECT_FALSE(w->outbox_pop(&item));
  EXPECT_EQ(w->exit_code, 9);
  w->release();
  EXPECT_EQ(g_destroyed.load(), 1);
  EXPECT_FALSE(Thread::is_live(w));  // answered from the registry, never read
}

TEST(Thread, OwnerReleasingFirstLeavesTheDeletionToTheFinishingThread) {
  g_destroyed = 0;
  TestWorker* w = new TestWorker(TestWorker::gated);
  ASSERT_TRUE(w->start(kPriorityNormal));
  w->release();
  EXPECT_TRUE(Thread::is_live(w));
  EXPECT_EQ(g_destroyed.load(), 0);
  // Still valid after release() only because the closed gate keeps the thread, and with it the
  // object, alive. From here on the worker may delete itself at any moment, so the loop watches
  // g_destroyed instead of the object.
  w->gate = true;
  for (int i = 0; i < 5000 && g_destroyed.load() == 0; ++i) Sleep(1);
  EXPECT_EQ(g_destroyed.load(), 1);
  EXPECT_FALSE(Thread::is_live(w));
}

TEST(Thread, WaitWithALimitGivesUpAndCancelEndsTheWorker) {
  TestWorker* w = new TestWorker(TestWorker::until_cancel);
  ASSERT_TRUE(w->start(kPriorityNormal));
  auto t0 = Clock::now();
  EXPECT_FALSE(w->wait_pumping(100));
  long waited = ms_since(t0);
  // Slightly under the limit of 100 ms to allow for timer rounding; the upper bound is loose for
  // busy machines.
  EXPECT_GE(waited, 95);
  EXPECT_LT(waited, 2000);
  EXPECT_GE(w->elapsed_ms(), 95u);
  // Giving up a wait does not end the worker. It must be cancelled, or it would go on polling for
  // ever.
  w->cancel = true;
  EXPECT_TRUE(w->wait_pumping(5000));
  EXPECT_TRUE(w->finished);
  w->release();
}

// Opens the gate of the worker named in wParam.
LRESULT gate_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The address in wParam stays valid because the test releases the worker only after its wait has
  // ended.
  if (message == WM_USER) {
    reinterpret_cast<TestWorker*>(wparam)->gate = true;
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST(Thread, WaitingServesTheCallersMessages) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = gate_proc;
  wc.lpszClassName = u"Thread Gate";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, u"Thread Gate", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  // Gated, so the worker cannot end before the window procedure has handled the message.
  TestWorker* w = new TestWorker(TestWorker::gated);
  ASSERT_TRUE(w->start(kPriorityNormal));
  // Only a dispatched message lets the worker end: a wait that merely slept
  // would give up.
  PostMessageW(window, WM_USER, reinterpret_cast<WPARAM>(w), 0);
  EXPECT_TRUE(w->wait_pumping(3000));
  EXPECT_TRUE(w->finished);
  w->release();
  DestroyWindow(window);
}

TEST(Thread, RestartAfterFinishRunsAgain) {
  TestWorker* w = new TestWorker(TestWorker::quick);
  ASSERT_TRUE(w->start(kPriorityNormal));
  ASSERT_TRUE(w->wait_pumping(0));
  // Set by hand to show that start() clears it; a flag left over would cancel the second run at
  // once.
  w->cancel = true;
  ASSERT_TRUE(w->start(kPriorityLowest));
  EXPECT_FALSE(w->cancel);
  ASSERT_TRUE(w->wait_pumping(0));
  String status;
  w->status_get(&status);
  // The status is not cleared by a restart, so the second run's text follows directly on the
  // first's.
  EXPECT_STREQ(status.c_str(), "ran 1 a bran 1 a b");
  w->release();
}

TEST(Thread, IsLiveRefusesWhatIsNoThread) {
  EXPECT_FALSE(Thread::is_live(nullptr));
  int plain = static_cast<int>(Thread::kSignature);
  EXPECT_FALSE(Thread::is_live(&plain));  // holds the signature but is no Thread
  // Nothing can be read at address 16, so the answer must come without looking at the memory.
  EXPECT_FALSE(Thread::is_live(reinterpret_cast<void*>(16)));
}

TEST(ThreadDeathTest, BaseRunAndSpareSlotAreInternalFaults) {
  // The block runs in a child process, since the fault ends the program. The pattern is matched
  // against the child's stderr, which fixes the module and line in the message.
  EXPECT_EXIT(
      {
        Thread t;
        t.run();
      },
      ::testing::ExitedWithCode(255), "Module: tw_thread\r\nLine: 491");
  EXPECT_EXIT(
      {
        Thread t;
        t.spare();
      },
      ::testing::ExitedWithCode(255), "Module: tw_thread\r\nLine: 463");
}

TEST(ThreadQueue, KeepsFirstInFirstOutAcrossTheRingsSeam) {
  // Pops and pushes in every phase of the ring, checked against a deque.
  ThreadQueue q;
  std::deque<int> model;
  int next = 1;
  // Positive steps push and negative ones pop. 19 pushes and 19 pops leave the queue empty at the
  // end. Until then it holds between 1 and 9 items, so the ring's head moves on without a fresh
  // start.
  const int pattern[] = {3, -1, 2, -2, 5, -4, 1, -3, 8, -9};
  for (int step : pattern) {
    for (int i = 0; i < step; ++i) {
      q.push_int(1, next);
      model.push_back(next++);
    }
    for (int i = 0; i < -step; ++i) {
      ThreadItem item;
      bool got = q.pop(&item);
      // The queue must run dry exactly when the model does.
      ASSERT_EQ(got, !model.empty());
      if (got) {
        EXPECT_EQ(item.a, model.front());
        model.pop_front();
      }
    }
  }
  EXPECT_EQ(q.count(), 0);

  // Texts travel with their items; push_full takes the caller's text.
  String text("taken");
  q.push_full(4, 1, 2, text);
  EXPECT_TRUE(text.is_empty());
  q.push_string(5, String("copied"));
  ThreadItem item;
  ASSERT_TRUE(q.pop(&item));
  EXPECT_EQ(item.type, 4);
  EXPECT_EQ(item.b, 2);
  EXPECT_STREQ(item.text.c_str(), "taken");
  ASSERT_TRUE(q.pop(&item));
  EXPECT_STREQ(item.text.c_str(), "copied");
}

TEST(ThreadQueue, EmptyPopUnsignalsSoWaitBlocksUntilThePush) {
  ThreadQueue q;
  ThreadItem item;
  // The failed pop clears the signal. Without it the wait below could return before anything was
  // pushed.
  EXPECT_FALSE(q.pop(&item));
  std::atomic<bool> woke{false};
  std::thread consumer([&] {
    q.wait();
    woke = true;
  });
  // Gives the consumer time to reach its wait; had the signal still been set, woke would be true
  // by now.
  Sleep(50);
  EXPECT_FALSE(woke.load());
  q.push_cstr(2, "x");
  consumer.join();
  EXPECT_TRUE(woke.load());
  // Waiting does not use up the signal, only a pop from the empty queue does, so this returns at
  // once.
  q.wait();  // stays signalled
  ASSERT_TRUE(q.pop(&item));
  EXPECT_STREQ(item.text.c_str(), "x");
}

TEST(ThreadQueue, ConsumerLoopLosesNothing) {
  ThreadQueue q;
  std::atomic<long> sum{0};
  std::thread consumer([&] {
    for (;;) {
      ThreadItem item;
      // Waits only after a pop has failed. A push that comes between the two sets the signal
      // again, so the wait returns and the item is not missed.
      if (!q.pop(&item)) {
        q.wait();
        continue;
      }
      if (item.type == 0) return;
      sum += item.a;
    }
  });
  long expected = 0;
  for (int i = 1; i <= 2000; ++i) {
    q.push_int(1, i);
    expected += i;
  }
  // Type 0 ends the consumer. Pushed last into a first-in, first-out queue, it is reached only
  // after all 2000 numbers have been added, 2001000 in sum.
  q.push_int(0, 0);
  consumer.join();
  EXPECT_EQ(sum.load(), expected);
}

TEST(Locks, TryEnterForWaitsItsTimeAndNeedsTheEntryPoint) {
  CRITICAL_SECTION cs;
  critical_section_init(&cs);
  EXPECT_TRUE(critical_section_try_enter_for(&cs, 5));
  critical_section_leave(&cs);

  std::atomic<bool> held{false}, release{false};
  // The lock must be held by another thread: a critical section lets its own holder enter again,
  // so a try from the same thread would succeed.
  std::thread holder([&] {
    critical_section_enter(&cs);
    held = true;
    while (!release) Sleep(1);
    critical_section_leave(&cs);
  });
  while (!held) Sleep(1);
  auto t0 = Clock::now();
  EXPECT_FALSE(critical_section_try_enter_for(&cs, 30));
  // Two milliseconds under the limit, for timer rounding.
  EXPECT_GE(ms_since(t0), 28);
  EXPECT_FALSE(critical_section_try_enter(&cs));
  release = true;
  holder.join();

  // With the entry point missing, both calls fail at once, even though the holder has released the
  // lock by now. The pointer is global and must be restored for other users.
  auto saved = g_try_enter_critical_section;
  ASSERT_NE(saved, nullptr);  // bound at start-up
  g_try_enter_critical_section = nullptr;
  t0 = Clock::now();
  EXPECT_FALSE(critical_section_try_enter_for(&cs, 500));
  EXPECT_LT(ms_since(t0), 100);
  EXPECT_FALSE(critical_section_try_enter(&cs));
  g_try_enter_critical_section = saved;
  critical_section_delete(&cs);
}

TEST(Locks, SemaphoreAndMutexHolders) {
  Semaphore s;
  // Before it is created, a semaphore refuses the wait and reports 0 on release.
  EXPECT_FALSE(s.semaphore_wait(0));
  EXPECT_EQ(s.semaphore_release(), 0);
  ASSERT_TRUE(s.semaphore_create(1, nullptr));
  // Takes the only count, so the next wait runs out after 10 ms.
  EXPECT_TRUE(s.semaphore_wait(0));
  EXPECT_FALSE(s.semaphore_wait(10));
  // The result is the count before the release, 0 here, and not a sign of failure.
  EXPECT_EQ(s.semaphore_release(), 0);
  ASSERT_TRUE(s.semaphore_create(2, nullptr));  // the old handle is closed first
  EXPECT_TRUE(s.semaphore_wait(0));
  EXPECT_TRUE(s.semaphore_wait(0));

  MutexHolder m;
  m.mutex_close();  // nothing held: nothing happens
  // TRUE makes this thread the mutex's first owner, so the holder's flag is set by hand to match.
  m.handle = CreateMutexA(nullptr, TRUE, nullptr);
  m.owned = true;
  m.mutex_release();
  EXPECT_FALSE(m.owned);
  // Starts at a value other than WAIT_OBJECT_0, which is 0, so the check cannot pass without the
  // wait. A mutex belongs to a thread, so only another thread can show that it is free.
  std::atomic<DWORD> other{1};
  std::thread([&] { other = WaitForSingleObject(m.handle, 0); }).join();
  EXPECT_EQ(other.load(), WAIT_OBJECT_0);  // released, so another thread got it
  m.mutex_close();
  EXPECT_EQ(m.handle, nullptr);

  // A null handle counts as already signalled for a wait, but closing it is refused.
  EXPECT_TRUE(handle_wait(nullptr, 10));
  EXPECT_FALSE(handle_close(nullptr));
  int32_t counter = 5;
  EXPECT_EQ(interlocked_increment(&counter), 6);
  EXPECT_EQ(interlocked_decrement(&counter), 5);
}

TEST(ThreadFunctions, PriorityScales) {
  // The last row is a level outside the scale, which is treated as normal. The old process classes
  // have no step below normal, so that level falls to idle there.
  struct Case {
    int level, thread_priority, thread_level_back;
    uint32_t process_class, process_class_old;
  } cases[] = {
      {kPriorityIdle, -15, kPriorityIdle, IDLE_PRIORITY_CLASS, IDLE_PRIORITY_CLASS},
      {kPriorityLowest, -2, kPriorityLowest, IDLE_PRIORITY_CLASS, IDLE_PRIORITY_CLASS},
      {kPriorityBelowNormal, -1, kPriorityBelowNormal, BELOW_NORMAL_PRIORITY_CLASS, IDLE_PRIORITY_CLASS},
      {kPriorityNormal, 0, kPriorityNormal, NORMAL_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS},
      {kPriorityAboveNormal, 1, kPriorityAboveNormal, HIGH_PRIORITY_CLASS, HIGH_PRIORITY_CLASS},
      {kPriorityHighest, 2, kPriorityHighest, HIGH_PRIORITY_CLASS, HIGH_PRIORITY_CLASS},
      {kPriorityCritical, 15, kPriorityCritical, REALTIME_PRIORITY_CLASS, REALTIME_PRIORITY_CLASS},
      {9, 0, kPriorityNormal, NORMAL_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(thread_priority_for_level(c.level), c.thread_priority) << c.level;
    EXPECT_EQ(thread_priority_level_from(c.thread_priority), c.thread_level_back) << c.level;
    EXPECT_EQ(process_class_for_level(c.level, true), c.process_class) << c.level;
    EXPECT_EQ(process_class_for_level(c.level, false), c.process_class_old) << c.level;
  }
  EXPECT_EQ(process_priority_level_from(ABOVE_NORMAL_PRIORITY_CLASS), kPriorityAboveNormal);
  // Above normal and highest share the high class on the way in, so reading that class back can
  // give only one of them, above normal.
  EXPECT_EQ(process_priority_level_from(HIGH_PRIORITY_CLASS), kPriorityAboveNormal);
  EXPECT_EQ(process_priority_level_from(BELOW_NORMAL_PRIORITY_CLASS), kPriorityBelowNormal);
  EXPECT_EQ(process_priority_level_from(IDLE_PRIORITY_CLASS), kPriorityIdle);
  EXPECT_EQ(process_priority_level_from(REALTIME_PRIORITY_CLASS), kPriorityCritical);
  EXPECT_EQ(process_priority_level_from(NORMAL_PRIORITY_CLASS), kPriorityNormal);
}

// The child compares its three readings itself and reports through its exit code, as a failed
// expectation there would not reach the parent. The steps go only downwards after the first,
// because going up again may need privileges.
TEST(ThreadFunctionsDeathTest, ProcessPriorityIsLoweredAndReadBack) {
  // The tests may run at a lowered priority (under nice, or CI's background
  // lane); only root can raise it back to normal for the child.
  if (process_priority_get(nullptr) != kPriorityNormal && geteuid() != 0) {
    GTEST_SKIP() << "the tests run at a lowered priority, which an unprivileged process cannot raise back to normal";
  }
  // In a child process, since a lowered priority cannot be taken back.
  EXPECT_EXIT(
      {
        process_priority_set(kPriorityNormal, nullptr);
        int start = process_priority_get(nullptr);
        process_priority_set(kPriorityBelowNormal, nullptr);
        int below = process_priority_get(nullptr);
        process_priority_set(kPriorityIdle, nullptr);
        int idle = process_priority_get(nullptr);
        process_exit(start == kPriorityNormal && below == kPriorityBelowNormal && idle == kPriorityIdle ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ThreadFunctions, CreateAppliesThePriorityAndClearsAStaleQuietId) {
  // Static, so that the thread function can reach them without capturing anything. Both start with
  // values that the thread must overwrite for the test to pass.
  static std::atomic<int> seen_level{-1};
  static std::atomic<bool> seen_quiet{true};
  HANDLE h = thread_create(
      [](void*) -> unsigned {
        seen_level = thread_priority_get(nullptr);
        seen_quiet = thread_is_quiet();
        // Thread ids are reused, so a mark left behind could make a later thread quiet from its
        // start.
        thread_quiet_set(true);  // leaves its id behind
        return 0;
      },
      nullptr, kPriorityLowest, kThreadSuspended);
  ASSERT_NE(h, nullptr);
  // Read while the thread is still suspended, so the priority was applied by thread_create and not
  // by the body.
  EXPECT_EQ(thread_priority_get(h), kPriorityLowest);
  // Returns the suspend count from before the call; 1 means the thread now runs.
  EXPECT_EQ(thread_resume(h), 1u);
  EXPECT_TRUE(handle_wait(h, 5000));
  EXPECT_EQ(seen_level.load(), kPriorityLowest);
  EXPECT_FALSE(seen_quiet.load());
  EXPECT_TRUE(thread_terminate(h));  // a finished thread: only the handle goes
  EXPECT_FALSE(thread_terminate(nullptr));
  EXPECT_EQ(thread_resume(nullptr), 0u);
}

TEST(ThreadFunctions, MainThreadQuietSetAndRunningFlag) {
  // On Linux the main thread's id equals the process id.
  EXPECT_EQ(main_thread_id_get(), static_cast<uint32_t>(getpid()));  // noted at start-up
  EXPECT_TRUE(thread_is_main());
  std::atomic<bool> other_main{true};
  std::thread([&] { other_main = thread_is_main(); }).join();
  EXPECT_FALSE(other_main.load());

  EXPECT_FALSE(thread_is_quiet());
  thread_quiet_set(true);
  EXPECT_TRUE(thread_is_quiet());
  std::atomic<bool> other_quiet{true};
  std::thread([&] { other_quiet = thread_is_quiet(); }).join();
  EXPECT_FALSE(other_quiet.load());
  program_running_set(false);
  // While the program is marked as not running, even a thread set to quiet reports that it is not.
  EXPECT_FALSE(thread_is_quiet());
  // Both the running flag and the quiet mark outlive this test, so they are put back for the ones
  // that follow.
  program_running_set(true);
  EXPECT_TRUE(program_is_running());
  thread_quiet_set(false);
  EXPECT_FALSE(thread_is_quiet());
}

}  // namespace
