// The Windows profile API (private INI files) on Linux. The file is read and
// written directly on every call; nothing is cached, so a read always sees
// the last write, by this process or another.
//
// File names go through the layer's path mapping. A null or empty name is
// "WIN.INI"; a bare name without any folder part (no "\", "/" or ":") lives
// in the program's configuration folder, profile_folder_path() (where
// Windows would look in its own folder).
//
// Reading follows the Windows rules:
// - section and key names are matched without regard to case; the first
//   section and the first key of a name win;
// - blanks and tabs around a section name, a key and a value are dropped;
//   a value enclosed in a pair of the same quote (" or ') loses the pair;
// - a line beginning with ";" is a comment; a line without "=" is no entry;
// - a file beginning with FF FE is UTF-16LE, one beginning with EF BB BF is
//   UTF-8; any other is 8-bit text in the ANSI code page (1252).
// Writing rewrites the whole file in its own encoding (new files: ANSI), every
// line ending "\r\n", through a temporary file in the same folder that then
// replaces the file, so a failed write leaves the old file as it was. A new
// file is private to the user (0600); an existing one keeps its mode.
#pragma once

#include <string>

#include "platform/windows_types.h"

// Copies the value of [app] key into out (size characters, terminator
// included); a missing file, section or key copies the default (null: empty)
// without its trailing blanks. A value that does not fit is cut to size - 1
// characters (ERROR_MORE_DATA). A null key lists the section's keys, a null
// app the file's sections: each name followed by a zero, then a final zero;
// a list that does not fit is cut to size - 2 characters and two zeros.
// Returns the characters copied, terminating zero not counted.
DWORD GetPrivateProfileStringW(LPCWSTR app, LPCWSTR key, LPCWSTR default_value, LPWSTR out, DWORD size, LPCWSTR file);

// The value of [app] key read as an integer (decimal, or hex after "0x"; a
// leading "-" negates; reading stops at the first character that is not a
// digit; no digits read as 0); a missing key gives default_value.
UINT GetPrivateProfileIntW(LPCWSTR app, LPCWSTR key, int default_value, LPCWSTR file);

// Sets [app] key to value, adding the section and the key when missing. A
// null value deletes the key, a null key deletes the section. A null app with
// a null key and value asks to flush the system's cached copy of the file:
// there is no cache here, so that does nothing and, as on Windows, returns
// FALSE. Deleting what is not there succeeds without touching the file.
BOOL WritePrivateProfileStringW(LPCWSTR app, LPCWSTR key, LPCWSTR value, LPCWSTR file);

// The Linux folder that holds profile files named without a folder:
// "pravix" in $XDG_CONFIG_HOME (default ~/.config). Created private (0700)
// when a write needs it.
std::string profile_folder_path();
