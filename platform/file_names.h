// The mapping between the program's Windows paths and Linux paths, used by
// every file function of the layer and by code that must hand a Linux path
// to the program (known folders, the program's own path).
//
// Names: a Linux name is shown as UTF-16. A byte that Windows forbids in a
// name (control characters 1-31 and \ : * ? " < > |), a byte that is not
// part of valid UTF-8, a blank or dot that ends a name (other than "." and
// ".."), and each of the three bytes of a private-use character U+F000 to
// U+F0FF that the name holds itself, are shown as the private-use character
// U+F000 + the byte, and moved back to that byte on the way out. So the
// mapping is exact both ways: every Linux name comes back as the same bytes,
// and a name holding ":" and one holding U+F03A stay two names (the second
// is shown with the escapes of the bytes EF 80 BA). A private-use character
// that stands for no escaped byte (U+F041, or U+F020 inside a name) is a
// character of its own. An escape never makes "." or ".." of a name.
#pragma once

#include <string>

#include "platform/windows_types.h"

// Turns a Windows path into the Linux path it names. Relative paths, "\x"
// and "C:x" forms are taken against the current directory; "." and ".."
// are resolved; "\\?\" in front is accepted. With find_case, a path that
// does not exist as written is looked up again: below the deepest part of
// it that exists, each missing component is taken without regard to case
// (from an index of the folder's names, read once and kept while the folder
// does not change); components that are not found at all stay as written.
// Without find_case the path is taken as written, with no status call. This finds existing files; a name to create or write goes
// through windows_target_path_to_linux.
// False with the last error set for UNC paths (ERROR_BAD_NETPATH), other
// drives (ERROR_PATH_NOT_FOUND) and names holding characters Windows
// forbids (ERROR_INVALID_NAME). A null or empty path is ERROR_PATH_NOT_FOUND.
bool windows_path_to_linux(LPCWSTR path, std::string* out, bool find_case = true);

// The same for a path of n characters (not terminated).
bool windows_path_to_linux_n(LPCWSTR path, size_t n, std::string* out, bool find_case = true);

// The Linux path of a name to create, copy to, move to or write: its folders
// are looked up as by windows_path_to_linux, the last component is taken as
// written, never as another entry whose name differs in case. So two names that differ only in case
// stay two files.
bool windows_target_path_to_linux(LPCWSTR path, std::string* out);

// The Windows form of an existing path with every symbolic link in it
// resolved and "." and ".." removed (the file's real place). False with the
// last error set when the path cannot be mapped or does not exist.
bool windows_path_real(LPCWSTR path, std::u16string* out);

// Turns an absolute Linux path into its Windows form: "C:" followed by each
// component after a "\" ("/" becomes "C:\").
std::u16string linux_path_to_windows(const std::string& path);

// The Linux path of a local file URI: "file:/path", "file:///path" or
// "file://localhost/path", percent-decoded byte by byte, a query or
// fragment left out; false for another scheme or host, a relative path or
// a zero byte.
bool file_uri_to_linux_path(const std::string& uri, std::string* path);

// Writes the Windows form of a Linux name of n bytes to out, which has room
// for n characters (the Windows form is never longer); returns its length.
size_t linux_name_to_windows(const char* name, size_t n, char16_t* out);

// Appends the Linux form of a Windows name of n characters to out; false
// (out partly written) when it holds a character Windows forbids, "/" or
// "\" included. Wildcards are accepted only with allow_wildcards.
bool windows_name_to_linux(const char16_t* name, size_t n, std::string* out, bool allow_wildcards = false);

// Case-insensitive equality of two names as the file system compares them.
bool file_names_equal_nocase(const char16_t* a, size_t an, const char16_t* b, size_t bn);

// Upper-case form of one UTF-16 unit, for name comparisons (ASCII,
// Latin-1, Latin Extended-A, Greek and Cyrillic letters).
char16_t file_name_char_upper(char16_t c);

// Windows wildcard match of a name against a pattern ("*" any run, "?" one
// character), ignoring case; "*.*" matches every name, a pattern ending in
// ".*" also matches a name without a dot, one ending in "." a name without
// a dot.
bool file_name_matches(const char16_t* pattern, size_t pn, const char16_t* name, size_t nn);

// Maps errno values of file calls to Windows error numbers and sets the
// last error; returns the Windows number.
DWORD file_error_from_errno(int err);

// The program file's own path in Windows form (from /proc/self/exe).
std::u16string program_file_path();
