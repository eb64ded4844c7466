// Threads, locks, waits and tick counts of the Windows kernel, on Linux.
//
// Threads run on pthreads. No thread is ever killed: TerminateThread asks
// nothing of the thread and only lets the caller go (the handle is released
// and the thread runs to its own end, detached). Critical sections are
// recursive mutexes. Kernel objects (threads, processes, semaphores, mutexes)
// are reference-counted records behind their handles. The functions here
// find a handle in the layer's table before they use it: one that is not a
// live object is refused with ERROR_INVALID_HANDLE, never followed.
#pragma once

#include <pthread.h>

#include "platform/handle.h"
#include "platform/windows_types.h"

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_FAILED 0xFFFFFFFFu
#define STILL_ACTIVE 259u
#define CREATE_SUSPENDED 0x00000004u

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

#define IDLE_PRIORITY_CLASS 0x00000040u
#define BELOW_NORMAL_PRIORITY_CLASS 0x00004000u
#define NORMAL_PRIORITY_CLASS 0x00000020u
#define ABOVE_NORMAL_PRIORITY_CLASS 0x00008000u
#define HIGH_PRIORITY_CLASS 0x00000080u
#define REALTIME_PRIORITY_CLASS 0x00000100u

// A critical section: a recursive mutex that the owning thread may enter
// again. Lay it out anywhere; InitializeCriticalSection makes it usable.
struct CRITICAL_SECTION {
  pthread_mutex_t mutex;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);

LONG InterlockedIncrement(volatile LONG* value);
LONG InterlockedDecrement(volatile LONG* value);

// Semaphores and mutexes. Names are shared inside the process only: a second
// create with the same name opens the same object and sets
// ERROR_ALREADY_EXISTS.
HANDLE CreateSemaphoreA(void* attributes, LONG initial, LONG maximum, const char* name);
BOOL ReleaseSemaphore(HANDLE semaphore, LONG count, LONG* previous);
HANDLE CreateMutexA(void* attributes, BOOL initial_owner, const char* name);
BOOL ReleaseMutex(HANDLE mutex);

// Waits for a thread or process to end, for a semaphore count or for a
// mutex: WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// CloseHandle (platform/handle.h) drops a handle's reference to its object.
// A second handle to the same object (for the pseudo handle of the current
// thread: a real handle to it when the thread was started by this layer).
HANDLE handle_duplicate(HANDLE handle);

// The run-time library's thread start: the new thread runs start(argument)
// and its result becomes the thread's exit code. With CREATE_SUSPENDED it
// waits for ResumeThread before calling start. Returns the thread handle (0
// on failure, with errno-based last error); *thread_id receives its id.
uintptr_t _beginthreadex(void* security, unsigned stack_size, unsigned (*start)(void*), void* argument, unsigned flags,
                         unsigned* thread_id);
DWORD ResumeThread(HANDLE thread);
// Never kills: the thread is let go and runs to its end; the handle stays
// valid until closed. TRUE for a thread handle.
BOOL TerminateThread(HANDLE thread, DWORD exit_code);
BOOL GetExitCodeThread(HANDLE thread, DWORD* exit_code);
DWORD GetThreadId(HANDLE thread);

HANDLE GetCurrentThread();   // pseudo handle (HANDLE)-2
HANDLE GetCurrentProcess();  // pseudo handle (HANDLE)-1
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

// Thread priorities are kept per thread and applied as the thread's nice
// value where the system allows it: lowering always works; raising above
// normal needs a privilege the program never takes, so it is recorded and
// read back but leaves the scheduling as it is.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// Process priority classes are the process's nice value: idle 19, below
// normal 10, normal 0, above normal -5, high -10, realtime -20. Raising the
// priority without the privilege fails with ERROR_ACCESS_DENIED.
BOOL SetPriorityClass(HANDLE process, DWORD priority_class);
DWORD GetPriorityClass(HANDLE process);

void Sleep(DWORD milliseconds);

// Milliseconds of a monotonic clock as a 32-bit count that wraps after
// about 49.7 days.
DWORD GetTickCount();
// Replaces the clock GetTickCount reads (null: the monotonic clock again),
// so that code measuring across the wrap can be tried.
void tick_count_source_set(DWORD (*source)());
