#include "system/tw_system_utils.h"

#include <sys/stat.h>

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel.h"
#include "platform/locale.h"
#include "platform/process.h"
#include "platform/text_units.h"
#include "platform/threads.h"
#include "system/tw_locale.h"
#include "system/tw_module.h"

namespace {

// The product identity the report header names.
const char kProductName[] = "Pravix";
const char kProductVersion[] = "2.0";

uint32_t g_header_tick = 0;

String format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
String format_text(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return String();
  return String(buffer, n < static_cast<int>(sizeof buffer) ? n : static_cast<int>(sizeof buffer) - 1);
}

String widen(const String& narrow) {
  std::u16string wide = platform_text::from_cp1252(narrow.c_str(), static_cast<size_t>(narrow.length));
  String out;
  out.assign_wide(wide.data(), static_cast<int>(wide.size()));
  return out;
}

String narrow_ansi(const String& wide) {
  std::string text = platform_text::to_cp1252(std::u16string(wide.w_str(), static_cast<size_t>(wide.length_wide())));
  return String(text.data(), static_cast<int>(text.size()));
}

bool is_blank(unsigned c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Whether a folder given as a drive path exists (stand-in for the file
// layer's folder test).
bool folder_exists(const std::u16string& path) {
  struct stat st;
  return stat(linux_path_from_drive(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Headless stand-in for the error box: caption and text go to standard error.
void error_box_show(const String& wide_text) {
  std::string text = platform_text::to_utf8(std::u16string(wide_text.w_str(), static_cast<size_t>(wide_text.length_wide())));
  std::fprintf(stderr, "Error\n%s\n", text.c_str());
}

}  // namespace

// ---- Tick counts and durations ----

uint32_t tick_count_deadline(uint32_t ms) { return GetTickCount() + ms; }

bool tick_count_deadline_passed(uint32_t deadline) {
  return static_cast<int32_t>(GetTickCount() - deadline) >= 0;
}

uint32_t tick_count_difference(uint32_t a, uint32_t b) {
  uint32_t forward = b - a;
  return forward <= 0x7FFFFFFFu ? forward : a - b;
}

uint32_t tick_count_elapsed(uint32_t start) { return tick_count_difference(start, GetTickCount()); }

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

// ---- Pointer checks ----

bool memory_is_readable(const void* pointer, int bytes) {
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
    startup.wShowWindow = (flags & kProcessRunMaximized) ? 3 : (flags & kProcessRunMinimized) ? 6 : 0;
  }
  DWORD creation = (flags & kProcessRunHigh)   ? HIGH_PRIORITY_CLASS
                   : (flags & kProcessRunIdle) ? IDLE_PRIORITY_CLASS
                                               : NORMAL_PRIORITY_CLASS;
  if (flags & kProcessRunNewConsole) creation |= CREATE_NEW_CONSOLE;

  std::u16string folder;
  if (working_folder && !working_folder->is_empty()) {
    folder.assign(working_folder->w_str(), static_cast<size_t>(working_folder->length_wide()));
  } else if (flags & kProcessRunInProgramFolder) {
    // The program's own folder: the folder part of the program token,
    // quoted or not.
    std::u16string program = command_line_program(line, nullptr);
    size_t cut = program.find_last_of(u"\\/");
    if (cut != std::u16string::npos) {
      std::u16string candidate = program.substr(0, cut);
      if (folder_exists(candidate)) folder = candidate;
    }
  }

  try {
    SetLastError(0);
    std::u16string writable = line;
    writable.resize(line.size() + 512, u'\0');
    PROCESS_INFORMATION info = {};
    BOOL ok = CreateProcessW(nullptr, writable.data(), nullptr, nullptr, (flags & kProcessRunInheritHandles) != 0,
                             creation, nullptr, folder.empty() ? nullptr : folder.c_str(), &startup, &info);
    if (!ok) {
      if (flags & kProcessRunReportFailure) {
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
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return result;
  } catch (...) {
    SetLastError(0x8000FFFFu /* E_UNEXPECTED */);
    return kProcessRunNotStarted;
  }
}

void process_exit(int code) { ExitProcess(static_cast<UINT>(code)); }

bool process_terminate(HANDLE process, int code) {
  return TerminateProcess(process ? process : GetCurrentProcess(), static_cast<UINT>(code)) != FALSE;
}

const char* priority_level_name(int level) {
  static const char* const kNames[7] = {"Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical"};
  return level >= 0 && level <= 6 ? kNames[level] : "Unknown";
}

bool keep_awake(int kind) {
  void* entry = nullptr;
  if (!module_function_get(kernel32_module_get(), "SetThreadExecutionState", &entry)) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return false;
  }
  uint32_t state = 0x80000000u;  // ES_CONTINUOUS
  if (kind == 1) state |= 0x1u;  // ES_SYSTEM_REQUIRED
  if (kind == 2) state |= 0x3u;  // and ES_DISPLAY_REQUIRED
  return reinterpret_cast<uint32_t (*)(uint32_t)>(entry)(state) != 0;
}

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
  if (code == 86) {
    out.assign_wide(u"Incorrect password.");
    return out;
  }
  try {
    WCHAR buffer[4096];
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD n = FormatMessageW(flags, nullptr, code, language, buffer, 4096, nullptr);
    if (n == 0 && language != 0) n = FormatMessageW(flags, nullptr, code, 0, buffer, 4096, nullptr);
    while (n > 0 && is_blank(buffer[n - 1])) --n;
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

String error_code_text_w(uint32_t code) { return system_error_text(code, GetThreadLocale() & 0xFFFF); }

String error_code_text(uint32_t code) { return narrow_ansi(error_code_text_w(code)); }

String last_error_text() { return error_code_text(GetLastError()); }

String last_error_text_w() { return error_code_text_w(GetLastError()); }

uint32_t last_error_or_set(uint32_t code) {
  uint32_t last = GetLastError();
  if (last != 0) return last;
  SetLastError(code);
  return 0;
}

void last_error_clear() { SetLastError(0); }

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
  if (!(flags & kHeaderNoLineBreak)) out.append("\r\n", 2);
  if (verb && *verb) {
    size_t n = std::strlen(verb);
    out.append(verb, static_cast<int>(n));
    out.append(verb[n - 1] == '\n' ? "P" : " p");
  } else {
    out.append("P");
  }
  out.append("erformed on ");
  out.append_string(current_date_time_text());
  out.append("\r\n", 2);
  if (!(flags & kHeaderNoTickNote)) header_tick_note();
}

void performed_on_header_append_w(String& out, const char* verb, unsigned flags) {
  String narrow;
  performed_on_header_append(narrow, verb, flags);
  out.append_string(widen(narrow));
}

void header_tick_note() { g_header_tick = GetTickCount(); }

uint32_t header_elapsed_ms() { return tick_count_elapsed(g_header_tick); }

void completion_note_append(String& out, unsigned flags, int64_t ms) {
  if (!(flags & kCompletionDirect)) {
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
    out.set_length(n * 2);
    out.append_wide(u"\r\n\r\n");
  }
  String narrow;
  completion_note_append(narrow, kCompletionDirect, ms);
  out.append_string(widen(narrow));
}

void completion_note_since_header(String& out, unsigned flags) {
  completion_note_append(out, flags, header_elapsed_ms());
}
