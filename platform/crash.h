// Processor faults that nothing handles: the unhandled-exception filter.
//
// The faults arrive as signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP),
// handled on an alternate stack so that a stack overflow can still be
// reported. Each is described as Windows describes an exception: an
// exception code (an access violation, a stack overflow, an integer
// division by zero ...), the fault address, for an access violation whether
// it wrote and the address it touched, and the processor's x86-64
// registers.
//
// The filter runs on the faulting thread, in the signal handler: it may use
// only async-signal-safe means (no allocation, no locks that the faulting
// code may hold). Its verdict decides what follows: EXCEPTION_CONTINUE_SEARCH
// and EXCEPTION_EXECUTE_HANDLER both end the process by the signal (the
// shell sees 128 + its number; never 0), EXCEPTION_CONTINUE_EXECUTION
// returns to the faulting code. A fault inside the filter, and a fault on
// another thread while a filter runs, end the process by their signal.
#pragma once

#include "platform/windows_types.h"

#define EXCEPTION_ACCESS_VIOLATION 0xC0000005u
#define EXCEPTION_IN_PAGE_ERROR 0xC0000006u
#define EXCEPTION_ILLEGAL_INSTRUCTION 0xC000001Du
#define EXCEPTION_NONCONTINUABLE_EXCEPTION 0xC0000025u
#define EXCEPTION_ARRAY_BOUNDS_EXCEEDED 0xC000008Cu
#define EXCEPTION_FLT_DENORMAL_OPERAND 0xC000008Du
#define EXCEPTION_FLT_DIVIDE_BY_ZERO 0xC000008Eu
#define EXCEPTION_FLT_INEXACT_RESULT 0xC000008Fu
#define EXCEPTION_FLT_INVALID_OPERATION 0xC0000090u
#define EXCEPTION_FLT_OVERFLOW 0xC0000091u
#define EXCEPTION_FLT_STACK_CHECK 0xC0000092u
#define EXCEPTION_FLT_UNDERFLOW 0xC0000093u
#define EXCEPTION_INT_DIVIDE_BY_ZERO 0xC0000094u
#define EXCEPTION_INT_OVERFLOW 0xC0000095u
#define EXCEPTION_PRIV_INSTRUCTION 0xC0000096u
#define EXCEPTION_STACK_OVERFLOW 0xC00000FDu
#define EXCEPTION_BREAKPOINT 0x80000003u
#define EXCEPTION_SINGLE_STEP 0x80000004u

#define EXCEPTION_NONCONTINUABLE 0x1u
#define EXCEPTION_CONTINUE_SEARCH 0
#define EXCEPTION_EXECUTE_HANDLER 1
#define EXCEPTION_CONTINUE_EXECUTION (-1)

struct EXCEPTION_RECORD {
  DWORD ExceptionCode;
  DWORD ExceptionFlags;
  EXCEPTION_RECORD* ExceptionRecord;
  void* ExceptionAddress;
  DWORD NumberParameters;
  // An access violation: [0] 1 for a write (0 a read), [1] the address.
  ULONG_PTR ExceptionInformation[15];
};

// The x86-64 registers at the fault.
struct CONTEXT {
  DWORD64 Rax, Rbx, Rcx, Rdx, Rsi, Rdi, Rbp, Rsp;
  DWORD64 R8, R9, R10, R11, R12, R13, R14, R15;
  DWORD64 Rip;
  DWORD EFlags;
  WORD SegCs, SegFs, SegGs;
};

struct EXCEPTION_POINTERS {
  EXCEPTION_RECORD* ExceptionRecord;
  CONTEXT* ContextRecord;
};

typedef LONG (*LPTOP_LEVEL_EXCEPTION_FILTER)(EXCEPTION_POINTERS* pointers);

// Installs the filter (null: faults end the process as if there were none)
// and gives the calling thread its alternate stack; returns the previous
// filter.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);
// Raises a software exception on the calling thread: the filter sees it as
// an unhandled one. Unless the filter answers EXCEPTION_CONTINUE_EXECUTION
// for a continuable exception, the process then ends by SIGABRT.
void RaiseException(DWORD code, DWORD flags, DWORD count, const ULONG_PTR* arguments);
// Gives the calling thread an alternate signal stack of its own, so that its
// stack overflow reaches the filter too (a thread without one dies of it
// unreported). False when the stack cannot be had. The threads that
// _beginthreadex starts get theirs at their start.
bool crash_thread_stack_prepare();
// Gives back the stack that crash_thread_stack_prepare mapped for the
// calling thread (the thread's earlier one, if any, comes back); called at
// the end of the threads _beginthreadex started. Nothing when it mapped none.
void crash_thread_stack_release();
// How many of the stacks crash_thread_stack_prepare mapped are still held
// (tests check that ended threads gave theirs back).
long crash_thread_stacks_in_use();
// Marks the calling thread as working for the report in progress (the
// filter waits for it): a fault of its own then ends the process by its
// signal instead of waiting for that report.
void crash_thread_report_helper_set(bool helper);
// Whether the calling thread works for the report in progress. Such a thread
// never waits for another thread (the window manager does not let it send
// to another thread's window): the thread that faulted waits for it and
// handles nothing meanwhile.
bool crash_thread_is_report_helper();
