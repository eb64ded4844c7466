// File dates by path: read from the file's directory entry, set through an
// open handle.
#include <cstring>

#include "platform/file.h"
#include "platform/file_tree.h"
#include "storage/tw_file.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_file_ops_private.h"
#include "storage/tw_folder_list.h"
#include "storage/tw_path.h"

using file_ops_internal::wide;
using file_ops_internal::widen_path;

namespace {

enum class Which { kAccessed, kModified, kCreated };

bool date_get(const char16_t* path, FileDate* out, bool utc, Which which) {
  FileInfo info;
  bool found = info.lookup_w(wide(path), utc);
  *out = which == Which::kAccessed ? info.accessed : which == Which::kModified ? info.modified : info.created;
  return found;
}

// Opens the file to change its times (read-write, full sharing) and sets
// the one time given, as UTC or local time.
bool date_set(const char16_t* path, const FileDate& date, bool utc, Which which) {
  File file;
  if (file.open_w(path, kFileModeTimes) != kFileSuccess) return false;
  switch (which) {
    case Which::kAccessed: return utc ? file.accessed_set_utc(date) : file.accessed_set(date);
    case Which::kModified: return utc ? file.modified_set_utc(date) : file.modified_set(date);
    case Which::kCreated: return utc ? file.created_set_utc(date) : file.created_set(date);
  }
  return false;
}

// The 8-bit form of a date getter: converts the path and calls the UTF-16
// form; out is emptied when the path cannot be converted.
template <class Out>
bool with_wide_path(const String& path, Out* out, bool utc, bool (*wide_form)(const char16_t*, Out*, bool)) {
  String w;
  if (!widen_path(path, &w)) {
    *out = Out{};
    return false;
  }
  return wide_form(w.w_str(), out, utc);
}

}  // namespace

bool file_modified_get_w(const char16_t* path, FileDate* out, bool utc) {
  return date_get(path, out, utc, Which::kModified);
}

bool file_modified_get(const String& path, FileDate* out, bool utc) {
  return with_wide_path(path, out, utc, file_modified_get_w);
}

bool file_accessed_get_w(const char16_t* path, FileDate* out, bool utc) {
  return date_get(path, out, utc, Which::kAccessed);
}

bool file_created_get_w(const char16_t* path, FileDate* out, bool utc) {
  return date_get(path, out, utc, Which::kCreated);
}

DateTime file_modified_datetime_w(const char16_t* path, bool utc) {
  FileDate date;
  DateTime out = DateTime::none();
  if (file_modified_get_w(path, &date, utc)) file_date_to_datetime(date, &out);
  return out;
}

DateTime file_modified_datetime(const String& path, bool utc) {
  String w;
  if (!widen_path(path, &w)) return DateTime::none();
  return file_modified_datetime_w(w.w_str(), utc);
}

bool file_modified_filetime_w(const char16_t* path, FILETIME* out, bool utc) {
  SYSTEMTIME time;
  if (file_modified_systemtime_w(path, &time, utc) && SystemTimeToFileTime(&time, out)) return true;
  std::memset(out, 0, sizeof *out);
  return false;
}

bool file_modified_filetime(const String& path, FILETIME* out, bool utc) {
  return with_wide_path(path, out, utc, file_modified_filetime_w);
}

bool file_modified_systemtime_w(const char16_t* path, SYSTEMTIME* out, bool utc) {
  std::memset(out, 0, sizeof *out);
  FileDate date;
  file_modified_get_w(path, &date, utc);
  if (!date.has_date() || !date.has_time()) return false;
  return file_date_to_systemtime(date, out);
}

bool file_modified_systemtime(const String& path, SYSTEMTIME* out, bool utc) {
  return with_wide_path(path, out, utc, file_modified_systemtime_w);
}

bool file_modified_set_w(const char16_t* path, const FileDate& date, bool utc) {
  return date_set(path, date, utc, Which::kModified);
}

bool file_accessed_set_w(const char16_t* path, const FileDate& date, bool utc) {
  return date_set(path, date, utc, Which::kAccessed);
}

bool file_created_set_w(const char16_t* path, const FileDate& date, bool utc) {
  return date_set(path, date, utc, Which::kCreated);
}

bool file_touch_w(const char16_t* path) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // One call by name: opening the file only to set its time costs several
  // more (a dulm run touches every page whose resources changed).
  return file_times_set(path, nullptr, &now) != 0;
}

bool file_times_copy_w(const char16_t* source, const char16_t* target, uint32_t flags) {
  FileInfo info;
  if (!info.lookup_w(wide(source), false)) return false;
  // Each time is tried even when an earlier one failed; the first failure
  // is the one reported.
  DWORD error = 0;
  const struct {
    uint32_t skip;
    const FileDate& date;
    Which which;
  } times[] = {{kFileTimesSkipAccessed, info.accessed, Which::kAccessed},
               {kFileTimesSkipCreated, info.created, Which::kCreated},
               {kFileTimesSkipModified, info.modified, Which::kModified}};
  for (const auto& t : times) {
    if (!(flags & t.skip) && !date_set(target, t.date, false, t.which) && error == 0) {
      error = GetLastError();
      if (error == 0) error = ERROR_INVALID_PARAMETER;
    }
  }
  SetLastError(error);
  return error == 0;
}

int file_dates_compare_w(const char16_t* a, const char16_t* b) {
  FileDate da;
  FileDate db;
  file_modified_get_w(a, &da, true);
  file_modified_get_w(b, &db, true);
  return file_date_compare(da, db);
}
