// DateTime: day numbers, the calendar, arithmetic, comparison, formatting,
// parsing, time zones; CompactFileDate.
#include "core/tw_datetime.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/tw_chars.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_compare.h"
#include "core/tw_cstr.h"
#include "core/tw_parse.h"
#include "core/tw_stream.h"
#include "core/tw_words.h"
#include "platform/time.h"

// A DateTime keeps a date twice, as year, month and day and as a running day number with its
// weekday, and the two have to agree. Setters work out the day number from the calendar fields,
// while day arithmetic changes the number and works the fields out again. Smaller time units carry
// upwards until they reach the days. Comparisons and differences rest on the day number and the
// seconds of the day, with an unset time taken as midnight. Parsing first fills raw fields, then
// completes the year, and only then computes the day number.
const char* const g_date_format_default = "m/d/y";
const char* const g_date_time_format_default = "m/d/y h:ii:ssap";

namespace {

const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char* const kWeekdayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kWeekdayAbbreviations[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// February has its common length here; days_in_month adds the leap day.
const int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr int32_t kNoYear = INT32_MIN;
// Day number of 1970-01-01, where system time counts from.
constexpr int64_t kUnixEpochDayNumber = 2440587;

// The result lies in 0 to b - 1 for negative a as well, where % alone gives a negative remainder:
// -1 and 7 give 6.
int floor_mod(int64_t a, int b) {
  int64_t r = a % b;
  return static_cast<int>(r < 0 ? r + b : r);
}

// Seconds from 1970-01-01 00:00 of a valid date and time (an unset time
// counts as midnight).
int64_t epoch_seconds(const DateTime& t) {
  return (static_cast<int64_t>(t.day_number) - kUnixEpochDayNumber) * 86400 + time_to_seconds(t);
}

}  // namespace

// ---------------------------------------------------------------------------
// Calendar

int day_number_from_date(int y, int m, int d) {
  // Negative years are counted without a year zero, so -1 becomes 0 and -2 becomes -1 for the
  // arithmetic.
  int64_t yy = y < 0 ? static_cast<int64_t>(y) + 1 : y;
  int64_t mm = m;
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year.
  if (m <= 2) {
    mm = m + 12;
    yy -= 1;
  }
  int64_t g = 0;
  // The Gregorian correction applies from 15 October 1582. It is -10 on that day, so 4 October has
  // number 2299159 and 15 October has 2299160, with no gap between them.
  if ((yy * 100 + mm) * 100 + d >= 15821015) g = (yy / 100) / 4 - yy / 100 + 2;
  // For 1970-01-01 yy is 1969 and mm is 13, and the sum is 719177 - 13 + 1 + 428 + 1720994 =
  // 2440587. The factor 30.6001 instead of 30.6 keeps a product such as 5 * 30.6 from falling just
  // below the whole number 153.
  int64_t n = static_cast<int64_t>(365.25 * static_cast<double>(yy)) + g + d +
              static_cast<int64_t>(30.6001 * static_cast<double>(mm + 1)) + 1720994;
  return static_cast<int>(n);
}

void DateTime::from_day_number() {
  const int64_t n = day_number;
  // Day number 0 stands for no date.
  if (n == 0) {
    month = day = year = 0;
    return;
  }
  const int64_t j = n + 1;
  int64_t b0 = j;
  // True from day number 2299160 on, the first Gregorian day; earlier numbers are read in the
  // Julian calendar.
  if (j > 2299160) {
    int64_t a = static_cast<int64_t>((static_cast<double>(j) - 1867216.25) * (1.0 / 36524.25));
    b0 = j + 1 + a - a / 4;
  }
  // Adding 366 days less before year 1 moves the result one year back, so that 1 January of year 1
  // (1721423) is preceded by 31 December of year -1.
  const int64_t b = b0 < 1721424 ? b0 + 1158 : b0 + 1524;
  const int64_t c = static_cast<int64_t>((static_cast<double>(b) - 122.1) * (1.0 / 365.25));
  const int64_t dd = static_cast<int64_t>(365.25 * static_cast<double>(c));
  const int64_t e = static_cast<int64_t>(static_cast<double>(b - dd) * (1.0 / 30.6001));
  day = static_cast<int>(b - dd - static_cast<int64_t>(30.6001 * static_cast<double>(e)));
  // Here e counts months from a year that starts in March: 4 to 13 are March to December, 14 and
  // 15 are January and February of the next year. For 2440587 c is 6685 and e is 14, which gives
  // month 1 and year 1970.
  month = static_cast<int>(e <= 13 ? e - 1 : e - 13);
  year = static_cast<int>(month >= 3 ? c - 4716 : c - 4715);
  weekday_update();
}

int weekday_from_day_number(int n) {
  if (n == 0) return 0;
  // The weekdays run from 1 for Sunday to 7. For 2440587 the remainder is 4, so 1970-01-01 gets 5,
  // a Thursday.
  return floor_mod(static_cast<int64_t>(n) + 2, 7) + 1;
}

void DateTime::weekday_update() { weekday = weekday_from_day_number(day_number); }

void DateTime::day_number_update() {
  // Without a month there is nothing to compute, and the day number and weekday keep their values.
  if (month <= 0) return;
  day_number = day_number_from_date(year, month, day);
  weekday_update();
}

bool is_leap_year(int y) {
  if (y % 4 != 0) return false;
  // Years before 1582 follow the Julian rule of every fourth year: 1500 is a leap year, 1900 is
  // not, 2000 is.
  if (y < 1582) return true;
  return y % 100 != 0 || y % 400 == 0;
}

int DateTime::days_in_month(int m, int y) {
  // A length of 0 for an impossible month leaves no day that could be valid in it.
  if (m < 1 || m > 12) return 0;
  return kMonthLengths[m - 1] + (m == 2 && is_leap_year(y) ? 1 : 0);
}

int quarter_of_month(int m) { return (m - 1) / 3 + 1; }

int DateTime::quarter() const { return date_is_invalid() ? INT32_MIN : quarter_of_month(month); }

const char* month_name(int m) { return (m >= 1 && m <= 12) ? kMonthNames[m - 1] : ""; }

const char* weekday_name(int w) { return (w >= 1 && w <= 7) ? kWeekdayNames[w - 1] : ""; }

const char* weekday_abbreviation(int w) { return (w >= 1 && w <= 7) ? kWeekdayAbbreviations[w - 1] : ""; }

const char* DateTime::month_name() const { return ::month_name(month); }

// An invalid date gives null here, whereas the free function gives an empty text for a number out
// of range.
const char* DateTime::weekday_name() const { return date_is_invalid() ? nullptr : ::weekday_name(weekday); }

int month_from_name(const char* text) {
  if (!text) return 0;
  for (int m = 0; m < 12; ++m) {
    // Only the first three letters count, so longer text that starts with them matches too.
    if (bytes_compare_n_nocase(text, kMonthNames[m], 3) == 0 && text[0] && text[1] && text[2]) {
      return m + 1;
    }
  }
  return 0;
}

int current_year_get() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return st.wYear;
}

int hour_12(int h) {
  // Midnight and noon both show as 12, and 13 becomes 1.
  if (h == 0) return 12;
  return h <= 12 ? h : h - 12;
}

int datetime_detail::expand_two_digit_year(int year, int c) {
  // Only 0 to 100 are two-digit years; a negative one (a parsed field can be
  // as low as INT_MIN) stays as it is.
  if (year > 100 || year < 0) return year;
  // Picks the century that puts the year nearest to c. With c = 2025, 80 is 45 years from 1980 and
  // 55 from 2080, so it becomes 1980, while 30 becomes 2030.
  const int century = (c / 100) * 100;
  const int b = year - c % 100;
  const int early = std::abs(b - 100), middle = std::abs(b), late = std::abs(b + 100);
  if (early < middle && early < late) return century - 100 + year;
  // A tie goes to the later year: with c = 2025, 75 is 50 years away on both sides and becomes
  // 2075.
  if (middle <= early && middle < late) return century + year;
  return century + 100 + year;
}

void DateTime::expand_two_digit_year() {
  if (year <= 100) year = datetime_detail::expand_two_digit_year(year, current_year_get());
}

// ---------------------------------------------------------------------------
// Construction and setting

DateTime DateTime::none() {
  // The tag bypasses the default constructor, which sets the current time, as minutes_to_now
  // relies on.
  DateTime t{Uninitialised{}};
  t.date_clear();
  t.time_clear();
  return t;
}

void DateTime::date_clear() { day_number = month = day = year = weekday = 0; }

// Zero is a valid hour, minute and second, so -1 marks an unset time.
void DateTime::time_clear() { hour = minute = second = -1; }

bool DateTime::date_is_invalid() const {
  // The weekday is tested too, so calendar fields filled in without day_number_update do not pass
  // as a date after date_clear.
  if (year == kNoYear || month < 1 || month > 12 || weekday < 1 || weekday > 7) return true;
  return day < 1 || day > days_in_month(month, year);
}

bool DateTime::time_is_invalid() const {
  // As an unsigned value -1 becomes very large, so one comparison rejects both negative and too
  // large fields.
  return static_cast<uint32_t>(hour) > 23 || static_cast<uint32_t>(minute) > 59 || static_cast<uint32_t>(second) > 59;
}

namespace {

void from_system_time(DateTime& t, const SYSTEMTIME& st) {
  t.set_date(st.wYear, st.wMonth, st.wDay);
  t.hour = st.wHour;
  t.minute = st.wMinute;
  t.second = st.wSecond;
}

}  // namespace

void DateTime::init_now() {
  date_clear();
  time_clear();
  set_now();
}

void DateTime::init_now_utc() {
  date_clear();
  time_clear();
  set_now_utc();
}

void DateTime::set_now() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  from_system_time(*this, st);
}

void DateTime::set_now_utc() {
  SYSTEMTIME st;
  GetSystemTime(&st);
  from_system_time(*this, st);
}

void DateTime::set_today() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  // Only the date changes; the time fields stay as they are.
  set_date(st.wYear, st.wMonth, st.wDay);
}

void DateTime::init_date_today() {
  date_clear();
  set_today();
}

// Takes the year literally, so 95 is the year 95. set_date_expanding is the one that completes
// short years.
void DateTime::set_date(int y, int m, int d) {
  year = y;
  month = m;
  day = d;
  day_number_update();
}

void DateTime::set_date_expanding(int y, int m, int d) {
  year = y;
  month = m;
  day = d;
  // Must come before the update, which computes the day number from the full year.
  expand_two_digit_year();
  day_number_update();
}

void DateTime::set_year(int y) {
  year = y;
  day_number_update();
}

void DateTime::set_day(int d) {
  day_number += d - day;
  day = d;
}

void DateTime::set_day_number(int n) {
  day_number = n;
  from_day_number();
}

void DateTime::first_of_month(DateTime& out) const {
  // out is cleared before this date is read, so it has to be a different object. Its time is not
  // touched, and for an invalid date it is left without a date.
  out.date_clear();
  if (!date_is_invalid()) out.set_date(year, month, 1);
}

// ---------------------------------------------------------------------------
// Arithmetic

namespace {

// Adds n units to a field that wraps at base; returns the carry into the
// next larger unit.
int add_with_carry(int32_t& field, int n, int base) {
  // Needs a field that is already within 0 to base - 1, so that one correction is enough. Minute
  // 50 plus 75 gives q = 1 and field 65, corrected to 5 with a carry of 2. Second 10 minus 15
  // gives -5, corrected to 55 with a carry of -1.
  int q = n / base;
  field += n % base;
  if (n > 0 && field >= base) {
    field -= base;
    ++q;
  } else if (n <= 0 && field < 0) {
    field += base;
    --q;
  }
  return q;
}

}  // namespace

// The carry goes on through minutes and hours to add_days, even when it is 0. The calendar fields
// are then rebuilt from day_number, which therefore has to be right before the call.
void DateTime::add_seconds(int n) { add_minutes(add_with_carry(second, n, 60)); }

void DateTime::add_minutes(int n) { add_hours(add_with_carry(minute, n, 60)); }

void DateTime::add_hours(int n) { add_days(add_with_carry(hour, n, 24)); }

void DateTime::add_days(int n) {
  day_number += n;
  from_day_number();
}

void DateTime::add_months(int n) {
  // Taken before the month changes, because the end-of-month test below needs the old length.
  const int old_length = month_length();
  // Division truncates towards zero, so r has the sign of n: -14 gives q = -1 and r = -2.
  const int q = n / 12, r = n % 12;
  year += q;
  if (r < 0) {
    // With month 2 and r = -2 the year drops by one and the month becomes 14 - 2 = 12. Equality
    // has to borrow as well, or the month would end up as 0.
    if (-r >= month) {
      --year;
      month += 12;
    }
    month += r;
  } else {
    month += r;
    if (month > 12) {
      month -= 12;
      ++year;
    }
  }
  const int new_length = month_length();
  // The last day of a month stays the last day: 30 April plus one month is 31 May. Other days are
  // only cut to fit, so 30 January becomes the end of February.
  if (day == old_length || day > new_length) day = new_length;
  day_number_update();
}

void DateTime::add_years(int n) {
  year += n;
  day_number_update();
}

int64_t DateTime::total_seconds() const { return static_cast<int64_t>(day_number) * 86400 + time_to_seconds(*this); }

// Positive when this time is the later one.
int64_t DateTime::seconds_between(const DateTime& other) const { return total_seconds() - other.total_seconds(); }

// Division truncates towards zero, so 90 seconds count as 1 minute and -90 as -1.
int64_t DateTime::minutes_between(const DateTime& other) const { return seconds_between(other) / 60; }

int64_t DateTime::minutes_to_now(const DateTime& t) {
  DateTime now;
  return now.minutes_between(t);
}

// The object must hold UTC, since it is measured against the UTC clock; minutes_to_now uses local
// time instead.
int64_t DateTime::seconds_to_now_utc() const {
  DateTime now = none();
  now.set_now_utc();
  return now.seconds_between(*this);
}

int time_to_seconds(const DateTime& t) {
  // An unset or out-of-range time gives 0 and cannot be told from midnight by the result.
  if (t.time_is_invalid()) return 0;
  return t.hour * 3600 + t.minute * 60 + t.second;
}

void time_from_seconds(DateTime& t, int seconds) {
  // 3661 gives 1:01:01. Nothing is carried into the date, so 86400 or more leaves an hour that
  // time_is_invalid rejects.
  t.hour = seconds / 3600;
  t.minute = seconds / 60 % 60;
  t.second = seconds % 60;
}

// ---------------------------------------------------------------------------
// Comparison

int DateTime::compare_date(const DateTime& other) const {
  const bool a_bad = date_is_invalid(), b_bad = other.date_is_invalid();
  // Invalid dates are equal to each other and sort before valid ones, which keeps the order usable
  // for sorting.
  if (a_bad || b_bad) return a_bad == b_bad ? 0 : (a_bad ? -1 : 1);
  if (day_number == other.day_number) return 0;
  return day_number < other.day_number ? -1 : 1;
}

int time_compare(const DateTime& a, const DateTime& b) {
  const int x = time_to_seconds(a), y = time_to_seconds(b);
  if (x == y) return 0;
  return x < y ? -1 : 1;
}

int DateTime::compare(const DateTime& other) const {
  int c = compare_date(other);
  return c != 0 ? c : time_compare(*this, other);
}

bool DateTime::compare_by_op(int code, const DateTime& a, const DateTime& b) {
  // The three-way result is compared with 0, so the operator code keeps its meaning: a less than b
  // turns into a negative number less than 0.
  return ::compare_by_op(code, a.compare(b), 0);
}

int CompactFileDate::compare(const CompactFileDate& a, const CompactFileDate& b) {
  // Ordered from the largest unit to the smallest, so the first difference decides. The values are
  // compared as signed numbers: a stored year of 0xFFFF counts as -1 and sorts before 0. The
  // member zero takes no part.
  const int pairs[6][2] = {{static_cast<int16_t>(a.year), static_cast<int16_t>(b.year)},
                           {static_cast<int8_t>(a.month), static_cast<int8_t>(b.month)},
                           {static_cast<int8_t>(a.day), static_cast<int8_t>(b.day)},
                           {static_cast<int8_t>(a.hour), static_cast<int8_t>(b.hour)},
                           {static_cast<int8_t>(a.minute), static_cast<int8_t>(b.minute)},
                           {static_cast<int8_t>(a.second), static_cast<int8_t>(b.second)}};
  for (const auto& p : pairs) {
    if (p[0] != p[1]) return p[0] < p[1] ? -1 : 1;
  }
  return 0;
}

bool CompactFileDate::read(ByteStream& in) {
  uint8_t b[8];
  // Both halves are read before a member is changed, so a short stream leaves the object as it
  // was.
  if (!in.read(b, 4) || !in.read(b + 4, 4)) return false;
  year = static_cast<uint16_t>(b[0] | (b[1] << 8));
  month = b[2];
  day = b[3];
  hour = b[4];
  minute = b[5];
  second = b[6];
  zero = b[7];
  return true;
}

bool CompactFileDate::write(OutputStream& out) const {
  // The layout that read expects: the year with its low byte first, then one byte for each member.
  const uint8_t b[8] = {
      static_cast<uint8_t>(year), static_cast<uint8_t>(year >> 8), month, day, hour, minute, second, zero};
  return out.write(b, 4) && out.write(b + 4, 4);
}

// ---------------------------------------------------------------------------
// Time zones

int time_zone_offset_now() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // A FILETIME counts units of 100 nanoseconds, so 10000000 of them make a second.
  int64_t unix_seconds = (filetime_to_int64(now) - kFileTimeUnixEpoch) / 10000000;
  return static_cast<int>(local_offset_seconds_at_utc(unix_seconds) / 60);
}

int time_zone_offset_at(const SYSTEMTIME& local) {
  int64_t days =
      static_cast<int64_t>(day_number_from_date(local.wYear, local.wMonth, local.wDay)) - kUnixEpochDayNumber;
  // Local clock time is counted as if it were UTC. local_offset_seconds_at_local then gives the
  // offset in force at that moment, which may differ from the present one.
  int64_t seconds = days * 86400 + local.wHour * 3600 + local.wMinute * 60 + local.wSecond;
  return static_cast<int>(local_offset_seconds_at_local(seconds) / 60);
}

int DateTime::zone_offset() const {
  if (date_is_invalid()) return time_zone_offset_now();
  // Works on a copy, so the noon filled in for an unset time does not reach the object.
  DateTime t = *this;
  if (t.time_is_invalid()) {
    t.hour = 12;
    t.minute = 0;
    t.second = 0;
  }
  SYSTEMTIME st;
  if (!datetime_to_system_time(&st, t)) return time_zone_offset_now();
  return time_zone_offset_at(st);
}

void DateTime::to_utc() {
  if (is_invalid()) return;
  // Positive offsets are ahead of UTC, hence the minus sign. The fields are read as local time, so
  // a second call would shift them again.
  add_minutes(-zone_offset());
}

void DateTime::to_local() {
  if (is_invalid()) return;
  // The offset is the one in force at this UTC instant, so times near a
  // change of offset land on the right side of it.
  add_minutes(static_cast<int>(local_offset_seconds_at_utc(epoch_seconds(*this)) / 60));
}

// ---------------------------------------------------------------------------
// Text

void zone_offset_text(String& out, int minutes) {
  out.free();
  // Widened so that even INT_MIN can be negated. The sign is taken off first, because division
  // would leave it on both parts: -330 becomes sign '-', 5 and 30, written -0530.
  int64_t m = minutes;
  const char sign = m < 0 ? '-' : '+';
  if (m < 0) m = -m;
  out.append_format("%c%02d%02d", sign, static_cast<int>(m / 60), static_cast<int>(m % 60));
}

void zone_offset_text_now(String& out, int extra_minutes) {
  zone_offset_text(out, extra_minutes + time_zone_offset_now());
}

void DateTime::zone_text(String& out) const { zone_offset_text(out, zone_offset()); }

String now_text_get() {
  DateTime now;
  String zone, out;
  zone_offset_text_now(zone, 0);
  out.append_format("%d %.3s %d %02d:%02d:%02d %s", now.day, ::month_name(now.month), now.year, now.hour, now.minute,
                    now.second, zone.c_str());
  return out;
}

namespace {

// Formats with the date codes, and with the time codes when with_time is set.
void format_codes(const DateTime& t, String& out, const char* format, bool with_time) {
  out.free();
  String words;
  for (const char* p = format; *p; ++p) {
    const char c = *p;
    // Looking one ahead stays inside the text, as *p is not the terminator here.
    const bool twice = p[1] == c;
    // Doubling a code letter asks for leading zeros and consumes the second letter. For day 5, d
    // gives 5, dd gives 05 and ddd gives 055.
    auto two = [&](int value) {
      out.append_format(twice ? "%02d" : "%d", value);
      if (twice) ++p;
    };
    // A case that ends in continue has consumed its code. One that ends in break falls through to
    // the time codes and finally to the plain copy at the end of the loop, so characters that are
    // no code appear as they stand.
    switch (c) {
      case 'd': two(t.day); continue;
      case 'm': two(t.month); continue;
      case 'w': two(t.weekday); continue;
      case 'y':
        if (twice) {
          out.append_format("%04d", t.year);
          ++p;
        } else {
          out.append_format("%02d", t.year % 100);
        }
        continue;
      case 'M':
        // Without a valid month the code yields no text, but its letters are still consumed.
        if (t.month >= 1 && t.month <= 12) {
          const char* name = month_name(t.month);
          out.append(name, twice ? INT_MAX : 3);
        }
        if (twice) ++p;
        continue;
      case 'W':
        if (!t.date_is_invalid()) out.append(weekday_name(t.weekday), twice ? INT_MAX : 3);
        if (twice) ++p;
        continue;
      case 'D':
        if (twice) {
          words = String::init_ordinal_words(t.day);
          ++p;
        } else {
          words = String::init_ordinal(t.day);
        }
        out.append_string(words);
        continue;
      case 'Y':
        if (twice) {
          number_to_words(words, t.year, kWordsYear);
          ++p;
        } else {
          int y = t.year % 100;
          // Years such as 2005 leave a single digit after the century, which gets "Oh " before its
          // words.
          if (y < 10) out.append("Oh ", INT_MAX);
          number_to_words(words, y, kWordsPlain);
        }
        out.append_string(words);
        continue;
      case 'Q':
        // The quarter exists only in date-only formats; with time codes on, Q is copied as a
        // letter.
        if (!with_time) {
          out.append_format("Q%d", quarter_of_month(t.month));
          continue;
        }
        break;
      default: break;
    }
    if (with_time) {
      switch (c) {
        case 'h': two(hour_12(t.hour)); continue;
        case 'H': two(t.hour); continue;
        case 'i': two(t.minute); continue;
        case 's': two(t.second); continue;
        case 'a':
          // a is a code only together with p, so other words keep their a. With the default format
          // 13:05:09 ends in 1:05:09p.
          if (p[1] == 'p') {
            out.append_char(t.hour < 12 ? 'a' : 'p');
            ++p;
            continue;
          }
          break;
        case 'A':
          if (p[1] == 'P') {
            out.append(t.hour <= 11 ? "a.m." : "p.m.", INT_MAX);
            ++p;
            continue;
          }
          break;
        case 'b':
          t.zone_text(words);
          out.append_string(words);
          continue;
        default: break;
      }
    }
    out.append_char(c);
  }
}

}  // namespace

void DateTime::format(String& out, const char* format) const {
  if (!format || !*format) format = g_date_time_format_default;
  format_codes(*this, out, format, true);
}

void DateTime::format_date(String& out, const char* format) const {
  // Time codes are off here, so letters such as h and s in the format come out unchanged.
  if (!format || !*format) format = g_date_format_default;
  format_codes(*this, out, format, false);
}

void DateTime::format_wide(String& out, const char* format) const {
  String narrow;
  this->format(narrow, format);
  string_to_wide(narrow, &out, -1);
}

void DateTime::format_now(String& out, const char* format) {
  DateTime now;
  now.format(out, format);
}

void DateTime::to_text(String& out) const {
  // The time is tested first, so the full format is used whenever a time is set; the result is
  // empty only when both parts are invalid.
  if (!time_is_invalid()) {
    format(out, "dd M yy HH:ii:ss b");
  } else if (date_is_invalid()) {
    out.free();
  } else {
    format_date(out, "dd M yy");
  }
}

void duration_to_words(String& out, int64_t value, int flags) {
  out.free();
  auto plural = [](int64_t n) { return n == 1 ? "" : "s"; };
  auto pair = [&](int64_t big, const char* big_unit, int64_t rest, const char* rest_unit) {
    if ((flags & kDurationDropZeroRemainder) && rest == 0) {
      out.append_format("%I64d %s%s", big, big_unit, plural(big));
    } else {
      out.append_format("%I64d %s%s, %I64d %s%s", big, big_unit, plural(big), rest, rest_unit, plural(rest));
    }
  };
  // Up to 99 seconds are shown as seconds alone, so 90 does not become 1 minute, 30 seconds.
  if (value < 100) {
    out.append_format("%d seconds", static_cast<int>(value));
    return;
  }
  const int64_t minutes = value / 60;
  if (value < 3600) {
    pair(minutes, "minute", value % 60, "second");
    return;
  }
  const int64_t hours = minutes / 60;
  // Only the two largest units are shown and the rest is cut off: 3725 gives 1 hour, 2 minutes,
  // and 90000 gives 1 day, 1 hour.
  if (minutes >= 1440) {
    pair(hours / 24, "day", hours % 24, "hour");
  } else {
    pair(hours, "hour", minutes % 60, "minute");
  }
}

// ---------------------------------------------------------------------------
// Parsing

namespace {

void skip_blanks(const char*& p) {
  while (char_is_space(static_cast<uint8_t>(*p))) ++p;
}

// Reads an integer after blanks; whether a digit was read.
bool read_number(const char*& p, int& value) {
  skip_blanks(p);
  const char* start = p;
  value = cstr_parse_int_advance(&p, 0);
  // The parsed value cannot tell a written 0 from a missing number, so the consumed characters are
  // searched for a digit.
  for (const char* q = start; q < p; ++q) {
    if (char_is_digit(*q)) return true;
  }
  return false;
}

// Matches one of the names (whole, or its first three letters) ignoring
// case; the 1-based number of the name, 0 when none.
int match_name(const char*& p, const char* const* names, int count) {
  // Full names are tried before abbreviations; otherwise "March" would match by "Mar" and leave
  // "ch" behind. When nothing matches, p does not move.
  for (int i = 0; i < count; ++i) {
    const int n = text_length(names[i]);
    if (text_length(p) >= n && bytes_compare_n_nocase(p, names[i], n) == 0) {
      p += n;
      return i + 1;
    }
  }
  for (int i = 0; i < count; ++i) {
    if (text_length(p) >= 3 && bytes_compare_n_nocase(p, names[i], 3) == 0) {
      p += 3;
      return i + 1;
    }
  }
  return 0;
}

// strchr also finds the terminator, so a zero character has to be ruled out first.
bool is_separator(char c, const char* set) { return c && set && std::strchr(set, c); }

}  // namespace

// Returns the position after the date, or null with the date cleared. On success only year, month
// and day are set, as written; parse_date_part completes short years and the day number. Ranges
// are not checked here.
const char* date_parse_fields(DateTime& t, const char* text, bool day_first, const char* separators) {
  auto fail = [&]() -> const char* {
    t.date_clear();
    return nullptr;
  };
  if (!text) return fail();
  const char* p = text;
  skip_blanks(p);
  if (match_name(p, kWeekdayNames, 7)) {
    if (*p == ',') ++p;
    skip_blanks(p);
  }
  int first = 0;
  if (int m = match_name(p, kMonthNames, 12)) {
    if (!read_number(p, first) || first == 0) return fail();
    for (const char* suffix : {"th", "st", "nd", "rd"}) {
      if (bytes_compare_n_nocase(p, suffix, 2) == 0 && p[0] && p[1]) {
        p += 2;
        break;
      }
    }
    if (*p == ',') ++p;
    skip_blanks(p);
    const char* year_at = p;
    int y = 0;
    read_number(p, y);
    t.month = m;
    // The number after the month is a day only if a year follows. In "March 2024 10:30" the next
    // number is 10 with a colon behind it, an hour, so 2024 is the year, the day becomes 1 and p
    // goes back to the time.
    if (y > 0 && *p != ':') {
      t.day = first;
      t.year = y;
    } else {
      t.year = first;
      t.day = 1;
      p = year_at;
    }
    return p;
  }
  if (!read_number(p, first) || first == 0) return fail();
  skip_blanks(p);
  bool separated = false;
  // The separator is consumed before the next number is read, so a '-' is not taken for its sign.
  if (is_separator(*p, separators)) {
    separated = true;
    ++p;
  }
  skip_blanks(p);
  if (int m = match_name(p, kMonthNames, 12)) {
    if (is_separator(*p, separators))
      ++p;
    else
      skip_blanks(p);
    int y = 0;
    read_number(p, y);
    t.day = first;
    t.month = m;
    t.year = y;
    return p;
  }
  // Between two numbers a separator is required; only a month name can follow the first number
  // without one.
  if (!separated) return fail();
  int second = 0;
  if (!read_number(p, second) || second == 0) return fail();
  // Two numbers are month and year whatever day_first says: 3/2024 becomes 1 March 2024.
  if (!is_separator(*p, separators)) {
    t.month = first;
    t.year = second;
    t.day = 1;
    return p;
  }
  ++p;
  int third = 0;
  read_number(p, third);
  t.year = third;
  // A large first number with a small third one means year, month, day, and this overrides
  // day_first: 2024-03-05 is 5 March.
  if (first > 1000 && third < 32) {
    t.year = first;
    t.month = second;
    t.day = third;
  } else if (day_first) {
    t.day = first;
    t.month = second;
  } else {
    t.month = first;
    t.day = second;
  }
  return p;
}

bool time_parse(DateTime& t, const char*& p) {
  skip_blanks(p);
  t.time_clear();
  if (!char_is_digit(*p)) return false;
  const char* start = p;
  int h = cstr_parse_int_advance(&p, 0);
  if (*p != ':') {
    // A number without a colon is no time; p returns to it so that the caller can read it in
    // another way.
    p = start;
    return false;
  }
  ++p;
  int m = 0;
  read_number(p, m);
  skip_blanks(p);
  int s = 0;
  bool marker_allowed = true;
  if (*p == ':') {
    ++p;
    read_number(p, s);
    skip_blanks(p);
    marker_allowed = char_is_alpha(static_cast<uint8_t>(*p));
  }
  if (marker_allowed) {
    bool marker = false;
    if (*p == 'a' || *p == 'A') {
      // 12 am is hour 0, while 12 pm stays 12 and 1 pm becomes 13.
      if (h == 12) h = 0;
      marker = true;
    } else if (*p == 'p' || *p == 'P') {
      if (h < 12) h += 12;
      marker = true;
    }
    if (marker) {
      // Accepts the marker as p, pm or p.m., and likewise for a.
      ++p;
      if (*p == '.') ++p;
      if (*p == 'm' || *p == 'M') {
        ++p;
        if (*p == '.') ++p;
      }
    }
  }
  t.hour = h;
  t.minute = m;
  t.second = s;
  return !t.time_is_invalid();
}

const char* DateTime::parse_date_part(const char* text, bool day_first) {
  const char* p = date_parse_fields(*this, text, day_first, "/.-");
  if (p) {
    expand_two_digit_year();
    day_number_update();
  }
  return p;
}

// True means that the text has the form of a date, not that the day exists: 2/30/2024 gives true,
// and date_is_invalid then reports it.
bool DateTime::parse_date(const char* text, bool day_first) { return parse_date_part(text, day_first) != nullptr; }

bool DateTime::parse(const char* text, bool day_first) {
  const char* p = parse_date_part(text, day_first);
  if (p) {
    // Skips one character between date and time, such as the T in 2024-03-05T10:30.
    if (*p == ',' || *p == ':' || *p == 'T') ++p;
  } else {
    date_clear();
    // Text without a date is tried from its start as a time alone.
    p = text ? text : "";
  }
  // A date without a time gives false, but the parsed date stays in the object with the time
  // unset.
  if (!time_parse(*this, p)) return false;
  skip_blanks(p);
  if (*p == '+' || *p == '-') {
    int n = cstr_parse_int_advance(&p, 0);
    // Moves the time from the zone in the text to the local one. +0530 is read as 530 and gives 5
    // * 60 + 30 = 330; with a local offset of 60, -270 minutes are added and 12:00 becomes 07:30.
    // For -0800 both parts keep the sign, giving -480.
    if (n != 0) add_minutes(zone_offset() - ((n / 100) * 60 + n % 100));
  }
  return true;
}

bool DateTime::parse_wide(const char16_t* text, bool day_first) {
  String narrow;
  // Characters the ANSI code page lacks become 'x'.
  if (!wide_to_multibyte(text, INT_MAX, &narrow, -1, "x", 0)) {
    date_clear();
    time_clear();
    return false;
  }
  return parse(narrow.c_str(), day_first);
}

bool DateTime::parse_date_wide(const char16_t* text, bool day_first) {
  String narrow;
  // Characters the ANSI code page lacks become 'x'.
  if (!wide_to_multibyte(text, INT_MAX, &narrow, -1, "x", 0)) {
    date_clear();
    time_clear();
    return false;
  }
  return parse_date(narrow.c_str(), day_first);
}

// ---------------------------------------------------------------------------
// Windows system time

bool datetime_to_system_time(SYSTEMTIME* out, const DateTime& t) {
  // out is written only when date and time are both valid.
  if (!out || t.date_is_invalid() || t.time_is_invalid()) return false;
  out->wYear = static_cast<WORD>(t.year);
  out->wMonth = static_cast<WORD>(t.month);
  out->wDay = static_cast<WORD>(t.day);
  out->wHour = static_cast<WORD>(t.hour);
  out->wMinute = static_cast<WORD>(t.minute);
  out->wSecond = static_cast<WORD>(t.second);
  out->wMilliseconds = 0;
  // SYSTEMTIME counts weekdays from 0 for Sunday, DateTime from 1.
  out->wDayOfWeek = static_cast<WORD>(t.weekday - 1);
  return true;
}
