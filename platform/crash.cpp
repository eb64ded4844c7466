#include "platform/crash.h"

#include <execinfo.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP};
// Room for the filter: the report writer and the stack walk run on it.
constexpr size_t kAlternateStackBytes = 256 * 1024;
// A fault this close below (or just above) the stack pointer is the stack
// running into its guard.
constexpr uintptr_t kStackOverflowReach = 64 * 1024;

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
std::atomic<long> g_handling_thread{0};
bool g_installed = false;

// The filter's data lie in static storage, not on the faulting stack.
EXCEPTION_RECORD g_record;
CONTEXT g_context;
EXCEPTION_POINTERS g_pointers;

// The alternate stack this layer mapped for the calling thread, and the one
// the thread had before.
struct ThreadStack {
  void* memory = nullptr;
  stack_t previous{};
};
thread_local ThreadStack t_stack;
// Set on a thread that works for the report in progress.
thread_local bool t_report_helper = false;
std::atomic<long> g_stacks_in_use{0};

long current_thread() { return syscall(SYS_gettid); }

DWORD code_of(int signal, const siginfo_t* info, const CONTEXT& context) {
  switch (signal) {
    case SIGSEGV:
    case SIGBUS: {
      uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
      uintptr_t sp = context.Rsp;
      if (signal == SIGSEGV && address <= sp + 4096 && (address >= sp || sp - address <= kStackOverflowReach))
        return EXCEPTION_STACK_OVERFLOW;
      return signal == SIGBUS && info->si_code == BUS_ADRERR ? EXCEPTION_IN_PAGE_ERROR : EXCEPTION_ACCESS_VIOLATION;
    }
    case SIGILL:
      return info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG ? EXCEPTION_PRIV_INSTRUCTION
                                                                          : EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGFPE:
      switch (info->si_code) {
        case FPE_INTDIV:
          return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF:
          return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV:
          return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF:
          return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND:
          return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES:
          return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTSUB:
          return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
        default:
          return EXCEPTION_FLT_INVALID_OPERATION;
      }
    case SIGTRAP:
      return info->si_code == TRAP_TRACE ? EXCEPTION_SINGLE_STEP : EXCEPTION_BREAKPOINT;
    default:
      return EXCEPTION_NONCONTINUABLE_EXCEPTION;
  }
}

void context_fill(const ucontext_t* uc, CONTEXT* c) {
  const greg_t* g = uc->uc_mcontext.gregs;
  c->Rax = g[REG_RAX];
  c->Rbx = g[REG_RBX];
  c->Rcx = g[REG_RCX];
  c->Rdx = g[REG_RDX];
  c->Rsi = g[REG_RSI];
  c->Rdi = g[REG_RDI];
  c->Rbp = g[REG_RBP];
  c->Rsp = g[REG_RSP];
  c->R8 = g[REG_R8];
  c->R9 = g[REG_R9];
  c->R10 = g[REG_R10];
  c->R11 = g[REG_R11];
  c->R12 = g[REG_R12];
  c->R13 = g[REG_R13];
  c->R14 = g[REG_R14];
  c->R15 = g[REG_R15];
  c->Rip = g[REG_RIP];
  c->EFlags = static_cast<DWORD>(g[REG_EFL]);
  // cs, gs and fs are packed into one word, 16 bits each.
  uint64_t segments = static_cast<uint64_t>(g[REG_CSGSFS]);
  c->SegCs = static_cast<WORD>(segments);
  c->SegGs = static_cast<WORD>(segments >> 16);
  c->SegFs = static_cast<WORD>(segments >> 32);
}

void handed_on(int signal) {
  // The default disposition: returning re-runs the faulting instruction,
  // which now ends the process by the signal. A trap does not re-run, so it
  // is raised again.
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigaction(signal, &action, nullptr);
  if (signal == SIGTRAP) raise(signal);
}

void on_fault(int signal, siginfo_t* info, void* raw) {
  const ucontext_t* uc = static_cast<const ucontext_t*>(raw);
  long me = current_thread();
  long expected = 0;
  if (!g_handling_thread.compare_exchange_strong(expected, me)) {
    if (expected == me || t_report_helper) {
      // A fault inside the filter, or in a thread the report waits for:
      // the process ends by it.
      handed_on(signal);
      return;
    }
    // Another thread's report is running and the process ends with it.
    for (;;) {
      struct timespec pause = {1, 0};
      nanosleep(&pause, nullptr);
    }
  }
  LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load();
  LONG verdict = EXCEPTION_CONTINUE_SEARCH;
  if (filter) {
    std::memset(&g_record, 0, sizeof g_record);
    context_fill(uc, &g_context);
    g_record.ExceptionCode = code_of(signal, info, g_context);
    g_record.ExceptionAddress = reinterpret_cast<void*>(g_context.Rip);
    // The processor can go on after a trap; after a fault it cannot.
    g_record.ExceptionFlags = signal == SIGTRAP ? 0 : EXCEPTION_NONCONTINUABLE;
    if (signal == SIGSEGV || signal == SIGBUS) {
      g_record.NumberParameters = 2;
      // The page-fault error code: bit 1 is set for a write.
      g_record.ExceptionInformation[0] = (uc->uc_mcontext.gregs[REG_ERR] & 2) ? 1 : 0;
      g_record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(info->si_addr);
    }
    g_pointers.ExceptionRecord = &g_record;
    g_pointers.ContextRecord = &g_context;
    verdict = filter(&g_pointers);
  }
  if (verdict == EXCEPTION_CONTINUE_EXECUTION) {
    g_handling_thread.store(0);
    return;
  }
  handed_on(signal);
}

}  // namespace

void RaiseException(DWORD code, DWORD flags, DWORD count, const ULONG_PTR* arguments) {
  ucontext_t here;
  getcontext(&here);
  long me = current_thread();
  long expected = 0;
  LONG verdict = EXCEPTION_CONTINUE_SEARCH;
  LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load();
  if (filter && g_handling_thread.compare_exchange_strong(expected, me)) {
    std::memset(&g_record, 0, sizeof g_record);
    context_fill(&here, &g_context);
    g_record.ExceptionCode = code;
    g_record.ExceptionFlags = flags & EXCEPTION_NONCONTINUABLE;
    g_record.ExceptionAddress = reinterpret_cast<void*>(g_context.Rip);
    g_record.NumberParameters = count > 15 ? 15 : count;
    for (DWORD i = 0; i < g_record.NumberParameters && arguments; ++i) g_record.ExceptionInformation[i] = arguments[i];
    g_pointers.ExceptionRecord = &g_record;
    g_pointers.ContextRecord = &g_context;
    verdict = filter(&g_pointers);
    g_handling_thread.store(0);
  }
  if (verdict == EXCEPTION_CONTINUE_EXECUTION && !(flags & EXCEPTION_NONCONTINUABLE)) return;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigaction(SIGABRT, &action, nullptr);
  raise(SIGABRT);
  _exit(134);
}

bool crash_thread_stack_prepare() {
  stack_t current;
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) && current.ss_size >= kAlternateStackBytes)
    return true;
  void* memory = mmap(nullptr, kAlternateStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return false;
  stack_t stack;
  stack.ss_sp = memory;
  stack.ss_size = kAlternateStackBytes;
  stack.ss_flags = 0;
  stack_t previous;
  if (sigaltstack(&stack, &previous) != 0) {
    munmap(memory, kAlternateStackBytes);
    return false;
  }
  t_stack.memory = memory;
  t_stack.previous = previous;
  ++g_stacks_in_use;
  return true;
}

void crash_thread_stack_release() {
  if (!t_stack.memory) return;
  // The stack the thread had before (a sanitizer's, say) comes back, and
  // its owner frees it; without one the thread is left without any.
  stack_t restore = t_stack.previous;
  if (restore.ss_flags & SS_DISABLE) {
    restore.ss_sp = nullptr;
    restore.ss_size = 0;
  }
  restore.ss_flags &= SS_DISABLE;
  // Refused while the thread runs on it (never at its end): then it stays.
  if (sigaltstack(&restore, nullptr) != 0) return;
  munmap(t_stack.memory, kAlternateStackBytes);
  t_stack.memory = nullptr;
  --g_stacks_in_use;
}

long crash_thread_stacks_in_use() { return g_stacks_in_use.load(); }

void crash_thread_report_helper_set(bool helper) { t_report_helper = helper; }

bool crash_thread_is_report_helper() { return t_report_helper; }

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
  LPTOP_LEVEL_EXCEPTION_FILTER previous = g_filter.exchange(filter);
  if (!g_installed && filter) {
    g_installed = true;
    crash_thread_stack_prepare();
    // The stack walk loads its unwinder on first use; that must not happen
    // inside a signal handler.
    void* frames[2];
    backtrace(frames, 2);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = on_fault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals) sigaction(s, &action, nullptr);
  }
  return previous;
}
