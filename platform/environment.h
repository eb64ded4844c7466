// The process's command line and environment in the Windows world.
//
// GetCommandLineW rebuilds a Windows command line from the process's
// arguments: each argument is quoted when it holds a blank or a quote, with
// inner quotes doubled, and an argument that begins with "/" and names an
// existing file or folder is passed as its drive path (/home/ann/site becomes
// C:\home\ann\site), so Linux paths can be given to the program's switches.
#pragma once

#include <string>
#include <vector>

#include "platform/windows_types.h"

const WCHAR* GetCommandLineW();
// The same in the ANSI code page (1252), "?" for what it cannot hold.
const char* GetCommandLineA();

// The Windows command line for an argument vector (the rule above).
std::u16string command_line_from_arguments(const std::vector<std::string>& arguments);
// The arguments of a /proc/<pid>/cmdline text: each ends with a zero byte
// (a last one without is taken too).
std::vector<std::string> proc_cmdline_split(const std::string& bytes);

// Environment variables; names are matched exactly first, then without
// regard to case (as Windows does). The result counts characters without the
// terminating zero, or the size needed with it when the buffer is too small;
// 0 with ERROR_ENVVAR_NOT_FOUND when the variable is missing.
DWORD GetEnvironmentVariableW(const WCHAR* name, WCHAR* buffer, DWORD size);
BOOL SetEnvironmentVariableW(const WCHAR* name, const WCHAR* value);
// Replaces each %NAME% of a set variable by its value; other text and
// references to unknown variables stay as they are. The result counts the
// characters needed with the terminating zero.
DWORD ExpandEnvironmentStringsW(const WCHAR* source, WCHAR* buffer, DWORD size);
DWORD ExpandEnvironmentStringsA(const char* source, char* buffer, DWORD size);
