/*
 * Converts between Unix seconds, FILETIME tick counts and calendar fields, doing the arithmetic on
 * signed 64-bit numbers. Ticks are split into whole days and a second of the day, and the days
 * become year, month and day; the way back checks the fields first and then runs the steps in
 * reverse. Local time is a tick count shifted by the offset localtime_r reports, so the same
 * splitting code serves it. A conversion that returns FALSE has set ERROR_INVALID_PARAMETER and
 * left its output untouched.
 */
#include "platform/time.h"

#include <ctime>

#include "platform/kernel.h"

namespace {

constexpr int64_t kTicksPerSecond = 10000000LL;

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March here, so January and February belong to the year before and the
  // leap day comes last. 1970-01-01 becomes year 1969, day 306, and ends as 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civil_from_days(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. On the last day of a 400-year era, 146096, the
  // sum is 146096 - 100 + 4 - 1 = 145999, giving year 399; without the last term it would give
  // 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<int64_t>(yoe) + era * 400 + (*m <= 2);
}

}  // namespace

int64_t local_offset_seconds_at_utc(int64_t unix_seconds) {
  time_t t = static_cast<time_t>(unix_seconds);
  struct tm tm_local;
  if (!localtime_r(&t, &tm_local)) return 0;
  return tm_local.tm_gmtoff;
}

int64_t local_offset_seconds_at_local(int64_t local_seconds) {
  // The offset in force a day earlier brings the guess close to the UTC
  // instant; two steps settle it. In a gap or an overlap the earlier offset
  // wins, so the answer never depends on which side the guess landed.
  int64_t before = local_offset_seconds_at_utc(local_seconds - 86400);
  // In a gap from +3600 to +7200 at 02:00, local 02:30 finds 7200 here, but the instant that
  // offset implies is still under 3600. The two disagree, so the earlier 3600 is kept.
  int64_t off = local_offset_seconds_at_utc(local_seconds - before);
  if (off != before) {
    int64_t check = local_offset_seconds_at_utc(local_seconds - off);
    if (check != off) off = before;
  }
  return off;
}

int64_t filetime_to_int64(const FILETIME& ft) {
  return static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

FILETIME filetime_from_int64(int64_t ticks) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
  return ft;
}

FILETIME filetime_from_unix(int64_t seconds, int64_t nanoseconds) {
  return filetime_from_int64(kFileTimeUnixEpoch + seconds * kTicksPerSecond + nanoseconds / 100);
}

void GetSystemTimeAsFileTime(FILETIME* ft) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  *ft = filetime_from_unix(ts.tv_sec, ts.tv_nsec);
}

void GetSystemTime(SYSTEMTIME* st) {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  FileTimeToSystemTime(&ft, st);
}

void GetLocalTime(SYSTEMTIME* st) {
  FILETIME ft, local;
  GetSystemTimeAsFileTime(&ft);
  FileTimeToLocalFileTime(&ft, &local);
  FileTimeToSystemTime(&local, st);
}

BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st) {
  if (!ft || !st) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t ticks = filetime_to_int64(*ft);
  if (ticks < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t unix_ticks = ticks - kFileTimeUnixEpoch;
  int64_t secs = unix_ticks / kTicksPerSecond;
  int64_t rem = unix_ticks % kTicksPerSecond;
  // Division truncates towards zero, so times before 1970 are corrected to a floor, here and again
  // for the days. One tick before the epoch becomes second -1 with remainder 9999999, then day -1
  // and second 86399: 1969-12-31 23:59:59.999.
  if (rem < 0) {
    rem += kTicksPerSecond;
    --secs;
  }
  int64_t days = secs / 86400;
  int64_t sod = secs % 86400;
  if (sod < 0) {
    sod += 86400;
    --days;
  }
  int64_t y;
  unsigned m, d;
  civil_from_days(days, &y, &m, &d);
  if (y > 30827) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  st->wYear = static_cast<WORD>(y);
  st->wMonth = static_cast<WORD>(m);
  st->wDay = static_cast<WORD>(d);
  int64_t wd = (days + 4) % 7;  // 1970-01-01 was a Thursday
  st->wDayOfWeek = static_cast<WORD>(wd < 0 ? wd + 7 : wd);
  st->wHour = static_cast<WORD>(sod / 3600);
  st->wMinute = static_cast<WORD>((sod / 60) % 60);
  st->wSecond = static_cast<WORD>(sod % 60);
  st->wMilliseconds = static_cast<WORD>(rem / 10000);
  return TRUE;
}

// wDayOfWeek is not read, so it may disagree with the date; a leap second (60) is refused.
BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft) {
  if (!st || !ft || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
      st->wDay > 31 || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int y = st->wYear;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  int dim = kDays[st->wMonth - 1] + (st->wMonth == 2 && leap ? 1 : 0);
  if (st->wDay > dim) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t days = days_from_civil(y, st->wMonth, st->wDay);
  int64_t secs = days * 86400 + st->wHour * 3600 + st->wMinute * 60 + st->wSecond;
  *ft = filetime_from_int64(kFileTimeUnixEpoch + secs * kTicksPerSecond + st->wMilliseconds * 10000LL);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
  if (!utc || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t ticks = filetime_to_int64(*utc);
  int64_t unix_seconds = (ticks - kFileTimeUnixEpoch) / kTicksPerSecond;
  *local = filetime_from_int64(ticks + local_offset_seconds_at_utc(unix_seconds) * kTicksPerSecond);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc) {
  if (!local || !utc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t ticks = filetime_to_int64(*local);
  int64_t local_seconds = (ticks - kFileTimeUnixEpoch) / kTicksPerSecond;
  // The offset is looked up by wall-clock time, and a time that occurs twice is taken as its first
  // pass. An instant from the second pass therefore does not survive a trip to local time and
  // back.
  int64_t off = local_offset_seconds_at_local(local_seconds);
  *utc = filetime_from_int64(ticks - off * kTicksPerSecond);
  return TRUE;
}
