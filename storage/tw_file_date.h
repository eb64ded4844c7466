// File dates: the compact date record of the file layer.
#pragma once

#include <cstdint>

#include "core/tw_datetime.h"
#include "core/tw_string.h"
#include "platform/time.h"

// Year, month (1-12; 0 = no date), day, hour (0-23; -1 = no time), minute,
// second. A new record has neither date nor time.
struct FileDate {
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t hour = -1;
  int32_t minute = 0;
  int32_t second = 0;

  bool has_date() const { return month != 0; }
  bool has_time() const { return hour != -1; }
  void clear() { *this = FileDate(); }
};

// Orders two dates; 0 when they fall on the same day less than 2 seconds
// apart (or both lack what the other lacks). A record without a date sorts
// after one with a date, one without a time after one with a time.
int file_date_compare(const FileDate& a, const FileDate& b);
// "%d/%02d/%02d %02d:%02d:%02d".
String file_date_text(const FileDate& date);
bool file_date_to_systemtime(const FileDate& date, SYSTEMTIME* out);
bool file_date_to_filetime(const FileDate& date, FILETIME* out);
// The stored 8-byte form (CompactFileDate of core/tw_datetime.h); writes only
// when the record has a date and a time.
void file_date_pack(const FileDate& date, CompactFileDate* out);
// No zone change.
bool file_date_from_filetime(FileDate* date, const FILETIME& time);
// The UTC time converted to local time first.
bool file_date_from_filetime_local(FileDate* date, const FILETIME& time);

// ---- Conversions to and from DateTime and between UTC and local time ----

// An empty DateTime (no date, no time) unless the record has both a date
// and a time.
void file_date_to_datetime(const FileDate& date, DateTime* out);
// An invalid date part gives month 0, an invalid time part hour -1;
// otherwise the fields are copied.
void file_date_from_datetime(FileDate* date, const DateTime& time);
// A file time moved by the time-zone offset in force at that date (to local
// time, or from local time back to UTC); sub-second parts are kept.
bool filetime_to_local(const FILETIME& utc, FILETIME* out);
bool filetime_to_utc(const FILETIME& local, FILETIME* out);
