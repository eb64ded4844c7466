// Processes: starting other programs, waiting for them, their exit codes,
// and checks of the calling process's own memory.
//
// A program is started with posix_spawn and an argument vector, never
// through a shell. The Windows command line is split by the run-time
// library's rules (quotes group, "" inside quotes is one quote, backslashes
// escape a quote); arguments that are drive paths (C:\...) become Linux
// paths. The program token may be quoted; an unquoted one with blanks is
// tried at each blank in turn, as Windows does, until a file exists. A
// program name ending in ".exe" that does not exist is looked up without the
// extension. Priority classes can only lower the new process's priority;
// nothing is ever started with raised privileges.
#pragma once

#include <string>
#include <vector>

#include "platform/windows_types.h"

#define CREATE_NEW_CONSOLE 0x00000010u
#define STARTF_USESHOWWINDOW 0x00000001u

struct STARTUPINFOW {
  DWORD cb;
  DWORD dwFlags;
  WORD wShowWindow;
};

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};

// application must be null (the program is the command line's first token).
// Show modes and consoles mean nothing here and are ignored. hThread is a
// second handle to the process (a process has no separate first thread to
// hand out).
BOOL CreateProcessW(const WCHAR* application, WCHAR* command_line, void* process_attributes, void* thread_attributes,
                    BOOL inherit_handles, DWORD creation_flags, void* environment, const WCHAR* current_directory,
                    const STARTUPINFOW* startup, PROCESS_INFORMATION* info);
// The exit code of a process, STILL_ACTIVE while it runs. A process ended by
// a signal reads as 128 + the signal's number.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exit_code);
// Ends a process: the current one (pseudo handle) exits with the code;
// another is killed (SIGKILL) and reads the code as its exit code.
BOOL TerminateProcess(HANDLE process, UINT exit_code);
DWORD GetProcessId(HANDLE process);

// The argument vector of a Windows command line (the run-time library's
// rules), with the program token as the first element as written.
std::vector<std::u16string> command_line_split(const std::u16string& line);
// The program of a command line as CreateProcessW finds it: the quoted
// token, or, unquoted, the shortest run up to a blank that names an existing
// file (the first blank-free token when none does). *rest receives where the
// arguments begin.
std::u16string command_line_program(const std::u16string& line, size_t* rest);
// The Linux form of a command-line argument: a drive path (C:\...) becomes
// its Linux path; any other text is passed as UTF-8.
std::string argument_to_linux(const std::u16string& argument);
// Starts argv[0] (argv ends with a null) with the default signal
// dispositions and an empty signal mask, in folder (null: this process's
// folder), looked up on PATH when search is set; with an output descriptor
// the child's standard output goes there. posix_spawn's result: 0, or the
// errno value of the failure; the child's id goes to *pid.
int platform_spawn(int* pid, char* const* argv, const char* folder, bool search, int output = -1);
// platform_spawn for a child that must not outlive this process (a dialog
// shown for it): the child is sent SIGTERM when the calling thread ends,
// however it ends (SIGKILL included), and one started while this process was
// already going ends at once. argv[0] is looked up on PATH unless it holds a
// "/". 0, or the errno value of the failure (ENOENT: no such program).
int platform_spawn_tied(int* pid, char* const* argv, int output = -1);
// Starts args[0] with the other arguments as platform_spawn does and leaves
// it running on its own (a thread collects it when it ends). 0, or the
// errno value of the failure.
int platform_spawn_detached(const std::vector<std::string>& args, const char* folder, bool search);

// Whether the calling process can read / write n bytes at pointer (the
// process's memory map is consulted; nothing is touched). TRUE means bad.
BOOL IsBadReadPtr(const void* pointer, UINT_PTR n);
BOOL IsBadWritePtr(void* pointer, UINT_PTR n);

// The creation time (UTC), the exit time (zero while the process runs, and
// for a process the layer did not see end) and the kernel and user times (in
// 100-ns units) of a process: the current one (pseudo handle) or one started
// by CreateProcessW.
struct FILETIME;
BOOL GetProcessTimes(HANDLE process, FILETIME* creation, FILETIME* exit, FILETIME* kernel, FILETIME* user);
