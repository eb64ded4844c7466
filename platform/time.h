// Windows time records and their conversions, on Linux. FILETIME counts
// 100-nanosecond intervals since 1601-01-01 UTC; local time follows the
// system's time-zone database (TZ).
#pragma once

#include "platform/windows_types.h"

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;  // 0 = Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

// 100-ns ticks between 1601-01-01 and 1970-01-01.
constexpr int64_t kFileTimeUnixEpoch = 116444736000000000LL;

int64_t filetime_to_int64(const FILETIME& ft);
FILETIME filetime_from_int64(int64_t ticks);
FILETIME filetime_from_unix(int64_t seconds, int64_t nanoseconds);

// Offset of local time from UTC, in seconds, in force at a UTC instant and
// at a local wall-clock time (both counted in seconds from 1970-01-01), by
// the rules of the system's time-zone database. A local time that falls in
// the gap or the overlap of a change takes the offset in force just before it.
int64_t local_offset_seconds_at_utc(int64_t unix_seconds);
int64_t local_offset_seconds_at_local(int64_t local_seconds);

void GetSystemTime(SYSTEMTIME* st);
void GetLocalTime(SYSTEMTIME* st);
void GetSystemTimeAsFileTime(FILETIME* ft);
BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st);
BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft);
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);
