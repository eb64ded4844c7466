// DateTime: calendar date and wall-clock time, and CompactFileDate, the
// 8-byte stored date record.
//
// Days are counted by a day number, the Julian Day Number minus one
// (2000-01-01 is 2451544). Dates up to 4 October 1582 are in the Julian
// calendar, dates from 15 October 1582 on in the Gregorian one. There is no
// year 0: year -1 is 1 BC. A time field of -1 means "no time".
#pragma once

#include <cstdint>

#include "core/tw_string.h"

struct SYSTEMTIME;
class ByteStream;
class OutputStream;

class DateTime {
 public:
  int32_t day_number;  // 0 = no date
  int32_t month;       // 1-12
  int32_t day;         // 1-31
  int32_t year;        // INT32_MIN also marks an unset date
  int32_t weekday;     // 1-7, 1 = Sunday
  int32_t hour;        // 0-23, -1 = no time
  int32_t minute;
  int32_t second;

  // The current local date and time.
  DateTime() { init_now(); }
  // A value with no date and no time.
  static DateTime none();

  void init_now();
  void init_now_utc();
  void set_now();
  void set_now_utc();
  void set_today();
  void init_date_today();
  void set_date(int year, int month, int day);
  void set_date_expanding(int year, int month, int day);
  void set_year(int year);
  // Moves the day number with the day; the weekday stays as it was.
  void set_day(int day);
  void set_day_number(int n);
  void first_of_month(DateTime& out) const;

  void date_clear();
  void time_clear();
  bool date_is_invalid() const;
  bool time_is_invalid() const;
  bool is_invalid() const { return date_is_invalid() || time_is_invalid(); }

  // Calendar.
  void from_day_number();
  void day_number_update();
  void weekday_update();
  static int days_in_month(int month, int year);
  int month_length() const { return days_in_month(month, year); }
  int quarter() const;
  const char* month_name() const;
  const char* weekday_name() const;
  // Turns a two-digit year into the year nearest to the current one.
  void expand_two_digit_year();

  // Arithmetic.
  void add_seconds(int n);
  void add_minutes(int n);
  void add_hours(int n);
  void add_days(int n);
  void add_months(int n);
  void add_years(int n);
  int64_t total_seconds() const;
  int64_t seconds_between(const DateTime& other) const;
  int64_t minutes_between(const DateTime& other) const;
  static int64_t minutes_to_now(const DateTime& t);
  int64_t seconds_to_now_utc() const;

  // Comparison: -1, 0 or 1. Invalid dates sort first.
  int compare_date(const DateTime& other) const;
  int compare(const DateTime& other) const;
  // compare() by operator code (kCompare..., core/tw_compare.h); any other
  // code is false.
  static bool compare_by_op(int code, const DateTime& a, const DateTime& b);

  // Text. Codes: d dd m mm w ww y yy M MM W WW D DD Y YY h hh H HH i ii s ss
  // ap AP b (see tw_datetime.cpp); other characters are copied.
  void format(String& out, const char* format) const;
  void format_date(String& out, const char* format) const;
  void format_wide(String& out, const char* format) const;
  static void format_now(String& out, const char* format);
  void to_text(String& out) const;
  void zone_text(String& out) const;

  // Parsing: a date (numeric or with English names), a time, an offset.
  bool parse(const char* text, bool day_first);
  bool parse_wide(const char16_t* text, bool day_first);
  bool parse_date(const char* text, bool day_first);
  bool parse_date_wide(const char16_t* text, bool day_first);

  // Time zones: offsets in minutes, local time = UTC + offset, from the
  // system's time-zone database.
  int zone_offset() const;
  void to_utc();
  void to_local();

 private:
  struct Uninitialised {};

  explicit DateTime(Uninitialised) {}
  // Parses the date part; the position after it, or null.
  const char* parse_date_part(const char* text, bool day_first);
};

// The DateTime as a Windows system time: false, leaving out untouched, when
// the date or the time part is invalid; otherwise the fields are copied,
// milliseconds 0, day of week weekday - 1.
bool datetime_to_system_time(SYSTEMTIME* out, const DateTime& t);

// Calendar functions.
int day_number_from_date(int year, int month, int day);
int weekday_from_day_number(int n);
bool is_leap_year(int year);
int quarter_of_month(int month);
// "January" .. "December" / "Sunday" .. "Saturday"; empty outside the range.
const char* month_name(int month);
const char* weekday_name(int weekday);
const char* weekday_abbreviation(int weekday);
// The month whose first three letters equal the text's, ignoring case; 0.
int month_from_name(const char* text);
int current_year_get();
int hour_12(int hour);

// The time part of a DateTime.
int time_to_seconds(const DateTime& t);
void time_from_seconds(DateTime& t, int seconds);
// An unset time equals 00:00:00.
int time_compare(const DateTime& a, const DateTime& b);
// Reads hh:mm[:ss] [am|pm] at the cursor into the time part; whether the
// time is valid.
bool time_parse(DateTime& t, const char*& cursor);
// Reads a date at the text into month, day and year; the position after it,
// or null with the date part cleared.
const char* date_parse_fields(DateTime& t, const char* text, bool day_first, const char* separators);

// "+0100", "-0530".
void zone_offset_text(String& out, int minutes);
void zone_offset_text_now(String& out, int extra_minutes);
// The e-mail Date header text of the current local time.
String now_text_get();
// Flag of duration_to_words: a zero remainder is left out ("2 minutes").
constexpr int kDurationDropZeroRemainder = 0x1;
// "1 minute, 1 second", "1 day, 1 hour".
void duration_to_words(String& out, int64_t seconds, int flags);

int time_zone_offset_now();
// The offset in force at a local wall-clock time.
int time_zone_offset_at(const SYSTEMTIME& local);

// The two process-wide default formats.
extern const char* const g_date_format_default;       // "m/d/y"
extern const char* const g_date_time_format_default;  // "m/d/y h:ii:ssap"

namespace datetime_detail {
// The year nearest to current_year whose last two digits are year.
int expand_two_digit_year(int year, int current_year);
}  // namespace datetime_detail

// The stored 8-byte file date record (the replication table's and the file
// layer's packed dates): u16 year (little-endian), month, day, hour, minute,
// second, a zero byte.
struct CompactFileDate {
  uint16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint8_t zero = 0;

  // Year (signed 16-bit), month, day, hour, minute, second (signed bytes);
  // the eighth byte is ignored.
  static int compare(const CompactFileDate& a, const CompactFileDate& b);
  bool read(ByteStream& in);
  bool write(OutputStream& out) const;
};
static_assert(sizeof(CompactFileDate) == 8, "CompactFileDate is a stored 8-byte record");
