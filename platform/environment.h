// The process's command line and environment in the Windows world.
//
// GetCommandLineW rebuilds a Windows command line from the process's
// arguments: each argument is quoted when it holds a blank, a tab, a line
// break or a quote, with inner quotes doubled, and an argument that names an
// existing file or folder is passed as its drive path (/home/ann/site becomes
// C:\home\ann\site), so Linux paths can be given to the program's switches.
#pragma once

#include <string>
#include <vector>

#include "platform/windows_types.h"

const WCHAR* GetCommandLineW();
// The same in the ANSI code page (1252), "?" for what it cannot hold.
const char* GetCommandLineA();

// The Windows command line for an argument vector (the rule above):
// command_line_argument of each, then command_line_quote.
std::u16string command_line_from_arguments(const std::vector<std::string>& arguments);
// One argument's text on the line: an absolute path that names an existing
// file or folder as its drive path; so too a relative one (joined to the
// current folder), unless it begins with "-" or is the program's own name;
// any other text as it is (UTF-8 to UTF-16).
std::u16string command_line_argument(const std::string& argument, bool program);
// The line of arguments joined by blanks. An argument holding a blank, a
// tab, CR, LF or a double quote, and an empty one, is quoted, inner quotes
// doubled and the backslashes before a quote or the closing quote doubled,
// so that command_line_split (the run-time library's rules) and the
// program's own tokens both read each argument back whole, as it was. A switch
// with a quoted value stands as typed (command_line_switch_value_quoted).
std::u16string command_line_quote(const std::vector<std::u16string>& arguments);
// A switch whose value is quoted as on Windows (/s"C:\My Site"): its quotes
// in pairs and every blank between them.
bool command_line_switch_value_quoted(const std::u16string& argument);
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
