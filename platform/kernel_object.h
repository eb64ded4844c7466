// Kernel objects behind HANDLEs: the layer's own records for threads,
// processes, semaphores and mutexes. Internal to platform/.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/windows_types.h"

class KernelObject {
 public:
  enum class Kind { thread, process, semaphore, mutex };

  explicit KernelObject(Kind kind) : kind_(kind) {}
  virtual ~KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;

  Kind kind() const { return kind_; }

  // WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED (with the last error set).
  virtual DWORD wait(DWORD milliseconds) = 0;

  // The handle table's reference count: every handle and every internal
  // user (the running thread for its own record) holds one.
  void add_ref() { references_.fetch_add(1); }
  void release();

 private:
  Kind kind_;
  std::atomic<int> references_{1};
};

// The handle kind of kernel objects in the layer's handle heads.
constexpr uint32_t kHandleKindKernelObject = 0x100;

// Enters a new object in the handle table; the table takes the creator's
// reference and the object is its handle.
HANDLE kernel_handle_register(KernelObject* object);
// The live object behind a handle, with one reference added for the caller
// (release it when done); null, with ERROR_INVALID_HANDLE, for anything
// else, including a handle of another kind when kind is given.
KernelObject* kernel_handle_lookup(HANDLE handle);
KernelObject* kernel_handle_lookup(HANDLE handle, KernelObject::Kind kind);

// Waits on cv until ready() or the time is up; INFINITE waits without limit.
template <class Predicate>
bool kernel_wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, DWORD milliseconds,
                       Predicate ready) {
  if (milliseconds == 0xFFFFFFFFu) {
    cv.wait(lock, ready);
    return true;
  }
  return cv.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
}
