// Threads and locks: the worker thread class with its two queues, the lock
// wrappers, thread and process priorities, the main thread's id and the set
// of threads whose faults the exception report passes over.
//
// Workers never touch windows. A worker appends to its status text and posts
// items to its outbox; the GUI thread polls the object while it pumps
// messages. Owner and running thread each hold a reference to the object and
// whichever releases last deletes it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/tw_string.h"
#include "platform/threads.h"

// ---- Lock wrappers ----

CRITICAL_SECTION* critical_section_init(CRITICAL_SECTION* section);
void critical_section_delete(CRITICAL_SECTION* section);
void critical_section_enter(CRITICAL_SECTION* section);
int critical_section_leave(CRITICAL_SECTION* section);
// Tries to enter without waiting; false when the entry point is missing.
bool critical_section_try_enter(CRITICAL_SECTION* section);
// Tries every millisecond until it enters or ms have passed; false at once
// when the try-enter entry point is missing.
bool critical_section_try_enter_for(CRITICAL_SECTION* section, uint32_t ms);

// The try-enter entry point bound at start-up by name; null when the system
// lacks it.
extern BOOL (*g_try_enter_critical_section)(CRITICAL_SECTION*);

// Enters a critical section for the life of the holder.
class CriticalSectionHolder {
 public:
  explicit CriticalSectionHolder(CRITICAL_SECTION* section) : section_(section) { critical_section_enter(section); }
  ~CriticalSectionHolder() { critical_section_leave(section_); }
  CriticalSectionHolder(const CriticalSectionHolder&) = delete;
  CriticalSectionHolder& operator=(const CriticalSectionHolder&) = delete;

 private:
  CRITICAL_SECTION* section_;
};

// A semaphore handle (null when none).
struct Semaphore {
  HANDLE handle = nullptr;
  ~Semaphore();
  // Closes a handle held before and creates a semaphore whose maximum count
  // is its initial count.
  bool semaphore_create(int initial_count, const char* name);
  bool semaphore_wait(uint32_t ms);
  // Releases by one; the previous count, 0 when there is no handle.
  int semaphore_release();
};

// A mutex handle and whether this holder owns it.
struct MutexHolder {
  HANDLE handle = nullptr;
  bool owned = false;
  void mutex_release();
  void mutex_close();
};

// True when the handle is null or the wait did not time out.
bool handle_wait(HANDLE handle, uint32_t ms);
bool handle_close(HANDLE handle);

int32_t interlocked_increment(int32_t* value);
int32_t interlocked_decrement(int32_t* value);

// ---- Thread functions ----

typedef unsigned (*ThreadEntry)(void*);

// Priority levels, for threads and processes alike.
constexpr int kPriorityIdle = 0;
constexpr int kPriorityLowest = 1;
constexpr int kPriorityBelowNormal = 2;
constexpr int kPriorityNormal = 3;
constexpr int kPriorityAboveNormal = 4;
constexpr int kPriorityHighest = 5;
constexpr int kPriorityCritical = 6;

// Flag of thread_create: the thread starts suspended.
constexpr unsigned kThreadSuspended = 0x1;

// Starts entry(argument) on a new thread; kPriorityNormal leaves the
// priority unchanged. The new thread's id leaves the quiet-thread set. Null
// on failure.
HANDLE thread_create(ThreadEntry entry, void* argument, int priority_level, unsigned flags);
// Threads are never killed: the thread is let go to run to its end and the
// handle is closed. False for a null handle.
bool thread_terminate(HANDLE handle);
uint32_t thread_resume(HANDLE handle);

int thread_priority_get(HANDLE handle);
void thread_priority_set(HANDLE handle, int level);
int process_priority_get(HANDLE process);
void process_priority_set(int level, HANDLE process);
// The scales between levels and the system's values.
int thread_priority_for_level(int level);
int thread_priority_level_from(int priority);
uint32_t process_class_for_level(int level, bool nt5_or_later);
int process_priority_level_from(uint32_t priority_class);

uint32_t main_thread_id_get();
bool thread_is_main();
// Notes the calling thread as the main thread (start-up).
void main_thread_id_note();

void thread_quiet_set(bool quiet);
bool thread_is_quiet();
bool program_is_running();
void program_running_set(bool running);

// ---- Thread objects ----

// One item of a thread queue; what type and the numbers mean is agreed
// between a worker class and its owner.
struct ThreadItem {
  int32_t type = 0;
  int32_t a = 0;
  int32_t b = 0;
  int32_t c = 0;
  String text;
};

// A first-in first-out queue of items with a "not empty" event: a consumer
// pops until the queue is empty and then waits for the next push.
class ThreadQueue {
 public:
  ThreadQueue();
  ~ThreadQueue();
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  void push(const ThreadItem& item);
  // As push, but takes the text over (the source's text is left empty).
  void push_take(ThreadItem& item);
  void push_int(int type, int value);
  void push_string(int type, const String& text);
  void push_cstr(int type, const char* text);
  void push_full(int type, int a, int b, String& text);
  // Takes the front item (its text taken over); false, and the queue
  // unsignalled, when none waits.
  bool pop(ThreadItem* out);
  // Blocks until the queue is signalled and leaves it signalled.
  void wait();
  void signal();
  void unsignal();

  int count() const { return count_; }

 private:
  ThreadItem& slot_at_back();
  // Copies the item in at the back (its text taken over from take when
  // given) and signals.
  void store(const ThreadItem& item, String* take);
  void grow();

  // The "not empty" event: a manual-reset event; signal_lock_ guards
  // signalled_.
  std::mutex signal_lock_;
  std::condition_variable signal_cv_;
  bool signalled_ = true;
  CRITICAL_SECTION item_lock_;
  std::vector<ThreadItem> slots_;
  int count_ = 0;
  int head_ = 0;
};

class Thread {
 public:
  static constexpr uint32_t kSignature = 0xa74e16bd;

  Thread();
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // A spare operation of the interface; reaching it is an internal fault.
  virtual int spare();
  // The end of the thread: handle closed, finished set, the running
  // thread's reference dropped.
  virtual void on_finish();
  // The preparation for a start: the running thread's reference, flags
  // cleared, the start tick noted.
  virtual void before_start();
  // The worker's body; every worker class overrides it.
  virtual void run();

  // Starts the thread (kPriorityNormal: unchanged); false when it could not
  // start, and the object is then finished with only the owner's reference.
  bool start(int priority_level);
  // Drops one reference; the last one deletes the object.
  void release();
  // Waits for the end of the thread while pumping messages; ms 0 waits
  // without limit. False when the time ran out first.
  bool wait_pumping(uint32_t ms);
  // True when the pointer is a live Thread object (never reads freed memory).
  static bool is_live(const void* pointer);
  uint32_t elapsed_ms() const;

  void status_get(String* out);
  void status_append(const String& text);
  void status_append_text(const char* text);
  void status_append_format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Appends each text of a null-terminated argument list.
  void status_append_texts(const char* text, ...) __attribute__((sentinel));
  void status_append_header(const char* verb, unsigned flags);
  void status_completion_note(unsigned flags);

  void post_int(int type, int value);
  void post_text(int type, const char* text);
  bool inbox_pop(ThreadItem* out);
  void outbox_push(const ThreadItem& item);
  void outbox_push_text(int type, const char* text);
  void outbox_push_format(int type, const char* format, ...) __attribute__((format(printf, 3, 4)));
  bool outbox_pop(ThreadItem* out);

  uint32_t signature = kSignature;
  String status;
  CRITICAL_SECTION lock;
  int32_t references = 1;
  HANDLE handle = nullptr;
  int32_t exit_code = 0;
  uint32_t start_tick = 0;
  ThreadQueue outbox;
  ThreadQueue inbox;
  std::atomic<bool> finished{false};
  std::atomic<bool> cancel{false};
  std::atomic<bool> success{true};
};
