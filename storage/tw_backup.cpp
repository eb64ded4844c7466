// Numbered backups of files in a backups folder, their list and their
// restore.
#include "storage/tw_backup.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "platform/kernel.h"
#include "storage/tw_file.h"
#include "storage/tw_file_date.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"
#include "storage/tw_temp_name.h"
#include "system/tw_security.h"
#include "system/tw_ticks.h"

namespace {

String backup_wide_of(const char16_t* text) {
  String s;
  s.assign_wide(text ? text : u"");
  return s;
}

int backup_hex_digit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// The folder without trailing separators (a drive root keeps its own).
String backup_folder_trimmed(const char16_t* folder) {
  String out = backup_wide_of(folder);
  int n = out.length_wide();
  while (n > 3 && out.w_str()[n - 1] == u'\\') --n;
  out.set_length(n * 2);
  return out;
}

// Deletes a file while keeping the last error of the step that failed.
void backup_discard(const String& path) {
  DWORD error = GetLastError();
  file_delete_w(path.w_str(), kFileDeleteMissingOk);
  SetLastError(error);
}

// Writes the folder's entries to the disk, so that a rename in it survives
// a crash. The data are already safe when this fails, so failures are
// ignored.
void backup_folder_sync(const String& folder) {
  DWORD error = GetLastError();
  HANDLE h = CreateFileW(folder.w_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    FlushFileBuffers(h);
    CloseHandle(h);
  }
  SetLastError(error);
}

// Copies source into a new temporary file in folder (private to the user),
// gives it the source's times and flushes it to the disk; staged receives
// its path. False, with nothing left behind, when that fails.
bool backup_stage(const char16_t* source, const String& folder, String* staged) {
  if (!temp_file_name_w(staged, folder.w_str(), nullptr, kTempNameNoOtherFolder)) return false;
  bool ok;
  {
    File in;
    File out;
    ok = in.open_w(source, kFileModeRead) == kFileSuccess &&
         out.open_w(*staged, kFileOpenExisting | kFileNoRead) == kFileSuccess && in.copy_to(&out, 0, in.size64()) &&
         out.flush() && out.close();
  }
  if (!ok) {
    backup_discard(*staged);
    staged->free();
    return false;
  }
  // The backup keeps the date of the content it holds; a copy whose times
  // could not be set is still a good copy.
  file_times_copy_w(source, staged->w_str(), kFileTimesSkipCreated);
  return true;
}

// Renames the staged file over target in folder, in one step.
bool backup_commit(const String& staged, const String& folder, const String& target) {
  if (!file_move_w(staged.w_str(), target, 0)) {
    backup_discard(staged);
    return false;
  }
  backup_folder_sync(folder);
  return true;
}

// Whether one of the backups stem.bk0 .. stem.bk20 holds the same bytes as
// path. Only backups of the same size are compared, newest first, and no
// comparison starts once the time allowed for them has passed.
bool backup_identical_exists(const String& path, const String& stem) {
  int64_t size = file_size_w(path.w_str());
  if (size < 0) return false;
  uint32_t deadline = tick_count_deadline(kBackupCompareMs);
  for (int level = 0; level < kBackupLevels; ++level) {
    String candidate = stem;
    candidate.append_wide(u".bk");
    candidate.append_int_wide(level);
    if (file_size_w(candidate.w_str()) != size) continue;
    if (tick_count_deadline_passed(deadline)) return false;
    if (file_compare_w(candidate.w_str(), path.w_str())) return true;
  }
  return false;
}

// Moves the backups of stem up one level: bk0 is copied to stem.tmp, which
// the numbered backup makes bk1 while bk1 .. bk19 move up and bk20 is
// dropped. bk0 itself stays until the caller replaces it.
bool backup_shift(const String& stem, const String& folder, const String& newest) {
  String rotating = stem;
  rotating.append_wide(u".tmp");
  String staged;
  if (!backup_stage(newest.w_str(), folder, &staged) || !backup_commit(staged, folder, rotating)) return false;
  int result = file_backup_w(rotating.w_str(), String(), kBackupLevels - 1, kBackupAlways | kBackupNoExtension, nullptr,
                             nullptr, nullptr, String());
  DWORD error = GetLastError();
  file_delete_w(rotating.w_str(), kFileDeleteMissingOk);
  if (result == kBackupDone) return true;
  SetLastError(error != 0 ? error : ERROR_WRITE_FAULT);
  return false;
}

// Creates the backups folder, private to the user, with any missing
// parents.
bool backup_folder_create(const String& folder) {
  String parent;
  path_folder_w(folder, &parent);
  if (parent.length_wide() > 3 && !folder_exists_w(parent.w_str()) && !folder_create_w(parent.w_str())) return false;
  SECURITY_ATTRIBUTES security = {sizeof(SECURITY_ATTRIBUTES), platform_private_security_descriptor(), FALSE};
  if (CreateDirectoryW(folder.w_str(), &security)) return true;
  DWORD error = GetLastError();
  if (folder_exists_w(folder.w_str())) return true;  // made meanwhile
  SetLastError(error);
  return false;
}

// The UTC date of a listed backup in local time.
void backup_date_to_local(FileDate* date) {
  FILETIME utc;
  FILETIME local;
  if (file_date_to_filetime(*date, &utc) && filetime_to_local(utc, &local)) file_date_from_filetime(date, local);
}

std::tuple<int, int, int, int, int, int> backup_date_key(const FileDate& d) {
  return std::make_tuple(d.year, d.month, d.day, d.hour, d.minute, d.second);
}

}  // namespace

bool backup_name_make(const char16_t* path, String* name) {
  *name = String();
  if (!path || !*path) return false;
  // A surrogate without its partner has no form in a path String (it would
  // become U+FFFD and decode to another path): such a path gets no name.
  for (const char16_t* p = path; *p; ++p) {
    if (*p >= 0xD800 && *p <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      ++p;
    } else if (*p >= 0xD800 && *p <= 0xDFFF) {
      return false;
    }
  }
  String bytes;
  path_from_wide(backup_wide_of(path), &bytes);
  if (bytes.length > kBackupNameMax / 2) return false;
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  name->set_length(bytes.length * 4);
  char16_t* out = name->wdata();
  for (int i = 0; i < bytes.length; ++i) {
    auto b = static_cast<unsigned char>(bytes.data[i]);
    out[2 * i] = kDigits[b >> 4];
    out[2 * i + 1] = kDigits[b & 15];
  }
  return true;
}

bool backup_name_decode(String* name) {
  int n = name->length_wide();
  if (n == 0 || n % 2 != 0) return false;
  const char16_t* w = name->w_str();
  String bytes;
  char* out = bytes.set_length(n / 2);
  for (int i = 0; i < n / 2; ++i) {
    int high = backup_hex_digit(w[2 * i]);
    int low = backup_hex_digit(w[2 * i + 1]);
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return false;
    out[i] = static_cast<char>(high * 16 + low);
  }
  String path;
  // Backups are made of full paths only; this also keeps a path that
  // would read as the bar form from decoding to another one.
  if (!path_to_wide(bytes, &path) || !path_is_absolute_w(path.w_str())) return false;
  *name = std::move(path);
  return true;
}

bool backup_make(const char16_t* path_w, const char16_t* folder_w) {
  String path = backup_wide_of(path_w);
  if (!file_exists_w(path.w_str())) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  String base;
  // The base name must name the file wherever the backup is read back.
  if (!path_is_absolute_w(path.w_str()) || !backup_name_make(path.w_str(), &base)) {
    SetLastError(ERROR_BAD_PATHNAME);
    return false;
  }
  String folder = backup_folder_trimmed(folder_w);
  if (!path_is_absolute_w(folder.w_str())) {
    SetLastError(ERROR_BAD_PATHNAME);
    return false;
  }
  String stem;
  path_join_w(&stem, folder.w_str(), base.w_str());
  String newest = stem;
  newest.append_wide(u".bk0");

  bool folder_existed = folder_exists_w(folder.w_str());
  if (folder_existed && backup_identical_exists(path, stem)) {
    SetLastError(0);
    return true;
  }
  if (!folder_existed && !backup_folder_create(folder)) return false;
  // The new backup is written before the older ones move, so that a source
  // that cannot be read costs no backup.
  String staged;
  if (!backup_stage(path.w_str(), folder, &staged)) return false;
  if (file_exists_w(newest.w_str()) && !backup_shift(stem, folder, newest)) {
    backup_discard(staged);
    return false;
  }
  return backup_commit(staged, folder, newest);
}

bool backup_make(const String& path, const String& folder) {
  String path_w;
  String folder_w;
  if (!path_to_wide(path, &path_w) || !path_to_wide(folder, &folder_w)) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  return backup_make(path_w.w_str(), folder_w.w_str());
}

int backup_list(const char16_t* folder_w, const char16_t* extension, List<BackupEntry>* out) {
  out->clear();
  String folder = backup_folder_trimmed(folder_w);
  if (folder.is_empty()) return 0;
  String pattern;
  path_join_w(&pattern, folder.w_str(), u"*.bk*");
  std::vector<FileInfo> files;
  VectorSink<FileInfo> sink{&files};
  folder_list_w(pattern, collection_sink<FileInfo>(sink), kListBareNames, nullptr, nullptr);

  // Above the limit the oldest go first; every "*.bk*" file counts.
  int excess = static_cast<int>(files.size()) - kBackupFolderMax;
  if (excess > 0) {
    std::sort(files.begin(), files.end(), [](const FileInfo& a, const FileInfo& b) {
      auto ka = backup_date_key(a.modified);
      auto kb = backup_date_key(b.modified);
      if (ka != kb) return ka < kb;
      return path_compare_w(a.name.w_str(), b.name.w_str()) < 0;
    });
  }
  bool filtered = extension && *extension;
  int deleted = 0;
  for (FileInfo& file : files) {
    String source = file.name;
    path_extension_remove_w(&source);
    if (!backup_name_decode(&source)) continue;
    if (filtered && !path_extension_is_w(source, extension)) continue;
    if (deleted < excess) {
      String full;
      path_join_w(&full, folder.w_str(), file.name.w_str());
      if (file_delete_w(full.w_str(), kFileDeleteMissingOk)) {
        ++deleted;
        continue;
      }
      excess = 0;
    }
    BackupEntry* entry = out->add_new();
    backup_date_to_local(&file.modified);
    backup_date_to_local(&file.accessed);
    backup_date_to_local(&file.created);
    entry->file = std::move(file);
    entry->source = std::move(source);
  }
  return deleted;
}

bool backup_restore(const char16_t* backup_w, const char16_t* target_w, const char16_t* folder) {
  String backup = backup_wide_of(backup_w);
  String target = backup_wide_of(target_w);
  if (!path_is_absolute_w(target.w_str())) {
    SetLastError(ERROR_BAD_PATHNAME);
    return false;
  }
  if (!file_exists_w(backup.w_str())) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  // The copy is taken first: backing up the target may move the very
  // backup being restored up one level.
  String target_folder;
  path_folder_w(target, &target_folder);
  String staged;
  if (!backup_stage(backup.w_str(), target_folder, &staged)) return false;
  if (file_exists_w(target.w_str())) {
    if (!backup_make(target.w_str(), folder)) {
      backup_discard(staged);
      return false;
    }
    // The restored file keeps the permissions the file had.
    file_dacl_copy(target.w_str(), staged.w_str());
  }
  return backup_commit(staged, target_folder, target);
}
