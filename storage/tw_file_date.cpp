/*
 * Orders and formats FileDate values and converts them to and from system times, DateTime and a
 * packed form. File times pass through SYSTEMTIME, whose fields are copied one to one, so a
 * FileDate carries whole seconds and no zone of its own. Shifts between UTC and local time work on
 * the FILETIME itself, with DateTime supplying the offset. No state is kept between calls.
 */
#include "storage/tw_file_date.h"

#include <cstdio>

// Negative when a sorts first. A value with a date precedes one without, and on equal dates a
// value with a time precedes one without. Only the sign matters, since the time step returns a
// difference in seconds.
int file_date_compare(const FileDate& a, const FileDate& b) {
  if (a.has_date()) {
    if (!b.has_date()) return -1;
    if (a.year != b.year) return a.year < b.year ? -1 : 1;
    if (a.month != b.month) return a.month < b.month ? -1 : 1;
    if (a.day != b.day) return a.day < b.day ? -1 : 1;
  } else if (b.has_date()) {
    return 1;
  }
  if (!a.has_time()) return b.has_time() ? 1 : 0;
  if (!b.has_time()) return -1;
  int diff = ((a.hour - b.hour) * 60 + a.minute - b.minute) * 60 + a.second - b.second;
  // Times one second apart count as equal: 10:00:00 against 10:00:01 gives 0, while 10:01:00
  // against 10:00:58 gives 2.
  if (diff > -2 && diff < 2) return 0;
  return diff;
}

String file_date_text(const FileDate& date) {
  char buffer[96];
  int n = std::snprintf(buffer, sizeof buffer, "%d/%02d/%02d %02d:%02d:%02d", date.year, date.month, date.day,
                        date.hour, date.minute, date.second);
  return String(buffer, n);
}

// Copies without checking, so the result is true even for a missing part; an hour of -1 becomes
// 65535.
bool file_date_to_systemtime(const FileDate& date, SYSTEMTIME* out) {
  out->wYear = static_cast<WORD>(date.year);
  out->wMonth = static_cast<WORD>(date.month);
  out->wDayOfWeek = 0;
  out->wDay = static_cast<WORD>(date.day);
  out->wHour = static_cast<WORD>(date.hour);
  out->wMinute = static_cast<WORD>(date.minute);
  out->wSecond = static_cast<WORD>(date.second);
  out->wMilliseconds = 0;
  return true;
}

bool file_date_to_filetime(const FileDate& date, FILETIME* out) {
  SYSTEMTIME st;
  file_date_to_systemtime(date, &st);
  // The range check happens here: the system call rejects fields such as month 0 or hour 65535.
  return SystemTimeToFileTime(&st, out) != 0;
}

void file_date_pack(const FileDate& date, CompactFileDate* out) {
  // Without both parts, out keeps its old contents, so the caller must initialise it.
  if (!date.has_date() || !date.has_time()) return;
  out->year = static_cast<uint16_t>(date.year);
  out->month = static_cast<uint8_t>(date.month);
  out->day = static_cast<uint8_t>(date.day);
  out->hour = static_cast<uint8_t>(date.hour);
  out->minute = static_cast<uint8_t>(date.minute);
  out->second = static_cast<uint8_t>(date.second);
  out->zero = 0;
}

bool file_date_from_filetime(FileDate* date, const FILETIME& time) {
  SYSTEMTIME st;
  if (!FileTimeToSystemTime(&time, &st)) return false;
  date->year = st.wYear;
  date->month = st.wMonth;
  date->day = st.wDay;
  date->hour = st.wHour;
  date->minute = st.wMinute;
  date->second = st.wSecond;
  return true;
}

bool file_date_from_filetime_local(FileDate* date, const FILETIME& time) {
  FILETIME local;
  if (!FileTimeToLocalFileTime(&time, &local)) return false;
  return file_date_from_filetime(date, local);
}

// ---- Conversions to and from DateTime and between UTC and local time ----

void file_date_to_datetime(const FileDate& date, DateTime* out) {
  *out = DateTime::none();
  if (!date.has_date() || !date.has_time()) return;
  out->set_date(date.year, date.month, date.day);
  out->hour = date.hour;
  out->minute = date.minute;
  out->second = date.second;
}

void file_date_from_datetime(FileDate* date, const DateTime& time) {
  date->year = time.year;
  date->month = time.month;
  date->day = time.day;
  date->hour = time.hour;
  date->minute = time.minute;
  date->second = time.second;
  // These markers must follow the copies above, which would overwrite them. Each part is marked
  // separately, so a valid date survives an invalid time.
  if (time.date_is_invalid()) date->month = 0;
  if (time.time_is_invalid()) date->hour = -1;
}

namespace {

// Moves a file time by the zone offset DateTime finds for that date: to
// local time, or (to_local false) from local time to UTC. The shift is
// applied to the 100-ns count, so the fraction of a second stays.
bool filetime_zone_shift(const FILETIME& in, FILETIME* out, bool to_local) {
  SYSTEMTIME st;
  if (!FileTimeToSystemTime(&in, &st)) return false;
  DateTime before = DateTime::none();
  before.set_date(st.wYear, st.wMonth, st.wDay);
  before.hour = st.wHour;
  before.minute = st.wMinute;
  before.second = st.wSecond;
  DateTime after = before;
  if (to_local) {
    after.to_local();
  } else {
    after.to_utc();
  }
  // For a zone two hours ahead, 12:00 UTC becomes 14:00, a shift of 7200 seconds or 72,000,000,000
  // units; towards UTC the shift is negative.
  int64_t shift = after.total_seconds() - before.total_seconds();
  *out = filetime_from_int64(filetime_to_int64(in) + shift * 10000000);
  return true;
}

}  // namespace

bool filetime_to_local(const FILETIME& utc, FILETIME* out) { return filetime_zone_shift(utc, out, true); }

bool filetime_to_utc(const FILETIME& local, FILETIME* out) { return filetime_zone_shift(local, out, false); }
