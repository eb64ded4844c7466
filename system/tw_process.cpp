/*
 * Starts command lines with CreateProcessW, can wait for the child and fetch its exit code, and
 * wraps further kernel calls for ending and timing processes, keeping the system awake and
 * switching file system redirection. process_run reports every outcome through one number, so a
 * caller compares it with the two reserved results before taking it as an exit code. Calls that a
 * system may lack are looked up by name in kernel32, and a failed lookup makes the wrapper return
 * false.
 */
#include "system/tw_process.h"

#include <cstring>
#include <string>

#include "platform/power.h"
#include "platform/process.h"
#include "platform/threads.h"
#include "platform/time.h"
#include "platform/user.h"
#include "system/tw_error_text.h"
#include "system/tw_module.h"
#include "system/tw_person_paths.h"
#include "system/tw_system_private.h"


using system_private::folder_exists;

uint32_t process_run(const String& command_line, unsigned flags, const String* working_folder, uint32_t* process_id) {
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
    // The flags rank: maximized gives 3 even when minimized (6) or hidden (0) is set as well, and
    // minimized wins over hidden.
    startup.wShowWindow = (flags & kProcessRunMaximized) ? 3 : (flags & kProcessRunMinimized) ? 6 : 0;
  }
  DWORD creation = (flags & kProcessRunHigh)   ? HIGH_PRIORITY_CLASS
                   : (flags & kProcessRunIdle) ? IDLE_PRIORITY_CLASS
                                               : NORMAL_PRIORITY_CLASS;
  if (flags & kProcessRunNewConsole) creation |= CREATE_NEW_CONSOLE;

  std::u16string folder;
  // A folder from the caller wins over kProcessRunInProgramFolder; an empty one counts as none.
  if (working_folder && !working_folder->is_empty()) {
    folder.assign(working_folder->w_str(), static_cast<size_t>(working_folder->length_wide()));
  } else if (flags & kProcessRunInProgramFolder) {
    // The program's own folder: the folder part of the program token,
    // quoted or not.
    std::u16string program = command_line_program(line, nullptr);
    // For "C:\tools\run.exe" the cut is 8 and the candidate "C:\tools". A bare program name has no
    // separator and leaves folder empty, as does a candidate that does not exist; the child then
    // starts in this process's current folder.
    size_t cut = program.find_last_of(u"\\/");
    if (cut != std::u16string::npos) {
      std::u16string candidate = program.substr(0, cut);
      if (folder_exists(candidate)) folder = candidate;
    }
  }

  try {
    SetLastError(0);
    // CreateProcessW may write into the command line it is given, so it gets a zero-padded copy.
    std::u16string writable = line;
    writable.resize(line.size() + 512, u'\0');
    PROCESS_INFORMATION info = {};
    BOOL ok = CreateProcessW(nullptr, writable.data(), nullptr, nullptr, (flags & kProcessRunInheritHandles) != 0,
                             creation, nullptr, folder.empty() ? nullptr : folder.c_str(), &startup, &info);
    if (!ok) {
      if (flags & kProcessRunReportFailure) {
        // The command as a person would type it: Linux paths.
        const DWORD error = GetLastError();
        const String reason = last_error_text_w();
        String text;
        text.assign_wide(u"Unable to create process:\r\n");
        text.append_string(command_line_for_person(command_line));
        text.append_wide(u"\r\n\r\n");
        text.append_string(reason);
        MessageBoxW(nullptr, text.w_str(), u"Error", MB_OK | MB_ICONERROR);
        // Building the text and showing the box may change the last error, so the caller is given
        // back the code of the failed start.
        SetLastError(error);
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
      // Without kProcessRunWait, or when the code cannot be read, the result stays
      // kProcessRunNoExitCode.
      if (GetExitCodeProcess(info.hProcess, &code)) result = code;
    }
    // Closing the handles does not end the child; it gives up this process's references, which
    // would otherwise leak with each start.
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

bool process_times_get(HANDLE process, ProcessTimes* out) {
  void* entry = nullptr;
  if (!module_function_get(kernel32_module_get(), "GetProcessTimes", &entry)) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return false;
  }
  FILETIME creation, exit, kernel, user;
  auto get_times = reinterpret_cast<BOOL (*)(HANDLE, FILETIME*, FILETIME*, FILETIME*, FILETIME*)>(entry);
  if (!get_times(process ? process : GetCurrentProcess(), &creation, &exit, &kernel, &user)) return false;
  // Zeroed first because local() writes nothing for a zero time, such as the exit of a process
  // still running.
  std::memset(out, 0, sizeof *out);
  auto local = [](const FILETIME& utc, SYSTEMTIME* st) {
    FILETIME ft;
    if (filetime_to_int64(utc) != 0 && FileTimeToLocalFileTime(&utc, &ft)) FileTimeToSystemTime(&ft, st);
  };
  local(creation, &out->creation);
  local(exit, &out->exit);
  // These are durations in units of 100 nanoseconds, so they need no local time: 12345678 units
  // become 1234 milliseconds.
  out->kernel_ms = static_cast<uint64_t>(filetime_to_int64(kernel)) / 10000u;
  out->user_ms = static_cast<uint64_t>(filetime_to_int64(user)) / 10000u;
  return true;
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
  // The execution-state bits of SetThreadExecutionState.
  constexpr uint32_t kExecutionContinuous = 0x80000000u;
  constexpr uint32_t kExecutionSystemRequired = 0x1u;
  constexpr uint32_t kExecutionDisplayRequired = 0x2u;
  // The continuous bit alone drops earlier requests; kKeepAwakeSystem gives 0x80000001 and
  // kKeepAwakeSystemAndDisplay 0x80000003.
  uint32_t state = kExecutionContinuous;
  if (kind == kKeepAwakeSystem) state |= kExecutionSystemRequired;
  if (kind == kKeepAwakeSystemAndDisplay) state |= kExecutionSystemRequired | kExecutionDisplayRequired;
  return reinterpret_cast<uint32_t (*)(uint32_t)>(entry)(state) != 0;
}

void keep_awake_quiet_set(bool quiet) { execution_state_failure_quiet_set(quiet); }

// On success, the value stored through state must be kept and handed to wow64_redirection_revert.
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
