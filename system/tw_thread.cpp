/*
 * Runs worker threads as reference-counted objects and wraps the system's locks, semaphores,
 * mutexes and priorities. A start takes a second reference, creates the thread suspended, stores
 * its handle under the object's lock and then resumes it; the thread's entry runs the body and
 * finishes by dropping that reference. Owner and worker exchange items through two queues, each
 * with its own lock, while the status text is shared under the object's lock. Two process-wide
 * sets, one of quiet thread ids and one of live objects, have locks of their own.
 */
#include "system/tw_thread.h"

#include <cstdarg>
#include <cstdio>
#include <unordered_set>

#include "core/tw_fatal.h"
#include "platform/kernel.h"
#include "system/tw_message_pump.h"
#include "system/tw_module.h"
#include "system/tw_operation_log.h"
#include "system/tw_ticks.h"

// Constant-initialised to null, so a try-enter attempted before start-up has bound it fails
// instead of jumping to a random address.
BOOL (*g_try_enter_critical_section)(CRITICAL_SECTION*) = nullptr;

namespace {

// printf-style text appended to a String.
void append_vformat(String& out, const char* format, va_list args) {
  // Appends nothing for a null format or a formatting error. The first pass uses a copy of the
  // argument list because vsnprintf consumes the list it is given, and args must still be fresh
  // for a second pass.
  if (!format) return;
  va_list copy;
  va_copy(copy, args);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return;
  // vsnprintf returns the length without the terminator, so 255 characters still fit the 256-byte
  // buffer and 256 do not.
  if (n < static_cast<int>(sizeof small)) {
    out.append(small, n);
    return;
  }
  int at = out.length;
  // The second pass needs room for the terminator, which must not count as text: for 300
  // characters it extends by 301 and then sets the length to at + 300.
  char* p = out.extend(n + 1);
  std::vsnprintf(p, static_cast<size_t>(n) + 1, format, args);
  out.set_length(at + n);
}

// ---- Process-wide state ----

uint32_t g_main_thread_id = 0;
// Once this is cleared, thread_is_quiet answers false without touching the set or its lock.
std::atomic<bool> g_program_running{true};

// The quiet-thread set, under its own critical section.
struct QuietSet {
  CRITICAL_SECTION lock;
  std::unordered_set<uint32_t> ids;
  QuietSet() {
    InitializeCriticalSection(&lock);
    ids.reserve(50);
  }
};

// Created on first use and never deleted, so threads that still run while static objects are being
// destroyed can go on using the set and its lock.
QuietSet& quiet_set() {
  static QuietSet* set = new QuietSet;
  return *set;
}

// Erasing an id that is not in the set does nothing, so this can be called for every new thread.
void quiet_remove(uint32_t id) {
  QuietSet& q = quiet_set();
  CriticalSectionHolder hold(&q.lock);
  q.ids.erase(id);
}

// The registry of live Thread objects, so that is_live never reads memory
// that is not a Thread.
struct LiveThreads {
  std::mutex mutex;
  std::unordered_set<const void*> objects;
};

// Never deleted, like the quiet set, so a Thread destroyed late in the program's exit can still
// take itself off the registry.
LiveThreads& live_threads() {
  static LiveThreads* live = new LiveThreads;
  return *live;
}

// Start-up: the main thread's id and the try-enter entry point.
void thread_globals_init() {
  main_thread_id_note();
  void* entry = nullptr;
  // The entry point is looked up by name rather than linked, so the program still loads on a
  // system that lacks it.
  module_proc_get(kernel32_module_get(), "TryEnterCriticalSection", &entry);
  g_try_enter_critical_section = reinterpret_cast<BOOL (*)(CRITICAL_SECTION*)>(entry);
}

// Exists for its initialiser, which runs thread_globals_init during static initialisation. The
// thread doing that initialisation is therefore the one noted as the main thread.
const bool g_thread_globals_ready = (thread_globals_init(), true);

unsigned thread_entry(void* argument) {
  Thread* thread = static_cast<Thread*>(argument);
  // An exception that left a thread's entry function would end the process. Here it only clears
  // success, and the thread still goes through on_finish, so waiters are let go and the reference
  // is dropped.
  try {
    thread->run();
  } catch (...) {
    thread->success = false;
  }
  // Read before on_finish, which may drop the last reference and delete the object.
  int code = thread->exit_code;
  thread->on_finish();
  return static_cast<unsigned>(code);
}

}  // namespace

// ---- Lock wrappers ----

CRITICAL_SECTION* critical_section_init(CRITICAL_SECTION* section) {
  InitializeCriticalSection(section);
  return section;
}

void critical_section_delete(CRITICAL_SECTION* section) { DeleteCriticalSection(section); }

void critical_section_enter(CRITICAL_SECTION* section) { EnterCriticalSection(section); }

int critical_section_leave(CRITICAL_SECTION* section) {
  LeaveCriticalSection(section);
  return 0;
}

bool critical_section_try_enter(CRITICAL_SECTION* section) {
  BOOL (*try_enter)(CRITICAL_SECTION*) = g_try_enter_critical_section;
  return try_enter && try_enter(section);
}

bool critical_section_try_enter_for(CRITICAL_SECTION* section, uint32_t ms) {
  BOOL (*try_enter)(CRITICAL_SECTION*) = g_try_enter_critical_section;
  if (!try_enter) return false;
  uint32_t started = GetTickCount();
  // Tries before it looks at the clock, so ms 0 still makes one attempt. Sleeping between attempts
  // leaves the processor to the thread that holds the section.
  for (;;) {
    if (try_enter(section)) return true;
    if (tick_count_elapsed(started) >= ms) return false;
    Sleep(1);
  }
}

Semaphore::~Semaphore() {
  if (handle) CloseHandle(handle);
}

bool Semaphore::semaphore_create(int initial_count, const char* name) {
  if (handle) {
    CloseHandle(handle);
    handle = nullptr;
  }
  // The count starts at its maximum, so the semaphore begins with every place free. An initial
  // count of 0 yields no handle, because the system requires a maximum above 0.
  handle = CreateSemaphoreA(nullptr, initial_count, initial_count, name);
  return handle != nullptr;
}

bool Semaphore::semaphore_wait(uint32_t ms) {
  if (!handle) return false;
  return WaitForSingleObject(handle, ms) == WAIT_OBJECT_0;
}

// A result of 0 is ambiguous: either there is no handle or the count was 0 before the release.
int Semaphore::semaphore_release() {
  if (!handle) return 0;
  LONG previous = 0;
  ReleaseSemaphore(handle, 1, &previous);
  return previous;
}

void MutexHolder::mutex_release() {
  // Clearing owned first makes a repeated call do nothing. The system accepts the release only
  // from the thread that owns the mutex.
  if (handle && owned) {
    owned = false;
    ReleaseMutex(handle);
  }
}

void MutexHolder::mutex_close() {
  // Closing a handle does not give up ownership, so the mutex has to be released first or other
  // waiters would stay blocked while this thread lives.
  mutex_release();
  if (handle) CloseHandle(handle);
  handle = nullptr;
}

bool handle_wait(HANDLE handle, uint32_t ms) {
  if (!handle) return true;
  return WaitForSingleObject(handle, ms) != WAIT_TIMEOUT;
}

bool handle_close(HANDLE handle) {
  if (!handle) return false;
  try {
    return CloseHandle(handle) != FALSE;
  } catch (...) {
    return false;
  }
}

int32_t interlocked_increment(int32_t* value) { return InterlockedIncrement(value); }

// Returns the value after the change; Thread::release relies on this to recognise the drop to
// zero.
int32_t interlocked_decrement(int32_t* value) { return InterlockedDecrement(value); }

// ---- Thread functions ----

HANDLE thread_create(ThreadEntry entry, void* argument, int priority_level, unsigned flags) {
  unsigned id = 0;
  uintptr_t h = _beginthreadex(nullptr, 0, entry, argument, (flags & kThreadSuspended) ? CREATE_SUSPENDED : 0, &id);
  if (!h) return nullptr;
  HANDLE handle = reinterpret_cast<HANDLE>(h);
  if (priority_level != kPriorityNormal) thread_priority_set(handle, priority_level);
  // An id left behind by an earlier thread must not make this one quiet.
  quiet_remove(id);
  return handle;
}

bool thread_terminate(HANDLE handle) {
  if (!handle) return false;
  try {
    TerminateThread(handle, 0);
  } catch (...) {
  }
  return handle_close(handle);
}

uint32_t thread_resume(HANDLE handle) {
  if (!handle) return 0;
  return ResumeThread(handle);
}

int thread_priority_for_level(int level) {
  switch (level) {
    case kPriorityIdle: return THREAD_PRIORITY_IDLE;
    case kPriorityLowest: return THREAD_PRIORITY_LOWEST;
    case kPriorityBelowNormal: return THREAD_PRIORITY_BELOW_NORMAL;
    case kPriorityAboveNormal: return THREAD_PRIORITY_ABOVE_NORMAL;
    case kPriorityHighest: return THREAD_PRIORITY_HIGHEST;
    case kPriorityCritical: return THREAD_PRIORITY_TIME_CRITICAL;
    default: return THREAD_PRIORITY_NORMAL;
  }
}

int thread_priority_level_from(int priority) {
  switch (priority) {
    case THREAD_PRIORITY_IDLE: return kPriorityIdle;
    case THREAD_PRIORITY_LOWEST: return kPriorityLowest;
    case THREAD_PRIORITY_BELOW_NORMAL: return kPriorityBelowNormal;
    case THREAD_PRIORITY_ABOVE_NORMAL: return kPriorityAboveNormal;
    case THREAD_PRIORITY_HIGHEST: return kPriorityHighest;
    case THREAD_PRIORITY_TIME_CRITICAL: return kPriorityCritical;
    default: return kPriorityNormal;
  }
}

// Processes have fewer classes than there are levels, so some levels share one and do not survive
// a round trip: Highest (5) becomes HIGH_PRIORITY_CLASS, which reads back as AboveNormal (4), and
// Lowest (1) reads back as Idle (0). Unknown levels give the normal class.
uint32_t process_class_for_level(int level, bool nt5_or_later) {
  switch (level) {
    case kPriorityIdle:
    case kPriorityLowest: return IDLE_PRIORITY_CLASS;
    case kPriorityBelowNormal: return nt5_or_later ? BELOW_NORMAL_PRIORITY_CLASS : IDLE_PRIORITY_CLASS;
    case kPriorityAboveNormal:
    case kPriorityHighest: return HIGH_PRIORITY_CLASS;
    case kPriorityCritical: return REALTIME_PRIORITY_CLASS;
    default: return NORMAL_PRIORITY_CLASS;
  }
}

int process_priority_level_from(uint32_t priority_class) {
  switch (priority_class) {
    case IDLE_PRIORITY_CLASS: return kPriorityIdle;
    case BELOW_NORMAL_PRIORITY_CLASS: return kPriorityBelowNormal;
    case ABOVE_NORMAL_PRIORITY_CLASS:
    case HIGH_PRIORITY_CLASS: return kPriorityAboveNormal;
    case REALTIME_PRIORITY_CLASS: return kPriorityCritical;
    default: return kPriorityNormal;
  }
}

// Null means the calling thread here, whereas thread_priority_set ignores null. A failed query
// matches no case of the scale and reads as Normal.
int thread_priority_get(HANDLE handle) {
  return thread_priority_level_from(GetThreadPriority(handle ? handle : GetCurrentThread()));
}

void thread_priority_set(HANDLE handle, int level) {
  if (!handle) return;
  SetThreadPriority(handle, thread_priority_for_level(level));
}

int process_priority_get(HANDLE process) {
  return process_priority_level_from(GetPriorityClass(process ? process : GetCurrentProcess()));
}

void process_priority_set(int level, HANDLE process) {
  SetPriorityClass(process ? process : GetCurrentProcess(), process_class_for_level(level, true));
}

uint32_t main_thread_id_get() { return g_main_thread_id; }

bool thread_is_main() { return GetCurrentThreadId() == g_main_thread_id; }

void main_thread_id_note() { g_main_thread_id = GetCurrentThreadId(); }

// Affects only the calling thread. Setting the same state twice is harmless because the ids form a
// set.
void thread_quiet_set(bool quiet) {
  QuietSet& q = quiet_set();
  CriticalSectionHolder hold(&q.lock);
  if (quiet) {
    q.ids.insert(GetCurrentThreadId());
  } else {
    q.ids.erase(GetCurrentThreadId());
  }
}

bool thread_is_quiet() {
  if (!g_program_running) return false;
  try {
    QuietSet& q = quiet_set();
    CriticalSectionHolder hold(&q.lock);
    return q.ids.count(GetCurrentThreadId()) != 0;
  } catch (...) {
    return false;
  }
}

bool program_is_running() { return g_program_running; }

void program_running_set(bool running) { g_program_running = running; }

// ---- ThreadQueue ----

ThreadQueue::ThreadQueue() { InitializeCriticalSection(&item_lock_); }

ThreadQueue::~ThreadQueue() {
  {
    CriticalSectionHolder hold(&item_lock_);
    slots_.clear();
    count_ = 0;
    head_ = 0;
  }
  DeleteCriticalSection(&item_lock_);
  // A consumer still waiting is let go.
  signal();
}

// Doubles the ring, starting at 4 slots, and unrolls it so that the front item lands in slot 0.
// With 4 full slots and head_ 2, slots 2, 3, 0, 1 move to 0, 1, 2, 3. An empty ring never reaches
// the modulo by zero because count_ is then 0. The caller holds item_lock_.
void ThreadQueue::grow() {
  int capacity = static_cast<int>(slots_.size());
  std::vector<ThreadItem> bigger(capacity < 4 ? 4 : capacity * 2);
  for (int i = 0; i < count_; ++i) {
    ThreadItem& from = slots_[(head_ + i) % capacity];
    ThreadItem& to = bigger[i];
    to.type = from.type;
    to.a = from.a;
    to.b = from.b;
    to.c = from.c;
    to.text.take(from.text);
  }
  slots_.swap(bigger);
  head_ = 0;
}

// Claims the slot behind the last item, wrapping round: with 4 slots, head_ 3 and 2 items it is (3
// + 2) % 4 = 1. The caller must hold item_lock_ and must fill every field, since a reused slot
// still has the numbers of an earlier item.
ThreadItem& ThreadQueue::slot_at_back() {
  if (count_ == static_cast<int>(slots_.size())) grow();
  ThreadItem& slot = slots_[(head_ + count_) % slots_.size()];
  ++count_;
  return slot;
}

void ThreadQueue::store(const ThreadItem& item, String* take) {
  {
    CriticalSectionHolder hold(&item_lock_);
    ThreadItem& slot = slot_at_back();
    slot.type = item.type;
    slot.a = item.a;
    slot.b = item.b;
    slot.c = item.c;
    if (take) {
      slot.text.take(*take);
    } else {
      slot.text.assign_string(item.text);
    }
  }
  // Signalled only after the item is in place, so a woken consumer can find it. If another pop has
  // already taken it, the consumer merely wakes to an empty queue.
  signal();
}

void ThreadQueue::push(const ThreadItem& item) { store(item, nullptr); }

void ThreadQueue::push_take(ThreadItem& item) { store(item, &item.text); }

void ThreadQueue::push_int(int type, int value) {
  ThreadItem item;
  item.type = type;
  item.a = value;
  push(item);
}

void ThreadQueue::push_string(int type, const String& text) {
  ThreadItem item;
  item.type = type;
  item.text.assign_string(text);
  push_take(item);
}

// Builds a temporary String whose text is handed over at each step down to the slot, instead of
// being copied again.
void ThreadQueue::push_cstr(int type, const char* text) {
  String s(text);
  push_full(type, 0, 0, s);
}

// Takes the caller's text over, so the caller must not expect to find it there afterwards.
void ThreadQueue::push_full(int type, int a, int b, String& text) {
  ThreadItem item;
  item.type = type;
  item.a = a;
  item.b = b;
  item.text.take(text);
  push_take(item);
}

bool ThreadQueue::pop(ThreadItem* out) {
  CriticalSectionHolder hold(&item_lock_);
  if (count_ == 0) {
    // Done while item_lock_ is still held. Otherwise a push could store and signal between the
    // empty check and this call, its signal would be wiped out, and the consumer would sleep with
    // an item waiting.
    unsignal();
    return false;
  }
  ThreadItem& front = slots_[head_];
  out->type = front.type;
  out->a = front.a;
  out->b = front.b;
  out->c = front.c;
  out->text.take(front.text);
  // Taking the last item leaves the queue signalled; only a later pop that finds nothing resets
  // it. A consumer must therefore pop until false before wait can block.
  if (--count_ == 0) {
    head_ = 0;
  } else {
    head_ = (head_ + 1) % static_cast<int>(slots_.size());
  }
  return true;
}

void ThreadQueue::wait() {
  std::unique_lock<std::mutex> lock(signal_lock_);
  // The predicate covers spurious wake-ups and a signal given before the wait began. A new queue
  // starts signalled, so a first wait without a failed pop returns at once.
  signal_cv_.wait(lock, [&] { return signalled_; });
}

void ThreadQueue::signal() {
  std::lock_guard<std::mutex> lock(signal_lock_);
  if (!signalled_) {
    signalled_ = true;
    signal_cv_.notify_all();
  }
}

void ThreadQueue::unsignal() {
  std::lock_guard<std::mutex> lock(signal_lock_);
  signalled_ = false;
}

// ---- Thread ----

Thread::Thread() {
  InitializeCriticalSection(&lock);
  LiveThreads& live = live_threads();
  std::lock_guard<std::mutex> hold(live.mutex);
  live.objects.insert(this);
}

Thread::~Thread() {
  {
    // Leaves the registry before anything is torn down, so is_live answers false for this address
    // from here on.
    LiveThreads& live = live_threads();
    std::lock_guard<std::mutex> hold(live.mutex);
    live.objects.erase(this);
  }
  if (handle) {
    // The thread is never killed: it is asked to stop and let go.
    cancel = true;
    thread_terminate(handle);
    handle = nullptr;
  }
  signature = 0;
  DeleteCriticalSection(&lock);
}

int Thread::spare() {
  internal_error_raise("tw_thread", 463);
  return 0;
}

void Thread::run() { internal_error_raise("tw_thread", 491); }

void Thread::before_start() {
  // The running thread's reference is counted before the thread exists; a fast worker could
  // otherwise finish and delete the object under its owner.
  interlocked_increment(&references);
  cancel = false;
  finished = false;
  start_tick = GetTickCount();
}

void Thread::on_finish() {
  HANDLE h;
  {
    // Finished and handle-less in one step: a waiter that saw the handle
    // gone may start the thread again at once, and a late "finished" would
    // then end its wait for the new run before that run did its work.
    CriticalSectionHolder hold(&lock);
    h = handle;
    handle = nullptr;
    finished = true;
  }
  // Both calls come after the lock is left, because release may delete the object together with
  // its critical section. Nothing may touch a member after release.
  handle_close(h);
  release();
}

bool Thread::start(int priority_level) {
  before_start();
  // Held until the handle is stored, so a thread that ends at once finds it.
  CRITICAL_SECTION* object_lock = &lock;
  critical_section_enter(object_lock);
  // Created suspended, so the priority is set and a stale quiet id removed before the body runs.
  HANDLE h = thread_create(thread_entry, this, priority_level, kThreadSuspended);
  if (!h) {
    critical_section_leave(object_lock);
    // Undoes before_start: with no handle to close, it sets finished and brings the references
    // back, for example from 2 to 1. The lock is left first because it belongs to the object being
    // released.
    on_finish();
    return false;
  }
  handle = h;
  critical_section_leave(object_lock);
  // Uses the local handle and touches no member afterwards, since once resumed the worker may
  // finish, close the handle and drop its reference at any moment.
  thread_resume(h);
  return true;
}

void Thread::release() {
  try {
    if (interlocked_decrement(&references) == 0) delete this;
  } catch (...) {
  }
}

// Must be called by someone who holds a reference, as the object is read again after each round of
// pumping. An object that was never started has no handle and counts as ended at once.
bool Thread::wait_pumping(uint32_t ms) {
  uint32_t deadline = tick_count_deadline(ms);
  auto ended = [this] {
    CriticalSectionHolder hold(&lock);
    return finished || !handle;
  };
  for (;;) {
    if (ended()) return true;
    // The calling thread's windows stay responsive while it waits.
    message_queue_pump_for(40);
    // Looks once more after the deadline, so an end that came during the last pumping is still
    // reported as true.
    if (ms != 0 && tick_count_deadline_passed(deadline)) return ended();
  }
}

bool Thread::is_live(const void* pointer) {
  if (!pointer) return false;
  LiveThreads& live = live_threads();
  std::lock_guard<std::mutex> hold(live.mutex);
  // Only the address is compared until it is known to be registered. The mutex stays held while
  // the signature is read, and the destructor needs the same mutex, so the object cannot go away
  // in between.
  if (!live.objects.count(pointer)) return false;
  return static_cast<const Thread*>(pointer)->signature == kSignature;
}

uint32_t Thread::elapsed_ms() const { return tick_count_elapsed(start_tick); }

void Thread::status_get(String* out) {
  CriticalSectionHolder hold(&lock);
  // Copied under the lock, since a worker may be appending to the text at the same time.
  out->assign_string(status);
}

void Thread::status_append(const String& text) {
  CriticalSectionHolder hold(&lock);
  status.append_string(text);
}

void Thread::status_append_text(const char* text) {
  CriticalSectionHolder hold(&lock);
  status.append(text);
}

void Thread::status_append_format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  {
    CriticalSectionHolder hold(&lock);
    append_vformat(status, format, args);
  }
  va_end(args);
}

void Thread::status_append_texts(const char* text, ...) {
  va_list args;
  va_start(args, text);
  CriticalSectionHolder hold(&lock);
  // The list must end with a null pointer. All the texts go in under one hold of the lock, so
  // another thread's text cannot land between them.
  for (const char* t = text; t; t = va_arg(args, const char*)) status.append(t);
  va_end(args);
}

void Thread::status_append_header(const char* verb, unsigned flags) {
  CriticalSectionHolder hold(&lock);
  performed_on_header_append(status, verb, flags);
  // After a header that ends its own line, this second line break leaves an empty line before the
  // worker's text.
  status.append("\r\n", 2);
}

void Thread::status_completion_note(unsigned flags) {
  CriticalSectionHolder hold(&lock);
  // The elapsed time runs from the start_tick noted by before_start, so it covers the current run
  // only.
  completion_note_append(status, flags, elapsed_ms());
}

// Posting and popping use the queue's own lock and not the object's, so they do not wait for a
// thread that is busy with the status text.
void Thread::post_int(int type, int value) { inbox.push_int(type, value); }

void Thread::post_text(int type, const char* text) { inbox.push_cstr(type, text); }

bool Thread::inbox_pop(ThreadItem* out) { return inbox.pop(out); }

void Thread::outbox_push(const ThreadItem& item) { outbox.push(item); }

void Thread::outbox_push_text(int type, const char* text) { outbox.push_cstr(type, text); }

void Thread::outbox_push_format(int type, const char* format, ...) {
  String text;
  va_list args;
  va_start(args, format);
  append_vformat(text, format, args);
  va_end(args);
  // The text is formatted in a local String before any lock is taken, then handed over to the
  // queue.
  outbox.push_full(type, 0, 0, text);
}

bool Thread::outbox_pop(ThreadItem* out) { return outbox.pop(out); }
