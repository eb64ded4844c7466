// The Windows file interface on Linux: handles, searches, attributes, times,
// folders and the current directory.
//
// The program sees Windows paths. Drive C: is the Linux root
// (C:\home\ann\site is /home/ann/site); "\" and "/" both separate; there are
// no other drives, and UNC paths fail with ERROR_BAD_NETPATH. A name that is
// missing as written is looked up again without regard to case, one folder
// scan per missing component, so case-insensitive comparisons of the
// program stay true on a case-sensitive file system. Linux names holding
// characters Windows forbids are shown with each such character moved to a
// private-use code point and moved back on the way out (platform/file_names.h).
#pragma once

#include "platform/handle.h"
#include "platform/kernel.h"
#include "platform/time.h"

// Access rights.
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u
#define FILE_READ_DATA 0x0001u
#define FILE_WRITE_DATA 0x0002u
#define FILE_APPEND_DATA 0x0004u
#define FILE_READ_ATTRIBUTES 0x0080u
#define FILE_WRITE_ATTRIBUTES 0x0100u

// Share modes.
#define FILE_SHARE_READ 0x1u
#define FILE_SHARE_WRITE 0x2u
#define FILE_SHARE_DELETE 0x4u

// Creation dispositions.
#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

// Attributes.
#define FILE_ATTRIBUTE_READONLY 0x1u
#define FILE_ATTRIBUTE_HIDDEN 0x2u
#define FILE_ATTRIBUTE_SYSTEM 0x4u
#define FILE_ATTRIBUTE_DIRECTORY 0x10u
#define FILE_ATTRIBUTE_ARCHIVE 0x20u
#define FILE_ATTRIBUTE_DEVICE 0x40u
#define FILE_ATTRIBUTE_NORMAL 0x80u
#define FILE_ATTRIBUTE_TEMPORARY 0x100u
#define FILE_ATTRIBUTE_REPARSE_POINT 0x400u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

// Flags of CreateFileW.
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000u
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u

// Seek origins and results.
#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

// MoveFileExW flags.
#define MOVEFILE_REPLACE_EXISTING 0x1u
#define MOVEFILE_COPY_ALLOWED 0x2u
#define MOVEFILE_WRITE_THROUGH 0x8u

#define MAX_PATH 260

// Error numbers this family reports beyond the common set.
#ifndef ERROR_NEGATIVE_SEEK
#define ERROR_NEGATIVE_SEEK 131L
#endif
#ifndef ERROR_CANT_RESOLVE_FILENAME
#define ERROR_CANT_RESOLVE_FILENAME 1921L
#endif

typedef union _LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
} LARGE_INTEGER;

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  void* lpSecurityDescriptor;
  BOOL bInheritHandle;
};

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};

struct WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
};

struct BY_HANDLE_FILE_INFORMATION {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD dwVolumeSerialNumber;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD nNumberOfLinks;
  DWORD nFileIndexHigh;
  DWORD nFileIndexLow;
};

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard = 0 };

// A security descriptor that grants access to the owner alone: files and
// folders created with it are private to the user (0600 / 0700). Folders
// and files that hold user data (settings, projects, backups) are created
// with it; others get the usual permissions (0666 / 0777 less the umask).
void* platform_private_security_descriptor();

// ---- Open files ----
// Opens a file, or a folder with FILE_FLAG_BACKUP_SEMANTICS (for its times
// and identity). Share modes hold among the program's own opens of regular
// files, in this process and in others (advisory locks): an open that
// reads or writes fails with ERROR_SHARING_VIOLATION when another open
// denies that, or when it denies what another open does; other programs
// are not held back. Special files (FIFOs, devices) are opened
// non-blocking, so reading one never hangs.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition,
                   DWORD flags, HANDLE template_file);
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written, void* overlapped);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* new_position, DWORD method);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
DWORD GetFileSize(HANDLE file, DWORD* size_high);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);
// Creation time reads as the birth time, or the status-change time where
// the file system keeps none.
BOOL GetFileTime(HANDLE file, FILETIME* created, FILETIME* accessed, FILETIME* written);
// Sets the access and modification times given (null: unchanged). A
// creation time cannot be set: ERROR_NOT_SUPPORTED, and nothing is changed.
BOOL SetFileTime(HANDLE file, const FILETIME* created, const FILETIME* accessed, const FILETIME* written);
// The volume serial number is the device number folded to 32 bits, the
// file index the inode number.
BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* info);

// ---- Searches ----
// The pattern's last component may hold "*" and "?" (matched as Windows
// does, ignoring case: "*.*" matches every name, a trailing "." matches a
// name without extension); the folder part is a path like any other.
// "." and ".." are reported as Windows reports them in a folder other than
// a root. A symbolic link is reported with the attributes and size of its
// target plus FILE_ATTRIBUTE_REPARSE_POINT; a dangling one as a file of size
// 0. There are no 8.3 names: cAlternateFileName stays empty.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE find);

// ---- Attributes ----
// Read-only is the absence of write permission for the caller; hidden is a
// name beginning with "."; ARCHIVE marks a regular file.
DWORD GetFileAttributesW(LPCWSTR path);
BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, void* info);
// Read-only clears (or restores, from the umask) the write permissions;
// the other attributes cannot be set and are ignored.
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);

// ---- Folders and names ----
BOOL CreateDirectoryW(LPCWSTR path, SECURITY_ATTRIBUTES* security);
BOOL RemoveDirectoryW(LPCWSTR path);
BOOL DeleteFileW(LPCWSTR path);
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
BOOL MoveFileW(LPCWSTR from, LPCWSTR to);
// Copies content, modification time and permissions.
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL fail_if_exists);

// ---- Current directory and full path names ----
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
BOOL SetCurrentDirectoryW(LPCWSTR path);
// Text only, as on Windows: the path is made absolute against the current
// directory, separators become "\", "." and ".." components are resolved.
// Returns the length without the terminator, or, when the buffer is too
// small, the size needed including it.
DWORD GetFullPathNameW(LPCWSTR path, DWORD size, LPWSTR buffer, LPWSTR* file_part);
// There are no short names: both return the path as given when it exists,
// and fail with ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND otherwise.
DWORD GetLongPathNameW(LPCWSTR short_path, LPWSTR buffer, DWORD size);
DWORD GetShortPathNameW(LPCWSTR long_path, LPWSTR buffer, DWORD size);

// Removes "." and ".." components of a path (text only, "\" separators);
// ".." never climbs above a drive root or the start. The output must hold
// the path's length plus 2 characters.
BOOL PathCanonicalizeW(LPWSTR out, LPCWSTR path);

// True for "C:\", "\", "\\server", "\\server\" and "\\server\share" (with
// or without a trailing "\").
BOOL PathIsRootW(LPCWSTR path);

// ---- Temporary files ----
// The private temporary folder, with a trailing "\": $XDG_RUNTIME_DIR/pravix
// when that variable names the user's own folder, else /tmp/pravix-<uid>;
// created 0700 and used only when it is a real folder owned by the user and
// closed to others (otherwise a fresh private folder is made). Returns the
// length, or the size needed (terminator included) when the buffer is too
// small.
DWORD GetTempPathW(DWORD size, LPWSTR buffer);
// "<folder>\<up to 3 prefix characters><hex number>.TMP". With unique 0 a
// free number is found and the file is created (private to the user);
// otherwise the name is only built. Returns the number used, 0 on failure
// (ERROR_DIRECTORY for a missing folder). The output holds MAX_PATH
// characters.
UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR out);

// ---- Drives ----
#define DRIVE_UNKNOWN 0u
#define DRIVE_NO_ROOT_DIR 1u
#define DRIVE_REMOVABLE 2u
#define DRIVE_FIXED 3u
#define DRIVE_REMOTE 4u
#define DRIVE_CDROM 5u
#define DRIVE_RAMDISK 6u
// C: is the one drive, a fixed one; every other root has no drive.
UINT GetDriveTypeW(LPCWSTR root);
UINT GetDriveTypeA(LPCSTR root);
// Bit 2 (C:) only.
DWORD GetLogicalDrives();
