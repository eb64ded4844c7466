// File-system operations: folders, deletion, moving and copying.
#include "storage/tw_file_ops.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/file_names.h"
#include "platform/file_tree.h"
#include "storage/tw_file_ops_private.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"
#include "storage/tw_temp_name.h"
#include "system/tw_known_folders.h"
#include "system/tw_person_paths.h"
#include "system/tw_system_folders.h"

using file_ops_internal::entry_exists;
using file_ops_internal::security_copy;
using file_ops_internal::wide;
using file_ops_internal::widen_path;

// ---- Hooks ----

namespace {

file_ops_hooks::PumpFunction g_pump = nullptr;

// Gives the file the owner and group of status a (its own being b); false
// when neither could be given.
bool owner_copy(const std::string& path, const struct stat& a, const struct stat& b) {
  if (chown(path.c_str(), a.st_uid, a.st_gid) == 0) return true;
  return a.st_gid != b.st_gid && chown(path.c_str(), static_cast<uid_t>(-1), a.st_gid) == 0;
}

}  // namespace

namespace file_ops_hooks {

PumpFunction pump_set(PumpFunction pump) {
  PumpFunction old = g_pump;
  g_pump = pump;
  return old;
}

void pump() {
  if (g_pump) g_pump();
}

}  // namespace file_ops_hooks

// ---- Shared helpers ----

namespace file_ops_internal {

bool entry_exists(const char16_t* path) { return file_attributes_get_w(path) != -1; }

String wide(const char16_t* text) {
  String s;
  s.assign_wide(text);
  return s;
}

String quoted(const char16_t* before, const String& path, const char16_t* after) {
  String out;
  out.append_wide(before);
  out.append_wchar(u'"');
  out.append_string(path_for_person(path));
  out.append_wchar(u'"');
  out.append_wide(after);
  return out;
}

bool widen_path(const String& path, String* out) {
  if (path_to_wide(path, out, 0)) return true;
  SetLastError(ERROR_INVALID_NAME);
  return false;
}

bool security_copy(const String& source, const String& target) {
  std::string from;
  std::string to;
  if (!windows_path_to_linux(source.w_str(), &from) || !windows_path_to_linux(target.w_str(), &to)) {
    return false;
  }
  struct stat a;
  struct stat b;
  if (stat(from.c_str(), &a) != 0 || stat(to.c_str(), &b) != 0) {
    file_error_from_errno(errno);
    return false;
  }
  // The owner first (changing it may clear set-id bits). Only a privileged
  // process may give a file away, and only a member may give it a group:
  // what is not permitted stays as the copy has it, without failing.
  if (a.st_uid != b.st_uid || a.st_gid != b.st_gid) owner_copy(to, a, b);
  if (chmod(to.c_str(), a.st_mode & 07777) != 0) {
    file_error_from_errno(errno);
    return false;
  }
  SetLastError(0);
  return true;
}

}  // namespace file_ops_internal

namespace {

String joined(const String& folder, const char16_t* name) {
  String out = folder;
  path_append_w(&out, name);
  return out;
}

String folder_of(const String& path) {
  String folder;
  path_folder_w(path, &folder);
  return folder;
}

String name_of(const String& path) {
  String name;
  path_name_w(path, &name);
  return name;
}

// Deletions and moves at the next restart need a boot-time service this
// system does not have.
bool schedule_at_restart() {
  SetLastError(ERROR_NOT_SUPPORTED);
  return false;
}

// ---- The user's trash (the freedesktop.org trash specification) ----

std::string trash_folder() {
  const char* data = getenv("XDG_DATA_HOME");
  std::string base;
  if (data && data[0] == '/') {
    base = data;
  } else {
    const char* home = getenv("HOME");
    if (!home || home[0] != '/') return std::string();
    base = std::string(home) + "/.local/share";
  }
  return base + "/Trash";
}

// Creates the folder and its missing parents, private to the user.
bool make_private_folders(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !make_private_folders(path.substr(0, slash))) {
    return false;
  }
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string percent_encoded(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
                 c == '_' || c == '.' || c == '~';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

// Moves the file or folder into the trash with its ".trashinfo" record, so
// the desktop's trash can restore it. Only the home trash is used: an entry
// on another file system fails with ERROR_NOT_SAME_DEVICE and stays.
bool trash_move(const String& path) {
  std::string linux_path;
  if (!windows_path_to_linux(path.w_str(), &linux_path)) return false;
  struct stat st;
  if (lstat(linux_path.c_str(), &st) != 0) {
    int err = errno;
    file_error_from_errno(err);
    if (err == ENOENT) SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  std::string trash = trash_folder();
  if (trash.empty() || !make_private_folders(trash + "/files") || !make_private_folders(trash + "/info")) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  size_t slash = linux_path.rfind('/');
  std::string name = linux_path.substr(slash + 1);
  std::string info_path;
  std::string entry;
  int fd = -1;
  for (int n = 1; n < 10000 && fd < 0; ++n) {
    entry = n == 1 ? name : name + "." + std::to_string(n);
    info_path = trash + "/info/" + entry + ".trashinfo";
    fd = open(info_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) {
      file_error_from_errno(errno);
      return false;
    }
  }
  if (fd < 0) {
    SetLastError(ERROR_FILE_EXISTS);
    return false;
  }
  char when[32];
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
  std::string info = "[Trash Info]\nPath=" + percent_encoded(linux_path) + "\nDeletionDate=" + when + "\n";
  bool written = write(fd, info.data(), info.size()) == static_cast<ssize_t>(info.size());
  close(fd);
  if (written && rename(linux_path.c_str(), (trash + "/files/" + entry).c_str()) == 0) return true;
  int err = written ? errno : EIO;
  unlink(info_path.c_str());
  file_error_from_errno(err);
  return false;
}

// ---- Protected folders ----

// The folders that are never removed: the system's and the programs'.
std::vector<String> protected_folders() {
  std::vector<String> known(7);
  known[0] = windows_folder_get_w();
  system_folder_get_w(&known[1]);
  system_folder_x86_get_w(&known[2]);
  program_files_folder_get_w(kFolderKind32Bit, &known[3]);
  program_files_folder_get_w(kFolderKind64Bit, &known[4]);
  common_files_folder_get_w(kFolderKind32Bit, &known[5]);
  common_files_folder_get_w(kFolderKind64Bit, &known[6]);
  return known;
}

bool folder_is_protected(const String& path, const std::vector<String>& known) {
  const char16_t* p = path.w_str();
  int n = path.length_wide();
  if (n > 0 && p[n - 1] == u':') return true;
  if (PathIsRootW(p)) return true;
  for (const String& folder : known) {
    if (folder.length > 0 && folders_equal_w(path, folder)) return true;
  }
  return false;
}

// Whether a folder met inside a tree being removed is one of the known
// folders: its path comes from a listing, so names are compared as they
// stand (ignoring case), without looking anything up on disk.
bool folder_is_protected_below(const String& path, const std::vector<String>& known) {
  for (const String& folder : known) {
    if (folder.length_wide() == path.length_wide() && path_compare_w(folder.w_str(), path.w_str()) == 0) return true;
  }
  return false;
}

// The names in a folder other than "." and "..", with their attributes.
struct Entry {
  String path;
  uint32_t attributes;
};

std::vector<Entry> folder_entries(const String& folder) {
  std::vector<Entry> entries;
  String pattern = joined(folder, u"*.*");
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.w_str(), &data);
  if (find == INVALID_HANDLE_VALUE || !find) return entries;
  do {
    const char16_t* name = data.cFileName;
    if ((name[0] == u'.' && !name[1]) || (name[0] == u'.' && name[1] == u'.' && !name[2])) continue;
    entries.push_back({joined(folder, name), data.dwFileAttributes});
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return entries;
}

}  // namespace

// ---- Folders ----

bool folder_create_w(const char16_t* path_w) {
  String path = wide(path_w);
  if (path_is_blank_w(path.w_str())) {
    SetLastError(ERROR_DIRECTORY);
    return false;
  }
  // The existing part of the path is found once and each missing level made
  // once: a deep tree costs time in proportion to its depth.
  return file_tree_folder_create(path.w_str(), true) != 0;
}

bool folder_create(const String& path) {
  String w;
  return widen_path(path, &w) && folder_create_w(w.w_str());
}

bool folder_create_for_file_w(const char16_t* path) { return folder_create_w(folder_of(wide(path)).w_str()); }

bool folder_create_for_file(const String& path) {
  String w;
  return widen_path(path, &w) && folder_create_for_file_w(w.w_str());
}

bool folder_remove_w(String path, uint32_t flags) {
  int n = path.length_wide();
  if (n <= 3) {
    SetLastError(ERROR_BAD_PATHNAME);
    return false;
  }
  if (!(flags & kFolderRemoveKeepShellFiles)) {
    file_delete_w(joined(path, u"thumbs.db").w_str(), kFileDeleteMissingOk);
    file_delete_w(joined(path, u"desktop.ini").w_str(), kFileDeleteMissingOk);
  }
  if (path.w_str()[n - 1] == u'\\') path.set_length((n - 1) * 2);
  if (RemoveDirectoryW(path.w_str())) return true;
  if (GetLastError() == ERROR_FILE_NOT_FOUND) SetLastError(ERROR_PATH_NOT_FOUND);
  return false;
}

namespace {

// Removes a folder below a tree being removed, with all it holds.
bool folder_tree_remove(const String& folder, uint32_t flags, const std::vector<String>& known) {
  if (folder_is_protected_below(folder, known)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  bool ok = true;
  DWORD error = 0;
  for (const Entry& entry : folder_entries(folder)) {
    bool removed;
    if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) && (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      // A link to a folder goes as the link; what it points to stays.
      removed = folder_remove_w(entry.path, kFolderRemoveKeepShellFiles);
    } else if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
      removed = folder_tree_remove(entry.path, flags, known);
    } else {
      removed = file_delete_w(entry.path.w_str(), flags);
      if (flags & kFolderRemovePump) file_ops_hooks::pump();
    }
    if (!removed) {
      error = GetLastError();
      ok = false;
    }
  }
  // Others (an indexer, a virus scanner, a program still writing) may keep
  // the folder busy for a moment: wait up to 2 seconds in 100 ms steps.
  for (int waits = 0;; ++waits) {
    if (folder_remove_w(folder, kFolderRemoveKeepShellFiles)) break;
    DWORD e = GetLastError();
    if (e == ERROR_PATH_NOT_FOUND) break;
    if (e != ERROR_DIR_NOT_EMPTY || waits == 20) {
      error = e;
      ok = false;
      break;
    }
    if (flags & kFolderRemovePump) file_ops_hooks::pump();
    file_layer_sleep(100);
  }
  SetLastError(error);
  return ok;
}

}  // namespace

bool folder_remove_recursive_w(const char16_t* path, uint32_t flags) {
  String folder = wide(path);
  path_canonicalize_w(&folder);
  if (folder.length_wide() < 2 || !path_is_usable_w(folder.w_str())) {
    SetLastError(ERROR_BAD_PATHNAME);
    return false;
  }
  if (!folder_exists_w(folder.w_str())) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return true;
  }
  // The known folders are found once for the whole tree.
  std::vector<String> known = protected_folders();
  if (folder_is_protected(folder, known)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return folder_tree_remove(folder, flags, known);
}

// ---- Deleting ----

bool file_delete_w(const char16_t* path_w, uint32_t flags) {
  String path = wide(path_w);
  if (path.length == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if ((flags & kFileDeleteOnlyEmpty) && file_size_w(path.w_str()) > 0) return false;
  if (!(flags & kFileDeleteKeepReadOnly)) {
    uint32_t a = static_cast<uint32_t>(file_attributes_get_w(path.w_str()));
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY)) {
      SetFileAttributesW(path.w_str(), a & ~FILE_ATTRIBUTE_READONLY);
    }
  }
  if (flags & kFileDeleteAtRestart) return schedule_at_restart();
  if (flags & kFileDeleteToTrash) return trash_move(path);
  if (DeleteFileW(path.w_str())) return true;
  DWORD error = GetLastError();
  bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  if (missing && (flags & kFileDeleteMissingOk)) return true;
  // kFileDeleteAtRestartOnFailure would schedule the deletion for the next restart, which this
  // system cannot do; the caller learns why the deletion itself failed.
  SetLastError(error);
  return false;
}

bool file_delete(const String& path, uint32_t flags) {
  String w;
  return widen_path(path, &w) && file_delete_w(w.w_str(), flags);
}

namespace file_ops_detail {

// The text work of wininit_rename_add on the file at ini_path.
bool wininit_rename_add_to(const char16_t* ini_path, const char* target, const char* source) {
  if (!target || !source || !*target || !*source) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  File file;
  String text;
  if (file.open_w(ini_path, kFileOpenAlways) != kFileSuccess || file.read_all(&text) != kFileSuccess) {
    return false;
  }
  String line;
  line.format("\r\n%s=%s", target, source);
  size_t at = std::string_view(text.c_str(), static_cast<size_t>(text.length)).find("[rename]");
  if (at != std::string_view::npos) {
    text.insert_string(line, static_cast<int>(at) + 8);
  } else {
    if (text.length == 0 || (text.data[text.length - 1] != '\r' && text.data[text.length - 1] != '\n')) {
      text.append("\r\n", 2);
    }
    text.append("[rename]", 8);
    text.append_string(line);
  }
  return file.rewrite(text);
}

}  // namespace file_ops_detail

bool wininit_rename_add(const char* target, const char* source) {
  String ini = windows_folder_get_w();
  path_append_w(&ini, u"wininit.ini");
  return file_ops_detail::wininit_rename_add_to(ini.w_str(), target, source);
}

// ---- Moving ----

namespace {

// Moves source onto target, replacing an existing target in one step when
// replace is set. Across file systems the content is first copied beside
// the target and then renamed over it, so the target is never missing.
bool move_replacing(const String& source, const String& target, bool replace) {
  DWORD flags = replace ? MOVEFILE_REPLACE_EXISTING : 0;
  if (MoveFileExW(source.w_str(), target.w_str(), flags)) return true;
  if (GetLastError() != ERROR_NOT_SAME_DEVICE || folder_exists_w(source.w_str())) return false;
  String folder = folder_of(target);
  if (folder.length == 0) current_folder_get_w(&folder);
  String temp;
  if (!temp_file_name_w(&temp, folder.w_str(), nullptr, kTempNameNoOtherFolder)) return false;
  bool ok = CopyFileW(source.w_str(), temp.w_str(), FALSE) && security_copy(source, temp) &&
            MoveFileExW(temp.w_str(), target.w_str(), flags);
  if (!ok) {
    DWORD error = GetLastError();
    DeleteFileW(temp.w_str());
    SetLastError(error);
    return false;
  }
  DeleteFileW(source.w_str());
  SetLastError(0);
  return true;
}

}  // namespace

bool file_move_w(const char16_t* source_w, String target, uint32_t flags) {
  String source = wide(source_w);
  if (path_is_blank_w(source.w_str()) || path_is_blank_w(target.w_str())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!entry_exists(source.w_str())) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  if (source.length == target.length && std::memcmp(source.data, target.data, source.length) == 0) {
    return true;
  }
  if (flags & kFileMoveIntoFolder) path_append_w(&target, name_of(source).w_str());
  if ((flags & kFileMoveRelativeToSource) && path_is_relative_w(target.w_str())) {
    path_make_absolute_w(&target, folder_of(source), 0);
  }
  if (flags & kFileMoveRefuseReadOnly) {
    uint32_t a = static_cast<uint32_t>(file_attributes_get_w(target.w_str()));
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
  }
  bool replace = false;
  if (!paths_equal_w(source.w_str(), target.w_str()) && !file_same_w(source.w_str(), target.w_str())) {
    bool exists = entry_exists(target.w_str());
    if ((flags & kFileMoveTargetMustExist) && !exists) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return false;
    }
    if ((flags & kFileMoveNoReplace) && exists) {
      SetLastError(ERROR_FILE_EXISTS);
      return false;
    }
    replace = !(flags & kFileMoveAtRestart);
  }
  if (flags & kFileMoveCreateFolder) folder_create_for_file_w(target.w_str());
  if (flags & kFileMoveAtRestart) return schedule_at_restart();
  return move_replacing(source, target, replace);
}

bool file_move(const String& source, const String& target, uint32_t flags) {
  String a;
  String b;
  return widen_path(source, &a) && widen_path(target, &b) && file_move_w(a.w_str(), std::move(b), flags);
}

// ---- Copying ----

bool file_copy_once_w(const char16_t* source, const char16_t* target, uint32_t flags) {
  if (!CopyFileW(source, target, (flags & kFileCopyNoReplace) ? TRUE : FALSE)) return false;
  if (flags & kFileCopySecurity) security_copy(wide(source), wide(target));
  if (flags & kFileCopyCreationTime) {
    file_times_copy_w(source, target, kFileTimesSkipAccessed | kFileTimesSkipModified);
  }
  SetLastError(0);
  return true;
}

bool file_copy_w(const char16_t* source_w, String target, uint32_t flags) {
  String source = wide(source_w);
  if (path_is_blank_w(source.w_str()) || path_is_blank_w(target.w_str())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  SetLastError(0);
  if (flags & kFileCopyIntoFolder) path_append_w(&target, name_of(source).w_str());
  if (flags & kFileCopyNumberName) path_make_unique_w(&target, 0, 2);
  if ((flags & kFileCopyKeepFilledTarget) && file_size_w(target.w_str()) > 0) {
    SetLastError(ERROR_FILE_EXISTS);
    return false;
  }
  if (flags & kFileCopyCreateFolder) folder_create_for_file_w(target.w_str());
  int attempts = (flags & kFileCopyRetry) ? 10 : 1;
  for (int attempt = 1;; ++attempt) {
    if (file_copy_once_w(source_w, target.w_str(), flags)) return true;
    if (attempt >= attempts) return false;
    DWORD error = GetLastError();
    file_layer_sleep(100);
    SetLastError(error);
  }
}

bool file_copy(const String& source, const String& target, uint32_t flags) {
  String a;
  String b;
  return widen_path(source, &a) && widen_path(target, &b) && file_copy_w(a.w_str(), std::move(b), flags);
}
