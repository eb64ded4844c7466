// The window manager's messages: per-thread queues, sending (direct and
// across threads), posting, retrieval, timers, hooks and the default window
// procedure.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/codepage.h"
#include "platform/crash.h"
#include "platform/ipc.h"
#include "platform/kernel.h"
#include "platform/threads.h"
#include "platform/user.h"
#include "platform/user_private.h"

namespace user_internal {

namespace {

// Removes the thread's queue when the thread ends: senders still waiting
// for it are let go with 0, its windows are freed without messages.
struct QueueOwner {
  // Null until the thread first needs a queue; a thread that never did has nothing to clean up.
  Queue* queue = nullptr;
  ~QueueOwner();
};

// One per thread. Its destructor runs as the thread ends, which is what ties the queue's life to
// the thread's.
thread_local QueueOwner t_queue;

}  // namespace

// Takes no lock itself; the callers here hold state().lock, and the pointer is good for as long as
// they keep it.
Queue* queue_of(DWORD thread) {
  auto& queues = state().queues;
  auto it = queues.find(thread);
  return it == queues.end() ? nullptr : it->second;
}

// Makes the queue at the thread's first need of one. It writes to the shared map, so the state
// lock must be held. Other threads can send or post to this one once the queue is registered.
Queue* queue_current() {
  if (!t_queue.queue) {
    Queue* q = new Queue;
    q->thread = GetCurrentThreadId();
    state().queues[q->thread] = q;
    t_queue.queue = q;
  }
  return t_queue.queue;
}

// The counter goes up along with the wake-up because a notification reaches just those already
// waiting. A loop that let go of the lock compares the counter before it sleeps and so notices
// what came in between. Null is accepted, since a sender that gave up leaves no queue behind.
void queue_changed(Queue* queue) {
  if (!queue) return;
  queue->changes++;
  queue->wake.notify_all();
}

void thread_changed(DWORD thread) { queue_changed(queue_of(thread)); }

// On the calling thread the work runs at once, before the return. For another thread it is queued
// and this returns without waiting; the work runs when that thread next handles its incoming
// messages. If that thread has no queue, the work is dropped.
void run_on_thread(DWORD thread, std::function<void()> work) {
  if (thread == GetCurrentThreadId()) {
    work();
    return;
  }
  std::lock_guard<std::mutex> hold(state().lock);
  Queue* q = queue_of(thread);
  if (!q) return;
  // Work queued here comes before sent messages in handle_incoming, even those that arrived
  // earlier.
  q->actions.push_back(std::move(work));
  queue_changed(q);
}

namespace {

QueueOwner::~QueueOwner() {
  if (!queue) return;
  State& s = state();
  // Held to the end, so no other thread can find the queue between its removal from the map and
  // its deletion.
  std::lock_guard<std::mutex> hold(s.lock);
  for (auto& sent : queue->incoming) {
    // Done is set before the wake-up, as the sender's loop tests it and would otherwise go back to
    // sleep.
    sent->done = true;
    queue_changed(sent->sender);
  }
  queue->incoming.clear();
  windows_free_of_thread_locked(queue->thread);
  s.queues.erase(queue->thread);
  delete queue;
  queue = nullptr;
}

// ---- Text conversions between 8-bit and UTF-16 windows ----

LRESULT call_converted(WNDPROC proc, HWND window, UINT message, WPARAM wparam, LPARAM lparam, bool from_unicode,
                       bool to_unicode) {
  // from_unicode tells how the caller's text is encoded, to_unicode what the window procedure
  // expects. When they agree nothing is converted or copied.
  if (from_unicode == to_unicode) return proc(window, message, wparam, lparam);
  switch (message) {
    case WM_SETTEXT: {
      if (!lparam) return proc(window, message, wparam, lparam);
      if (from_unicode) {
        // The converted text lives until the procedure returns, so a procedure that wants to keep
        // it must copy it.
        std::string a = to_ansi(reinterpret_cast<LPCWSTR>(lparam));
        return proc(window, message, wparam, reinterpret_cast<LPARAM>(a.c_str()));
      }
      std::u16string w = from_ansi(reinterpret_cast<LPCSTR>(lparam));
      return proc(window, message, wparam, reinterpret_cast<LPARAM>(w.c_str()));
    }
    case WM_GETTEXT: {
      // The size counts characters of the caller's kind, terminator included. With no room there
      // is nothing to convert, and the procedure sees the message as it came.
      size_t size = wparam;
      if (!lparam || size == 0) return proc(window, message, wparam, lparam);
      if (from_unicode) {
        // A UTF-16 unit may need more than one byte in the 8-bit form, so two bytes are allowed
        // for each unit plus a terminator: 10 units give 21 bytes. The buffer starts zeroed, so a
        // procedure that writes nothing yields empty text.
        std::string buffer(size * 2 + 1, '\0');
        proc(window, message, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
        std::u16string w = from_ansi(buffer.c_str());
        // The length is taken from the converted text and not from the procedure's result, which
        // counts bytes. With size 4, "Hello" is cut to 3 units, out[3] is the terminator and 3 is
        // returned.
        size_t n = std::min(size - 1, w.size());
        auto* out = reinterpret_cast<WCHAR*>(lparam);
        std::copy_n(w.data(), n, out);
        out[n] = 0;
        return static_cast<LRESULT>(n);
      }
      // The other direction: an 8-bit caller asks a UTF-16 procedure, and the cut below is made in
      // bytes because the caller's size is in bytes.
      std::u16string buffer(size + 1, u'\0');
      proc(window, message, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
      std::string a = to_ansi(buffer.c_str());
      size_t n = std::min(size - 1, a.size());
      auto* out = reinterpret_cast<char*>(lparam);
      std::memcpy(out, a.data(), n);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR: {
      if (from_unicode) {
        WCHAR c = static_cast<WCHAR>(wparam);
        std::string a = to_ansi(std::u16string(1, c));
        // One message carries one character, so the first byte is what is sent; a character that
        // converts to nothing becomes '?'. The cast to unsigned char keeps bytes above 0x7F from
        // turning into negative values.
        WPARAM b = a.empty() ? '?' : static_cast<unsigned char>(a[0]);
        return proc(window, message, b, lparam);
      }
      char c = static_cast<char>(wparam & 0xFF);
      // The length of 1 is given because the single byte has no terminator after it. If nothing
      // comes out, the original value is passed on.
      std::u16string w = from_ansi(&c, 1);
      return proc(window, message, w.empty() ? wparam : w[0], lparam);
    }
    case WM_NCCREATE:
    case WM_CREATE: {
      if (!lparam) return proc(window, message, wparam, lparam);
      if (from_unicode) {
        CREATESTRUCTA a;
        // The two CREATESTRUCT forms differ in the types of their string pointers and not in
        // layout, so the structure is copied whole and the two strings are replaced. The procedure
        // gets this copy, so what it changes in it does not reach the caller's structure.
        std::memcpy(&a, reinterpret_cast<CREATESTRUCTW*>(lparam), sizeof(a));
        auto* w = reinterpret_cast<CREATESTRUCTW*>(lparam);
        std::string name = to_ansi(from_wide(w->lpszName)), cls = to_ansi(from_wide(w->lpszClass));
        // A window created without a name keeps its null pointer and is not given an empty string.
        a.lpszName = w->lpszName ? name.c_str() : nullptr;
        a.lpszClass = cls.c_str();
        return proc(window, message, wparam, reinterpret_cast<LPARAM>(&a));
      }
      CREATESTRUCTW w;
      auto* a = reinterpret_cast<CREATESTRUCTA*>(lparam);
      // The same copy in the other direction; the converted name and class live until the
      // procedure returns.
      std::memcpy(&w, a, sizeof(w));
      std::u16string name = from_ansi(a->lpszName), cls = from_ansi(a->lpszClass);
      w.lpszName = a->lpszName ? name.c_str() : nullptr;
      w.lpszClass = cls.c_str();
      return proc(window, message, wparam, reinterpret_cast<LPARAM>(&w));
    }
    // Other messages go through with their parameters untouched, so one more message that carries
    // text would need a case of its own.
    default: return proc(window, message, wparam, lparam);
  }
}

}  // namespace

// The procedure and its kind are copied under the lock, and the call is made without it. A window
// procedure sends, posts and creates windows, which take the same lock and would block for ever. A
// window that is gone or has no procedure gives 0.
LRESULT call_window(HWND window, UINT message, WPARAM wparam, LPARAM lparam, bool unicode) {
  WNDPROC proc;
  bool window_unicode;
  {
    std::lock_guard<std::mutex> hold(state().lock);
    Window* w = window_of(window);
    if (!w) return 0;
    proc = w->proc;
    window_unicode = w->unicode;
  }
  if (!proc) return 0;
  return call_converted(proc, window, message, wparam, lparam, unicode, window_unicode);
}

namespace {

// Handles the messages other threads sent to the calling thread (lock
// held on entry and on return, released around each call).
void handle_incoming(std::unique_lock<std::mutex>& lock, Queue* q) {
  while (!q->actions.empty()) {
    // Taken off the queue before the lock is released: the work may add more or come back here
    // through a nested send, and must not find itself still queued.
    std::function<void()> work = std::move(q->actions.front());
    q->actions.pop_front();
    lock.unlock();
    work();
    lock.lock();
  }
  while (!q->incoming.empty()) {
    // The shared pointer keeps the message alive even if its sender times out and leaves during
    // the call.
    std::shared_ptr<SentMessage> sent = q->incoming.front();
    q->incoming.pop_front();
    // A stack, because the procedure may itself send and so handle another message before it
    // returns. The inner one is popped first, so back() is the message being handled now, which
    // ReplyMessage and InSendMessageEx rely on.
    q->handling.push_back(sent);
    lock.unlock();
    LRESULT result = call_window(sent->window, sent->message, sent->wparam, sent->lparam, sent->unicode);
    lock.lock();
    q->handling.pop_back();
    // An answer already given through ReplyMessage stands; the procedure's own return value is
    // then ignored.
    if (!sent->replied) sent->result = result;
    sent->done = true;
    queue_changed(sent->sender);
  }
}

}  // namespace

LRESULT send_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, bool unicode, DWORD timeout,
                     bool* timed_out) {
  State& s = state();
  if (timed_out) *timed_out = false;
  if (window == HWND_BROADCAST) {
    // The handles are collected first, since sending needs the lock and the window list may change
    // meanwhile. Each window gets the whole timeout in its turn, so three that do not answer at
    // 100 ms take about 300 ms. The result is 1 whatever they answer.
    std::vector<HWND> all;
    {
      std::lock_guard<std::mutex> hold(s.lock);
      for (Window* w : s.top)
        if (!w->message_only) all.push_back(w->handle);
    }
    for (HWND h : all) send_message(h, message, wparam, lparam, unicode, timeout, nullptr);
    return 1;
  }
  std::unique_lock<std::mutex> lock(s.lock);
  Window* w = window_of(window);
  if (!w) return 0;
  DWORD me = GetCurrentThreadId();
  // A window of the calling thread is called directly, without queue or timeout, after the lock is
  // released because call_window takes it.
  if (w->thread == me) {
    lock.unlock();
    return call_window(window, message, wparam, lparam, unicode);
  }
  // The crash report's dialog runs on a thread of its own while the thread
  // that faulted waits for it: a message to a window of another thread
  // (activation, focus) would wait for ever, so it is not sent at all.
  if (crash_thread_is_report_helper()) {
    if (timed_out) *timed_out = true;
    SetLastError(ERROR_TIMEOUT);
    return 0;
  }
  const DWORD target_thread = w->thread;
  // A thread without a queue could never take the message, so the send gives up at once instead of
  // waiting.
  Queue* target = queue_of(target_thread);
  if (!target) return 0;
  // The sender needs a queue of its own too: its wake condition is what the receiver signals when
  // the message is done.
  Queue* mine = queue_current();
  auto sent = std::make_shared<SentMessage>();
  sent->window = window;
  sent->message = message;
  sent->wparam = wparam;
  sent->lparam = lparam;
  sent->unicode = unicode;
  sent->sender = mine;
  target->incoming.push_back(sent);
  queue_changed(target);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
  // While waiting, the messages sent to this thread are handled, so two
  // threads sending to each other do not lock up.
  while (!sent->done) {
    handle_incoming(lock, mine);
    // The lock was released while incoming messages were handled, and the answer may have come
    // then. Sleeping without this test would wait for a wake-up that has already passed.
    if (sent->done) break;
    if (timeout == INFINITE) {
      mine->wake.wait(lock);
    } else if (mine->wake.wait_until(lock, deadline) == std::cv_status::timeout && !sent->done) {
      // Looked up again because the receiving thread may have ended, and its queue been deleted,
      // during the wait.
      Queue* still = queue_of(target_thread);
      if (still) {
        auto& list = still->incoming;
        // A message not yet begun is taken back and will not be delivered. One already being
        // handled is no longer in this list and runs to its end, with nobody waiting for the
        // result.
        list.erase(std::remove(list.begin(), list.end(), sent), list.end());
      }
      // The handler then has no queue to wake when it finishes, as this thread may be gone by that
      // time.
      sent->sender = nullptr;
      if (timed_out) *timed_out = true;
      SetLastError(ERROR_TIMEOUT);
      return 0;
    }
  }
  return sent->result;
}

bool post_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  // Each top-level window that is not message-only gets its own copy in its thread's queue.
  // Threads without a queue are passed over, and the call still succeeds.
  if (window == HWND_BROADCAST) {
    for (Window* w : s.top) {
      if (w->message_only) continue;
      if (Queue* q = queue_of(w->thread)) {
        q->posted.push_back(MSG{w->handle, message, wparam, lparam, now(), s.cursor_pos});
        queue_changed(q);
      }
    }
    return true;
  }
  Queue* q;
  if (!window) {
    // Without a window the message goes to the calling thread's own queue, which is made if need
    // be.
    q = queue_current();
  } else {
    Window* w = window_of(window);
    if (!w) return false;
    q = queue_of(w->thread);
    if (!q) return false;
  }
  // The time and the cursor position are those of the posting, not of the retrieval;
  // GetMessageTime and GetMessagePos report them later.
  q->posted.push_back(MSG{window, message, wparam, lparam, now(), s.cursor_pos});
  queue_changed(q);
  return true;
}

}  // namespace user_internal

using user_internal::Queue;
using user_internal::State;
using user_internal::Timer;
using user_internal::Window;
using user_internal::call_window;
using user_internal::flush_dirty;
using user_internal::from_ansi;
using user_internal::handle_incoming;
using user_internal::now;
using user_internal::post_message;
using user_internal::queue_current;
using user_internal::queue_of;
using user_internal::send_message;
using user_internal::state;
using user_internal::to_lower;
using user_internal::window_of;
using user_internal::window_of_quiet;

LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The true says that text in the parameters is UTF-16; the A form passes false. A window of the
  // other kind gets it through call_converted.
  return send_message(window, message, wparam, lparam, true, INFINITE, nullptr);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return send_message(window, message, wparam, lparam, false, INFINITE, nullptr);
}

LRESULT SendMessageTimeoutW(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT, UINT timeout,
                            DWORD_PTR* result) {
  bool timed_out = false;
  // A wrong handle is refused here, because send_message would return a plain 0 for it, which
  // looks like an answer.
  if (!IsWindow(window) && window != HWND_BROADCAST) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LRESULT r = send_message(window, message, wparam, lparam, true, timeout, &timed_out);
  // After a timeout *result is left as it was. A broadcast does not report its timeouts, so it
  // returns 1.
  if (timed_out) return 0;
  if (result) *result = static_cast<DWORD_PTR>(r);
  return 1;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return post_message(window, message, wparam, lparam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return post_message(window, message, wparam, lparam);
}

BOOL PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  // The calling thread gets a queue if it has none yet; another thread must already have one, or
  // the post fails.
  Queue* q = thread_id == GetCurrentThreadId() ? queue_current() : queue_of(thread_id);
  if (!q) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  q->posted.push_back(MSG{nullptr, message, wparam, lparam, now(), s.cursor_pos});
  queue_changed(q);
  return TRUE;
}

BOOL PostThreadMessageA(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam) {
  return PostThreadMessageW(thread_id, message, wparam, lparam);
}

void PostQuitMessage(int exit_code) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  Queue* q = queue_current();
  // Quitting is a flag and not a queued message, so what is already posted is taken first. A
  // second call before the flag is taken just replaces the exit code.
  q->quit = true;
  q->quit_code = exit_code;
  queue_changed(q);
}

// ---- Retrieval ----

namespace {

bool in_range(UINT message, UINT first, UINT last) {
  // A range of 0 to 0 means no filter.
  if (first == 0 && last == 0) return true;
  return message >= first && message <= last;
}

bool window_matches(HWND filter, HWND target) {
  if (!filter) return true;
  // The filter -1 asks for messages that belong to no window, such as those of PostThreadMessageW.
  if (filter == reinterpret_cast<HWND>(-1)) return target == nullptr;
  if (target == filter) return true;
  Window* f = window_of_quiet(filter);
  Window* t = window_of_quiet(target);
  // A window filter also admits messages for children of that window, at any depth.
  return f && t && is_descendant(f, t);
}

bool is_key_message(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

// A window of the thread that wants WM_PAINT: parents before children,
// front windows before those behind.
HWND paint_candidate(Window* w, DWORD thread, HWND filter) {
  // A hidden window hides its children, so its whole subtree is skipped.
  if (!(w->style & WS_VISIBLE)) return nullptr;
  if (w->thread == thread && needs_paint(w) && window_matches(filter, w->handle)) return w->handle;
  // Children are searched even when the window belongs to another thread, since they may belong to
  // this one.
  for (Window* c : w->children)
    if (HWND h = paint_candidate(c, thread, filter)) return h;
  return nullptr;
}

// A window of the thread whose frame must be painted again, in the same
// order. A parent that paints over its children (no WS_CLIPCHILDREN) paints
// its client area first, so that the children's frames come after it, as
// they would in the children's own painting.
HWND frame_paint_candidate(Window* w, DWORD thread, HWND filter) {
  if (!(w->style & WS_VISIBLE)) return nullptr;
  if (w->thread == thread && w->frame_dirty && window_matches(filter, w->handle)) return w->handle;
  // Null here ends the search in this subtree alone; the caller goes on with the windows beside
  // it.
  if (w->thread == thread && needs_paint(w) && !(w->style & WS_CLIPCHILDREN) && window_matches(filter, w->handle))
    return nullptr;
  for (Window* c : w->children)
    if (HWND h = frame_paint_candidate(c, thread, filter)) return h;
  return nullptr;
}

// Looks for the next message (lock held); false when none.
bool peek_locked(Queue* q, MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
  // The order of the blocks is the priority: posted messages, then quit, frames, client painting
  // and last the timers. Apart from the posted ones, the messages are made up here from flags and
  // states, so they wait without filling the queue.
  State& s = state();
  for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
    // Messages that do not pass the filter are stepped over and keep their place for a later call.
    if (!in_range(it->message, first, last) || !window_matches(filter, it->hwnd)) continue;
    *msg = *it;
    if (remove) q->posted.erase(it);
    return true;
  }
  // Neither the window nor the range filter is applied to WM_QUIT, so a loop that asks for few
  // messages still ends. A look without removal leaves the flag set.
  if (q->quit) {
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q->quit_code), 0, now(), s.cursor_pos};
    if (remove) q->quit = false;
    return true;
  }
  // The frame before the client: WM_NCPAINT comes first (wParam 1: all of
  // the frame).
  if (in_range(WM_NCPAINT, first, last)) {
    for (Window* t : s.top) {
      if (HWND h = frame_paint_candidate(t, q->thread, filter)) {
        *msg = MSG{h, WM_NCPAINT, 1, 0, now(), s.cursor_pos};
        // Taking the message settles the frame; a mere look leaves it dirty and finds it again.
        if (remove) window_of_quiet(h)->frame_dirty = false;
        return true;
      }
    }
  }
  if (in_range(WM_PAINT, first, last)) {
    for (Window* t : s.top) {
      // Nothing is cleared here, even on removal. The same window is found again until needs_paint
      // turns false, so a procedure that ignores WM_PAINT is asked without end.
      if (HWND h = paint_candidate(t, q->thread, filter)) {
        *msg = MSG{h, WM_PAINT, 0, 0, now(), s.cursor_pos};
        return true;
      }
    }
  }
  if (in_range(WM_TIMER, first, last) && !q->timers.empty()) {
    DWORD t = now();
    Timer* best = nullptr;
    for (Timer& timer : q->timers) {
      // The signed difference stays right when the millisecond count wraps: at t = 5 a timer due
      // at 0xFFFFFFFB gives 10 and has expired, although 5 is the smaller number.
      if (static_cast<int32_t>(t - timer.due) < 0) continue;
      if (!window_matches(filter, timer.window)) continue;
      // Among the expired timers the one overdue longest goes first, so a fast timer cannot starve
      // a slow one.
      if (!best || static_cast<int32_t>(timer.due - best->due) < 0) best = &timer;
    }
    if (best) {
      *msg = MSG{best->window, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), t, s.cursor_pos};
      // The next tick counts from now, so missed ticks are not made up: a timer of 100 ms due at
      // 1000 and taken at 1350 gives one message and is due again at 1450.
      if (remove) best->due = t + best->interval;
      return true;
    }
  }
  return false;
}

// Milliseconds until the next timer is due (INFINITE: none).
DWORD next_timer_wait(Queue* q) {
  if (q->timers.empty()) return INFINITE;
  DWORD t = now();
  int32_t best = INT32_MAX;
  for (const Timer& timer : q->timers) best = std::min(best, static_cast<int32_t>(timer.due - t));
  // An overdue timer gives a negative difference, which becomes 0 so that it is not read as a huge
  // unsigned wait.
  return best <= 0 ? 0 : static_cast<DWORD>(best);
}

// Runs the keyboard hooks over a key message taken from the queue; true
// when one of them discards it.
bool keyboard_hooked(const MSG& msg, bool removed) {
  // The procedures are copied so that they run without the lock; a hook may then send messages, or
  // remove itself.
  std::vector<HOOKPROC> hooks;
  {
    std::lock_guard<std::mutex> hold(state().lock);
    for (auto& h : queue_current()->keyboard_hooks) hooks.push_back(h.second);
  }
  if (hooks.empty()) return false;
  // The newest hook alone is called here; the older ones run if it passes the message on with
  // CallNextHookEx.
  LRESULT r = hooks.back()(removed ? HC_ACTION : HC_NOREMOVE, msg.wParam, msg.lParam);
  // A message that was just looked at stays in the queue, so the hook's answer cannot discard it.
  return removed && r != 0;
}

BOOL get_or_peek(MSG* msg, HWND filter, UINT first, UINT last, UINT remove, bool wait) {
  State& s = state();
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    // The waiting form reports an error as -1, because its FALSE already means WM_QUIT.
    return wait ? -1 : FALSE;
  }
  if (filter && filter != reinterpret_cast<HWND>(-1) && !IsWindow(filter)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return wait ? -1 : FALSE;
  }
  // The waiting form takes the message whatever flags are given.
  bool removing = wait || (remove & PM_REMOVE);
  for (;;) {
    std::unique_lock<std::mutex> lock(s.lock);
    Queue* q = queue_current();
    // Sent messages are handled before the search, on each turn of the loop. The lock is released
    // meanwhile, so the queue must not be examined before this.
    handle_incoming(lock, q);
    MSG found;
    if (peek_locked(q, &found, filter, first, last, removing)) {
      // Kept for GetMessageTime and GetMessagePos, also when the message is just looked at.
      q->last = found;
      // The key state is moved on to this message before the hooks and the window procedure run,
      // so they can see the keys as they were at that message.
      if (removing && is_key_message(found.message)) key_state_take(q, found);
      lock.unlock();
      // A discarded key has already left the queue, so the loop goes on to the next message. A
      // look without removal never gets a true here and cannot circle on the same key.
      if (is_key_message(found.message) && keyboard_hooked(found, removing)) continue;
      *msg = found;
      if (!wait) return TRUE;
      return found.message == WM_QUIT ? FALSE : TRUE;
    }
    if (!wait) {
      // Nothing waits: a good moment to show what was painted.
      lock.unlock();
      flush_dirty(GetCurrentThreadId());
      return FALSE;
    }
    // Noted under the same lock as the failed search, so whatever changes the queue after it shows
    // in the counter.
    uint64_t seen = q->changes;
    DWORD wait_ms = next_timer_wait(q);
    // With a clock set through user_clock_set, the wait for a timer is cut to 1 ms and the timers
    // are looked at again, instead of sleeping for the whole computed time.
    if (s.clock && wait_ms != INFINITE) wait_ms = 1;
    lock.unlock();
    // Called without the lock. What has been painted is shown before the thread goes to sleep, or
    // it would stay unseen until the next message.
    flush_dirty(GetCurrentThreadId());
    lock.lock();
    // A message that came during the flush woke nobody, so the loop searches again rather than
    // sleep on it.
    if (q->changes != seen) continue;
    if (wait_ms == INFINITE)
      q->wake.wait(lock);
    else
      q->wake.wait_for(lock, std::chrono::milliseconds(wait_ms));
  }
}

}  // namespace

BOOL GetMessageW(MSG* msg, HWND window, UINT first, UINT last) {
  return get_or_peek(msg, window, first, last, PM_REMOVE, true);
}
// Both forms retrieve the same message; the encoding matters first at dispatch.
BOOL GetMessageA(MSG* msg, HWND window, UINT first, UINT last) {
  return get_or_peek(msg, window, first, last, PM_REMOVE, true);
}
BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
  return get_or_peek(msg, window, first, last, remove, false);
}
BOOL PeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
  return get_or_peek(msg, window, first, last, remove, false);
}

// Returns TRUE when a character message was queued. It should be called between retrieval and
// dispatch, so that the character follows its key directly.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  // Input noted the character the key makes beside the message.
  WCHAR c = 0;
  {
    std::lock_guard<std::mutex> hold(state().lock);
    Queue* q = queue_current();
    // The oldest note of such a key message is this one's: keys alike
    // (VK_PACKET with different characters, a letter with and without
    // Shift) can come within one millisecond. A note serves once.
    for (auto it = q->key_chars.begin(); it != q->key_chars.end(); ++it) {
      const MSG& m = it->first;
      if (m.hwnd == msg->hwnd && m.message == msg->message && m.wParam == msg->wParam && m.lParam == msg->lParam &&
          m.time == msg->time) {
        c = it->second;
        q->key_chars.erase(it);
        break;
      }
    }
  }
  // Keys that make no character end here, as does a message translated a second time, since its
  // note has been used up.
  if (!c) return FALSE;
  // The character is the next message taken, ahead of what waits.
  std::lock_guard<std::mutex> hold(state().lock);
  Queue* q = queue_current();
  // The character takes over the window, lParam, time and position of its key message, so it reads
  // as part of the same keystroke.
  q->posted.push_front(MSG{msg->hwnd,
                           msg->message == WM_SYSKEYDOWN ? static_cast<UINT>(WM_SYSCHAR) : static_cast<UINT>(WM_CHAR),
                           c, msg->lParam, msg->time, msg->pt});
  queue_changed(q);
  return TRUE;
}

namespace {

LRESULT dispatch(const MSG* msg, bool unicode) {
  if (!msg) return 0;
  // A timer with a procedure carries it in lParam, put there by peek_locked, and does not go to
  // the window. A timer without one falls through to the window procedure.
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a timer that still exists calls its procedure.
    bool alive = false;
    {
      // The timer may have been killed, or given another procedure, after its message was taken;
      // all three values must still match. The test ends before the call, so the procedure runs
      // without the lock and can set or kill timers.
      std::lock_guard<std::mutex> hold(state().lock);
      for (const Timer& t : queue_current()->timers)
        if (t.window == msg->hwnd && t.id == msg->wParam && reinterpret_cast<LPARAM>(t.proc) == msg->lParam)
          alive = true;
    }
    if (!alive) return 0;
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, now());
    return 0;
  }
  if (!msg->hwnd) return 0;
  {
    std::lock_guard<std::mutex> hold(state().lock);
    Window* w = window_of(msg->hwnd);
    if (!w) return 0;
    // A window procedure runs on the thread that owns the window, so a message for another
    // thread's window is refused here.
    if (w->thread != GetCurrentThreadId()) {
      SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
      return 0;
    }
  }
  return call_window(msg->hwnd, msg->message, msg->wParam, msg->lParam, unicode);
}

}  // namespace

LRESULT DispatchMessageW(const MSG* msg) { return dispatch(msg, true); }
LRESULT DispatchMessageA(const MSG* msg) { return dispatch(msg, false); }

// The same wait as in get_or_peek, but the message found stays in the queue for the next
// retrieval. It returns at once if something is already waiting.
BOOL WaitMessage() {
  State& s = state();
  std::unique_lock<std::mutex> lock(s.lock);
  Queue* q = queue_current();
  for (;;) {
    handle_incoming(lock, q);
    MSG m;
    if (peek_locked(q, &m, nullptr, 0, 0, false)) return TRUE;
    // As in get_or_peek, the counter catches what arrives while the lock is released for the
    // flush.
    uint64_t seen = q->changes;
    DWORD wait_ms = next_timer_wait(q);
    if (s.clock && wait_ms != INFINITE) wait_ms = 1;
    lock.unlock();
    flush_dirty(GetCurrentThreadId());
    lock.lock();
    if (q->changes != seen) continue;
    if (wait_ms == INFINITE)
      q->wake.wait(lock);
    else
      q->wake.wait_for(lock, std::chrono::milliseconds(wait_ms));
  }
}

DWORD GetQueueStatus(UINT flags) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  Queue* q = queue_current();
  DWORD status = 0;
  for (const MSG& m : q->posted) {
    // The order of the tests matters: WM_MOUSEMOVE lies within the mouse range, so it is singled
    // out before the rest count as buttons.
    if (is_key_message(m.message) || m.message == WM_CHAR || m.message == WM_SYSCHAR)
      status |= QS_KEY;
    else if (m.message == WM_MOUSEMOVE)
      status |= QS_MOUSEMOVE;
    else if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST)
      status |= QS_MOUSEBUTTON;
    else
      status |= QS_POSTMESSAGE;
  }
  if (!q->incoming.empty()) status |= QS_SENDMESSAGE;
  if (q->quit) status |= QS_POSTMESSAGE;
  MSG m;
  // Painting and timers are made up at retrieval and have no entry of their own in the queue, so a
  // search without removal finds them.
  if (peek_locked(q, &m, nullptr, WM_PAINT, WM_PAINT, false)) status |= QS_PAINT;
  if (peek_locked(q, &m, nullptr, WM_TIMER, WM_TIMER, false)) status |= QS_TIMER;
  status &= flags;
  // Both halves carry the same bits: a waiting paint, 0x20, gives 0x00200020. Callers here mask
  // with 0xFFFF.
  return (status << 16) | status;
}

BOOL GetInputState() { return (GetQueueStatus(QS_INPUT) & 0xFFFF) != 0; }

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wake_mask,
                                  DWORD flags) {
  // A null array is accepted when the count is 0, which waits for messages alone.
  if (count > 64 || (count && !handles)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  State& s = state();
  auto start = std::chrono::steady_clock::now();
  bool wait_all = (flags & MWMO_WAITALL) != 0;
  for (;;) {
    // The kernel objects have no way to wake a queue, so both are looked
    // at in turn, a millisecond or so apart.
    if (wait_all) {
      bool all = true;
      for (DWORD i = 0; i < count && all; ++i) {
        DWORD r = WaitForSingleObject(handles[i], 0);
        if (r == WAIT_FAILED) return WAIT_FAILED;
        all = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
      }
      // With no handles the loop above leaves all true, so the count keeps an empty set from being
      // taken as signalled.
      if (all && count) return WAIT_OBJECT_0;
    } else {
      for (DWORD i = 0; i < count; ++i) {
        DWORD r = WaitForSingleObject(handles[i], 0);
        if (r == WAIT_FAILED) return WAIT_FAILED;
        // The lowest signalled index wins, and the offset is kept for abandoned mutexes too: index
        // 2 gives WAIT_OBJECT_0 + 2 or WAIT_ABANDONED + 2.
        if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED) return r + i;
      }
    }
    {
      std::unique_lock<std::mutex> lock(s.lock);
      Queue* q = queue_current();
      // Messages are reported as the index just past the handles: with 3 handles, WAIT_OBJECT_0 +
      // 3. The sent message is not handled here; that happens when the caller next retrieves
      // messages.
      if ((wake_mask & QS_SENDMESSAGE) && !q->incoming.empty()) return WAIT_OBJECT_0 + count;
      // GetQueueStatus takes the same lock, which is not recursive, so it has to be free during
      // the call.
      lock.unlock();
      if (!wait_all && (GetQueueStatus(wake_mask) & 0xFFFF)) return WAIT_OBJECT_0 + count;
      lock.lock();
      auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      // Tested after handles and queue were looked at, so a time of 0 still makes one complete
      // check.
      if (milliseconds != INFINITE && elapsed.count() >= milliseconds) return WAIT_TIMEOUT;
      // Without handles a change in the queue wakes the wait itself, so a long step will do; 50 ms
      // also bounds the delay for a change that came while the lock was free.
      long step = count ? 1 : 50;
      // The last step is cut to the time that is left: with 20 ms remaining, a step of 50 becomes
      // 20.
      if (milliseconds != INFINITE) step = std::min<long>(step, static_cast<long>(milliseconds - elapsed.count()));
      q->wake.wait_for(lock, std::chrono::milliseconds(std::max<long>(step, 1)));
    }
  }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds,
                                DWORD wake_mask) {
  return MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wake_mask, wait_all ? MWMO_WAITALL : 0);
}

// True while the thread is inside a message sent by another thread; one sent within the thread is
// called directly and does not enter this list.
BOOL InSendMessage() {
  std::lock_guard<std::mutex> hold(state().lock);
  return !queue_current()->handling.empty();
}

DWORD InSendMessageEx(LPVOID) {
  std::lock_guard<std::mutex> hold(state().lock);
  Queue* q = queue_current();
  if (q->handling.empty()) return ISMEX_NOSEND;
  // Describes the innermost message being handled, the last one pushed by handle_incoming.
  return ISMEX_SEND | (q->handling.back()->replied ? ISMEX_REPLIED : 0);
}

// Lets the sender go on at once while the procedure is still running. The first reply stands: a
// second returns FALSE, and handle_incoming keeps this result. FALSE is also the answer when no
// message from another thread is being handled.
BOOL ReplyMessage(LRESULT result) {
  std::lock_guard<std::mutex> hold(state().lock);
  Queue* q = queue_current();
  if (q->handling.empty()) return FALSE;
  auto& sent = q->handling.back();
  if (sent->replied) return FALSE;
  sent->replied = true;
  sent->result = result;
  sent->done = true;
  queue_changed(sent->sender);
  return TRUE;
}

LONG GetMessageTime() {
  std::lock_guard<std::mutex> hold(state().lock);
  // The time of the message last retrieved or looked at, not the current time.
  return static_cast<LONG>(queue_current()->last.time);
}

DWORD GetMessagePos() {
  std::lock_guard<std::mutex> hold(state().lock);
  POINT p = queue_current()->last.pt;
  return static_cast<DWORD>(MAKELONG(p.x, p.y));
}

UINT RegisterWindowMessageW(LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  // Names are compared without regard to case, so "Refresh" and "REFRESH" get the same number.
  std::u16string key = to_lower(name);
  auto& list = s.registered_messages;
  auto it = std::find(list.begin(), list.end(), key);
  // The number is the place in the list, so the third name is 0xC002. Entries must not be removed
  // or reordered, or numbers already handed out would change their meaning.
  if (it != list.end()) return 0xC000 + static_cast<UINT>(it - list.begin());
  // The numbers run from 0xC000 to 0xFFFF, which leaves room for 0x4000 names.
  if (list.size() >= 0x4000) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  list.push_back(key);
  return 0xC000 + static_cast<UINT>(list.size() - 1);
}

// The reverse of RegisterWindowMessageW. The name comes back in lower case, as it was stored; a
// number outside the registered ones gives an empty string.
std::u16string user_registered_message_name(UINT message) {
  std::lock_guard<std::mutex> hold(state().lock);
  auto& list = state().registered_messages;
  if (message < 0xC000 || message - 0xC000 >= list.size()) return {};
  return list[message - 0xC000];
}

UINT RegisterWindowMessageA(LPCSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return RegisterWindowMessageW(from_ansi(name).c_str());
}

// ---- Timers ----

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  // The timer is put into the calling thread's queue, and retrieval looks at that queue alone. A
  // window's timer must therefore be set by the thread that owns the window.
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  Queue* q = queue_current();
  if (window) {
    Window* w = window_of(window);
    if (!w) return 0;
    if (w->thread != q->thread) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  } else {
    // Thread timers get a fresh id, unless an existing one is named.
    bool exists =
        std::any_of(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return !t.window && id && t.id == id; });
    // Ids of thread timers come from a counter, which steps over those still in use. An id of 0
    // never counts as existing and so asks for a new one.
    if (!exists) {
      do {
        id = q->next_timer_id++;
      } while (
          std::any_of(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return !t.window && t.id == id; }));
    }
  }
  // An elapse of 0 is raised to the minimum, so a timer cannot be due again at once. The upper
  // limit keeps the distance to the due time within a signed 32-bit number, on which the
  // comparisons depend.
  elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  DWORD due = now() + elapse;
  for (Timer& t : q->timers) {
    // The same window and id restart the timer with the new interval and procedure, and no second
    // one is added.
    if (t.window == window && t.id == id) {
      t.interval = elapse;
      t.due = due;
      t.proc = proc;
      queue_changed(q);
      return window ? 1 : id;
    }
  }
  q->timers.push_back(Timer{window, id, elapse, due, proc});
  queue_changed(q);
  // 0 means failure, so a window's timer with the id 0 is reported as 1.
  return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  Queue* q = queue_current();
  // Searches the calling thread's queue, so a thread cannot kill another thread's timer. The
  // window and the id must both match, as different windows may use the same id.
  auto it = std::find_if(q->timers.begin(), q->timers.end(),
                         [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == q->timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  q->timers.erase(it);
  // A WM_TIMER already taken but not yet dispatched calls no procedure.
  return TRUE;
}

void user_clock_set(DWORD (*clock)()) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  s.clock = clock;
  // Waiting threads computed their sleep before the change; waking them makes them look at their
  // timers again.
  for (auto& entry : s.queues) queue_changed(entry.second);
}

// ---- Hooks ----

HHOOK SetWindowsHookExW(int type, HOOKPROC proc, HINSTANCE, DWORD thread_id) {
  // Keyboard hooks are the one kind supported; other types fail.
  if (type != WH_KEYBOARD || !proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  // A thread id of 0 means the calling thread here, not all the threads.
  Queue* q = thread_id == 0 || thread_id == GetCurrentThreadId() ? queue_current() : queue_of(thread_id);
  if (!q) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The handle is made from a counter, so it is not a pointer: a count of 5 gives 0x56. The low
  // bits keep it from ever being null.
  HHOOK hook = reinterpret_cast<HHOOK>((s.next_hook++ << 4) | 0x6);
  // Added at the end, so the newest hook is last; keyboard_hooked and CallNextHookEx both depend
  // on this order.
  q->keyboard_hooks.emplace_back(hook, proc);
  return hook;
}

HHOOK SetWindowsHookExA(int type, HOOKPROC proc, HINSTANCE module, DWORD thread_id) {
  return SetWindowsHookExW(type, proc, module, thread_id);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  // The handle does not say which thread it was installed for, so the queues are searched in turn.
  for (auto& entry : s.queues) {
    auto& hooks = entry.second->keyboard_hooks;
    auto it = std::find_if(hooks.begin(), hooks.end(), [&](auto& h) { return h.first == hook; });
    if (it != hooks.end()) {
      hooks.erase(it);
      return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam) {
  // The procedure is copied under the lock and called after it is released, as the first hook is.
  HOOKPROC next = nullptr;
  {
    std::lock_guard<std::mutex> hold(state().lock);
    auto& hooks = queue_current()->keyboard_hooks;
    // Hooks run newest first; the next one is the one installed before.
    for (size_t i = hooks.size(); i-- > 0;) {
      if (hooks[i].first == hook) {
        // The oldest hook has none before it, and a hook that has been removed is not found; in
        // both cases the chain ends with 0.
        if (i > 0) next = hooks[i - 1].second;
        break;
      }
    }
  }
  return next ? next(code, wparam, lparam) : 0;
}

// ---- Key state of the thread's messages ----

namespace user_internal {

namespace {

// The cursor position is left out of the comparison.
bool same_message(const MSG& a, const MSG& b) {
  return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam &&
         a.time == b.time;
}

}  // namespace

// Each entry pairs a key message with the key state that goes with it. Entries at the front whose
// message no longer waits in the queue are dropped. The first one still waiting stops the loop, so
// entries behind it stay for now. The caller is expected to hold the state lock, since the queue
// is read here.
void key_states_prune(Queue* queue) {
  auto& states = queue->key_states;
  while (!states.empty()) {
    const MSG& m = states.front().first;
    bool waiting = false;
    for (const MSG& p : queue->posted) waiting = waiting || same_message(p, m);
    if (waiting) return;
    states.pop_front();
  }
}

// Called by get_or_peek, under the lock, when a key message is taken. If no entry matches, as for
// a key message posted by a program, the current view stays as it is.
void key_state_take(Queue* queue, const MSG& msg) {
  auto& states = queue->key_states;
  for (size_t i = 0; i < states.size(); ++i) {
    if (!same_message(states[i].first, msg)) continue;
    queue->key_view = states[i].second;
    // The entries before the match go as well, since the view must not step back to an older
    // state: a match at index 2 removes three.
    states.erase(states.begin(), states.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return;
  }
}

}  // namespace user_internal
