// File's times: setting the creation, access and modification times, and
// reading the modification time.
#include "core/tw_datetime.h"
#include "storage/tw_file.h"
#include "storage/tw_file_private.h"

// ---- Times ----

// which: 0 creation, 1 access, 2 modification. One SetFileTime call that
// gives only that time.
bool File::time_set(int which, const FILETIME& utc) {
  if (!handle_valid(handle_)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  return SetFileTime(handle_, which == 0 ? &utc : nullptr, which == 1 ? &utc : nullptr, which == 2 ? &utc : nullptr) !=
         0;
}

bool File::time_set_local(int which, const FILETIME& local) {
  FILETIME utc;
  if (!LocalFileTimeToFileTime(&local, &utc)) return false;
  return time_set(which, utc);
}

bool File::time_set_date(int which, const FileDate& date, bool local) {
  FILETIME ft;
  if (!file_date_to_filetime(date, &ft)) return false;
  return local ? time_set_local(which, ft) : time_set(which, ft);
}

bool File::accessed_set(const FILETIME& local) { return time_set_local(1, local); }
bool File::accessed_set_utc(const FILETIME& utc) { return time_set(1, utc); }
bool File::accessed_set(const FileDate& local) { return time_set_date(1, local, true); }
bool File::accessed_set_utc(const FileDate& utc) { return time_set_date(1, utc, false); }

bool File::created_set(const FILETIME& local) { return time_set_local(0, local); }
bool File::created_set_utc(const FILETIME& utc) { return time_set(0, utc); }
bool File::created_set(const FileDate& local) { return time_set_date(0, local, true); }
bool File::created_set_utc(const FileDate& utc) { return time_set_date(0, utc, false); }

// A handle that wrote is flushed first, so that its buffered writes cannot
// move the time on later. One that wrote nothing has nothing to flush: a
// sync there would only wait for the disk (a dulm run sets the date of
// every page whose resources changed).
void File::flush_if_written() {
  if (wrote_) flush();
}

bool File::modified_set(const FILETIME& local) {
  flush_if_written();
  return time_set_local(2, local);
}

bool File::modified_set_utc(const FILETIME& utc) {
  flush_if_written();
  return time_set(2, utc);
}

bool File::modified_set(const FileDate& local) {
  flush_if_written();
  return time_set_date(2, local, true);
}

bool File::modified_set_utc(const FileDate& utc) {
  flush_if_written();
  return time_set_date(2, utc, false);
}

bool File::modified_get_utc(FILETIME* out) {
  if (!handle_valid(handle_)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  return GetFileTime(handle_, nullptr, nullptr, out) != 0;
}

bool File::modified_get(FILETIME* out) {
  FILETIME utc;
  return modified_get_utc(&utc) && FileTimeToLocalFileTime(&utc, out) != 0;
}

bool File::modified_get_datetime(DateTime* out) {
  FILETIME local;
  SYSTEMTIME st;
  if (!modified_get(&local) || !FileTimeToSystemTime(&local, &st)) return false;
  out->set_date(st.wYear, st.wMonth, st.wDay);
  out->weekday_update();
  out->hour = st.wHour;
  out->minute = st.wMinute;
  out->second = st.wSecond;
  return true;
}
