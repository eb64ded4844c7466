#include "system/tw_out_of_memory_report.h"

#include <ucontext.h>

#include <cstdint>
#include <cstdio>

#include "core/tw_memory.h"
#include "core/tw_memory_release.h"
#include "platform/crash.h"
#include "system/tw_crash.h"
#include "system/tw_process.h"

namespace {

// The registers of the calling thread as a crash record holds them; the
// instruction pointer is where the handler returns to, so the report's call
// stack begins at the allocation that failed.
void registers_capture(CONTEXT* out, const void* return_address) {
  ucontext_t here;
  if (getcontext(&here) == 0) {
    const greg_t* r = here.uc_mcontext.gregs;
    out->Rax = static_cast<DWORD64>(r[REG_RAX]);
    out->Rbx = static_cast<DWORD64>(r[REG_RBX]);
    out->Rcx = static_cast<DWORD64>(r[REG_RCX]);
    out->Rdx = static_cast<DWORD64>(r[REG_RDX]);
    out->Rsi = static_cast<DWORD64>(r[REG_RSI]);
    out->Rdi = static_cast<DWORD64>(r[REG_RDI]);
    out->Rbp = static_cast<DWORD64>(r[REG_RBP]);
    out->Rsp = static_cast<DWORD64>(r[REG_RSP]);
    out->R8 = static_cast<DWORD64>(r[REG_R8]);
    out->R9 = static_cast<DWORD64>(r[REG_R9]);
    out->R10 = static_cast<DWORD64>(r[REG_R10]);
    out->R11 = static_cast<DWORD64>(r[REG_R11]);
    out->R12 = static_cast<DWORD64>(r[REG_R12]);
    out->R13 = static_cast<DWORD64>(r[REG_R13]);
    out->R14 = static_cast<DWORD64>(r[REG_R14]);
    out->R15 = static_cast<DWORD64>(r[REG_R15]);
    out->EFlags = static_cast<DWORD>(r[REG_EFL]);
  }
  out->Rip = reinterpret_cast<DWORD64>(return_address);
}

}  // namespace

__attribute__((noinline)) int out_of_memory_report_handler(size_t size) {
  if (exhaustables_warn()) return 1;
  out_of_memory_handler_install();
  // Nothing on this path may need the heap: the report is made on the stack
  // and the record is static.
  char report[2000];
  int n = std::snprintf(report, sizeof report, "%s.\r\nAdvice: %s\r\nRequested size = %zu (0x%08zX)", "Out Of Memory",
                        out_of_memory_advice_get(), size, size);
  WorkingSet working;
  if (n > 0 && static_cast<size_t>(n) < sizeof report && process_working_set_get(0, &working)) {
    std::snprintf(report + n, sizeof report - static_cast<size_t>(n), "\r\nWorking set = %llu",
                  static_cast<unsigned long long>(working.working_set));
  }
  static CrashRecord record;
  record = CrashRecord();
  record.code = kCrashFatalErrorCode;
  record.message = report;
  registers_capture(&record.context, __builtin_return_address(0));
  exception_dialog_filter(record);
  SetUnhandledExceptionFilter(nullptr);
  new_handler_set(nullptr);
  process_exit(-1);
}

void out_of_memory_report_handler_install() { new_handler_set(out_of_memory_report_handler); }
