/*
 * Wraps Win32 calls for time, processes, errors, version data, memory blocks and folders, and
 * builds the text that logs and reports show. Most failures come back as false, null, an empty
 * String or a special result, often with the reason in the thread's last-error value. Log headers
 * and completion notes share one process-wide tick: writing a header stores it and the elapsed
 * time is measured from it. The version questions and descriptions for the running system read one
 * record that is filled on first use and then kept, as is the temporary folder.
 */
#include "system/tw_system_utils.h"

#include <atomic>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/tw_random.h"
#include "core/tw_stream.h"
#include "platform/file.h"
#include "platform/global_memory.h"
#include "platform/kernel.h"
#include "platform/locale.h"
#include "platform/module.h"
#include "platform/process.h"
#include "platform/threads.h"
#include "system/tw_cmdline.h"
#include "system/tw_codepage.h"
#include "system/tw_locale.h"
#include "system/tw_module.h"
#include "system/tw_registry.h"

namespace {

// The product identity the report header names.
const char kProductName[] = "Pravix";
const char kProductVersion[] = "2.0";
const char kProductEdition[] = "";

// Tick of the latest header in the whole process, so a second header restarts the measurement for
// everyone. It is atomic because headers may be written on different threads. Until one is noted
// it is 0, and elapsed time is then measured from tick 0.
std::atomic<uint32_t> g_header_tick{0};

String format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
String format_text(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return String();
  // vsnprintf returns the length the full text would have had, so a 300-byte result is cut to the
  // 255 bytes that are really in the buffer.
  return String(buffer, n < static_cast<int>(sizeof buffer) ? n : static_cast<int>(sizeof buffer) - 1);
}

String widen(const String& narrow) {
  String out;
  string_to_wide(narrow, &out, -1);
  return out;
}

String narrow_ansi(const String& wide) {
  String out;
  wide_string_to_multibyte(wide, &out, -1, "?", 0);
  return out;
}

// A fixed set that does not depend on the locale. The unsigned parameter takes UTF-16 units as
// well as bytes; callers with 8-bit text cast to unsigned char first, so that bytes above 0x7F do
// not turn into huge values.
bool is_blank(unsigned c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool folder_exists(const std::u16string& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so without the first
  // test a missing path would count as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Headless stand-in for the error box: caption and text go to standard error.
void error_box_show(const String& wide_text) {
  String text;
  // 65001 is the UTF-8 code page, so no character is lost on the way to standard error.
  wide_string_to_multibyte(wide_text, &text, 65001, nullptr, 0);
  std::fprintf(stderr, "Error\n%s\n", text.c_str());
}

}  // namespace

// ---- Tick counts and durations ----

uint32_t tick_count_deadline(uint32_t ms) { return GetTickCount() + ms; }

// Reads the unsigned difference as signed, which survives the wrap of the 32-bit tick count. With
// deadline 0x10 and a current tick of 0xFFFFFFF0 the difference is 0xFFFFFFE0, or -32, so the
// deadline is still ahead; a plain comparison would call it passed. This holds for deadlines less
// than 2^31 ms away, about 24.8 days.
bool tick_count_deadline_passed(uint32_t deadline) {
  return static_cast<int32_t>(GetTickCount() - deadline) >= 0;
}

// Gives the shorter way round the 32-bit circle, whatever the order of the arguments. From
// 0xFFFFFFF0 to 0x10 the forward distance is 0x20, so 32 ms; with the two swapped, forward is
// 0xFFFFFFE0, over the limit, and a - b gives the same 32.
uint32_t tick_count_difference(uint32_t a, uint32_t b) {
  uint32_t forward = b - a;
  return forward <= 0x7FFFFFFFu ? forward : a - b;
}

// Correct for spans up to 0x7FFFFFFF ms, since the difference is taken the shorter way round.
uint32_t tick_count_elapsed(uint32_t start) { return tick_count_difference(start, GetTickCount()); }

// Picks the two largest useful units and drops the rest without rounding. 100000 ms is 100 s and
// gives "1 minute, 40 seconds"; 3600000 ms gives "1 hour, 0 minutes". Below 100 seconds one
// decimal is shown, so 1500 ms gives "1.5 seconds". Negative values stay in the millisecond
// branch.
String duration_text(int64_t ms) {
  if (ms < 1000) return format_text("%" PRId64 " millisecond%s", ms, ms == 1 ? "" : "s");
  if (ms < 100000) return format_text("%.1f seconds", static_cast<double>(ms) / 1000.0);
  int64_t s = ms / 1000;
  int64_t m = s / 60;
  if (s < 3600) return format_text("%" PRId64 " minute%s, %" PRId64 " seconds", m, m == 1 ? "" : "s", s - 60 * m);
  int64_t h = m / 60;
  if (m < 1440) return format_text("%" PRId64 " hour%s, %" PRId64 " minutes", h, h == 1 ? "" : "s", m - 60 * h);
  int64_t d = h / 24;
  return format_text("%" PRId64 " day%s, %" PRId64 " hours", d, d == 1 ? "" : "s", h - 24 * d);
}

String duration_text_w(int64_t ms) { return widen(duration_text(ms)); }

int thread_sleep(uint32_t ms) {
  Sleep(ms);
  return 0;
}

// Adds the tick count to the generator's present state instead of using the tick alone, so the
// seed depends on what went before as well as on the clock.
void random_seed_from_clock() { random_seed(random_state_get() + GetTickCount()); }

// ---- Pointer checks ----

bool memory_is_readable(const void* pointer, int bytes) {
  // A count of zero or less is refused here because the cast to UINT_PTR would turn a negative
  // count into an enormous one. The answer holds only for the moment of the call; another thread
  // can change the memory afterwards.
  if (!pointer || bytes <= 0) return false;
  return !IsBadReadPtr(pointer, static_cast<UINT_PTR>(bytes));
}

bool memory_is_writable(void* pointer, int bytes) {
  if (!pointer || bytes <= 0) return false;
  return !IsBadWritePtr(pointer, static_cast<UINT_PTR>(bytes));
}

// ---- Processes ----

uint32_t process_run(const String& command_line, unsigned flags, const String* working_folder,
                     uint32_t* process_id) {
  // Cleared before anything can fail, so the caller sees 0 whenever no process was started.
  if (process_id) *process_id = 0;
  std::u16string line(command_line.w_str(), static_cast<size_t>(command_line.length_wide()));
  if (line.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kProcessRunNotStarted;
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  if (flags & (kProcessRunMaximized | kProcessRunMinimized | kProcessRunHidden)) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    // When several window flags are given, maximized wins over minimized and minimized over
    // hidden. wShowWindow counts only because STARTF_USESHOWWINDOW is set above.
    startup.wShowWindow = (flags & kProcessRunMaximized) ? 3 : (flags & kProcessRunMinimized) ? 6 : 0;
  }
  // High priority wins when both priority flags are given; with neither, the process gets the
  // normal class.
  DWORD creation = (flags & kProcessRunHigh)   ? HIGH_PRIORITY_CLASS
                   : (flags & kProcessRunIdle) ? IDLE_PRIORITY_CLASS
                                               : NORMAL_PRIORITY_CLASS;
  if (flags & kProcessRunNewConsole) creation |= CREATE_NEW_CONSOLE;

  std::u16string folder;
  // An explicit working folder takes precedence over kProcessRunInProgramFolder. If folder stays
  // empty, null is passed on and the new process inherits the current directory.
  if (working_folder && !working_folder->is_empty()) {
    folder.assign(working_folder->w_str(), static_cast<size_t>(working_folder->length_wide()));
  } else if (flags & kProcessRunInProgramFolder) {
    // The program's own folder: the folder part of the program token,
    // quoted or not.
    std::u16string program = command_line_program(line, nullptr);
    size_t cut = program.find_last_of(u"\\/");
    // A program given without a folder part, such as "tool.exe -x", leaves folder empty. For
    // "C:\Tools\tool.exe -x" the candidate is "C:\Tools", and it is used only if it exists.
    if (cut != std::u16string::npos) {
      std::u16string candidate = program.substr(0, cut);
      if (folder_exists(candidate)) folder = candidate;
    }
  }

  try {
    SetLastError(0);
    // CreateProcessW may write into its command-line buffer, so it gets a private copy. The resize
    // adds 512 zero units behind the text; the first of them ends the string and the others are
    // spare room.
    std::u16string writable = line;
    writable.resize(line.size() + 512, u'\0');
    PROCESS_INFORMATION info = {};
    BOOL ok = CreateProcessW(nullptr, writable.data(), nullptr, nullptr, (flags & kProcessRunInheritHandles) != 0,
                             creation, nullptr, folder.empty() ? nullptr : folder.c_str(), &startup, &info);
    if (!ok) {
      if (flags & kProcessRunReportFailure) {
        // The message takes its reason from the last-error value, so no call that changes that
        // value may come between the failed CreateProcessW and last_error_text_w.
        String text;
        text.assign_wide(u"Unable to create process:\r\n");
        text.append_string(command_line);
        text.append_wide(u"\r\n\r\n");
        text.append_string(last_error_text_w());
        error_box_show(text);
      }
      return kProcessRunNotStarted;
    }
    if (process_id) *process_id = info.dwProcessId;
    // Stays the result when the caller does not wait or the exit code cannot be read. It means the
    // process was started, unlike kProcessRunNotStarted.
    uint32_t result = kProcessRunNoExitCode;
    if (flags & kProcessRunWait) {
      if (flags & kProcessRunPumpWhileWaiting) {
        // Messages without user input are served between the waits.
        while (WaitForSingleObject(info.hProcess, 75) == WAIT_TIMEOUT) {
        }
      } else {
        WaitForSingleObject(info.hProcess, INFINITE);
      }
      DWORD code;
      if (GetExitCodeProcess(info.hProcess, &code)) result = code;
    }
    // Both handles are closed whether or not there was a wait. Closing them does not end the
    // process, and the caller keeps only the process id.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return result;
  } catch (...) {
    SetLastError(0x8000FFFFu /* E_UNEXPECTED */);
    return kProcessRunNotStarted;
  }
}

void process_exit(int code) { ExitProcess(static_cast<UINT>(code)); }

// A null handle means the current process, so passing null by mistake ends the caller itself.
bool process_terminate(HANDLE process, int code) {
  return TerminateProcess(process ? process : GetCurrentProcess(), static_cast<UINT>(code)) != FALSE;
}

// Reads a process's start and end as local time and its processor use in milliseconds; a null
// handle means the current process. The function is looked up at run time, and a missing export is
// reported as ERROR_CALL_NOT_IMPLEMENTED. On failure *out is left untouched.
bool process_times_get(HANDLE process, ProcessTimes* out) {
  void* entry = nullptr;
  if (!module_function_get(kernel32_module_get(), "GetProcessTimes", &entry)) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return false;
  }
  FILETIME creation, exit, kernel, user;
  auto get_times = reinterpret_cast<BOOL (*)(HANDLE, FILETIME*, FILETIME*, FILETIME*, FILETIME*)>(entry);
  if (!get_times(process ? process : GetCurrentProcess(), &creation, &exit, &kernel, &user)) return false;
  // Has to come before the conversions: local skips a zero time or one it cannot convert, and
  // those fields must then read as all zeros.
  std::memset(out, 0, sizeof *out);
  auto local = [](const FILETIME& utc, SYSTEMTIME* st) {
    FILETIME ft;
    if (filetime_to_int64(utc) != 0 && FileTimeToLocalFileTime(&utc, &ft)) FileTimeToSystemTime(&ft, st);
  };
  local(creation, &out->creation);
  local(exit, &out->exit);
  // FILETIME counts units of 100 ns, so 10000 of them make a millisecond. A value of 156250 gives
  // 15 ms, the fraction being dropped.
  out->kernel_ms = static_cast<uint64_t>(filetime_to_int64(kernel)) / 10000u;
  out->user_ms = static_cast<uint64_t>(filetime_to_int64(user)) / 10000u;
  return true;
}

const char* priority_level_name(int level) {
  static const char* const kNames[7] = {"Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical"};
  // Levels run from 0 to 6, matching the seven names; other values give "Unknown" instead of
  // reading outside the table.
  return level >= 0 && level <= 6 ? kNames[level] : "Unknown";
}

// Asks Windows to stay awake on behalf of the calling thread: kind 1 keeps the system running,
// kind 2 the display as well. Any other kind sends the continuous flag alone, which withdraws an
// earlier request. The request lasts until the same thread calls again or ends.
bool keep_awake(int kind) {
  void* entry = nullptr;
  if (!module_function_get(kernel32_module_get(), "SetThreadExecutionState", &entry)) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return false;
  }
  uint32_t state = 0x80000000u;  // ES_CONTINUOUS
  if (kind == 1) state |= 0x1u;  // ES_SYSTEM_REQUIRED
  if (kind == 2) state |= 0x3u;  // and ES_DISPLAY_REQUIRED
  // The call returns the previous state, and 0 only on failure.
  return reinterpret_cast<uint32_t (*)(uint32_t)>(entry)(state) != 0;
}

// Switches off the redirection of system folders for the calling thread and stores the old state
// in *state. That value must be handed to wow64_redirection_revert on the same thread. Where the
// export does not exist the result is false, and there is nothing to revert.
bool wow64_redirection_disable(void** state) {
  void* entry = nullptr;
  if (!module_function_get(kernel32_module_get(), "Wow64DisableWow64FsRedirection", &entry)) return false;
  return reinterpret_cast<BOOL (*)(void**)>(entry)(state) != FALSE;
}

bool wow64_redirection_revert(void* state) {
  void* entry = nullptr;
  if (!module_function_get(kernel32_module_get(), "Wow64RevertWow64FsRedirection", &entry)) return false;
  return reinterpret_cast<BOOL (*)(void*)>(entry)(state) != FALSE;
}

// ---- Errors ----

String system_error_text(uint32_t code, uint32_t language) {
  String out;
  if (code == 0) return out;
  // This code gets a fixed English text, whatever language was asked for.
  if (code == 86) {
    out.assign_wide(u"Incorrect password.");
    return out;
  }
  try {
    WCHAR buffer[4096];
    // No arguments are supplied, so inserts such as %1 must be left as they are; otherwise
    // FormatMessageW would try to fill them in.
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD n = FormatMessageW(flags, nullptr, code, language, buffer, 4096, nullptr);
    // When there is no message in the requested language, a second try with language 0 lets
    // Windows choose one by its own search order.
    if (n == 0 && language != 0) n = FormatMessageW(flags, nullptr, code, 0, buffer, 4096, nullptr);
    while (n > 0 && is_blank(buffer[n - 1])) --n;
    // System messages usually end in a line break, which the loop above has removed. If nothing
    // remains, the code is shown in hexadecimal: 0x2000ABCD gives "Error 0x2000ABCD".
    if (n > 0) {
      out.assign_wide(buffer, static_cast<int>(n));
    } else {
      out = widen(format_text("Error 0x%08X", code));
    }
  } catch (...) {
    out.free();
  }
  return out;
}

// The low 16 bits of the thread's locale are its language identifier, which is what FormatMessageW
// expects.
String error_code_text_w(uint32_t code) { return system_error_text(code, GetThreadLocale() & 0xFFFF); }

String error_code_text(uint32_t code) { return narrow_ansi(error_code_text_w(code)); }

// Call this directly after the failing call, since any Win32 call in between may replace the
// last-error value.
String last_error_text() { return error_code_text(GetLastError()); }

String last_error_text_w() { return error_code_text_w(GetLastError()); }

// Keeps an error that is already set and returns it. If there is none, code is stored and the
// result is 0, so 0 here means that the last-error value is now code, not that it is clear.
uint32_t last_error_or_set(uint32_t code) {
  uint32_t last = GetLastError();
  if (last != 0) return last;
  SetLastError(code);
  return 0;
}

void last_error_clear() { SetLastError(0); }

// The result is 0 in each case, which lets a function that signals failure by 0 return this call
// directly.
int last_error_set(uint32_t code) {
  SetLastError(code);
  return 0;
}

void last_error_set_invalid_parameter() { SetLastError(ERROR_INVALID_PARAMETER); }

// ---- Log lines of long operations ----

void performed_on_header_append(String& out, const char* verb, unsigned flags) {
  if (!(flags & kHeaderNoProductName)) {
    out.append(kProductName);
    out.append_char(' ');
  }
  if (!(flags & kHeaderNoVersion)) {
    out.append(kProductVersion);
    out.append_char(' ');
  }
  // With no flags and the verb "Backup", the text is the product line, a line break, then "Backup
  // performed on " and the date.
  if (!(flags & kHeaderNoLineBreak)) out.append("\r\n", 2);
  if (verb && *verb) {
    size_t n = std::strlen(verb);
    out.append(verb, static_cast<int>(n));
    // A verb that ends its own line is followed by a new sentence with a capital; otherwise the
    // sentence goes on in lower case. "Backup\n" therefore puts "Performed on" on the next line.
    // The shared rest of the word is appended below.
    out.append(verb[n - 1] == '\n' ? "P" : " p");
  } else {
    out.append("P");
  }
  out.append("erformed on ");
  out.append_string(current_date_time_text());
  out.append("\r\n", 2);
  // Restarts the clock that completion_note_since_header reads. Headers that must not disturb a
  // running measurement pass kHeaderNoTickNote.
  if (!(flags & kHeaderNoTickNote)) header_tick_note();
}

void performed_on_header_append_w(String& out, const char* verb, unsigned flags) {
  // Built in a separate 8-bit String, because out holds UTF-16 and the two must not be mixed in
  // one buffer.
  String narrow;
  performed_on_header_append(narrow, verb, flags);
  out.append_string(widen(narrow));
}

void performed_on_header_write(OutputStream& out, const char* verb, unsigned flags) {
  String text;
  performed_on_header_append(text, verb, flags);
  out.write(text.data, text.length);
}

void performed_on_header_write_w(OutputStream& out, const char* verb, unsigned flags) {
  String text;
  performed_on_header_append_w(text, verb, flags);
  // The length counts bytes for UTF-16 text too, so the whole text is written.
  out.write(text.data, text.length);
}

void header_tick_note() { g_header_tick = GetTickCount(); }

// Measures from the latest header that noted its tick, whichever thread wrote it.
uint32_t header_elapsed_ms() { return tick_count_elapsed(g_header_tick); }

void completion_note_append(String& out, unsigned flags, int64_t ms) {
  if (!(flags & kCompletionDirect)) {
    // Trailing blanks are removed before the separator goes in, so exactly one empty line stands
    // between the text and the note: "done.\r\n\r\n\r\n" and "done." lead to the same result. An
    // empty text gets the separator as well.
    int n = out.length;
    while (n > 0 && is_blank(static_cast<unsigned char>(out.data[n - 1]))) --n;
    out.set_length(n);
    out.append("\r\n\r\n", 4);
  }
  out.append("Operation completed: ");
  out.append_string(current_date_time_text());
  out.append("\r\nElapsed time: ");
  out.append_string(duration_text(ms));
}

void completion_note_append_w(String& out, unsigned flags, int64_t ms) {
  if (!(flags & kCompletionDirect)) {
    int n = out.length_wide();
    while (n > 0 && is_blank(out.wdata()[n - 1])) --n;
    // set_length takes bytes while n counts UTF-16 units, hence the doubling.
    out.set_length(n * 2);
    out.append_wide(u"\r\n\r\n");
  }
  String narrow;
  // The separator has been added to the wide text already, so kCompletionDirect keeps the 8-bit
  // version from adding a second one.
  completion_note_append(narrow, kCompletionDirect, ms);
  out.append_string(widen(narrow));
}

void completion_note_write(OutputStream& out, unsigned flags, int64_t ms) {
  String text;
  completion_note_append(text, flags, ms);  // an empty text has nothing to trim
  out.write(text.data, text.length);
}

void completion_note_write_w(OutputStream& out, unsigned flags, int64_t ms) {
  String text;
  // Blanks already in the stream cannot be trimmed from here. Without kCompletionDirect the two
  // line breaks are simply written first.
  completion_note_append_w(text, flags, ms);
  out.write(text.data, text.length);
}

void completion_note_since_header(String& out, unsigned flags) {
  completion_note_append(out, flags, header_elapsed_ms());
}

// ---- The system's version ----

namespace {

// The Windows release of a Windows 10 workstation, read from the registry
// (empty when it holds none).
String windows_release_text() {
  String release;
  windows_release_id_get(&release, 0);
  return release;
}

// Tests a bit in the suite mask of the cached version record; the small questions about server and
// edition types below rest on it.
bool suite(uint16_t bit) { return (os_version_info_get().version.wSuiteMask & bit) != 0; }

}  // namespace

// Fills the record on the first call and returns the same one ever after. The static initializer
// makes simultaneous first calls wait for one result, and the record is never freed, so references
// to it stay valid until the process ends.
const OsVersionRecord& os_version_info_get() {
  static const OsVersionRecord* record = [] {
    auto* r = new OsVersionRecord();
    // Later code relies on these zeros: a null wine_version means no Wine, and a product_kind of 0
    // means that the edition is unknown.
    std::memset(static_cast<void*>(r), 0, sizeof *r);
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    void* entry = nullptr;
    if (module_function_get(ntdll, "wine_get_version", &entry)) {
      r->wine_version = reinterpret_cast<const char* (*)()>(entry)();
    }
    // The size must be set before either version call, since it tells them which structure they
    // are filling.
    r->version.dwOSVersionInfoSize = sizeof r->version;
    // Preferred because GetVersionExW can report an older Windows to programs whose manifest does
    // not name the running one.
    if (module_function_get(ntdll, "RtlGetVersion", &entry)) {
      reinterpret_cast<LONG (*)(OSVERSIONINFOEXW*)>(entry)(&r->version);
    } else {
      GetVersionExW(&r->version);
    }
    HMODULE kernel32 = kernel32_module_get();
    // GetProductInfo exists from version 6 on. On older systems product_kind stays 0, and the
    // descriptions use the suite bits instead.
    if (r->version.dwMajorVersion > 5 && module_function_get(kernel32, "GetProductInfo", &entry)) {
      DWORD kind = 0;
      reinterpret_cast<BOOL (*)(DWORD, DWORD, DWORD, DWORD, DWORD*)>(entry)(
          r->version.dwMajorVersion, r->version.dwMinorVersion, r->version.wServicePackMajor,
          r->version.wServicePackMinor, &kind);
      r->product_kind = kind;
    }
    if (r->version.dwMajorVersion > 4 && module_function_get(kernel32, "GetNativeSystemInfo", &entry)) {
      // Reports the real processor even to a 32-bit process on 64-bit Windows. If the call is not
      // available, the zeroed architecture field reads as 32-bit Intel, so is_64bit becomes false.
      reinterpret_cast<void (*)(SYSTEM_INFO*)>(entry)(&r->processor);
    }
    r->is_64bit = r->processor.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
                  r->processor.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
    return r;
  }();
  return *record;
}

bool os_is_nt() { return os_version_info_get().version.dwPlatformId == VER_PLATFORM_WIN32_NT; }
bool os_is_nt5_or_later() { return os_is_nt() && os_version_info_get().version.dwMajorVersion > 4; }
// Needs 5.1 or higher on the NT line, so 5.2 passes and 5.0 does not.
bool os_is_xp_or_later() {
  const OSVERSIONINFOEXW& v = os_version_info_get().version;
  return os_is_nt() && (v.dwMajorVersion > 5 || (v.dwMajorVersion == 5 && v.dwMinorVersion >= 1));
}
bool os_is_vista_or_later() { return os_is_nt() && os_version_info_get().version.dwMajorVersion > 5; }
// Looks at the major version alone, without the platform test of os_is_nt5_or_later.
bool os_is_version5_or_later() { return os_version_info_get().version.dwMajorVersion > 4; }
bool os_is_windows95() {
  const OSVERSIONINFOEXW& v = os_version_info_get().version;
  return v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && v.dwMajorVersion == 4 && v.dwMinorVersion == 0;
}
// The product type is needed because Windows Server 2008 also reports 6.0.
bool os_is_vista() {
  const OSVERSIONINFOEXW& v = os_version_info_get().version;
  return os_is_nt() && v.dwMajorVersion == 6 && v.dwMinorVersion == 0 && v.wProductType == VER_NT_WORKSTATION;
}
// Windows Server 2008 R2 shares version 6.1, so the product type decides here too.
bool os_is_windows7() {
  const OSVERSIONINFOEXW& v = os_version_info_get().version;
  return os_is_nt() && v.dwMajorVersion == 6 && v.dwMinorVersion == 1 && v.wProductType == VER_NT_WORKSTATION;
}
bool os_is_workstation() { return os_version_info_get().version.wProductType == VER_NT_WORKSTATION; }
bool os_is_64bit() { return os_version_info_get().is_64bit; }
bool os_is_enterprise() { return suite(0x2); }
bool os_is_embedded() { return suite(0x40); }
bool os_is_datacenter() { return suite(0x80); }
bool os_is_personal() { return suite(0x200); }
bool os_is_blade() { return suite(0x400); }
bool os_is_storage_server() { return suite(0x2000); }
bool os_is_compute_server() { return suite(0x4000); }
bool os_is_home_server() { return suite(0x8000); }

uint32_t os_family_bit() { return os_family_bit_for(os_version_info_get()); }

// Maps a version to a single bit, so that callers can test it against a mask of several families.
// Combinations it does not know give 1. It depends only on the record passed in and can be used
// for a system other than the running one.
uint32_t os_family_bit_for(const OsVersionRecord& record) {
  const OSVERSIONINFOEXW& v = record.version;
  uint32_t major = v.dwMajorVersion, minor = v.dwMinorVersion, build = v.dwBuildNumber;
  bool workstation = v.wProductType == VER_NT_WORKSTATION;
  switch (v.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
      return 2;
    case VER_PLATFORM_WIN32_WINDOWS:
      if (major != 4) return 1;
      if (minor < 10) return 4;
      if (minor < 90) return 8;
      return 16;
    case VER_PLATFORM_WIN32_NT:
      if (major <= 3) return 32;
      if (major == 4) return 64;
      if (major == 5) {
        if (minor == 0) return 128;
        // Version 5.2 on a workstation is the 64-bit XP, so it shares the bit of 5.1; servers with
        // 5.2 get their own.
        if (minor == 1 || (minor == 2 && workstation)) return 256;
        if (minor == 2) return 512;
        return 1;
      }
      if (major == 6) {
        if (minor == 0) return workstation ? 1024 : 2048;
        // Servers with 6.0 and 6.1 share 2048, while the workstations of these versions have
        // separate bits.
        if (minor == 1) return workstation ? 4096 : 2048;
        if (minor == 2 || minor == 3) return workstation ? 8192 : 16384;
        if (minor == 4) return 0x8000;
        return 1;
      }
      if (major == 10 && minor == 0) {
        // Windows 10 and 11 both report 10.0, so the build decides: 19045 gives 0x8000 and 22631
        // gives 0x80000. os_description_text_for uses the same limit, and the two must change
        // together.
        if (workstation) return build < 21996 ? 0x8000 : 0x80000;
        return build < 17733 ? 0x10000 : 0x20000;
      }
      return 1;
    default:
      return 1;
  }
}

namespace {

// Each text begins with a space so that it can be appended straight to the release name. A kind
// that is not in the table gives an empty text and adds nothing to the description.
const char* edition_for(uint32_t kind) {
  static const struct {
    uint32_t kind;
    const char* text;
  } kEditions[] = {
      {1, " Ultimate"},
      {2, " Home Basic"},
      {3, " Home Premium"},
      {4, " Enterprise"},
      {5, " Home Basic N"},
      {6, " Business"},
      {7, " Server Standard"},
      {8, " Datacenter"},
      {9, " Small Business Server"},
      {10, " Enterprise"},
      {11, " Starter"},
      {12, " Datacenter (core)"},
      {13, " Server Standard (core)"},
      {14, " Enterprise (core)"},
      {15, " Enterprise for Itanium"},
      {16, " Business N"},
      {17, " Web Server"},
      {18, " Cluster Server"},
      {20, " Storage Server Express"},
      {21, " Storage Server Standard"},
      {22, " Storage Server Workgroup"},
      {23, " Storage Server Enterprise"},
      {24, " for Windows Essential Server Solutions"},
      {25, " Small Business Server Premium"},
      {26, " Home Premium N"},
      {27, " Enterprise N"},
      {28, " Ultimate N"},
      {29, " Web Server (core)"},
      {30, " Essential Business Server Management Server"},
      {31, " Essential Business Server Security Server"},
      {32, " Essential Business Server Messaging Server"},
      {33, " Server Foundation"},
      {35, " for Windows Essential Server Solutions (without Hyper-V)"},
      {36, " Server Standard (without Hyper-V)"},
      {37, " Server Datacenter (without Hyper-V)"},
      {38, " Server Enterprise (without Hyper-V)"},
      {39, " Server Datacenter (without Hyper-V) (core)"},
      {40, " Server Standard (without Hyper-V) (core)"},
      {41, " Server Enterprise (without Hyper-V) (core)"},
      {42, " Hyper-V Server"},
      {43, " Storage Server Express (core)"},
      {44, " Storage Server Standard (core)"},
      {45, " Storage Server Workgroup (core)"},
      {46, " Storage Server Enterprise (core)"},
      {47, " Starter N"},
      {48, " Professional"},
      {49, " Professional N"},
      {56, " MultiPoint Server"},
      {57, " MultiPoint Server (core)"},
      {63, " Small Business Server Premium (core)"},
      {64, " Cluster Server (without Hyper-V)"},
  };
  for (const auto& e : kEditions) {
    if (e.kind == kind) return e.text;
  }
  return "";
}

void trim_trailing_blanks(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

}  // namespace

String os_description_text(unsigned flags) { return os_description_text_for(os_version_info_get(), flags); }

// Builds the text from left to right: Wine prefix, "Windows", release, edition, " x64", service
// pack, release id. A workstation with 10.0, build 22631, kind 48 and 64 bits starts as "Windows
// 11 Professional x64". With kOsBareName the same record gives just "11".
String os_description_text_for(const OsVersionRecord& record, unsigned flags) {
  const OSVERSIONINFOEXW& v = record.version;
  const uint32_t major = v.dwMajorVersion, minor = v.dwMinorVersion, build = v.dwBuildNumber;
  const bool bare = (flags & kOsBareName) != 0;
  // kOsBareName implies that editions are left out, even if kOsNoEdition is not given.
  const bool details = !(flags & (kOsNoEdition | kOsBareName));
  const bool workstation = v.wProductType == VER_NT_WORKSTATION;
  auto has = [&](uint16_t bit) { return (v.wSuiteMask & bit) != 0; };
  std::string out;
  if (!bare) {
    if (record.wine_version) out += std::string("WINE ") + record.wine_version + " reporting as ";
    out += "Windows ";
  }
  char number[32];
  // Passes two numbers each time; a format with a single %u ignores the second. The result is
  // copied into a std::string, so the shared buffer can be used again.
  auto numbers = [&](const char* format, unsigned a, unsigned b) {
    std::snprintf(number, sizeof number, format, a, b);
    return std::string(number);
  };
  switch (v.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
      out += numbers("%u.%u", major, minor);
      break;
    case VER_PLATFORM_WIN32_WINDOWS:
      if (major != 4) {
        out += numbers("9x %u.%u", major, minor);
      } else if (minor < 10) {
        out += "95";
        if (details && build == 1111) out += " OSR2";
      } else if (minor < 90) {
        out += "98";
        if (details && build == 2222) out += " SE";
      } else {
        out += "ME";
      }
      break;
    case VER_PLATFORM_WIN32_NT:
      if (major == 5 && minor == 0) {
        out += "2000";
        if (details) {
          // The order matters when several suite bits are set: the first match alone is named.
          out += workstation ? " Professional"
                 : has(0x2) ? " Advanced Server"
                 : has(0x80) ? " Datacenter Server"
                             : " Server";
        }
      } else if (major == 5 && minor == 1) {
        out += "XP";
        if (details) {
          out += has(0x200) ? " Home" : " Professional";
          if (has(0x40)) out += " Embedded";
        }
      } else if (major == 5 && minor == 2) {
        if (has(0x8000)) {
          out += bare ? "XP" : "Home Server";
        } else if (workstation && record.is_64bit) {
          out += (flags & (kOsNoEdition | kOsBareName)) ? "XP" : "XP Professional";
        } else if (bare) {
          out += "2003";
        } else {
          out += has(0x2000) ? "Storage Server 2003" : "Server 2003";
          if (details) {
            if (has(0x2)) out += " Enterprise";
            if (has(0x80)) out += " Datacenter";
            if (has(0x400)) out += " Web";
            if (has(0x4000)) out += " Compute Cluster";
          }
        }
      } else if (major == 5) {
        out += numbers("NT 5.%u", minor, 0);
      } else if (major == 6 && minor <= 1) {
        bool server_2008 = false;
        if (minor == 0) {
          if (workstation) {
            out += "Vista";
            // Only used when GetProductInfo gave no kind; otherwise edition_for supplies the
            // edition further down, and it would appear twice.
            if (details && !record.product_kind && has(0x200)) out += " Home";
          } else {
            out += bare ? "2008" : "Server 2008";
            server_2008 = true;
          }
        } else if (record.product_kind == 0x22) {
          // Tested ahead of the workstation and server cases, since this kind has a release name
          // of its own and no entry in the edition table.
          out += bare ? "7" : "Home Server 2011";
        } else if (workstation) {
          out += "7";
        } else {
          out += bare ? "2008" : "Server 2008 R2";
          server_2008 = true;
        }
        // The suite bits stand in for the edition only when product_kind is 0, for the same reason
        // as with Vista.
        if (server_2008 && details && !record.product_kind) {
          if (has(0x80)) out += " Datacenter";
          if (has(0x2)) out += " Enterprise";
        }
      } else if (major == 6 && minor == 2) {
        out += workstation ? "8" : (bare ? "2012" : "Server 2012");
      } else if (major == 6 && minor == 3) {
        out += workstation ? (bare ? "8" : "8.1") : (bare ? "2012" : "Server 2012 R2");
      } else if (major == 6 && minor == 4) {
        out += bare ? "10" : "10 alpha";
      } else if (major == 6) {
        out += bare ? "NT6" : numbers("NT 6.%u", minor, 0);
      } else if (major == 10 && minor == 0) {
        if (workstation) {
          out += build < 21996 ? "10" : "11";
        } else {
          // Servers with 10.0 also differ only by build: 14393 gives 2016, 17763 gives 2019 and
          // 20348 gives 2022, as does anything later. The first limit matches the 17733 in
          // os_family_bit_for.
          const char* year = build <= 17732 ? "2016" : build <= 20297 ? "2019" : "2022";
          if (!bare) out += "Server ";
          out += year;
        }
      } else {
        out += numbers("NT %u.%u", major, minor);
      }
      break;
    default:
      break;
  }
  if (details && major > 5) out += edition_for(record.product_kind);
  if (!bare && record.is_64bit) out += " x64";
  if (bare) {
    // The short name ends here, so service pack and release id are never part of it.
    trim_trailing_blanks(out);
    return String(out.data(), static_cast<int>(out.size()));
  }
  if (!(flags & kOsNoServicePack)) {
    // The scan stops at the 128 units of the array, so a text without a terminator cannot lead it
    // further.
    size_t n = 0;
    while (n < 128 && v.szCSDVersion[n]) ++n;
    std::u16string pack(v.szCSDVersion, n);
    if (!pack.empty()) {
      if (pack[0] != u' ') out += ' ';
      // This String constructor counts bytes, so the UTF-16 units are passed as twice as many
      // bytes before they are narrowed.
      out += narrow_ansi(String(reinterpret_cast<const char*>(pack.data()), static_cast<int>(pack.size() * 2))).c_str();
    }
    if (v.dwPlatformId == VER_PLATFORM_WIN32_NT && major == 10 && minor == 0 && workstation) {
      // Comes from the registry of the running machine and not from record.
      String release = windows_release_text();
      if (!release.is_empty()) {
        out += ' ';
        out += release.c_str();
      }
    }
  }
  trim_trailing_blanks(out);
  return String(out.data(), static_cast<int>(out.size()));
}

// ---- Heap and global memory ----

size_t heap_block_size(const void* block, HANDLE heap) { return HeapSize(heap ? heap : GetProcessHeap(), 0, block); }

void heap_compact(HANDLE heap) {
  void* entry = nullptr;
  if (!module_function_get(kernel32_module_get(), "HeapCompact", &entry)) return;
  try {
    reinterpret_cast<size_t (*)(HANDLE, DWORD)>(entry)(heap ? heap : GetProcessHeap(), 0);
  } catch (...) {
  }
}

void heaps_compact_all() {
  // The run-time library's heap and the process heap are one here.
  heap_compact(nullptr);
}

// A movable block is known by its handle, which is not an address; its contents can be reached
// only between global_lock and global_unlock.
HANDLE global_alloc(size_t size) { return GlobalAlloc(GMEM_MOVEABLE, size); }

void global_free(HANDLE block) {
  if (block) GlobalFree(block);
}

void* global_lock(HANDLE block) {
  try {
    return GlobalLock(block);
  } catch (...) {
    return nullptr;
  }
}

// GlobalUnlock also returns FALSE when the last lock is released, so false is the normal answer
// after a single lock and does not by itself mean failure.
bool global_unlock(HANDLE block) { return GlobalUnlock(block) != FALSE; }

size_t global_size(HANDLE block) { return GlobalSize(block); }

// The block holds exactly text.length bytes with no terminator added. The caller owns it and
// releases it with global_free. Null means an empty text or a failed allocation or lock.
HANDLE global_from_string(const String& text) {
  if (text.is_empty()) return nullptr;
  HANDLE block = global_alloc(static_cast<size_t>(text.length));
  if (!block) return nullptr;
  void* p = global_lock(block);
  if (!p) {
    global_free(block);
    return nullptr;
  }
  std::memcpy(p, text.data, static_cast<size_t>(text.length));
  global_unlock(block);
  return block;
}

bool global_to_string(HANDLE block, String* out) {
  // Emptied first, so a failed lock leaves no old text behind.
  out->free();
  void* p = global_lock(block);
  if (!p) return false;
  // Windows may round a block up, so the size can exceed what was asked for and the text can carry
  // extra bytes at its end.
  size_t n = global_size(block);
  // The limit keeps the size well inside the range of int before the cast. A size of 0 counts as
  // success with an empty text.
  bool ok = n <= 0x3FFFFFF0u && (n == 0 || out->assign(p, static_cast<int>(n)));
  global_unlock(block);
  if (!ok) out->free();
  return ok;
}

// ---- Folders ----

String windows_folder_get() {
  char buffer[1024];
  UINT n = GetWindowsDirectoryA(buffer, sizeof buffer);
  // A result of at least the buffer size is the space needed, not the length of a path that was
  // copied, so it counts as a failure.
  if (n == 0 || n >= sizeof buffer) return String();
  return String(buffer, static_cast<int>(n));
}

String windows_folder_get_w() {
  WCHAR buffer[1024];
  UINT n = GetWindowsDirectoryW(buffer, 1024);
  String out;
  if (n > 0 && n < 1024) out.assign_wide(buffer, static_cast<int>(n));
  return out;
}

namespace {

// The installed browser's version, from the registry (empty when there is
// none).
String browser_version_text() {
  String version;
  browser_version_get(&version);
  return version;
}

}  // namespace

String system_description_text() {
  const OsVersionRecord& record = os_version_info_get();
  String os = os_description_text(0);
  String browser = browser_version_text();
  // The browser part brings its own comma, so the line closes properly when no browser version is
  // found.
  std::string ie = browser.is_empty() ? std::string() : std::string(", IE ") + browser.c_str();
  char buffer[1024];
  int n = std::snprintf(buffer, sizeof buffer, "%s %s %s, %s (%d.%d.%d)%s", kProductName, kProductVersion,
                        kProductEdition, os.c_str(), static_cast<int>(record.version.dwMajorVersion),
                        static_cast<int>(record.version.dwMinorVersion), static_cast<int>(record.version.dwBuildNumber),
                        ie.c_str());
  if (n < 0) return String();
  // A text longer than the buffer is cut to 1023 bytes, as n is the length before cutting.
  return String(buffer, n < static_cast<int>(sizeof buffer) ? n : static_cast<int>(sizeof buffer) - 1);
}

String temp_folder_get_w() {
  // The lookup runs once for the process, so later changes to the environment's temporary path
  // have no effect here.
  static const String* folder = [] {
    auto* f = new String;
    WCHAR buffer[1024];
    DWORD n = GetTempPathW(1024, buffer);
    std::u16string path = n > 0 && n < 1024 ? std::u16string(buffer, n) : std::u16string();
    // GetTempPathW does not check that the folder exists, so that is done here before its answer
    // is accepted.
    if (path.empty() || !folder_exists(path)) {
      String windows = windows_folder_get_w();
      path = std::u16string(windows.w_str(), static_cast<size_t>(windows.length_wide())) + u"\\temp";
      if (!folder_exists(path)) {
        path = u"c:\\temp";
        // The result is not looked at: the path is returned even if the folder could not be
        // created, so callers must be ready for errors when they write there.
        CreateDirectoryW(path.c_str(), nullptr);
      }
    }
    while (path.size() > 3 && path.back() == u'\\') path.pop_back();
    // The loop above stops at three characters, so "c:\temp\" becomes "c:\temp" while the root
    // "c:\" keeps the backslash it needs.
    f->assign_wide(path.data(), static_cast<int>(path.size()));
    return f;
  }();
  return *folder;
}
