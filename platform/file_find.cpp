// Folder searches: FindFirstFileW, FindNextFileW, FindClose.
//
// A search reads the folder with readdir and takes one status call per
// matching entry; it allocates once, when it starts (the handle with the
// folder path and the pattern), and nothing per entry.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/file.h"
#include "platform/file_names.h"
#include "platform/file_status.h"
#include "platform/text_units.h"

namespace {

// Runs Windows-style folder searches over Linux directory streams. FindFirstFileW splits the
// pattern into a folder and a last name, and maps the folder to a Linux path. A name without
// wildcards is resolved straight to one entry; otherwise the folder is opened and next_match reads
// forward to the first hit. The handle carries the open stream and the pattern, so FindNextFileW
// resumes where the previous call stopped. FindClose checks the handle's kind before passing it to
// CloseHandle.
struct FindHandle : PlatformHandle {
  // Stays null for a search without wildcards, whose single result is already delivered;
  // FindNextFileW then reports no more files.
  DIR* dir = nullptr;
  bool at_root = false;
  std::u16string pattern;
};

// Stored as the handle's close function, and called directly when a wildcard search matches
// nothing.
bool close_find(PlatformHandle* h) {
  auto* f = static_cast<FindHandle*>(h);
  if (f->dir) closedir(f->dir);
  delete f;
  return true;
}

bool has_wildcards(const char16_t* s, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (s[i] == u'*' || s[i] == u'?') return true;
  }
  return false;
}

// wn must be below MAX_PATH, since the terminator goes to cFileName[wn]; both callers check the
// byte length first.
void fill_find_data(const LinuxFileStatus& status, const char* name, const char16_t* wname, size_t wn,
                    WIN32_FIND_DATAW* data) {
  data->dwFileAttributes = file_attributes_of(status, name);
  data->ftCreationTime = status.created;
  data->ftLastAccessTime = status.accessed;
  data->ftLastWriteTime = status.written;
  // A size of 5368709120 (0x140000000) gives high 1 and low 0x40000000.
  data->nFileSizeHigh = static_cast<DWORD>(status.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(status.size & 0xFFFFFFFFu);
  data->dwReserved0 = 0;
  data->dwReserved1 = 0;
  std::memcpy(data->cFileName, wname, wn * sizeof(char16_t));
  data->cFileName[wn] = 0;
  data->cAlternateFileName[0] = 0;
}

// Reads on until an entry matches; false at the end of the folder.
bool next_match(FindHandle* h, WIN32_FIND_DATAW* data) {
  char16_t wname[MAX_PATH];
  for (;;) {
    errno = 0;
    struct dirent* entry = readdir(h->dir);
    if (!entry) return false;
    const char* name = entry->d_name;
    bool dots = name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
    // A Windows drive root lists no "." or ".." entries, while readdir returns them for "/".
    if (dots && h->at_root) continue;
    size_t n = std::strlen(name);
    // The Windows form has at most one unit per byte, so this check also bounds wname and leaves
    // room for the terminator.
    if (n >= MAX_PATH) continue;  // Linux names are at most 255 bytes
    size_t wn = linux_name_to_windows(name, n, wname);
    if (!file_name_matches(h->pattern.data(), h->pattern.size(), wname, wn)) continue;
    LinuxFileStatus status;
    // An entry that vanished after readdir is skipped, so it does not end the search.
    if (!linux_file_status_at(dirfd(h->dir), name, entry->d_type, &status)) continue;
    fill_find_data(status, name, wname, wn, data);
    return true;
  }
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
  if (!pattern || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  size_t n = platform_text::length(pattern);
  size_t name_start = n;
  // Scans back to the last separator or a leading drive colon: "C:\logs\*.txt" stops at 8,
  // "C:*.txt" at 2.
  while (name_start > 0 && pattern[name_start - 1] != u'\\' && pattern[name_start - 1] != u'/' &&
         !(name_start == 2 && pattern[1] == u':')) {
    --name_start;
  }
  const char16_t* name = pattern + name_start;
  size_t name_length = n - name_start;
  if (name_length == 0) {
    SetLastError(n == 0 ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }

  std::string folder;
  if (name_start == 0) {
    if (!windows_path_to_linux(u".", &folder)) return INVALID_HANDLE_VALUE;
  } else if (name_start == 2 && pattern[1] == u':') {
    // A drive without a separator means the current directory, so "C:" is mapped alone.
    char16_t drive_here[3] = {pattern[0], u':', 0};
    if (!windows_path_to_linux(drive_here, &folder)) return INVALID_HANDLE_VALUE;
  } else if (!windows_path_to_linux_n(pattern, name_start, &folder)) {
    return INVALID_HANDLE_VALUE;
  }

  if (!has_wildcards(name, name_length)) {
    // One name: looked up directly (and without regard to case), reported
    // with the name it has on disk.
    std::string linux_name;
    if (!windows_name_to_linux(name, name_length, &linux_name)) {
      SetLastError(ERROR_INVALID_NAME);
      return INVALID_HANDLE_VALUE;
    }
    // Path mapping would drop "." and step up on "..", giving a folder instead of an entry in this
    // one.
    if (linux_name == "." || linux_name == "..") {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    // Rebuilding an absolute Windows path sends the name through the same case-blind lookup as any
    // other path, whichever form the pattern had.
    std::u16string windows_folder = linux_path_to_windows(folder);
    // The root already comes back as "C:\" with its separator.
    if (windows_folder.back() != u'\\') windows_folder.push_back(u'\\');
    windows_folder.append(name, name_length);
    std::string path;
    if (!windows_path_to_linux(windows_folder.c_str(), &path)) return INVALID_HANDLE_VALUE;
    LinuxFileStatus status;
    if (!linux_file_status_path(path, &status)) {
      struct stat st;
      // Checking the folder tells a missing entry from a missing folder.
      SetLastError(stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    size_t slash = path.rfind('/');
    const char* disk_name = path.c_str() + slash + 1;
    size_t disk_length = path.size() - slash - 1;
    if (disk_length >= MAX_PATH) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return INVALID_HANDLE_VALUE;
    }
    char16_t wname[MAX_PATH];
    size_t wn = linux_name_to_windows(disk_name, disk_length, wname);
    fill_find_data(status, disk_name, wname, wn, data);
    auto* h = new FindHandle;
    h->kind = kHandleKindFind;
    h->close = close_find;
    SetLastError(ERROR_SUCCESS);
    return h;
  }

  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    int err = errno;
    SetLastError(err == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto* h = new FindHandle;
  h->kind = kHandleKindFind;
  h->close = close_find;
  h->dir = dir;
  h->at_root = folder == "/";
  h->pattern.assign(name, name_length);
  // The first result belongs to this call, so a search without a match returns no handle and
  // releases the stream here.
  if (!next_match(h, data)) {
    close_find(h);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) {
  auto* h = static_cast<FindHandle*>(platform_handle_of(find, kHandleKindFind));
  if (!h || !data) {
    SetLastError(h ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // At the end data is left unwritten and the handle stays open until the caller closes it.
  if (!h->dir || !next_match(h, data)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  if (!platform_handle_of(find, kHandleKindFind)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(find);
}
