// The shell's launcher: opening documents, folders and links with the
// user's chosen programs, and starting programs.
//
// A program (an executable file, or a bare name found on PATH) is started
// with posix_spawn and an argument vector made from the parameters by the
// run-time library's rules, never through a shell. Anything else (a
// document, a folder, a URL) is handed to xdg-open as one argument. Nothing
// is ever started with raised privileges: the verb "runas" is refused.
#pragma once

#include "platform/windows_types.h"

#define SW_HIDE 0
#define SW_SHOWNORMAL 1

// Results of ShellExecute at or below 32 are errors.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31

#ifndef ERROR_NO_ASSOCIATION
#define ERROR_NO_ASSOCIATION 1155L
#endif

// Verbs: null, "" and "open" open (a program is run with the parameters);
// "edit" and "explore" hand the file or folder to xdg-open; "runas" and any
// other verb fail (SE_ERR_ACCESSDENIED / SE_ERR_NOASSOC). A relative file is
// taken from the folder, which is also the program's working folder. The
// result is above 32 once the program or xdg-open started; the last error
// tells why it did not (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
// ERROR_ACCESS_DENIED, ERROR_NO_ASSOCIATION when xdg-open is missing).
// Started children are collected when they end.
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, int show);
// The same with texts in the ANSI code page (1252).
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder, int show);
