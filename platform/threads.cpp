/*
 * Provides Windows-style handles, waits, semaphores, mutexes, threads, priorities and ticks on top
 * of POSIX threads. A call looks its handle up in one table, gets a counted reference to the
 * kernel object, works under that object's own mutex and releases the reference; the last release
 * deletes the object. Named objects are also found through a map guarded by the same table mutex.
 * That mutex is not recursive, so it must be dropped before a handle is registered or an object
 * released. A started thread shares its record with its handles and reports its id and its end
 * there.
 */
#include "platform/threads.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/crash.h"
#include "platform/handle.h"
#include "platform/kernel.h"
#include "platform/kernel_object.h"

namespace {

// Pseudo handles: these values are not entry addresses and do not stand in the table, so functions
// that accept them compare the value first.
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

// One handle: a reference to its object. Handle values are the addresses of
// these entries, so two handles to one object differ. Entries begin with the
// layer's handle head, so CloseHandle closes them with any other handle;
// their memory is kept for reuse and never given back, so a stale handle
// reads a cleared head, never freed memory.
struct HandleEntry {
  // Must stay the first member, because kernel_handle_close casts the head's address back to the
  // entry.
  PlatformHandle head;
  KernelObject* object;
};

// Guards the handle table, the names and every reference count.
std::mutex& table_mutex() {
  // Allocated and not deleted, so threads still running while the process exits can go on using
  // it.
  static std::mutex* m = new std::mutex;
  return *m;
}
// Membership here makes a handle valid: the lookup compares the pointer and reads the entry once
// it is found.
std::unordered_set<HandleEntry*>& handle_table() {
  static auto* t = new std::unordered_set<HandleEntry*>;
  return *t;
}
// Closed entries waiting for reuse.
std::vector<HandleEntry*>& spare_entries() {
  static auto* spare = new std::vector<HandleEntry*>;
  return *spare;
}

// Holds plain pointers without a reference, so a name alone does not keep its object alive;
// release() erases it with the last reference.
std::map<std::string, KernelObject*>& names() {
  static auto* n = new std::map<std::string, KernelObject*>;
  return *n;
}

// Takes errno values and pthread_create's return codes alike; EAGAIN, its answer when resources
// for a thread run out, counts as lack of memory.
void set_error_from_errno(int e) {
  switch (e) {
    case EPERM:
    case EACCES: SetLastError(ERROR_ACCESS_DENIED); break;
    case ENOMEM:
    case EAGAIN: SetLastError(ERROR_NOT_ENOUGH_MEMORY); break;
    case ESRCH: SetLastError(ERROR_INVALID_HANDLE); break;
    default: SetLastError(ERROR_GEN_FAILURE); break;
  }
}

class NamedObject : public KernelObject {
 public:
  using KernelObject::KernelObject;
  std::string name;  // empty: unnamed; removed from the names under the table lock
};

class Semaphore : public NamedObject {
 public:
  Semaphore(LONG initial, LONG maximum) : NamedObject(Kind::semaphore), count(initial), maximum(maximum) {}
  DWORD wait(DWORD ms) override {
    std::unique_lock<std::mutex> lock(m);
    // The count is tested and lowered under one lock, so with a count of 1 and two waiters one
    // gets through and the other keeps waiting or times out.
    if (!kernel_wait_until(lock, cv, ms, [&] { return count > 0; })) return WAIT_TIMEOUT;
    --count;
    return WAIT_OBJECT_0;
  }
  std::mutex m;
  std::condition_variable cv;
  LONG count;
  LONG maximum;
};

class Mutex : public NamedObject {
 public:
  Mutex() : NamedObject(Kind::mutex) {}
  DWORD wait(DWORD ms) override {
    DWORD me = GetCurrentThreadId();
    std::unique_lock<std::mutex> lock(m);
    // The owner may wait again without blocking: after two waits depth is 2, and two ReleaseMutex
    // calls are needed to free the mutex.
    if (owner == me) {
      ++depth;
      return WAIT_OBJECT_0;
    }
    if (!kernel_wait_until(lock, cv, ms, [&] { return owner == 0; })) return WAIT_TIMEOUT;
    owner = me;
    depth = 1;
    return WAIT_OBJECT_0;
  }
  std::mutex m;
  std::condition_variable cv;
  // Kernel thread id of the holder; 0 means free, which no thread has as its id.
  DWORD owner = 0;
  int depth = 0;
};

class ThreadRecord : public KernelObject {
 public:
  ThreadRecord() : KernelObject(Kind::thread) {}
  DWORD wait(DWORD ms) override {
    std::unique_lock<std::mutex> lock(m);
    return kernel_wait_until(lock, cv, ms, [&] { return finished; }) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  }
  std::mutex m;
  // Shared by waiters for id, suspend_count and finished, so changes are announced with
  // notify_all.
  std::condition_variable cv;
  unsigned (*start)(void*) = nullptr;
  void* argument = nullptr;
  DWORD id = 0;
  int suspend_count = 0;
  bool finished = false;
  DWORD exit_code = STILL_ACTIVE;
  int priority = THREAD_PRIORITY_NORMAL;
};

// The record of the calling thread when this layer started it.
thread_local ThreadRecord* t_self = nullptr;
// The priority of a thread the layer did not start (the main thread).
thread_local int t_priority = THREAD_PRIORITY_NORMAL;

// Nice values for the thread priorities that lower the scheduling weight;
// normal and above keep the nice value the thread started with.
int nice_for_thread_priority(int priority) {
  if (priority <= THREAD_PRIORITY_IDLE) return 19;
  if (priority == THREAD_PRIORITY_LOWEST) return 10;
  if (priority == THREAD_PRIORITY_BELOW_NORMAL) return 5;
  return 0;
}

void apply_thread_nice(DWORD tid, int priority) {
  int nice = nice_for_thread_priority(priority);
  // A failure (raising without the privilege) leaves the scheduling alone;
  // the priority is still recorded.
  setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice);
}

// Runs on the new thread. The reference taken in _beginthreadex keeps the record valid until the
// release at the end, even if the creator closes the handle at once.
void* thread_trampoline(void* p) {
  ThreadRecord* record = static_cast<ThreadRecord*>(p);
  t_self = record;
  // A signal stack of its own, so that its faults (a stack overflow too)
  // reach the unhandled-exception filter; given back at the end.
  crash_thread_stack_prepare();
  {
    std::unique_lock<std::mutex> lock(record->m);
    // Published before the suspension wait, because _beginthreadex sleeps until the id is set; the
    // other way round, a thread created suspended would block its creator.
    record->id = GetCurrentThreadId();
    record->cv.notify_all();
    record->cv.wait(lock, [&] { return record->suspend_count == 0; });
  }
  // Read after the wait, since TerminateThread may have replaced start while the thread was
  // suspended.
  unsigned code = record->start(record->argument);
  // Given back before the thread counts as ended, so that a waiter finds it
  // gone.
  crash_thread_stack_release();
  {
    std::lock_guard<std::mutex> lock(record->m);
    // Stored under the same lock as finished, so whoever sees the thread ended also reads its
    // final code.
    record->exit_code = code;
    record->finished = true;
    record->cv.notify_all();
  }
  t_self = nullptr;
  record->release();
  return nullptr;
}

std::atomic<DWORD (*)()> g_tick_source{nullptr};

// The cast keeps the low 32 bits, so the value wraps to 0 after 4294967296 ms, about 49.7 days.
// Elapsed time has to be taken as an unsigned difference.
DWORD thread_monotonic_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<DWORD>(ms);
}

}  // namespace

// ---- Kernel objects and handles ----

void KernelObject::release() {
  // The count drops and the name goes under one lock; otherwise create_named could find the name
  // and reference an object about to be deleted.
  std::unique_lock<std::mutex> lock(table_mutex());
  if (--references_ > 0) return;
  if (auto* named = dynamic_cast<NamedObject*>(this); named && !named->name.empty()) {
    auto it = names().find(named->name);
    if (it != names().end() && it->second == this) names().erase(it);
  }
  lock.unlock();
  delete this;
}

namespace {

// The close operation of a kernel object's handle: the entry leaves the
// table and the object loses the handle's reference.
bool kernel_handle_close(PlatformHandle* head) {
  HandleEntry* entry = reinterpret_cast<HandleEntry*>(head);
  KernelObject* object;
  {
    std::lock_guard<std::mutex> lock(table_mutex());
    // The erase doubles as the test for an open handle: if two threads close the same one, the
    // second finds nothing and the reference is dropped once.
    if (!handle_table().erase(entry)) return false;
    object = entry->object;
    entry->object = nullptr;
    entry->head.magic = 0;
    spare_entries().push_back(entry);
  }
  // Outside the block because release() locks the table mutex itself.
  object->release();
  return true;
}

}  // namespace

// Takes over one reference from the caller instead of adding its own.
HANDLE kernel_handle_register(KernelObject* object) {
  std::lock_guard<std::mutex> lock(table_mutex());
  HandleEntry* entry;
  if (spare_entries().empty()) {
    entry = new HandleEntry;
  } else {
    // The entry closed last is reused first, so a new handle can have the value of one just
    // closed.
    entry = spare_entries().back();
    spare_entries().pop_back();
  }
  entry->head.magic = PlatformHandle::kMagic;
  entry->head.kind = kHandleKindKernelObject;
  entry->head.close = kernel_handle_close;
  entry->object = object;
  handle_table().insert(entry);
  return entry;
}

// Returns a reference the caller must release, or null. It is added under the table lock, so a
// concurrent close cannot delete the object in between.
KernelObject* kernel_handle_lookup(HANDLE handle) {
  // On a thread the layer did not start, the pseudo handle falls through to the table and fails
  // there, which is why the priority functions handle that case beforehand.
  if (handle == kCurrentThread && t_self) {
    std::lock_guard<std::mutex> lock(table_mutex());
    t_self->add_ref();
    return t_self;
  }
  std::lock_guard<std::mutex> lock(table_mutex());
  auto it = handle_table().find(static_cast<HandleEntry*>(handle));
  if (it == handle_table().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  (*it)->object->add_ref();
  return (*it)->object;
}

// The kind check is what makes the callers' static_cast to Semaphore, Mutex or ThreadRecord valid.
KernelObject* kernel_handle_lookup(HANDLE handle, KernelObject::Kind kind) {
  KernelObject* object = kernel_handle_lookup(handle);
  if (object && object->kind() != kind) {
    object->release();
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return object;
}

HANDLE handle_duplicate(HANDLE handle) {
  KernelObject* object = kernel_handle_lookup(handle);
  if (!object) return nullptr;
  return kernel_handle_register(object);  // the lookup's reference becomes the new handle's
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  KernelObject* object = kernel_handle_lookup(handle);
  if (!object) return WAIT_FAILED;
  // The lookup's reference is held during the wait, so another thread may close the handle
  // meanwhile without the object going away.
  DWORD result = object->wait(milliseconds);
  object->release();
  return result;
}

// ---- Critical sections ----

void InitializeCriticalSection(CRITICAL_SECTION* section) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  // Lets the owning thread enter again without deadlock; it must leave as many times as it
  // entered.
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&section->mutex, &attr);
  pthread_mutexattr_destroy(&attr);
}

void DeleteCriticalSection(CRITICAL_SECTION* section) { pthread_mutex_destroy(&section->mutex); }

void EnterCriticalSection(CRITICAL_SECTION* section) { pthread_mutex_lock(&section->mutex); }

void LeaveCriticalSection(CRITICAL_SECTION* section) { pthread_mutex_unlock(&section->mutex); }

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) {
  return pthread_mutex_trylock(&section->mutex) == 0 ? TRUE : FALSE;
}

LONG InterlockedIncrement(volatile LONG* value) { return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST); }

LONG InterlockedDecrement(volatile LONG* value) { return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST); }

// ---- Semaphores and mutexes ----

namespace {

// Opens the object of that name, or enters a new one under it.
template <class Make>
HANDLE create_named(const char* name, KernelObject::Kind kind, Make make) {
  if (name && *name) {
    std::unique_lock<std::mutex> lock(table_mutex());
    auto it = names().find(name);
    if (it != names().end()) {
      // Semaphores and mutexes share one set of names, so asking for a mutex under a semaphore's
      // name fails.
      if (it->second->kind() != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      // This reference is for the new handle and is taken before the unlock, so the object cannot
      // vanish before it is registered.
      it->second->add_ref();
      KernelObject* existing = it->second;
      lock.unlock();
      HANDLE h = kernel_handle_register(existing);
      SetLastError(ERROR_ALREADY_EXISTS);
      return h;
    }
    // Made while the lock is held, so two threads creating the same name cannot both enter an
    // object. Its initial reference passes to the handle.
    NamedObject* object = make();
    object->name = name;
    names()[name] = object;
    lock.unlock();
    SetLastError(0);
    return kernel_handle_register(object);
  }
  SetLastError(0);
  return kernel_handle_register(make());
}

}  // namespace

HANDLE CreateSemaphoreA(void*, LONG initial, LONG maximum, const char* name) {
  if (maximum <= 0 || initial < 0 || initial > maximum) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // When the name already exists nothing is made, and the counts given here do not touch the
  // existing semaphore.
  return create_named(name, KernelObject::Kind::semaphore, [&] { return new Semaphore(initial, maximum); });
}

BOOL ReleaseSemaphore(HANDLE handle, LONG count, LONG* previous) {
  auto* s = static_cast<Semaphore*>(kernel_handle_lookup(handle, KernelObject::Kind::semaphore));
  if (!s) return FALSE;
  BOOL ok = FALSE;
  {
    std::lock_guard<std::mutex> lock(s->m);
    // Subtracting avoids the overflow that s->count + count could cause. With maximum 5 and count
    // 3, adding 2 is accepted, while adding 3 is refused and changes nothing.
    if (count <= 0 || count > s->maximum - s->count) {
      SetLastError(count <= 0 ? ERROR_INVALID_PARAMETER : 298 /* ERROR_TOO_MANY_POSTS */);
    } else {
      if (previous) *previous = s->count;
      s->count += count;
      s->cv.notify_all();
      ok = TRUE;
    }
  }
  s->release();
  return ok;
}

HANDLE CreateMutexA(void*, BOOL initial_owner, const char* name) {
  HANDLE h = create_named(name, KernelObject::Kind::mutex, [] { return new Mutex(); });
  if (h && initial_owner) {
    // Saved so that the wait cannot replace what create_named reported, such as
    // ERROR_ALREADY_EXISTS.
    DWORD error = GetLastError();
    WaitForSingleObject(h, INFINITE);
    SetLastError(error);
  }
  return h;
}

BOOL ReleaseMutex(HANDLE handle) {
  auto* mx = static_cast<Mutex*>(kernel_handle_lookup(handle, KernelObject::Kind::mutex));
  if (!mx) return FALSE;
  BOOL ok = FALSE;
  {
    std::lock_guard<std::mutex> lock(mx->m);
    if (mx->owner != GetCurrentThreadId()) {
      SetLastError(ERROR_NOT_OWNER);
    } else {
      // Waiters are woken when the outermost hold ends; from depth 2 the first call leaves the
      // mutex owned.
      if (--mx->depth == 0) {
        mx->owner = 0;
        mx->cv.notify_all();
      }
      ok = TRUE;
    }
  }
  mx->release();
  return ok;
}

// ---- Threads ----

uintptr_t _beginthreadex(void*, unsigned stack_size, unsigned (*start)(void*), void* argument, unsigned flags,
                         unsigned* thread_id) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  ThreadRecord* record = new ThreadRecord;
  record->start = start;
  record->argument = argument;
  record->suspend_count = (flags & CREATE_SUSPENDED) ? 1 : 0;
  record->priority = THREAD_PRIORITY_NORMAL;
  record->add_ref();  // the running thread's own reference

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // Nothing joins the thread; its end is learned from the record.
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  // Zero keeps the pthread default. Small requests are raised, so 4096 becomes 65536, because
  // pthread_attr_setstacksize rejects sizes below the system minimum.
  if (stack_size) pthread_attr_setstacksize(&attr, stack_size < 65536 ? 65536 : stack_size);
  pthread_t pt;
  int rc = pthread_create(&pt, &attr, thread_trampoline, record);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    set_error_from_errno(rc);
    // No thread runs and no handle exists yet, so the record is deleted directly despite its two
    // references.
    delete record;
    return 0;
  }
  DWORD id;
  {
    std::unique_lock<std::mutex> lock(record->m);
    // No handle is given out before the id is known, so GetThreadId can read it without the
    // record's lock.
    record->cv.wait(lock, [&] { return record->id != 0; });
    id = record->id;
  }
  if (thread_id) *thread_id = id;
  return reinterpret_cast<uintptr_t>(kernel_handle_register(record));
}

DWORD ResumeThread(HANDLE handle) {
  auto* t = static_cast<ThreadRecord*>(kernel_handle_lookup(handle, KernelObject::Kind::thread));
  if (!t) return static_cast<DWORD>(-1);
  DWORD previous;
  {
    std::lock_guard<std::mutex> lock(t->m);
    // The count before the call is returned: 1 for a thread created suspended, which this call
    // starts, and 0 for one already running.
    previous = static_cast<DWORD>(t->suspend_count);
    if (t->suspend_count > 0 && --t->suspend_count == 0) t->cv.notify_all();
  }
  t->release();
  return previous;
}

BOOL TerminateThread(HANDLE handle, DWORD) {
  KernelObject* t = kernel_handle_lookup(handle, KernelObject::Kind::thread);
  if (!t) return FALSE;
  // A suspended thread that was never resumed is let go without running its
  // body: it wakes, finds nothing to do and ends.
  auto* record = static_cast<ThreadRecord*>(t);
  {
    std::lock_guard<std::mutex> lock(record->m);
    if (record->suspend_count > 0 && !record->finished) {
      record->start = [](void*) -> unsigned { return 0; };
      record->suspend_count = 0;
      record->cv.notify_all();
    }
  }
  t->release();
  return TRUE;
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* exit_code) {
  auto* t = static_cast<ThreadRecord*>(kernel_handle_lookup(handle, KernelObject::Kind::thread));
  if (!t) return FALSE;
  {
    std::lock_guard<std::mutex> lock(t->m);
    // Reads STILL_ACTIVE until the trampoline has stored the start function's result.
    if (exit_code) *exit_code = t->exit_code;
  }
  t->release();
  return TRUE;
}

DWORD GetThreadId(HANDLE handle) {
  if (handle == kCurrentThread) return GetCurrentThreadId();
  auto* t = static_cast<ThreadRecord*>(kernel_handle_lookup(handle, KernelObject::Kind::thread));
  if (!t) return 0;
  DWORD id = t->id;
  t->release();
  return id;
}

HANDLE GetCurrentThread() { return kCurrentThread; }
HANDLE GetCurrentProcess() { return kCurrentProcess; }
DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

BOOL SetThreadPriority(HANDLE handle, int priority) {
  static const int kValid[] = {THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,       THREAD_PRIORITY_BELOW_NORMAL,
                               THREAD_PRIORITY_NORMAL,       THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
                               THREAD_PRIORITY_TIME_CRITICAL};
  bool valid = false;
  for (int v : kValid) valid = valid || v == priority;
  if (!valid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A thread the layer did not start has no record, so its priority is kept in t_priority.
  if (handle == kCurrentThread && !t_self) {
    t_priority = priority;
    apply_thread_nice(GetCurrentThreadId(), priority);
    return TRUE;
  }
  auto* t = static_cast<ThreadRecord*>(kernel_handle_lookup(handle, KernelObject::Kind::thread));
  if (!t) return FALSE;
  DWORD id;
  bool finished;
  {
    std::lock_guard<std::mutex> lock(t->m);
    t->priority = priority;
    id = t->id;
    finished = t->finished;
  }
  // The system may give a finished thread's id to a new thread, whose scheduling must not be
  // changed.
  if (!finished) apply_thread_nice(id, priority);
  t->release();
  return TRUE;
}

int GetThreadPriority(HANDLE handle) {
  if (handle == kCurrentThread && !t_self) return t_priority;
  auto* t = static_cast<ThreadRecord*>(kernel_handle_lookup(handle, KernelObject::Kind::thread));
  if (!t) return THREAD_PRIORITY_ERROR_RETURN;
  int p;
  {
    std::lock_guard<std::mutex> lock(t->m);
    p = t->priority;
  }
  t->release();
  return p;
}

namespace {

int nice_for_class(DWORD priority_class) {
  switch (priority_class) {
    case IDLE_PRIORITY_CLASS: return 19;
    case BELOW_NORMAL_PRIORITY_CLASS: return 10;
    case NORMAL_PRIORITY_CLASS: return 0;
    case ABOVE_NORMAL_PRIORITY_CLASS: return -5;
    case HIGH_PRIORITY_CLASS: return -10;
    case REALTIME_PRIORITY_CLASS: return -20;
    // Outside the nice range of -20 to 19, so SetPriorityClass can tell an unknown class by it.
    default: return 100;
  }
}

// Works in ranges, so a nice value set by other means still finds a class: 7 gives below normal,
// -7 above normal. The values from nice_for_class map back to their own classes.
DWORD class_for_nice(int nice) {
  if (nice >= 15) return IDLE_PRIORITY_CLASS;
  if (nice >= 5) return BELOW_NORMAL_PRIORITY_CLASS;
  if (nice > -5) return NORMAL_PRIORITY_CLASS;
  if (nice > -10) return ABOVE_NORMAL_PRIORITY_CLASS;
  if (nice > -20) return HIGH_PRIORITY_CLASS;
  return REALTIME_PRIORITY_CLASS;
}

}  // namespace

BOOL SetPriorityClass(HANDLE process, DWORD priority_class) {
  if (process != kCurrentProcess) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  int nice = nice_for_class(priority_class);
  if (nice == 100) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (setpriority(PRIO_PROCESS, 0, nice) != 0) {
    set_error_from_errno(errno);
    return FALSE;
  }
  return TRUE;
}

DWORD GetPriorityClass(HANDLE process) {
  if (process != kCurrentProcess) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  // -1 is also a real nice value, so errno is cleared first to tell a failure from it.
  errno = 0;
  int nice = getpriority(PRIO_PROCESS, 0);
  if (nice == -1 && errno != 0) {
    set_error_from_errno(errno);
    return 0;
  }
  return class_for_nice(nice);
}

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  if (milliseconds == INFINITE) {
    // pause() returns after a signal handler has run, hence the loop.
    for (;;) pause();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD GetTickCount() {
  // Loaded once, so a source reset to null between the test and the call does no harm.
  DWORD (*source)() = g_tick_source.load();
  return source ? source() : thread_monotonic_ms();
}

// Null brings back the monotonic clock. The source runs on whichever thread asks for the tick
// count, so it must allow concurrent calls.
void tick_count_source_set(DWORD (*source)()) { g_tick_source.store(source); }
