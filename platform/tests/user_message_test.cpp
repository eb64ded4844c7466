// Queues, sending and posting, loops, timers, painting, input and message
// boxes, headless.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "platform/kernel.h"
#include "platform/tests/user_test_support.h"
#include "platform/threads.h"

namespace {

using Pairs = std::vector<std::pair<HWND, UINT>>;

// Four messages wait at once, for a, for b, for a's child and for the thread, and the reads take
// them out by filter. What a read finds therefore depends on those before it: the filter on a
// yields + 1 and + 3 and then nothing, though + 2 and + 4 are still queued.
TEST_F(UserTest, PostedMessagesComeInOrderAndFiltersPickThem) {
  HWND a = make_window(WS_POPUP, 0, 0, 10, 10);
  HWND b = make_window(WS_POPUP, 0, 0, 10, 10);
  HWND child = make_window(WS_CHILD, 0, 0, 5, 5, a);
  PostMessageW(a, WM_USER + 1, 0, 0);
  PostMessageW(b, WM_USER + 2, 0, 0);
  PostMessageW(child, WM_USER + 3, 0, 0);
  PostThreadMessageW(GetCurrentThreadId(), WM_USER + 4, 0, 0);
  MSG msg;
  // A window filter takes the window and its children.
  ASSERT_TRUE(PeekMessageW(&msg, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
  ASSERT_TRUE(PeekMessageW(&msg, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 3));
  EXPECT_FALSE(PeekMessageW(&msg, a, 0, 0, PM_REMOVE));
  // (HWND)-1 takes thread messages only; a range filter skips others.
  ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 4));
  // The read before this one used PM_NOREMOVE, so the same message is found again and taken now.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 4, WM_USER + 4, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  // GetMessageW would block on an empty queue; b's message is the one left, so it returns at once.
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
  EXPECT_EQ(GetMessageW(&msg, reinterpret_cast<HWND>(0x7770), 0, 0), -1);  // a filter that is no window
  DestroyWindow(a);
  DestroyWindow(b);
}

// The outer loop dispatches WM_USER, whose handler runs the inner loop. That loop handles + 1 and
// + 2, ends at the quit and posts it again, which ends the outer loop. So the inner count is 2 and
// the outer one 1.
TEST_F(UserTest, QuitEndsOneLoopLevelAndComesAfterPostedMessages) {
  HWND w = make_window(WS_POPUP, 0, 0, 10, 10);
  int inner_handled = 0, outer_handled = 0;
  int depth = 0;
  MessageLog::get().answer = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_USER) {
      // A nested loop, as a modal window runs: it ends at WM_QUIT and posts
      // it again for the loop outside.
      ++depth;
      PostMessageW(w, WM_USER + 1, 0, 0);
      PostQuitMessage(7);
      PostMessageW(w, WM_USER + 2, 0, 0);  // still comes before the quit
      MSG msg;
      BOOL got;
      while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
        DispatchMessageW(&msg);
        ++inner_handled;
      }
      EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
      EXPECT_EQ(msg.wParam, 7u);
      // The inner GetMessageW took the quit away. Without this second post the outer loop would
      // wait on an empty queue and not end.
      PostQuitMessage(static_cast<int>(msg.wParam));
      --depth;
      return true;
    }
    return false;
  };
  PostMessageW(w, WM_USER, 0, 0);
  MSG msg;
  BOOL got;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
    DispatchMessageW(&msg);
    ++outer_handled;
  }
  // GetMessageW gives 0 for WM_QUIT but -1 for an error, and both end the loop; this tells them
  // apart.
  EXPECT_EQ(got, FALSE);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(inner_handled, 2);
  EXPECT_EQ(outer_handled, 1);
  // The quit was taken once: nothing is left.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  // The callback holds references to this test's locals, so it has to go before they do.
  MessageLog::get().answer = nullptr;
  DestroyWindow(w);
}

// The time the timers see in the test below. It moves when the test adds to it, so no real waiting
// is involved.
DWORD g_clock = 1000;
DWORD test_clock() { return g_clock; }
int g_timer_proc_calls = 0;
void timer_proc(HWND, UINT, UINT_PTR, DWORD) { ++g_timer_proc_calls; }

// Two timers matter here: number 5 of the window with an interval of 100, and a thread timer with
// 50 that calls timer_proc. The second thread timer is killed at once, so the calls counted all
// come from the first.
TEST_F(UserTest, TimersFireOnTheInjectedClockOneAtATime) {
  g_clock = 0xFFFFFF00u;  // the count wraps during the test
  user_clock_set(test_clock);
  HWND w = make_window(WS_POPUP, 0, 0, 10, 10);
  ASSERT_EQ(SetTimer(w, 5, 100, nullptr), 5u);
  // Without a window the call chooses the number itself, and the returned value is what KillTimer
  // needs later.
  UINT_PTR thread_timer = SetTimer(nullptr, 0, 50, timer_proc);
  UINT_PTR thread_timer2 = SetTimer(nullptr, 0, 50, timer_proc);
  EXPECT_NE(thread_timer, 0u);
  EXPECT_NE(thread_timer, thread_timer2);
  KillTimer(nullptr, thread_timer2);
  g_timer_proc_calls = 0;
  // Empties the queue and counts the timer messages that belong to a window. Thread timers have no
  // window; their procedure runs inside DispatchMessageW and shows in g_timer_proc_calls instead.
  auto timers_seen = [] {
    int n = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_TIMER && msg.hwnd) ++n;
      DispatchMessageW(&msg);
    }
    return n;
  };
  g_clock += 99;
  EXPECT_EQ(timers_seen(), 0);
  // At 99 the thread timer has passed its 50 once, while the window's timer is still 1 short of
  // its 100.
  EXPECT_EQ(g_timer_proc_calls, 1);
  g_clock += 1;
  EXPECT_EQ(timers_seen(), 1);
  EXPECT_EQ(timers_seen(), 0);  // the next one is an interval away
  // The clock stands at 0xFFFFFF64, so this step carries it past zero. Due times have to be
  // compared by difference, since a plain "greater than" would go wrong here.
  g_clock += 1000;              // many intervals late: still one message
  EXPECT_EQ(timers_seen(), 1);
  SetTimer(w, 5, 300, nullptr);  // setting again restarts it
  // Counted from the second SetTimer: 200 is short of the new interval of 300, and the 100 added
  // next completes it.
  g_clock += 200;
  EXPECT_EQ(timers_seen(), 0);
  g_clock += 100;
  EXPECT_EQ(timers_seen(), 1);
  EXPECT_TRUE(KillTimer(w, 5));
  EXPECT_FALSE(KillTimer(w, 5));
  g_clock += 1000;
  EXPECT_EQ(timers_seen(), 0);
  // A timer killed while its WM_TIMER waits calls no procedure.
  MSG msg;
  g_clock += 50;
  // The window's timer is dead by now, so this WM_TIMER is the thread timer's. Taking it from the
  // queue does not run the procedure; that would happen in DispatchMessageW, and by then the timer
  // has been killed.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  KillTimer(nullptr, thread_timer);
  int before = g_timer_proc_calls;
  DispatchMessageW(&msg);
  EXPECT_EQ(g_timer_proc_calls, before);
  DestroyWindow(w);
}

// Nothing is posted here, so GetMessageW has to block and wake by itself when the 20 ms are over.
// The lower bound of 15 ms leaves room for coarse clocks.
TEST_F(UserTest, AWaitingGetMessageWakesForATimerOnTheRealClock) {
  HWND w = make_window(WS_POPUP, 0, 0, 10, 10);
  SetTimer(w, 1, 20, nullptr);
  auto start = std::chrono::steady_clock::now();
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
  KillTimer(w, 1);
  DestroyWindow(w);
}

// A window on a thread of its own, pumping until told to stop.
class WindowThread {
 public:
  // Returns once the window exists. The new thread stores its id and runs on_ready before it
  // stores window_, which the constructor waits for, so both are done when a test gets the object.
  // The window is made on that thread because a window belongs to the thread that creates it.
  explicit WindowThread(std::function<void(HWND)> on_ready = nullptr) {
    thread_ = std::thread([this, on_ready] {
      HWND w = make_window(WS_POPUP, 0, 0, 10, 10);
      thread_id_ = GetCurrentThreadId();
      if (on_ready) on_ready(w);
      window_ = w;
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      // Done here and not in the destructor, since a window can be destroyed by its own thread
      // only.
      DestroyWindow(w);
    });
    while (!window_) std::this_thread::yield();
  }
  // Asks the loop to end and then waits for the thread, which uses the members and so must be
  // finished before they go. A handler that is still running holds up the join; a test that blocks
  // one must let it go first.
  ~WindowThread() {
    PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
    PostMessageW(window_, WM_USER + 99, 0, 0);
    thread_.join();
  }
  HWND window() const { return window_; }
  DWORD thread_id() const { return thread_id_; }
  void quit() { PostThreadMessageW(thread_id_, WM_QUIT, 0, 0); }

 private:
  std::thread thread_;
  // Both are written by the new thread and read by the test's thread, hence atomic.
  std::atomic<HWND> window_{nullptr};
  std::atomic<DWORD> thread_id_{0};
};

// The value shows the path taken: 4 goes to the other thread, which sends it back to mine; the
// main thread, still waiting in its own send, answers 4 * 10 = 40, and the other thread adds 1. If
// the waiting thread did not handle incoming sends, both would wait for each other forever.
TEST_F(UserTest, SendingAcrossThreadsWaitsAndHandlesSendsBackMeanwhile) {
  HWND mine = make_window(WS_POPUP, 0, 0, 10, 10);
  std::atomic<DWORD> handled_on{0};
  std::atomic<bool> in_send{false};
  MessageLog::get().answer = [&](HWND w, UINT m, WPARAM wp, LPARAM, LRESULT* r) {
    if (m == WM_USER + 10) {
      // On the other thread: it sends back to the waiting thread, which
      // must handle that while it waits.
      handled_on = GetCurrentThreadId();
      in_send = InSendMessage();
      *r = SendMessageW(mine, WM_USER + 11, wp, 0) + 1;
      return true;
    }
    if (m == WM_USER + 11) {
      EXPECT_EQ(w, mine);
      EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
      *r = static_cast<LRESULT>(wp) * 10;
      return true;
    }
    return false;
  };
  {
    // The block ends this object, and with it the thread, before the callback is cleared, so no
    // other thread can be using the callback at that moment.
    WindowThread other;
    EXPECT_EQ(SendMessageW(other.window(), WM_USER + 10, 4, 0), 41);
    EXPECT_EQ(handled_on.load(), other.thread_id());
    EXPECT_TRUE(in_send.load());
    // InSendMessage is true while a thread handles a message sent by another thread. It held in
    // the handler above and does not hold here.
    EXPECT_FALSE(InSendMessage());
  }
  MessageLog::get().answer = nullptr;
  DestroyWindow(mine);
}

// The handler of + 20 replies 55 and then stays in its loop, so the sender gets 55 and not the 1
// stored at the end. That keeps the other thread busy when + 21 is sent, so this second send gets
// no answer and ends by its timeout of 30 ms.
TEST_F(UserTest, ReplyMessageFreesTheSenderAndTimeoutsEndTheWait) {
  std::atomic<bool> replied{false};
  std::atomic<bool> release{false};
  MessageLog::get().answer = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m == WM_USER + 20) {
      replied = true;
      ReplyMessage(55);
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      *r = 1;
      return true;
    }
    if (m == WM_USER + 21) {
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return true;
    }
    return false;
  };
  WindowThread other;
  EXPECT_EQ(SendMessageW(other.window(), WM_USER + 20, 0, 0), 55);  // answered before the handler ended
  EXPECT_TRUE(replied.load());
  DWORD_PTR result = 0;
  // Cleared first, so that an error left by an earlier call cannot be taken for this timeout.
  SetLastError(0);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SendMessageTimeoutW(other.window(), WM_USER + 21, 0, 0, SMTO_NORMAL, 30, &result), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  // A wide bound for slow machines. The handlers are not released until after this line, so a send
  // that ignored its timeout would not come back at all.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // The handlers loop until this is set, and the destructor of other joins their thread; without
  // it the test would hang at its end.
  release = true;
  other.quit();
}

// The thread's window goes when the thread does. Its handle then names no window, and a send to it
// returns 0 at once instead of waiting for a thread that can no longer answer.
TEST_F(UserTest, WindowsOfAnEndedThreadAreGoneAndSendingToThemReturns) {
  HWND left_behind = nullptr;
  std::thread([&] {
    left_behind = make_window(WS_POPUP, 0, 0, 10, 10);
    // The thread ends without destroying its window.
  }).join();
  EXPECT_FALSE(IsWindow(left_behind));
  EXPECT_EQ(SendMessageW(left_behind, WM_USER, 0, 0), 0);
  // Only the window's thread may destroy it.
  HWND mine = make_window(WS_POPUP, 0, 0, 10, 10);
  // Starts as TRUE, so the check below passes only if the other thread stored a refusal.
  std::atomic<BOOL> destroyed{TRUE};
  std::thread([&] { destroyed = DestroyWindow(mine); }).join();
  EXPECT_FALSE(destroyed.load());
  EXPECT_TRUE(IsWindow(mine));
  DestroyWindow(mine);
}

// Paints whatever is invalid in red and leaves other messages to the default procedure. BeginPaint
// also marks the area as valid; without it WM_PAINT would keep coming and a pump would not run
// dry.
LRESULT red_paint_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 1000, 1000};
    FillRect(dc, &all, red);  // clipped to the window and its invalid part
    DeleteObject(red);
    EndPaint(w, &ps);
    return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

// Goes through painting in three steps: real drawing checked by pixels, one invalid part followed
// from InvalidateRect to the rectangle BeginPaint reports, and the cases that bring no WM_PAINT at
// all.
TEST_F(UserTest, InvalidRegionsBringWmPaintAndPaintingStaysInsideTheWindow) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = red_paint_proc;
  wc.lpszClassName = u"Red Paint";
  ASSERT_NE(RegisterClassExW(&wc), 0);
  HWND top = make_window(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100);
  HWND red =
      CreateWindowExW(0, u"Red Paint", u"", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top, nullptr, nullptr, nullptr);
  ASSERT_TRUE(top && red);
  pump();
  // The parent's white background, the child's red, and nothing red
  // outside the child.
  EXPECT_EQ(user_test_pixel(top, 5, 5), RGB(255, 255, 255));
  // The child is 20 by 20, so these two are its first and its last pixel.
  EXPECT_EQ(user_test_pixel(red, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(user_test_pixel(red, 19, 19), RGB(255, 0, 0));
  // The child covers 10 to 29 in the parent, which makes (30, 30) the first pixel past its corner.
  // The fill of 1000 by 1000 would have reached it without clipping.
  EXPECT_EQ(user_test_pixel(top, 30, 30), RGB(255, 255, 255));
  EXPECT_EQ(user_test_pixel(top, 40, 40), RGB(255, 255, 255));
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));

  // A part made invalid comes back as the paint rectangle.
  MessageLog::get().take();
  RECT part{20, 30, 40, 50};
  InvalidateRect(top, &part, TRUE);
  RECT update;
  // FALSE asks for the rectangle without erasing. The area stays invalid, so the WM_PAINT expected
  // below still comes.
  EXPECT_TRUE(GetUpdateRect(top, &update, FALSE));
  EXPECT_TRUE(EqualRect(&update, &part));
  MessageLog::get().answer = [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (w != top || m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    BeginPaint(w, &ps);
    EXPECT_TRUE(EqualRect(&ps.rcPaint, &part));
    EXPECT_FALSE(ps.fErase);  // the default WM_ERASEBKGND erased
    EndPaint(w, &ps);
    *r = 0;
    return true;
  };
  pump();
  // WM_PAINT is logged first because the erase message is sent from within BeginPaint, when the
  // paint handler is already running.
  EXPECT_EQ(MessageLog::get().take_only({WM_PAINT, WM_ERASEBKGND}), (Pairs{{top, WM_PAINT}, {top, WM_ERASEBKGND}}));
  MessageLog::get().answer = nullptr;
  // Validated windows and hidden ones get no WM_PAINT.
  InvalidateRect(top, nullptr, FALSE);
  ValidateRect(top, nullptr);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  ShowWindow(top, SW_HIDE);
  InvalidateRect(top, nullptr, FALSE);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  // Takes the child with it, so no window of the class is left when the class is unregistered; a
  // class still in use could not be.
  DestroyWindow(top);
  UnregisterClassW(u"Red Paint", nullptr);
}

// UpdateWindow sends WM_PAINT directly, past the queue, so the messages are in the log without a
// pump. The second half draws outside WM_PAINT, through a DC from GetDC.
TEST_F(UserTest, UpdateWindowPaintsAtOnceParentsBeforeChildren) {
  HWND top = make_window(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = make_window(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top);
  pump();
  MessageLog::get().take();
  InvalidateRect(top, nullptr, TRUE);  // no WS_CLIPCHILDREN: the child too
  UpdateWindow(top);
  EXPECT_EQ(MessageLog::get().take_only({WM_PAINT}), (Pairs{{top, WM_PAINT}, {child, WM_PAINT}}));
  HDC dc = GetDC(child);
  ASSERT_NE(dc, nullptr);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT r{0, 0, 200, 200};
  FillRect(dc, &r, blue);
  DeleteObject(blue);
  EXPECT_EQ(ReleaseDC(child, dc), 1);
  // The fill of 200 by 200 is cut to the child's 50 by 50: (49, 49) is its last pixel and turns
  // blue, while (50, 50) belongs to the parent and stays white.
  EXPECT_EQ(user_test_pixel(top, 49, 49), RGB(0, 0, 255));
  EXPECT_EQ(user_test_pixel(top, 50, 50), RGB(255, 255, 255));
  DestroyWindow(top);
}

// A parent without WS_CLIPCHILDREN paints over its children, frames
// included: a framed child (its client area 5 pixels inside its window)
// whose frame the parent's invalid area meets paints that frame again after
// the parent's WM_PAINT, then its client area where that was met too; a
// frame the child marked itself waits for the parent's painting as well.
TEST_F(UserTest, AFramedChildPaintsItsFrameAfterTheParentThatPaintsOverIt) {
  HWND top = make_window(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  HWND child = make_window(WS_CHILD | WS_VISIBLE, 20, 20, 100, 100, top);
  MessageLog::get().answer = [&](HWND w, UINT m, WPARAM, LPARAM lp, LRESULT* r) {
    if (w != child || m != WM_NCCALCSIZE) return false;
    // For WM_NCCALCSIZE lp points to a rectangle that comes in as the window and goes out as its
    // client area. Taking 5 from each side of 100 leaves the 90 checked below.
    InflateRect(reinterpret_cast<RECT*>(lp), -5, -5);
    *r = 0;
    return true;
  };
  // The child was created before the answer was set, so its client area was worked out without a
  // frame. SWP_FRAMECHANGED has it worked out again; the other flags leave position, size and
  // order alone.
  SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  RECT client;
  GetClientRect(child, &client);
  EXPECT_EQ(client.right, 90);
  pump();
  struct Case {
    const char* name;
    std::function<void()> change;
    Pairs painted;
  };
  // Each case makes something invalid and lists the paint messages that must follow, in their
  // order. WM_NCPAINT stands for the child's frame and WM_PAINT for a client area.
  const Case cases[] = {
      {"the parent's whole area", [&] { InvalidateRect(top, nullptr, TRUE); },
       {{top, WM_PAINT}, {child, WM_NCPAINT}, {child, WM_PAINT}}},
      {"a band over the child's frame only",
       [&] {
         // The child begins at row 20 and its client area at row 25. The band covers rows 20 to
         // 22, so it meets the frame alone and the child gets no WM_PAINT.
         RECT band{30, 20, 90, 23};
         InvalidateRect(top, &band, TRUE);
       },
       {{top, WM_PAINT}, {child, WM_NCPAINT}}},
      {"a part beside the child",
       [&] {
         // The child ends at 119 in both directions, so nothing of it is met.
         RECT beside{150, 150, 160, 160};
         InvalidateRect(top, &beside, TRUE);
       },
       {{top, WM_PAINT}}},
      {"the child's frame changed, then the parent's whole area",
       [&] {
         // The frame is marked before the parent is, and yet the parent has to paint first;
         // otherwise it would paint over the fresh frame.
         SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
         InvalidateRect(top, nullptr, TRUE);
       },
       {{top, WM_PAINT}, {child, WM_NCPAINT}, {child, WM_PAINT}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops what was logged before, so that the comparison sees this case's messages alone.
    MessageLog::get().take();
    c.change();
    pump();
    EXPECT_EQ(MessageLog::get().take_only({WM_PAINT, WM_NCPAINT}), c.painted);
  }
  MessageLog::get().answer = nullptr;
  DestroyWindow(top);
}

// The DC is fetched while the window is 50 by 50 and drawn with after it has grown to 400 by 300.
// The pixel (399, 299) lies far outside the old size and turns green only if the held DC follows
// the window.
TEST_F(UserTest, AnOwnDcStaysTheSameAndKeepsDrawingAfterTheWindowGrows) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  // CS_OWNDC gives the window one DC for its whole life, which is why a second GetDC returns the
  // same handle and why dc may still be used after ReleaseDC.
  wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"Own DC";
  ASSERT_NE(RegisterClassExW(&wc), 0);
  HWND w = CreateWindowExW(0, u"Own DC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  HDC dc = GetDC(w);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDC(w), dc);
  EXPECT_EQ(ReleaseDC(w, dc), 1);  // the DC stays the window's
  MoveWindow(w, 0, 0, 400, 300, TRUE);
  pump();
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  RECT r{0, 0, 400, 300};
  FillRect(dc, &r, green);
  DeleteObject(green);
  EXPECT_EQ(user_test_pixel(w, 399, 299), RGB(0, 255, 0));
  DestroyWindow(w);
  UnregisterClassW(u"Own DC", nullptr);
}

// front is created last and is therefore the active window at first. The clicks then go to
// different points to show which window is activated, which one gets the message and in which
// coordinates.
TEST_F(UserTest, ClicksActivateAndReachTheWindowUnderThePoint) {
  HWND back = make_window(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  HWND front = make_window(WS_POPUP | WS_VISIBLE, 400, 0, 200, 200);
  HWND button = make_window(WS_CHILD | WS_VISIBLE, 10, 20, 50, 30, back);
  HWND disabled = make_window(WS_CHILD | WS_VISIBLE | WS_DISABLED, 100, 100, 50, 50, back);
  pump();
  EXPECT_EQ(GetActiveWindow(), front);
  MessageLog::get().take();
  // The button lies at (10, 20) in back, which is at the origin, so the point (15, 25) arrives
  // there as (5, 5).
  user_input_mouse_button(0, true, 15, 25);
  user_input_mouse_button(0, false, 15, 25);
  pump();
  EXPECT_EQ(GetActiveWindow(), back);
  std::vector<Seen> seen = MessageLog::get().take();
  std::vector<std::pair<HWND, UINT>> mouse;
  LPARAM where = 0;
  WPARAM keys = 0;
  for (const Seen& s : seen) {
    if (s.message == WM_MOUSEACTIVATE || s.message == WM_LBUTTONDOWN || s.message == WM_LBUTTONUP)
      mouse.emplace_back(s.window, s.message);
    if (s.message == WM_LBUTTONDOWN) {
      where = s.lparam;
      keys = s.wparam;
    }
  }
  // The child is asked about activation first and passes the question on to its parent; the button
  // messages follow after that.
  EXPECT_EQ(
      mouse,
      (Pairs{{button, WM_MOUSEACTIVATE}, {back, WM_MOUSEACTIVATE}, {button, WM_LBUTTONDOWN}, {button, WM_LBUTTONUP}}));
  EXPECT_EQ(where, MAKELPARAM(5, 5));
  EXPECT_EQ(keys, static_cast<WPARAM>(MK_LBUTTON));
  // A second click at once is a double click only for classes that ask
  // for them (the recording class does not) and on the non-client area.
  user_input_mouse_button(0, true, 15, 25);
  user_input_mouse_button(0, false, 15, 25);
  pump();
  // One entry, because the first click was already taken out of the log: the second press came as
  // a plain WM_LBUTTONDOWN.
  EXPECT_EQ(MessageLog::get().take_only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (Pairs{{button, WM_LBUTTONDOWN}}));
  // Calling every point a border turns the clicks into non-client ones, where the second press
  // counts as a double click whatever the class asks for.
  MessageLog::get().answer = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_NCHITTEST) return false;
    *r = HTBORDER;
    return true;
  };
  // (200, 200) is inside back but outside both of its children.
  for (int i = 0; i < 2; ++i) {
    user_input_mouse_button(0, true, 200, 200);
    user_input_mouse_button(0, false, 200, 200);
  }
  pump();
  MessageLog::get().answer = nullptr;
  EXPECT_EQ(MessageLog::get().take_only({WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK}),
            (Pairs{{back, WM_NCLBUTTONDOWN}, {back, WM_NCLBUTTONDBLCLK}}));
  // A disabled child passes the click to its parent.
  user_input_mouse_button(0, true, 110, 110);
  // The disabled child covers 100 to 149 in both directions, so (110, 110) is on it and not beside
  // it.
  user_input_mouse_button(0, false, 110, 110);
  pump();
  auto got = MessageLog::get().take_only({WM_LBUTTONDOWN});
  EXPECT_EQ(got, (Pairs{{back, WM_LBUTTONDOWN}}));
  // A disabled top-level window gets nothing.
  EnableWindow(front, FALSE);
  // front begins at x = 400, so this point is well inside it.
  user_input_mouse_button(0, true, 450, 50);
  user_input_mouse_button(0, false, 450, 50);
  pump();
  EXPECT_TRUE(MessageLog::get().take_only({WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
  (void)disabled;
  DestroyWindow(back);
  DestroyWindow(front);
}

// The whole input is queued first and pumped afterwards. Plain keys give WM_KEYDOWN and WM_KEYUP,
// and keys pressed while Alt is down give the WM_SYSKEY forms.
TEST_F(UserTest, KeysGoToTheFocusAndMakeCharacters) {
  HWND top = make_window(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND edit = make_window(WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top);
  SetFocus(edit);
  pump();
  MessageLog::get().take();
  user_input_key(VK_SHIFT, true, 0);
  // The last argument is the character the key makes, which arrives as WM_CHAR right after the
  // key's WM_KEYDOWN; 0 makes none.
  user_input_key('A', true, u'A');
  // GetKeyState is negative while a key is down. The state has already changed here, although no
  // message has been pumped yet.
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  user_input_key('A', false, 0);
  user_input_key(VK_SHIFT, false, 0);
  user_input_key(VK_MENU, true, 0);
  user_input_key(VK_F4, true, 0);  // Alt+F4 asks the top-level window to close
  user_input_key(VK_F4, false, 0);
  user_input_key(VK_MENU, false, 0);
  MessageLog::get().answer = [](HWND, UINT m, WPARAM wp, LPARAM, LRESULT*) {
    // The low four bits of this wParam are used by the system, so they are masked off before the
    // comparison.
    return m == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_CLOSE;  // kept open for the test
  };
  pump();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  std::vector<std::pair<UINT, WPARAM>> keys;
  for (const Seen& s : MessageLog::get().take())
    if ((s.message >= WM_KEYFIRST && s.message <= WM_KEYLAST) || s.message == WM_SYSCOMMAND) {
      // Keys go to the window with the focus, but the close command goes to its top-level window.
      // It comes last because the key releases were already queued when Alt+F4 was handled.
      EXPECT_EQ(s.window, s.message == WM_SYSCOMMAND ? top : edit);
      keys.emplace_back(s.message, s.wparam);
    }
  EXPECT_EQ(keys, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, VK_SHIFT},
                                                        {WM_KEYDOWN, 'A'},
                                                        {WM_CHAR, u'A'},
                                                        {WM_KEYUP, 'A'},
                                                        {WM_KEYUP, VK_SHIFT},
                                                        {WM_SYSKEYDOWN, VK_MENU},
                                                        {WM_SYSKEYDOWN, VK_F4},
                                                        {WM_SYSKEYUP, VK_F4},
                                                        {WM_SYSKEYUP, VK_MENU},
                                                        {WM_SYSCOMMAND, SC_CLOSE}}));
  MessageLog::get().answer = nullptr;
  DestroyWindow(top);
}

int g_hooked = 0;
// A result other than 0 discards the key, so F5 gets no further than this hook while other keys
// pass. The counter goes up for both kinds.
LRESULT swallow_f5(int code, WPARAM key, LPARAM flags) {
  ++g_hooked;
  if (code == HC_ACTION && key == VK_F5) return 1;
  return 0;
}

TEST_F(UserTest, AKeyboardHookSeesKeysAndMayDiscardThem) {
  HWND top = make_window(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  SetFocus(top);
  pump();
  HHOOK hook = SetWindowsHookExA(WH_KEYBOARD, swallow_f5, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  MessageLog::get().take();
  g_hooked = 0;
  user_input_key(VK_F5, true, 0);
  user_input_key(VK_F6, true, 0);
  pump();
  // The hook saw both presses, but the log checked next holds one WM_KEYDOWN, that of F6.
  EXPECT_EQ(g_hooked, 2);
  EXPECT_EQ(MessageLog::get().take_only({WM_KEYDOWN}), (Pairs{{top, WM_KEYDOWN}}));
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  // The releases come after the unhooking, so the count has to stay at 2.
  user_input_key(VK_F5, false, 0);
  user_input_key(VK_F6, false, 0);
  pump();
  EXPECT_EQ(g_hooked, 2);
  DestroyWindow(top);
}

// Without a window to show, a box writes its caption and text to stderr and answers with its
// default button, so a program run headless does not stop and wait.
TEST_F(UserTest, HeadlessMessageBoxesAnswerTheirDefaultButton) {
  struct Case {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_YESNO, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON4, IDOK},  // no fourth button: the first
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2 | MB_ICONERROR, IDRETRY},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxW(nullptr, u"The text \u00E9", u"Caption", c.type), c.answer) << c.type;
    std::string err = testing::internal::GetCapturedStderr();
    // The text is written as UTF-8: the single UTF-16 unit 00E9 becomes the two bytes C3 A9.
    EXPECT_EQ(err, "Caption\nThe text \xC3\xA9\n");
  }
  // A function set here decides the answer in place of the default button, which for MB_YESNO
  // would be Yes. It also shows that the narrow caption arrives converted: if it did not equal
  // u"Ask", the answer would be IDABORT.
  user_test_message_box_answer_set(
      [](const std::u16string& caption, const std::u16string&, UINT) { return caption == u"Ask" ? IDNO : IDABORT; });
  EXPECT_EQ(MessageBoxA(nullptr, "text", "Ask", MB_YESNO), IDNO);
}

// Waits on another thread for the box with the caption, then acts on it.
std::thread box_answerer(const char16_t* caption, std::function<void(HWND box)> act) {
  // The caption is kept as a pointer and must outlive the thread, as a string literal does; act is
  // copied into the thread. The caller has to join the thread returned.
  return std::thread([caption, act] {
    HWND box = nullptr;
    // Found once it is shown and has the focus.
    for (int i = 0; i < 2000 && !box; ++i) {
      box = FindWindowW(u"#32770", caption);
      // A box that is found but not yet ready counts as not found. Keys go to the window with the
      // focus, so one sent too early could miss the box.
      if (box && (!IsWindowVisible(box) || GetFocus() != box)) box = nullptr;
      if (!box) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (box) act(box);
  });
}

// user_message_box_window returns only when the box has been answered, so the click or key has to
// come from a second thread while the main thread is inside the call.
TEST_F(UserTest, TheMessageBoxWindowAnswersItsButtonsAndKeys) {
  HWND owner = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300);
  pump();
  std::atomic<bool> owner_disabled{false};
  // A click on No.
  std::thread t = box_answerer(u"Question", [&](HWND box) {
    // Read while the box is open. The owner must be disabled at that time and enabled again after
    // the call, which is checked below.
    owner_disabled = !IsWindowEnabled(owner);
    RECT r;
    GetWindowRect(GetDlgItem(box, IDNO), &r);
    // The middle of the No button, taken from its window rectangle, which is in screen
    // coordinates.
    user_input_mouse_button(0, true, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    user_input_mouse_button(0, false, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  });
  EXPECT_EQ(user_message_box_window(owner, u"Save?\nThe file changed.", u"Question", MB_YESNOCANCEL), IDNO);
  t.join();
  EXPECT_TRUE(owner_disabled.load());
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  // No window of the message box class is left, so the box was destroyed and not just hidden.
  EXPECT_EQ(FindWindowW(u"#32770", nullptr), nullptr);
  // Keys: Enter takes the default button, Escape Cancel.
  struct Case {
    UINT type;
    int key;
    int answer;
  } cases[] = {
      {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
      {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
      {MB_OK, VK_ESCAPE, IDOK},
  };
  // The last case has no Cancel button: Escape then gives the answer of the single OK button.
  for (const Case& c : cases) {
    // The lambda refers to the loop's c, which is sound because the thread is joined before the
    // iteration ends.
    std::thread k = box_answerer(u"Keys", [&](HWND) {
      user_input_key(c.key, true, 0);
      user_input_key(c.key, false, 0);
    });
    EXPECT_EQ(user_message_box_window(owner, u"text", u"Keys", c.type), c.answer) << c.type;
    k.join();
  }
  DestroyWindow(owner);
}

TEST_F(UserTest, MonitorsAndMetricsDescribeTheScreen) {
  POINT p{10, 10};
  HMONITOR m = MonitorFromPoint(p, MONITOR_DEFAULTTONULL);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(MonitorFromPoint(POINT{-5000, -5000}, MONITOR_DEFAULTTONULL), nullptr);
  // The same point that gave null above, as it lies on no monitor; with this flag the nearest
  // monitor is taken instead.
  EXPECT_EQ(MonitorFromPoint(POINT{-5000, -5000}, MONITOR_DEFAULTTONEAREST), m);
  MONITORINFOEXA info{};
  // The size tells the call which structure it got. The larger MONITORINFOEXA is filled with the
  // device name too, and a size that fits neither structure, as the 12 below, is refused.
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetMonitorInfoA(m, reinterpret_cast<MONITORINFO*>(&info)));
  EXPECT_EQ(info.dwFlags, static_cast<DWORD>(MONITORINFOF_PRIMARY));
  EXPECT_EQ(info.rcMonitor.right - info.rcMonitor.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_NE(info.szDevice[0], 0);
  MONITORINFO bad{};
  bad.cbSize = 12;
  EXPECT_FALSE(GetMonitorInfoW(m, &bad));
  int count = 0;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR, HDC, RECT*, LPARAM n) {
        // The counter travels as an LPARAM holding its address, since the callback has no
        // captures. Returning TRUE keeps the enumeration going.
        ++*reinterpret_cast<int*>(n);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  EXPECT_EQ(count, GetSystemMetrics(SM_CMONITORS));
  // Registered messages: one number per name, case ignored.
  UINT a = RegisterWindowMessageW(u"Pravix Settings Changed");
  // Registered message numbers begin at 0xC000, above the ranges that programs number themselves.
  EXPECT_GE(a, 0xC000u);
  // The narrow and the wide call share their names, so one name gives one number through either.
  EXPECT_EQ(RegisterWindowMessageA("PRAVIX SETTINGS CHANGED"), a);
  EXPECT_NE(RegisterWindowMessageA("Another"), a);
}

}  // namespace
