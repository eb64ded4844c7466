/*
 * Turns a fault in the process into a text report, keeps it, and can show and send it.
 * exception_filter_install gathers slow texts beforehand; on a fault top_level_exception_filter
 * fills a CrashRecord and passes it to the installed callback, a role exception_dialog_filter has
 * the form for. Reports are built by ReportWriter in fixed buffers, and the modules come from
 * /proc into static arrays shared by the report, the stack walk and the dialog test, so
 * exception_report_write must run before dialog_window_allowed. Sending needs a sender and at
 * least one endpoint. Separate helpers list modules, measure memory and switch floating-point
 * traps.
 */
#include "system/tw_crash.h"

#include <execinfo.h>
#include <fcntl.h>
#include <fenv.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "core/tw_memory.h"
#include "core/tw_product.h"
#include "platform/codepage.h"
#include "platform/file_names.h"
#include "platform/locale.h"
#include "platform/presenter.h"
#include "system/tw_cmdline.h"
#include "system/tw_known_folders.h"
#include "system/tw_locale.h"
#include "system/tw_os_version.h"
#include "system/tw_registry.h"
#include "system/tw_thread.h"

namespace {

// The code under which Visual C++ raises a C++ throw; the filter hands it on without a report.
constexpr uint32_t kCppException = 0xE06D7363;
// The identity's extra mail header of a report.
constexpr char kReportExtraHeader[] = "X-Vostrelin-Internal: 2";
constexpr char kReportFileName[] = "exception-report.txt";

struct CodeName {
  uint32_t code;
  const char* text;
};

// The last entry ends the search in exception_code_name, so new codes must go above it.
const CodeName kCodeNames[] = {
    {0xC0000005, "Illegal memory access."},
    {0xC000008C, "Array element is out of bounds."},
    {0x80000003, "Breakpoint encountered."},
    {0x80000002, "Misaligned memory access."},
    {0xC000008D, "One of the operands in a floating-point operation is denormal (too small to represent)."},
    {0xC000008E, "Floating-point division by zero."},
    {0xC000008F, "Floating-point operation cannot be represented exactly as a decimal fraction."},
    {0xC0000090, "Invalid floating point operation."},
    {0xC0000091, "The exponent of a floating-point operation is greater than the magnitude allowed by the "
                 "corresponding type."},
    {0xC0000092, "The stack overflowed or underflowed as the result of a floating-point operation."},
    {0xC0000093, "The exponent of a floating-point operation is less than the magnitude allowed by the "
                 "corresponding type."},
    {0xC000001D, "Invalid instruction executed."},
    {0xC0000006, "Failed to load page into physical memory."},
    {0xC0000094, "Integer divide by zero."},
    {0xC0000095, "Integer overflow."},
    {0xC0000026, "An exception handler returned an invalid disposition."},
    {0xC0000025, "Cannot continue after a noncontinuable exception occurred."},
    {0xC0000096, "Attempt to execute a privileged instruction."},
    {0x80000004, "Single step."},
    {0xC00000FD, "Stack overflow."},
    {0xC000013A, "Ctrl+C pressed."},
    {0x80000001, "Memory Allocated as PAGE_GUARD by VirtualAlloc() was accessed."},
    {0xC0000017, "Called by HeapAlloc() if you specify HEAP_GENERATE_EXCEPTIONS and there is no memory or heap "
                 "corruption."},
    {0xC015000F, "The activation context being deactivated is not the most recently activated one."},
    {0xE06D7363, "Visual C++ structured exception handling."},
    {0x8007000E, "Out of memory."},
    {0xFFFFFFFF, nullptr},
};

// ---- Texts prepared when the filter is installed ----
char g_os[512];
char g_language[128];
char g_browser[128];
char g_office[256];
char g_command_line[4096];
// An empty path means no file is written. A path set before exception_filter_install is kept in
// place of the default one.
char g_report_file[4096];
char g_executable[4096];
#ifndef PRAVIX_REPORT_ADDRESS
#define PRAVIX_REPORT_ADDRESS ""
#endif
#ifndef PRAVIX_REPORT_FORM_URL
#define PRAVIX_REPORT_FORM_URL ""
#endif
char g_report_address[256] = PRAVIX_REPORT_ADDRESS;
char g_report_form_url[1024] = PRAVIX_REPORT_FORM_URL;
// Clock ticks per second, the divisor in process_age_ms. It is replaced only by a positive sysconf
// value, so it cannot become zero.
long g_clock_ticks = 100;

std::atomic<CrashCallback> g_callback{nullptr};
std::atomic<bool> g_filter_running{false};
// Held while the callback runs, so a second fault, in the callback or on another thread, does not
// enter it again. It also guards g_crash, which is written only by the holder.
std::atomic<bool> g_in_callback{false};
CrashRecord g_crash;
ExceptionReportSender g_sender = nullptr;

// Cuts the text to size - 1 bytes and terminates it; size must be at least 1, since size - 1 would
// otherwise wrap around.
void copy_text(char* out, size_t size, const char* text) {
  size_t n = strnlen(text, size - 1);
  std::memcpy(out, text, n);
  out[n] = 0;
}

// ---- The module list, read without allocating ----
struct RawModule {
  uint64_t base;
  uint64_t end;
  // Points into g_maps and has no closing null, so it must be used together with path_length and
  // only until the next modules_read overwrites that buffer.
  const char* path;
  size_t path_length;
};

// Static, because the faulting thread may have little stack left and the heap may be damaged. A
// longer maps text is cut at the buffer's size less one byte.
char g_maps[1 << 20];
RawModule g_modules[1024];
size_t g_module_count;
char g_report[96 * 1024];

// Reads in a loop, since /proc may deliver a file in pieces, and keeps one byte for the closing
// null. A file that cannot be opened gives 0 and leaves the buffer untouched, so callers must test
// the count before they use the text.
size_t file_read(const char* path, char* buffer, size_t size) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  size_t n = 0;
  while (n + 1 < size) {
    ssize_t got = read(fd, buffer + n, size - 1 - n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    n += static_cast<size_t>(got);
  }
  close(fd);
  buffer[n] = 0;
  return n;
}

// Moves p past the digits and stops at the first character that is not a lower-case hex digit, the
// form /proc uses. With no digit the result is 0 and p stays where it was.
uint64_t hex_parse(const char*& p, const char* end) {
  uint64_t value = 0;
  for (; p < end; ++p) {
    char c = *p;
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) break;
    value = value * 16 + static_cast<uint64_t>(digit);
  }
  return value;
}

// Reads the maps of the process (0: this one): each file mapped is one
// module, from its lowest to its highest mapping.
size_t modules_read(uint32_t process_id, RawModule* out, size_t capacity) {
  char path[64] = "/proc/self/maps";
  if (process_id) {
    ReportWriter w(path, sizeof path);
    w.text("/proc/");
    w.decimal(process_id);
    w.text("/maps");
  }
  size_t n = file_read(path, g_maps, sizeof g_maps);
  size_t count = 0;
  const char* p = g_maps;
  const char* end = g_maps + n;
  while (p < end) {
    const char* line_end = static_cast<const char*>(std::memchr(p, '\n', end - p));
    if (!line_end) line_end = end;
    const char* q = p;
    uint64_t start = hex_parse(q, line_end);
    if (q < line_end && *q == '-') ++q;
    uint64_t stop = hex_parse(q, line_end);
    // Five fields (address, permissions, offset, device, inode), then the path.
    int fields = 0;
    // q stands just behind the address range, so the first pass only skips the blank after it. For
    // "1000-2000 r-xp 0 08:01 42 /lib/x" the next four passes skip "r-xp", "0", "08:01" and "42",
    // which leaves q at the path. Anonymous mappings end the line here, and names such as [heap]
    // fail the slash test below.
    while (q < line_end && fields < 5) {
      while (q < line_end && *q != ' ') ++q;
      while (q < line_end && *q == ' ') ++q;
      ++fields;
    }
    if (q < line_end && *q == '/') {
      size_t length = static_cast<size_t>(line_end - q);
      // Mappings of 1000-2000 and 2000-5000 with the same path become one module with base 1000
      // and end 5000. Only the last entry is compared, and lines without a file path add no entry,
      // so they do not split a module. Once the array is full new modules are dropped, but the
      // last one can still grow.
      if (count > 0 && out[count - 1].path_length == length && std::memcmp(out[count - 1].path, q, length) == 0) {
        if (stop > out[count - 1].end) out[count - 1].end = stop;
      } else if (count < capacity) {
        out[count++] = RawModule{start, stop, q, length};
      }
    }
    p = line_end + 1;
  }
  // The maps come in ascending order; a module seen twice apart keeps its
  // first place.
  return count;
}

// Searches the list left by the last modules_read into g_modules. The end is exclusive, and an
// address in a gap between two mappings of one module still counts as inside it.
const RawModule* module_holding(uint64_t address) {
  for (size_t i = 0; i < g_module_count; ++i)
    if (address >= g_modules[i].base && address < g_modules[i].end) return &g_modules[i];
  return nullptr;
}

void module_name_write(const RawModule& m, ReportWriter& out, bool upper) {
  const char* name = m.path;
  for (size_t i = 0; i < m.path_length; ++i)
    if (m.path[i] == '/') name = m.path + i + 1;
  size_t n = static_cast<size_t>(m.path + m.path_length - name);
  if (!upper) {
    out.text_n(name, n);
    return;
  }
  // The upper-case form goes through a fixed buffer, so a name is cut at 256 bytes; only ASCII
  // letters are changed.
  char buffer[256];
  size_t k = n < sizeof buffer ? n : sizeof buffer;
  for (size_t i = 0; i < k; ++i) buffer[i] = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 32) : name[i];
  out.text_n(buffer, k);
}

// "%d seconds" below 100 seconds, then minutes, hours and days.
void elapsed_write(int64_t ms, ReportWriter& out) {
  // Whole units, rounded down: 99 s gives "99 seconds", 100 s "1 minutes", 5999 s "99 minutes",
  // 6000 s "1 hours", and from 48 hours on it is days, starting with "2 days".
  int64_t seconds = ms / 1000;
  if (seconds < 100) {
    out.decimal(seconds);
    out.text(" seconds");
  } else if (seconds < 100 * 60) {
    out.decimal(seconds / 60);
    out.text(" minutes");
  } else if (seconds < 48 * 3600) {
    out.decimal(seconds / 3600);
    out.text(" hours");
  } else {
    out.decimal(seconds / 86400);
    out.text(" days");
  }
}

// The process's age from its start time in /proc (clock ticks since boot).
bool process_age_ms(int64_t* out) {
  char stat[2048];
  size_t n = file_read("/proc/self/stat", stat, sizeof stat);
  const char* p = nullptr;
  // The command's name stands in parentheses and may itself hold blanks or a closing parenthesis,
  // so the search runs from the end to find the last one. An unread file has n of 0 and leaves p
  // null.
  for (size_t i = n; i-- > 0;)
    if (stat[i] == ')') {
      p = stat + i + 1;
      break;
    }
  if (!p) return false;
  // Field 22 (starttime) follows the 19 fields after the command's name.
  for (int field = 0; field < 19 && *p; ++field) {
    while (*p == ' ') ++p;
    while (*p && *p != ' ') ++p;
  }
  while (*p == ' ') ++p;
  int64_t ticks = 0;
  for (; *p >= '0' && *p <= '9'; ++p) ticks = ticks * 10 + (*p - '0');
  struct timespec now;
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return false;
  // CLOCK_BOOTTIME counts from boot and includes suspended time, as the start time does. With 100
  // ticks a second, a start at 12345 ticks is 123450 ms; at 200000 ms since boot the age is 76550
  // ms.
  int64_t now_ms = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  *out = now_ms - ticks * 1000 / g_clock_ticks;
  return true;
}

void registers_write(const CONTEXT& c, ReportWriter& out) {
  const struct {
    const char* name;
    uint64_t value;
  } registers[] = {{"\r\n  RAX: ", c.Rax}, {"\r\n  RBX: ", c.Rbx}, {"\r\n  RCX: ", c.Rcx}, {"\r\n  RDX: ", c.Rdx},
                   {"\r\n  RDI: ", c.Rdi}, {"\r\n  RSI: ", c.Rsi}, {"\r\n  RIP: ", c.Rip}, {"\r\n  RBP: ", c.Rbp},
                   {"\r\n  RSP: ", c.Rsp}, {"\r\n   R8: ", c.R8},  {"\r\n   R9: ", c.R9},  {"\r\n  R10: ", c.R10},
                   {"\r\n  R11: ", c.R11}, {"\r\n  R12: ", c.R12}, {"\r\n  R13: ", c.R13}, {"\r\n  R14: ", c.R14},
                   {"\r\n  R15: ", c.R15}};
  out.text("\r\nCPU Registers:\r\nFlags: ");
  out.hex8(c.EFlags);
  for (const auto& r : registers) {
    out.text(r.name);
    out.hex16(r.value);
  }
  out.text("\r\n   CS: ");
  out.hex8(c.SegCs);
  out.text("\r\n   FS: ");
  out.hex8(c.SegFs);
  out.text("\r\n   GS: ");
  out.hex8(c.SegGs);
}

LONG platform_filter(EXCEPTION_POINTERS* pointers) { return static_cast<LONG>(top_level_exception_filter(pointers)); }

// Uses plain write calls, which need no stdio buffer or lock. A partial write goes on with the
// rest and an interrupted one is repeated; another error ends it quietly, as the filter has nobody
// to tell.
void write_all(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t put = write(fd, data, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    data += put;
    n -= static_cast<size_t>(put);
  }
}

// The prefix must be given in lower case, since only the text is folded. The text need not be
// terminated: reaching n before the prefix ends is a mismatch.
bool starts_with_ignoring_case(const char* text, int n, const char* prefix) {
  for (int i = 0; prefix[i]; ++i) {
    if (i >= n) return false;
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c += 32;
    if (c != prefix[i]) return false;
  }
  return true;
}

// The dialog is a window only where one can be shown safely from the
// faulting thread: on the GUI thread (workers never touch windows), with
// the X11 presenter already showing the program's windows, the window
// manager not in the middle of its own work (its lock free), and the fault
// in the program's own code (not inside the C library's allocator, Xlib or
// cairo, whose locks or state the dialog would need).
bool dialog_window_allowed(const CrashRecord& record) {
  if (syscall(SYS_gettid) != main_thread_id_get()) return false;
  // Another thread may hold the manager's lock for a moment; the faulting
  // thread itself would hold it for good.
  const char* presenter = user_presenter_name_if_made();
  // Waits at most 200 times 1 ms, about a fifth of a second plus scheduling, then treats the
  // presenter as unavailable.
  for (int i = 0; !presenter && i < 200; ++i) {
    struct timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
    presenter = user_presenter_name_if_made();
  }
  if (!presenter || std::strcmp(presenter, "x11") != 0) return false;
  // The report gives no fault address for a fatal error, so the module test below is not applied
  // to it.
  if (record.code == kCrashFatalErrorCode) return true;
  // Relies on the module list that exception_report_write has just filled. Lengths are compared
  // first because the module's path has no closing null; an empty g_executable, left when readlink
  // failed, rules the window out.
  const RawModule* m = module_holding(record.address);
  return m && g_executable[0] && m->path_length == std::strlen(g_executable) &&
         std::memcmp(m->path, g_executable, m->path_length) == 0;
}

}  // namespace

// ---- ReportWriter ----

void ReportWriter::text_n(const char* s, size_t n) {
  // Keeps length_ at size_ - 1 or less with a null behind the text, so data() can be used as a C
  // string. What does not fit is dropped silently, so a long report loses its tail and never
  // overruns the buffer.
  if (!size_) return;
  size_t room = size_ - 1 - length_;
  if (n > room) n = room;
  std::memcpy(buffer_ + length_, s, n);
  length_ += n;
  buffer_[length_] = 0;
}

void ReportWriter::text(const char* s) { text_n(s, std::strlen(s)); }

// Fills the digits from the right, always eight of them: 0x1F is written as 0000001F.
void ReportWriter::hex8(uint32_t value) {
  char digits[8];
  for (int i = 7; i >= 0; --i, value >>= 4) digits[i] = "0123456789ABCDEF"[value & 15];
  text_n(digits, 8);
}

void ReportWriter::hex16(uint64_t value) {
  char digits[16];
  for (int i = 15; i >= 0; --i, value >>= 4) digits[i] = "0123456789ABCDEF"[value & 15];
  text_n(digits, 16);
}

void ReportWriter::decimal(int64_t value) {
  char digits[24];
  int i = 24;
  bool negative = value < 0;
  // The sign is removed in unsigned arithmetic, as negating the smallest int64_t would overflow.
  // For -42, v becomes 42, the digits 2 and 4 are stored from the end backwards, and the minus
  // goes in front.
  uint64_t v = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    digits[--i] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  if (negative) digits[--i] = '-';
  text_n(digits + i, static_cast<size_t>(24 - i));
}

// ---- The filter ----

const char* exception_code_name(uint32_t code) {
  // An unknown code gives null, which callers must handle; the report writes an empty name then.
  for (const CodeName* c = kCodeNames; c->code != 0xFFFFFFFF; ++c)
    if (c->code == code) return c->text;
  return nullptr;
}

// Does the work that needs registry lookups, Strings and allocation now, because none of it can be
// relied on after a fault. The texts are therefore a snapshot and do not follow later changes.
void exception_filter_install(CrashCallback callback) {
  copy_text(g_os, sizeof g_os, os_description_text(0).c_str());
  copy_text(g_language, sizeof g_language, locale_language_get().c_str());
  String browser, office, release;
  browser_version_get(&browser);
  copy_text(g_browser, sizeof g_browser, browser.c_str());
  word_version_get(&office, &release);
  g_office[0] = 0;
  if (!office.is_empty()) {
    office.append_concat_list(" (", release.c_str(), ")");
    copy_text(g_office, sizeof g_office, office.c_str());
  }
  // The command line ends up in a report that may be sent, so passwords are masked before it is
  // stored.
  copy_text(g_command_line, sizeof g_command_line, command_line_redacted(command_line_arguments_get()).c_str());
  // readlink adds no closing null, hence the byte held back and the explicit terminator; a failure
  // gives an empty path.
  ssize_t n = readlink("/proc/self/exe", g_executable, sizeof g_executable - 1);
  g_executable[n > 0 ? n : 0] = 0;
  long ticks = sysconf(_SC_CLK_TCK);
  if (ticks > 0) g_clock_ticks = ticks;
  if (!g_report_file[0] && callback) {
    // The product's own data folder (private to the user) unless the
    // program named another file.
    String folder;
    product_appdata_folder_get_w(&folder);
    std::string path;
    if (!folder.is_empty() && windows_path_to_linux(folder.w_str(), &path))
      copy_text(g_report_file, sizeof g_report_file, (path + "/" + kReportFileName).c_str());
  }
  // The callback is stored before the filter is set, so the first fault that reaches the filter
  // finds it.
  g_callback.store(callback);
  SetUnhandledExceptionFilter(platform_filter);
}

long top_level_exception_filter(EXCEPTION_POINTERS* pointers) {
  // The former value is put back at the end, so a nested call does not clear the flag while the
  // outer one is still running.
  bool was_running = g_filter_running.exchange(true);
  long verdict = EXCEPTION_CONTINUE_SEARCH;
  const EXCEPTION_RECORD* r = pointers ? pointers->ExceptionRecord : nullptr;
  if (r) {
    uint32_t code = r->ExceptionCode;
    // These codes are left to other handlers or a debugger, so they reach neither the quiet-thread
    // test nor the callback.
    bool handed_on = code == kCppException || code == EXCEPTION_NONCONTINUABLE_EXCEPTION || code == EXCEPTION_BREAKPOINT ||
                     code == EXCEPTION_SINGLE_STEP;
    CrashCallback callback = g_callback.load();
    if (handed_on) {
      verdict = EXCEPTION_CONTINUE_SEARCH;
    } else if (thread_is_quiet()) {
      verdict = EXCEPTION_EXECUTE_HANDLER;
    } else if (callback && !g_in_callback.exchange(true)) {
      g_crash = CrashRecord();
      g_crash.code = code;
      g_crash.address = reinterpret_cast<uint64_t>(r->ExceptionAddress);
      g_crash.continuable = !(r->ExceptionFlags & EXCEPTION_NONCONTINUABLE);
      if (code == EXCEPTION_ACCESS_VIOLATION) {
        // An access violation carries the kind of access first, 0 for a read, and the address
        // touched second. The count is checked because a raised exception may bring fewer
        // parameters.
        if (r->NumberParameters >= 1) g_crash.write = r->ExceptionInformation[0] != 0;
        if (r->NumberParameters >= 2) g_crash.memory_address = r->ExceptionInformation[1];
      }
      if (pointers->ContextRecord) g_crash.context = *pointers->ContextRecord;
      verdict = callback(g_crash);
      g_in_callback.store(false);
      // After a stack overflow the process ends at once, whatever the
      // callback said.
      if (code == EXCEPTION_STACK_OVERFLOW) verdict = EXCEPTION_EXECUTE_HANDLER;
    }
  }
  g_filter_running.store(was_running);
  return verdict;
}

bool exception_filter_running() { return g_filter_running.load(); }

// Null or an empty path turns the file off when called after installation. Called before it, the
// path is still empty, so exception_filter_install fills in its default if it has a callback.
void exception_report_file_set(const char* path) {
  if (!path) {
    g_report_file[0] = 0;
    return;
  }
  copy_text(g_report_file, sizeof g_report_file, path);
}

long exception_dialog_filter(const CrashRecord& record) {
  if (!program_is_running()) return EXCEPTION_CONTINUE_SEARCH;
  // Writes into the static g_report, whose text must stay unchanged until the thread below has
  // been joined.
  ReportWriter out(g_report, sizeof g_report);
  exception_report_write(record, out);
  // Kept first, where a message box's text goes headless and in the report
  // file, whatever the dialog and the sending do afterwards.
  static const char kCaption[] = "Illegal Operation\n";
  write_all(2, kCaption, sizeof kCaption - 1);
  write_all(2, out.data(), out.length());
  write_all(2, "\n", 1);
  if (g_report_file[0]) {
    // O_TRUNC replaces the previous report. O_NOFOLLOW refuses a symbolic link as the last part of
    // the path, and mode 0600 lets only the user read a newly created file.
    int fd = open(g_report_file, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      write_all(fd, out.data(), out.length());
      close(fd);
    }
  }
  // Headless, with nobody to answer, that is all. Otherwise the dialog and
  // the sending go deep (window painting, name lookups, TLS): they run on a
  // fresh thread with an ordinary stack, not on the signal stack, while the
  // faulting thread waits. Without a thread nothing is shown or sent; the
  // report is kept in any case.
  bool window = dialog_window_allowed(record);
  if (!window && !exception_dialog_answer_is_set()) return EXCEPTION_EXECUTE_HANDLER;
  const char* report = out.data();
  try {
    std::thread stage([report, window] {
      crash_thread_report_helper_set(true);
      crash_thread_stack_prepare();
      {
        String email, comments;
        if (exception_dialog_show(report, &email, &comments, window) == kExceptionDlgInformUs)
          exception_report_send(String(report), email, comments);
      }
      // The inner block has ended by now, so the Strings and their destructors are done before the
      // stack is released.
      crash_thread_stack_release();
    });
    // The wait keeps the faulting thread here until the dialog and sending are over. If the thread
    // cannot be started its constructor throws, and the empty catch lets the filter still return
    // its verdict.
    stage.join();
  } catch (...) {
  }
  return EXCEPTION_EXECUTE_HANDLER;
}

// ---- The report ----

void exception_report_write(const CrashRecord& record, ReportWriter& out) {
  // Must come first: the module line, the module list, the call stack and later
  // dialog_window_allowed all read this list.
  g_module_count = modules_read(0, g_modules, sizeof g_modules / sizeof g_modules[0]);
  bool fatal = record.code == kCrashFatalErrorCode;
  if (fatal) {
    out.text("Fatal error: ");
    out.text(record.message ? record.message : "");
  } else {
    out.text("Exception: ");
    const char* name = exception_code_name(record.code);
    out.text(name ? name : "");
  }
  out.text("\r\n\r\nProduct: ");
  out.text(kProductName);
  out.text(" ");
  out.text(kProductVersion);
  out.text(" ");
  out.text(kProductEdition);
  out.text("\r\n");
  if (!fatal) {
    out.text("Exception code: ");
    out.hex8(record.code);
    out.text("\r\nAddress: ");
    out.hex16(record.address);
    out.text("\r\n");
    if (const RawModule* m = module_holding(record.address)) {
      out.text("Module: ");
      module_name_write(*m, out, false);
      out.text("\r\n");
    }
    if (record.code == EXCEPTION_ACCESS_VIOLATION) {
      out.text("Read/write: ");
      out.text(record.write ? "write" : "read");
      out.text("\r\nMemory address: ");
      out.hex16(record.memory_address);
      out.text("\r\n");
    }
  }
  out.text("Thread ID: ");
  out.decimal(syscall(SYS_gettid));
  out.text("  Main Thread: ");
  out.decimal(main_thread_id_get());
  out.text("\r\n");
  int64_t age = 0;
  struct rusage usage;
  if (process_age_ms(&age) && getrusage(RUSAGE_SELF, &usage) == 0) {
    out.text("Process/kernel/user time: ");
    elapsed_write(age, out);
    out.text(" / ");
    elapsed_write(static_cast<int64_t>(usage.ru_stime.tv_sec) * 1000 + usage.ru_stime.tv_usec / 1000, out);
    out.text(" / ");
    elapsed_write(static_cast<int64_t>(usage.ru_utime.tv_sec) * 1000 + usage.ru_utime.tv_usec / 1000, out);
    out.text("\r\n");
  }
  out.text("OS: ");
  out.text(g_os);
  out.text("\r\n");
  if (g_browser[0]) {
    out.text("IE: ");
    out.text(g_browser);
    out.text("\r\n");
  }
  if (g_office[0]) {
    out.text("Office: ");
    out.text(g_office);
    out.text("\r\n");
  }
  out.text("Language: ");
  out.text(g_language);
  out.text("\r\nLocale: 0x");
  char locale[12];
  ReportWriter locale_out(locale, sizeof locale);
  locale_out.hex8(GetUserDefaultLCID());
  // hex8 writes eight digits and the first four are skipped, so locale 0x0409 becomes "00000409"
  // and is shown as 0409.
  out.text(locale + 4);
  out.text("  Codepage: ");
  out.decimal(GetACP());
  out.text("\r\n");
  // The comparison covers the 13 characters of "Out Of Memory", so a report about that very
  // condition does not also call it a previous one.
  if (low_memory_pass_get() && !(fatal && record.message && std::strncmp(record.message, "Out Of Memory", 13) == 0))
    out.text("A previous out-of-memory condition occurred.\r\n");
  if (g_command_line[0]) {
    out.text("Command line: ");
    out.text(g_command_line);
    out.text("\r\n");
  }
  if (!fatal) registers_write(record.context, out);
  if (g_module_count) {
    out.text("\r\n\r\nModules:\r\n");
    for (size_t i = 0; i < g_module_count; ++i) {
      out.hex16(g_modules[i].base);
      out.text(" ");
      // The end is exclusive, so the last byte is shown: a module from 1000 to 5000 is listed up
      // to 4FFF.
      out.hex16(g_modules[i].end - 1);
      out.text(" ");
      out.text_n(g_modules[i].path, g_modules[i].path_length);
      out.text("\r\n");
    }
  }
  out.text("\r\nCall Stack:\r\n");
  call_stack_write(record.context, out);
}

void exception_report_write(const CrashRecord& record, String* out) {
  // Separate from g_report, so a crash report there stays intact. It is static, and the module
  // list is refilled as well, so calls must not overlap.
  static char buffer[sizeof g_report];
  ReportWriter writer(buffer, sizeof buffer);
  exception_report_write(record, writer);
  out->assign(writer.data(), static_cast<int>(writer.length()));
}

void call_stack_write(const CONTEXT& context, ReportWriter& out) {
  static void* frames[160];
  int n = backtrace(frames, 160);
  // The frames of the handler come first; the walk starts at the fault.
  int first = 0;
  // Without a frame equal to the context's Rip, first stays 0 and the list begins with the
  // handler's own frames.
  for (int i = 0; i < n; ++i)
    if (reinterpret_cast<uint64_t>(frames[i]) == context.Rip) {
      first = i;
      break;
    }
  if (g_module_count == 0) g_module_count = modules_read(0, g_modules, sizeof g_modules / sizeof g_modules[0]);
  // Up to 160 frames are captured but at most 100 are written, counted from the fault, so skipped
  // handler frames do not use up lines.
  for (int i = first, lines = 0; i < n && lines < 100; ++i, ++lines) {
    uint64_t pc = reinterpret_cast<uint64_t>(frames[i]);
    out.hex16(pc);
    if (const RawModule* m = module_holding(pc)) {
      out.text(" ");
      module_name_write(*m, out, true);
      out.text("+");
      // The offset is relative to the module's lowest mapping: pc 401234 in a module based at
      // 400000 gives +00001234, which stays the same wherever the module is loaded.
      out.hex8(static_cast<uint32_t>(pc - m->base));
    }
    out.text("\r\n");
  }
}

// False with an empty list means the maps could not be read or named no file. The static array and
// g_maps are shared between calls, so calls must not overlap, and paths in g_modules from an
// earlier read become invalid.
bool module_list_get(std::vector<ModuleEntry>* out, uint32_t process_id) {
  static RawModule modules[1024];
  size_t n = modules_read(process_id, modules, sizeof modules / sizeof modules[0]);
  out->clear();
  for (size_t i = 0; i < n; ++i) {
    ModuleEntry e;
    e.path.assign(modules[i].path, static_cast<int>(modules[i].path_length));
    const char* name = modules[i].path;
    for (size_t k = 0; k < modules[i].path_length; ++k)
      if (modules[i].path[k] == '/') name = modules[i].path + k + 1;
    e.name.assign(name, static_cast<int>(modules[i].path + modules[i].path_length - name));
    e.base = modules[i].base;
    e.size = modules[i].end - modules[i].base;
    out->push_back(std::move(e));
  }
  return !out->empty();
}

bool process_working_set_get(uint32_t process_id, WorkingSet* out) {
  char path[64] = "/proc/self/status";
  if (process_id) {
    ReportWriter w(path, sizeof path);
    w.text("/proc/");
    w.decimal(process_id);
    w.text("/status");
  }
  char status[8192];
  if (file_read(path, status, sizeof status) == 0) return false;
  // Finds the name's first occurrence and turns the kB figure into bytes: "VmRSS: 1200 kB" gives
  // 1228800.
  auto field = [&](const char* name, uint64_t* value) {
    const char* p = std::strstr(status, name);
    if (!p) return false;
    p += std::strlen(name);
    while (*p == ' ' || *p == '\t') ++p;
    uint64_t kb = 0;
    for (; *p >= '0' && *p <= '9'; ++p) kb = kb * 10 + static_cast<uint64_t>(*p - '0');
    *value = kb * 1024;
    return true;
  };
  // Filled locally first, so out is untouched when either field is absent, as it is for kernel
  // threads.
  WorkingSet set;
  if (!field("VmRSS:", &set.working_set) || !field("VmHWM:", &set.peak_working_set)) return false;
  *out = set;
  return true;
}

// A negative count is taken as none. The flag chosen here is what the filter reads back as the
// record's continuable.
void exception_raise(uint32_t code, bool continuable, int count, const uintptr_t* arguments) {
  RaiseException(code, continuable ? 0 : EXCEPTION_NONCONTINUABLE, count < 0 ? 0 : static_cast<DWORD>(count), arguments);
}

bool float_exception_enable(uint32_t code, bool enable) {
  int flag;
  switch (code) {
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
      flag = FE_DIVBYZERO;
      break;
    case EXCEPTION_FLT_INEXACT_RESULT:
      flag = FE_INEXACT;
      break;
    case EXCEPTION_FLT_INVALID_OPERATION:
      flag = FE_INVALID;
      break;
    case EXCEPTION_FLT_OVERFLOW:
      flag = FE_OVERFLOW;
      break;
    case EXCEPTION_FLT_UNDERFLOW:
      flag = FE_UNDERFLOW;
      break;
    default:
      return false;
  }
  // Clears flags left by earlier operations, since a pending one could trap at a later x87
  // instruction as soon as it is unmasked. The setting belongs to the calling thread's
  // floating-point environment.
  feclearexcept(FE_ALL_EXCEPT);
  return (enable ? feenableexcept(flag) : fedisableexcept(flag)) != -1;
}

// ---- Sending ----

void exception_report_sender_set(ExceptionReportSender sender) { g_sender = sender; }

// Null clears an endpoint, and with both empty exception_report_can_send is false. Longer texts
// are cut to the buffers.
void exception_report_endpoints_set(const char* address, const char* form_url) {
  copy_text(g_report_address, sizeof g_report_address, address ? address : "");
  copy_text(g_report_form_url, sizeof g_report_form_url, form_url ? form_url : "");
}

const char* exception_report_address_get() { return g_report_address; }

const char* exception_report_form_url_get() { return g_report_form_url; }

bool exception_report_can_send() { return g_report_address[0] || g_report_form_url[0]; }

bool exception_report_address_valid(const String& address) {
  if (address.length == 0 || address.length > 254) return false;
  int at = -1;
  for (int i = 0; i < address.length; ++i) {
    unsigned char c = static_cast<unsigned char>(address.data[i]);
    // Blanks, control characters and separators are refused; a line break would otherwise end the
    // mail header the address is written into. Testing c <= 32 first also keeps a zero byte from
    // matching strchr's terminator.
    if (c <= 32 || c == 127 || std::strchr("<>()[],;:\\\"", c)) return false;
    if (c == '@') {
      if (at >= 0) return false;
      at = i;
    }
  }
  // Needs one @ with something on both sides: "a@b" passes, "@b" and "a@" do not. A dot in the
  // domain is not required.
  return at > 0 && at < address.length - 1;
}

bool exception_report_send(const String& report, const String& email, const String& comments) {
  if (!g_sender || !exception_report_can_send()) return false;
  ExceptionReportMail mail;
  mail.to.assign_cstr(g_report_address);
  mail.form_url.assign_cstr(g_report_form_url);
  mail.subject.assign_concat_cstr_string("Exception - ", system_description_text());
  mail.headers.assign_cstr(kReportExtraHeader);
  if (!mail.headers.is_empty()) mail.headers.append("\r\n");
  mail.body = report;
  // An invalid address is left out but the report is still sent, and the result is then false.
  // False therefore does not prove that nothing went out.
  bool address_ok = email.is_empty() || exception_report_address_valid(email);
  if (!email.is_empty() && address_ok) {
    mail.headers.append_concat_list("X-Exception-Email: ", email.c_str(), "\r\nReply-To: ", email.c_str(), "\r\n");
    mail.body.append_concat_list("\r\nEmail: ", email.c_str(), "\r\n");
  }
  if (!comments.is_empty()) {
    mail.body.append("\r\nComments:\r\n");
    mail.body.append_string(comments);
  }
  return g_sender(mail) && address_ok;
}

String command_line_redacted(const String& arguments) {
  String out;
  const char* p = arguments.c_str();
  int n = arguments.length, i = 0;
  while (i < n) {
    if (p[i] == ' ' || p[i] == '\t') {
      out.append_char(p[i++]);
      continue;
    }
    // One token: up to white space outside quotes.
    int start = i;
    bool quoted = false;
    // A quote may open in the middle of a token, so /p"a b" stays one token and is masked whole.
    while (i < n && (quoted || (p[i] != ' ' && p[i] != '\t'))) {
      if (p[i] == '"') quoted = !quoted;
      ++i;
    }
    int body = start + (p[start] == '"' ? 1 : 0);
    // The password switch /p<password> (or -p); /port<n> is read before it
    // and is no password.
    bool password = (starts_with_ignoring_case(p + body, i - body, "/p") ||
                     starts_with_ignoring_case(p + body, i - body, "-p")) &&
                    !starts_with_ignoring_case(p + body + 1, i - body - 1, "port");
    // A bare /p, or "/p" in quotes, carries no password and is kept. /psecret becomes /p***, and
    // "/psecret" becomes "/p***" with its quotes, because body - start + 2 also covers the opening
    // one.
    if (password && i - body > 2 && !(i - body == 3 && p[i - 1] == '"')) {
      out.append(p + start, body - start + 2);
      out.append("***");
      if (body > start) out.append_char('"');
    } else {
      out.append(p + start, i - start);
    }
  }
  return out;
}
