// The registry, on Linux: a per-user store of keys and typed values kept in
// one file under the user's configuration folder, with a small read-only
// overlay that answers the machine facts the program reads from Linux.
//
// The store file is $XDG_CONFIG_HOME/pravix/registry (~/.config when the
// variable is unset). Its folder is 0700 and the file 0600: the registry is
// the user's alone, whatever security attributes a caller passes (they are
// accepted and ignored). Every change is written at once, atomically (a
// temporary file in the same folder, synced, renamed over the store); the
// writers of several processes take turns through a lock file beside it, and
// a process re-reads the file when another one has replaced it. A store file
// that cannot be read as a whole (damaged, foreign, or cut short) is never
// overwritten: every call that needs it fails with ERROR_BADDB until the
// file is repaired or removed; registry_store_problem() says what is wrong
// with it, and the same is written once to standard error.
//
// The overlay (keys answered from Linux, read-only; writing a value there
// fails with ERROR_ACCESS_DENIED):
//   HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders
//     "AppData", "Personal": the shell's application-data and Documents
//     folders (XDG, see shell_folders.h)
//   HKLM\Software\Microsoft\Windows\CurrentVersion
//     "ProgramFilesDir", "CommonFilesDir": the shell's Program Files and
//     Common Files folders
//   HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters
//     "DhcpNameServer": the IPv4 name servers of /etc/resolv.conf, separated
//     by blanks (absent when there is none)
// The folders above these keys exist as well; keys below them may be created
// in the store.
//
// Roots are separate trees of the store: HKEY_CLASSES_ROOT is not merged with
// anything, HKEY_LOCAL_MACHINE is the user's own view of the machine.
// Key and value names are compared without regard to case and keep the case
// they were created with. Sub-keys are enumerated in name order, values in
// the order they were first set. Text values (REG_SZ, REG_EXPAND_SZ,
// REG_MULTI_SZ) are kept as UTF-16; the "A" calls convert them and the names
// from and to Windows-1252. Times of last writing are not kept (reported as
// 0). The Reg* calls return their Windows error code and leave the thread's
// last error alone, as Windows does.
#pragma once

#include <string>

#include "platform/file.h"
#include "platform/win_errors.h"
#include "platform/windows_types.h"

struct HKEY__;
typedef HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;
typedef DWORD* LPDWORD;
typedef BYTE* LPBYTE;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(0x80000000u))))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(0x80000001u))))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(0x80000002u))))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(0x80000003u))))
#define HKEY_CURRENT_CONFIG (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(0x80000005u))))
#define HKEY_DYN_DATA (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(0x80000006u))))

// Value types.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11

// Access rights.
#ifndef READ_CONTROL
#define READ_CONTROL 0x00020000
#endif
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x00020019
#define KEY_WRITE 0x00020006
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0x000F003F

// Creation options and dispositions.
#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_OPTION_VOLATILE 0x00000001
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

// Opens an existing key below key (an open key or a root). The sub-key is a
// backslash-separated path; a trailing backslash is accepted, a leading one
// or an empty part gives ERROR_BAD_PATHNAME, a part longer than 255
// characters ERROR_INVALID_PARAMETER. Null or empty: the key itself, opened
// anew. ERROR_FILE_NOT_FOUND when it does not exist.
LONG RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD options, REGSAM access, PHKEY result);
LONG RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, REGSAM access, PHKEY result);

// Opens the key, creating it and its missing parents (which needs
// KEY_CREATE_SUB_KEY on key when key is an open key). The class, options and
// security attributes are accepted and not kept.
LONG RegCreateKeyExW(HKEY key, LPCWSTR sub_key, DWORD reserved, LPWSTR class_name, DWORD options, REGSAM access,
                     const SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition);

// ERROR_SUCCESS for the roots, which need no closing.
LONG RegCloseKey(HKEY key);

// A null or empty value name is the key's default value. With data, size
// holds the buffer's size in bytes and receives the value's; a buffer too
// small gives ERROR_MORE_DATA with the needed size (and the type). Without
// data only type and size are told. Needs KEY_QUERY_VALUE.
LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);

// Stores the bytes as given (a text's terminator is kept only when the
// caller counts it). Needs KEY_SET_VALUE.
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);

LONG RegDeleteValueW(HKEY key, LPCWSTR name);
LONG RegDeleteValueA(HKEY key, LPCSTR name);

// Deletes a key that has no sub-keys (ERROR_ACCESS_DENIED when it has some,
// for a root, and for the overlay's keys).
LONG RegDeleteKeyW(HKEY key, LPCWSTR sub_key);
LONG RegDeleteKeyA(HKEY key, LPCSTR sub_key);

// The sub-key at index; ERROR_NO_MORE_ITEMS past the last. The name buffer
// holds size characters, terminator included; a name that does not fit gives
// ERROR_MORE_DATA. Needs KEY_ENUMERATE_SUB_KEYS.
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved, LPWSTR class_name,
                   LPDWORD class_size, FILETIME* written);
LONG RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD name_size);

// The value at index: its name (name_size characters in, the name's length
// out), type, data and size as RegQueryValueExW gives them.
LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved, LPDWORD type, LPBYTE data,
                   LPDWORD data_size);

// Counts and longest lengths (characters for names, bytes for data) of the
// key's sub-keys and values; every out pointer may be null.
LONG RegQueryInfoKeyW(HKEY key, LPWSTR class_name, LPDWORD class_size, LPDWORD reserved, LPDWORD sub_keys,
                      LPDWORD longest_sub_key, LPDWORD longest_class, LPDWORD values, LPDWORD longest_value_name,
                      LPDWORD longest_value_data, LPDWORD security_size, FILETIME* written);

// ---- The store's place and health ----

// Uses the given Linux file as the store (null: the default place, which
// follows XDG_CONFIG_HOME as it is at each call). The next call reads it.
void registry_store_path_set(const char* linux_path);
// The Linux path of the store file in use.
std::string registry_store_path();
// Empty while the store reads well; else what is wrong with the file, with
// its path and the line ("<path>: line 7: bad value line").
std::string registry_store_problem();
// Reads the name servers from the given file instead of /etc/resolv.conf
// (null: that file again).
void registry_resolv_conf_path_set(const char* linux_path);
// The IPv4 addresses of the "nameserver" lines of a resolv.conf text, in
// their order, separated by blanks (what "DhcpNameServer" reads).
std::string resolv_conf_nameservers(const std::string& text);
