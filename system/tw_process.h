// Processes: starting a program and waiting for it, ending one, its times and
// priority names, keeping the system awake.
#pragma once

#include <cstdint>

#include "core/tw_string.h"
#include "platform/time.h"
#include "platform/windows_types.h"

// Flags of process_run.
constexpr unsigned kProcessRunWait = 0x1;
constexpr unsigned kProcessRunNewConsole = 0x2;
constexpr unsigned kProcessRunIdle = 0x4;
constexpr unsigned kProcessRunHigh = 0x8;
constexpr unsigned kProcessRunHidden = 0x10;
constexpr unsigned kProcessRunMaximized = 0x20;
constexpr unsigned kProcessRunMinimized = 0x40;
constexpr unsigned kProcessRunReportFailure = 0x80;
constexpr unsigned kProcessRunPumpWhileWaiting = 0x100;
constexpr unsigned kProcessRunInheritHandles = 0x200;
constexpr unsigned kProcessRunInProgramFolder = 0x800;
constexpr uint32_t kProcessRunNotStarted = 0x80000000u;
constexpr uint32_t kProcessRunNoExitCode = 0x80000001u;

// Starts the program of a UTF-16 command line; with kProcessRunWait waits
// for it and gives its exit code. kProcessRunNotStarted when it could not
// start, kProcessRunNoExitCode when it started but no exit code is known.
uint32_t process_run(const String& command_line, unsigned flags, const String* working_folder, uint32_t* process_id);
[[noreturn]] void process_exit(int code);
// The times of a process: creation and exit in local time (the exit all
// zero while it runs), kernel and user time in milliseconds.
struct ProcessTimes {
  SYSTEMTIME creation;
  SYSTEMTIME exit;
  uint64_t kernel_ms;
  uint64_t user_ms;
};
// The times of a process (null: the current one); false (with
// ERROR_CALL_NOT_IMPLEMENTED when the system lacks the call) when they cannot
// be had.
bool process_times_get(HANDLE process, ProcessTimes* out);
// Ends a process (null: the current one) with the given code.
bool process_terminate(HANDLE process, int code);
// "Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical", "Unknown".
const char* priority_level_name(int level);
// Kinds of keep_awake.
constexpr int kKeepAwakeSystem = 1;
constexpr int kKeepAwakeSystemAndDisplay = 2;
// Keeps the system (kKeepAwakeSystem) or the system and the display
// (kKeepAwakeSystemAndDisplay) awake; any other kind returns to the normal
// state.
bool keep_awake(int kind);
// With quiet, keep_awake does not say on standard error that the system
// cannot be kept awake (a quiet batch run prints only its failures).
void keep_awake_quiet_set(bool quiet);
bool wow64_redirection_disable(void** state);
bool wow64_redirection_revert(void* state);
