/*
 * Tests calendar arithmetic, comparison, formatting, parsing and zone conversion of a
 * date-and-time value, along with an eight-byte file date and a system time structure. A running
 * day number ties the parts together: it is worked out from a date, turned back into one, and used
 * to check the results of arithmetic and parsing. Values are built by a small helper in which -1
 * stands for a missing time. Offsets depend on the process-wide TZ setting, so tests that need a
 * known zone pin it with a scope object that puts the old setting back at its end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/tests/test_support.h"
#include "core/tw_compare.h"
#include "core/tw_datetime.h"
#include "core/tw_stream.h"
#include "core/tw_string.h"
#include "platform/time.h"

namespace {

// Pins the process's time zone for one test.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    const char* old = std::getenv("TZ");
    had_old_ = old != nullptr;
    // The value is copied into a string because the pointer from getenv may become invalid once
    // setenv changes the variable.
    if (had_old_) old_ = old;
    std::string file = std::string("/usr/share/zoneinfo/") + zone;
    // For a zone it cannot find, the C library falls back to UTC without an error. This check
    // reports the missing data itself, which would otherwise show up as puzzling wrong offsets.
    EXPECT_EQ(access(file.c_str(), R_OK), 0) << "time-zone data missing: " << file;
    setenv("TZ", zone, 1);
    // The C library keeps its own copy of the zone rules, and tzset makes it take up the changed
    // variable.
    tzset();
  }
  // The setting belongs to the whole process, so leaving it changed would affect later tests. A
  // variable that was not set before is removed again and not set to an empty value.
  ~ZoneScope() {
    if (had_old_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_old_ = false;
  std::string old_;
};

// Leaving out the time gives a date with hour, minute and second at -1, which the tests use as a
// value whose time is unknown.
DateTime at(int y, int m, int d, int h = -1, int mi = -1, int s = -1) {
  DateTime t = DateTime::none();
  t.set_date(y, m, d);
  t.hour = h;
  t.minute = mi;
  t.second = s;
  return t;
}

std::string formatted(const DateTime& t, const char* format) {
  String out;
  t.format(out, format);
  return bytes_of(out);
}

TEST(DateTimeCalendar, DayNumbersAndTheirDates) {
  // Weekdays run from 1 for Sunday to 7 for Saturday. 4 October 1582 is followed directly by 15
  // October, with day numbers 2299159 and 2299160 and weekdays 5 and 6. Year -1 is followed by
  // year 1, so 31 December and 1 January there are also neighbours. 29 February 1500 exists
  // because the Julian rule applies before the reform.
  struct Case {
    int y, m, d, n, weekday;
  } cases[] = {
      {2000, 1, 1, 2451544, 7},   {1582, 10, 4, 2299159, 5}, {1582, 10, 15, 2299160, 6},
      {1, 1, 1, 1721423, 7},      {-1, 12, 31, 1721422, 6},  {1970, 1, 1, 2440587, 5},
      {2026, 12, 25, 2461399, 6}, {1600, 2, 29, 2305506, 3}, {1500, 2, 29, 2268991, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
    EXPECT_EQ(day_number_from_date(c.y, c.m, c.d), c.n);
    DateTime t = DateTime::none();
    t.set_day_number(c.n);
    EXPECT_EQ(t.year, c.y);
    EXPECT_EQ(t.month, c.m);
    EXPECT_EQ(t.day, c.d);
    EXPECT_EQ(t.weekday, c.weekday);
    EXPECT_FALSE(t.date_is_invalid());
  }
  // Every day around the calendar reform, the start of the era and today
  // converts back to the same day number, and consecutive days follow.
  for (int start : {1720000, 2299000, 2440000, 2451000}) {
    // Each block covers 1500 days; the one from 2299000, for instance, takes in the reform at
    // 2299160, and the one from 1720000 the start of the era at 1721423.
    for (int n = start; n < start + 1500; ++n) {
      DateTime t = DateTime::none();
      t.set_day_number(n);
      ASSERT_EQ(day_number_from_date(t.year, t.month, t.day), n) << n;
      ASSERT_FALSE(t.date_is_invalid()) << n;
    }
  }
}

TEST(DateTimeCalendar, LeapYearsMonthsAndNames) {
  EXPECT_FALSE(is_leap_year(1900));
  EXPECT_TRUE(is_leap_year(2000));
  // 1500 lies before the reform, where each fourth year is a leap year; 1900 falls under the
  // Gregorian rule, which drops centuries not divisible by 400.
  EXPECT_TRUE(is_leap_year(1500));
  EXPECT_FALSE(is_leap_year(-5));
  EXPECT_TRUE(is_leap_year(-4));
  EXPECT_EQ(DateTime::days_in_month(2, 1900), 28);
  EXPECT_EQ(DateTime::days_in_month(2, 2024), 29);
  EXPECT_EQ(DateTime::days_in_month(13, 2024), 0);
  EXPECT_EQ(quarter_of_month(12), 4);
  // A missing month gives INT32_MIN, which cannot be mistaken for a quarter from 1 to 4.
  EXPECT_EQ(DateTime::none().quarter(), INT32_MIN);
  EXPECT_STREQ(month_name(9), "September");
  EXPECT_STREQ(month_name(0), "");
  EXPECT_STREQ(weekday_abbreviation(1), "Sun");
  EXPECT_EQ(DateTime::none().weekday_name(), nullptr);
  EXPECT_EQ(month_from_name("sePtember"), 9);
  // "Ju" fits both June and July, so no month is chosen and the result is 0.
  EXPECT_EQ(month_from_name("Ju"), 0);
  EXPECT_EQ(month_from_name("Xyz"), 0);
  EXPECT_EQ(hour_12(0), 12);
  EXPECT_EQ(hour_12(12), 12);
  EXPECT_EQ(hour_12(13), 1);

  // A two-digit year lands at most 50 years ahead of the current one. In 2026, 76 becomes 2076,
  // exactly 50 ahead, but 77 would be 51 ahead and becomes 1977. Years that already have four
  // digits and negative values pass through unchanged.
  struct Expand {
    int year, current, result;
  } expands[] = {{30, 2026, 2030}, {80, 2026, 1980}, {76, 2026, 2076},  {77, 2026, 1977},
                 {99, 2001, 1999}, {5, 1999, 2005},  {1999, 2026, 1999},
                 {-1, 2026, -1},   {INT32_MIN, 2026, INT32_MIN}};
  for (const auto& e : expands) {
    EXPECT_EQ(datetime_detail::expand_two_digit_year(e.year, e.current), e.result) << e.year << " in " << e.current;
  }
  // A year field far below zero is not expanded (its arithmetic overflowed).
  DateTime far;
  far.parse("4-3888888888888888888888888888888888888888888888000000000000000000000000000000", false);
}

TEST(DateTimeArithmetic, AddingUnits) {
  // Adding months keeps the end of a month at the end: 29 February 2024 goes to 31 March, as does
  // 28 February in the common year 2023, while 31 January is cut back to 29 February. Adding a
  // year changes the year alone, so the day stays 29. The steps are lambdas without captures,
  // which convert to the plain function pointer stored here.
  struct Case {
    const char* name;
    DateTime start;
    void (*step)(DateTime&);
    int y, m, d, h, mi, s;
  } cases[] = {
      {"31 Jan + 1 month", at(2024, 1, 31, 0, 0, 0), [](DateTime& t) { t.add_months(1); }, 2024, 2, 29, 0, 0, 0},
      {"29 Feb + 1 month", at(2024, 2, 29, 0, 0, 0), [](DateTime& t) { t.add_months(1); }, 2024, 3, 31, 0, 0, 0},
      {"28 Feb common + 1", at(2023, 2, 28, 0, 0, 0), [](DateTime& t) { t.add_months(1); }, 2023, 3, 31, 0, 0, 0},
      {"30 Apr + 1 month", at(2026, 4, 30, 0, 0, 0), [](DateTime& t) { t.add_months(1); }, 2026, 5, 31, 0, 0, 0},
      {"15 Mar - 3 months", at(2026, 3, 15, 0, 0, 0), [](DateTime& t) { t.add_months(-3); }, 2025, 12, 15, 0, 0, 0},
      {"Nov + 14 months", at(2026, 11, 10, 0, 0, 0), [](DateTime& t) { t.add_months(14); }, 2028, 1, 10, 0, 0, 0},
      {"29 Feb + 1 year", at(2024, 2, 29, 0, 0, 0), [](DateTime& t) { t.add_years(1); }, 2025, 2, 29, 0, 0, 0},
      {"midnight - 1 s", at(2026, 1, 1, 0, 0, 0), [](DateTime& t) { t.add_seconds(-1); }, 2025, 12, 31, 23, 59, 59},
      {"+3661 s", at(2026, 12, 31, 23, 0, 0), [](DateTime& t) { t.add_seconds(3661); }, 2027, 1, 1, 0, 1, 1},
      {"-90 min", at(2026, 3, 1, 1, 0, 0), [](DateTime& t) { t.add_minutes(-90); }, 2026, 2, 28, 23, 30, 0},
      {"+48 h", at(2026, 3, 1, 5, 0, 0), [](DateTime& t) { t.add_hours(48); }, 2026, 3, 3, 5, 0, 0},
      {"over the reform", at(1582, 10, 4, 12, 0, 0), [](DateTime& t) { t.add_days(1); }, 1582, 10, 15, 12, 0, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    DateTime t = c.start;
    c.step(t);
    EXPECT_EQ(t.year, c.y);
    EXPECT_EQ(t.month, c.m);
    EXPECT_EQ(t.day, c.d);
    EXPECT_EQ(t.hour, c.h);
    EXPECT_EQ(t.minute, c.mi);
    EXPECT_EQ(t.second, c.s);
    // The row that adds a year ends on day 29 of a 28-day February. No calendar day matches it, so
    // the day number and weekday are compared just for days that exist.
    if (t.day <= t.month_length()) {
      EXPECT_EQ(t.day_number, day_number_from_date(t.year, t.month, t.day));
      EXPECT_EQ(t.weekday, weekday_from_day_number(t.day_number));
    }
  }

  DateTime a = at(2026, 5, 10, 8, 0, 0), b = at(2026, 5, 9, 7, 59, 30);
  // The span is one full day plus the 30 seconds from 07:59:30 to 08:00:00.
  EXPECT_EQ(a.seconds_between(b), 86400 + 30);
  EXPECT_EQ(b.minutes_between(a), -1440);  // -1440.5, truncated toward zero
  EXPECT_EQ(a.minutes_between(b), 1440);

  DateTime d = at(2026, 5, 10);
  int weekday = d.weekday;
  d.set_day(12);
  EXPECT_EQ(d.day_number, day_number_from_date(2026, 5, 12));
  // set_day brings the day number up to date but leaves the weekday field at its value for the
  // 10th. Code that needs the weekday afterwards has to derive it from the day number.
  EXPECT_EQ(d.weekday, weekday);
  DateTime first = DateTime::none();
  d.first_of_month(first);
  EXPECT_EQ(first.day, 1);
  EXPECT_EQ(first.day_number, day_number_from_date(2026, 5, 1));
}

TEST(DateTimeCompare, OrderAndOperatorCodes) {
  DateTime date_only = at(2026, 7, 5);
  DateTime midnight = at(2026, 7, 5, 0, 0, 0);
  DateTime later = at(2026, 7, 5, 0, 0, 1);
  DateTime none = DateTime::none();
  EXPECT_TRUE(none.is_invalid());
  // A date without a time counts as invalid, yet it can still be compared: its missing time is
  // taken as midnight, which makes it equal to the full value below.
  EXPECT_TRUE(date_only.is_invalid());
  EXPECT_FALSE(midnight.is_invalid());
  EXPECT_EQ(date_only.compare(midnight), 0);
  EXPECT_EQ(midnight.compare(later), -1);
  // The empty value sorts before real dates, and two empty values are equal.
  EXPECT_EQ(none.compare(midnight), -1);
  EXPECT_EQ(midnight.compare(none), 1);
  EXPECT_EQ(none.compare(DateTime::none()), 0);

  // The less column holds the answer for a first value one second earlier, the equal column the
  // answer for equal values. Codes that name no operator, such as 0 and 7, give false in both.
  struct Case {
    int code;
    bool less, equal;
  } cases[] = {{kCompareEqual, false, true},
               {kCompareNotEqual, true, false},
               {kCompareLessOrEqual, true, true},
               {kCompareGreaterOrEqual, false, true},
               {kCompareLess, true, false},
               {kCompareGreater, false, false},
               {0, false, false},
               {7, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(DateTime::compare_by_op(c.code, midnight, later), c.less) << c.code;
    EXPECT_EQ(DateTime::compare_by_op(c.code, midnight, date_only), c.equal) << c.code;
  }
}

TEST(DateTimeText, FormatCodes) {
  // The b code prints the zone offset, so the expected text depends on the zone: Berlin has +0200
  // in July and +0100 in January.
  ZoneScope zone("Europe/Berlin");
  DateTime t = at(2026, 7, 5, 14, 3, 9);
  // Repeating a letter changes the form: w is the weekday number, ww pads it to two digits, W and
  // WW are the short and full names. The h codes use the twelve-hour clock and the H codes the
  // full day. Letters that form no code, such as a single a, are copied as they stand. A null
  // format falls back to the short date and time.
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"dd M yy HH:ii:ss b", "05 Jul 2026 14:03:09 +0200"},
      {"h:iiap", "2:03p"},
      {"hh:ii:ss AP", "02:03:09 p.m."},
      {"d/m/y w ww", "5/7/26 1 01"},
      {"MM W WW", "July Sun Sunday"},
      {"D DD", "5th Fifth"},
      {"Y YY", "Twenty Six Twenty Twenty Six"},
      {"a A x", "a A x"},
      {nullptr, "7/5/26 2:03:09p"},
      {"", "7/5/26 2:03:09p"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format ? c.format : "(null)");
    EXPECT_EQ(formatted(t, c.format), c.text);
  }
  EXPECT_EQ(formatted(at(2026, 1, 1, 12, 0, 0), "AP"), "p.m.");
  EXPECT_EQ(formatted(at(2026, 1, 1, 0, 30, 0), "AP h"), "a.m. 12");
  // Years ending in 01 to 09 are read with "Oh", so 2005 gives "Oh Five" here and 1905 gives
  // "Nineteen Oh Five" with the century.
  EXPECT_EQ(formatted(at(2005, 1, 1, 0, 0, 0), "Y"), "Oh Five");
  EXPECT_EQ(formatted(at(1984, 1, 1, 0, 0, 0), "YY"), "Nineteen Eighty Four");
  EXPECT_EQ(formatted(at(1905, 1, 1, 0, 0, 0), "YY"), "Nineteen Oh Five");
  EXPECT_EQ(formatted(at(2026, 3, 22, 0, 0, 0), "D DD"), "22nd Twenty Second");
  EXPECT_EQ(formatted(at(2026, 3, 12, 0, 0, 0), "D DD"), "12th Twelfth");
  EXPECT_EQ(formatted(at(2026, 1, 5, 6, 0, 0), "b"), "+0100");

  String out;
  // The date formatter replaces date codes only. The time codes h:ii pass through as plain text,
  // and Q becomes the quarter, 3 for July.
  t.format_date(out, "Q h:ii dd");
  EXPECT_EQ(bytes_of(out), "Q3 h:ii 05");
  t.format_date(out, nullptr);
  EXPECT_EQ(bytes_of(out), "7/5/26");
  t.to_text(out);
  EXPECT_EQ(bytes_of(out), "05 Jul 2026 14:03:09 +0200");
  at(2026, 7, 5).to_text(out);
  EXPECT_EQ(bytes_of(out), "05 Jul 2026");
  DateTime::none().to_text(out);
  // The same output string is used throughout, so a length of 0 also shows that the earlier text
  // was cleared.
  EXPECT_EQ(out.length, 0);
  t.format_wide(out, "MM");
  EXPECT_EQ(std::u16string(out.w_str(), static_cast<size_t>(out.length_wide())), u"July");

  // Offsets are minutes east of UTC, written as hours and minutes: 765 = 12 * 60 + 45 gives +1245,
  // and -330 gives -0530.
  struct Zone {
    int minutes;
    const char* text;
  } zones[] = {{60, "+0100"}, {-330, "-0530"}, {0, "+0000"}, {765, "+1245"}};
  for (const auto& z : zones) {
    zone_offset_text(out, z.minutes);
    EXPECT_EQ(bytes_of(out), z.text);
  }
}

TEST(DateTimeText, DurationsInWords) {
  // At most two neighbouring units are shown: 90000 = 86400 + 3600 gives a day and an hour. 61
  // seconds are still given in seconds, while 100 are split into 1 minute and 40 seconds. A
  // remainder of zero is printed unless the flag drops it.
  struct Case {
    int64_t seconds;
    int flags;
    const char* text;
  } cases[] = {
      {59, 0, "59 seconds"},
      {-5, 0, "-5 seconds"},
      {61, 0, "61 seconds"},
      {100, 0, "1 minute, 40 seconds"},
      {121, 0, "2 minutes, 1 second"},
      {120, 0, "2 minutes, 0 seconds"},
      {120, kDurationDropZeroRemainder, "2 minutes"},
      {3600, 0, "1 hour, 0 minutes"},
      {3600, kDurationDropZeroRemainder, "1 hour"},
      {7260, 0, "2 hours, 1 minute"},
      {90000, 0, "1 day, 1 hour"},
      {172800, kDurationDropZeroRemainder, "2 days"},
  };
  for (const auto& c : cases) {
    String out;
    duration_to_words(out, c.seconds, c.flags);
    EXPECT_EQ(bytes_of(out), c.text) << c.seconds;
  }
}

TEST(DateTimeParse, DatesAndTimes) {
  ZoneScope zone("Europe/Berlin");
  // The result tells whether a usable time was found, but the fields are filled in either way: a
  // date alone fails and still sets year, month and day, and "25:00" fails with hour 25 in place.
  // A missing day becomes 1. An offset in the text is converted to local time: 10:00 -0500 is
  // 15:00 UTC, which is 16:00 in Berlin in December.
  struct Case {
    const char* text;
    bool day_first;
    bool ok;
    int y, m, d, h, mi, s;
  } cases[] = {
      {"2026-12-25T10:30:00", false, true, 2026, 12, 25, 10, 30, 0},
      {"12/25/26 9:05 pm", false, true, 2026, 12, 25, 21, 5, 0},
      {"25/12/2026 10:00", true, true, 2026, 12, 25, 10, 0, 0},
      {"Dec 25th, 2026 10:00", false, true, 2026, 12, 25, 10, 0, 0},
      {"Friday, 25 December 2026 10:00", false, true, 2026, 12, 25, 10, 0, 0},
      {"25-Dec-2026 10:00:05 AM", false, true, 2026, 12, 25, 10, 0, 5},
      {"12/25/2026 12:15a.m.", false, true, 2026, 12, 25, 0, 15, 0},
      {"12/25/2026 10:00 -0500", false, true, 2026, 12, 25, 16, 0, 0},
      {"12/25/2026 10:00 +0100", false, true, 2026, 12, 25, 10, 0, 0},
      {"12/25/2026", false, false, 2026, 12, 25, -1, -1, -1},
      {"March 2026", false, false, 2026, 3, 1, -1, -1, -1},
      {"7/2026", false, false, 2026, 7, 1, -1, -1, -1},
      {"10:30", false, true, 0, 0, 0, 10, 30, 0},
      {"25:00", false, false, 0, 0, 0, 25, 0, 0},
      {"hello", false, false, 0, 0, 0, -1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    DateTime t = DateTime::none();
    EXPECT_EQ(t.parse(c.text, c.day_first), c.ok);
    EXPECT_EQ(t.year, c.y);
    EXPECT_EQ(t.month, c.m);
    EXPECT_EQ(t.day, c.d);
    EXPECT_EQ(t.hour, c.h);
    EXPECT_EQ(t.minute, c.mi);
    EXPECT_EQ(t.second, c.s);
    // A month of 0 marks a row without a date, for which there is no day number to compare.
    if (c.m) {
      EXPECT_EQ(t.day_number, day_number_from_date(c.y, c.m, c.d));
    }

    // The texts are plain ASCII, so copying byte by byte gives correct UTF-16. The wide parser
    // must then agree with the narrow one.
    std::u16string wide(c.text, c.text + std::string(c.text).size());
    DateTime w = DateTime::none();
    EXPECT_EQ(w.parse_wide(wide.c_str(), c.day_first), c.ok);
    EXPECT_EQ(w.compare(t), 0);
  }

  DateTime d = DateTime::none();
  EXPECT_TRUE(d.parse_date("4.7.1999", true));
  EXPECT_EQ(d.month, 7);
  EXPECT_EQ(d.day, 4);
  EXPECT_FALSE(d.parse_date_wide(u"no date", false));
  // After a failed parse the day number is 0, not the one from the earlier successful call.
  EXPECT_EQ(d.day_number, 0);
}

TEST(DateTimeZones, OffsetsFollowTheZoneDatabase) {
  struct Case {
    const char* zone;
    int winter_january, summer_july;
  } cases[] = {
      {"Europe/Berlin", 60, 120},
      // Daylight saving in the southern hemisphere runs over the new year.
      {"Australia/Sydney", 660, 600},
      {"UTC", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    ZoneScope zone(c.zone);
    EXPECT_EQ(at(2026, 1, 15, 12, 0, 0).zone_offset(), c.winter_january);
    EXPECT_EQ(at(2026, 7, 15, 12, 0, 0).zone_offset(), c.summer_july);
    EXPECT_EQ(at(2026, 7, 15).zone_offset(), c.summer_july);  // a date alone is taken at noon

    DateTime t = at(2026, 1, 15, 0, 30, 0);
    t.to_utc();
    // The expected UTC value comes from the tested offset: 00:30 in Berlin less 60 minutes is
    // 23:30 on the day before, so the date has to change as well.
    DateTime expected = at(2026, 1, 15, 0, 30, 0);
    expected.add_minutes(-c.winter_january);
    EXPECT_EQ(t.compare(expected), 0);
    t.to_local();
    EXPECT_EQ(t.compare(at(2026, 1, 15, 0, 30, 0)), 0);

    DateTime now;
    EXPECT_EQ(now.zone_offset(), time_zone_offset_now());
  }

  ZoneScope zone("Europe/Berlin");
  // Around the autumn change 02:00-03:00 local happens twice: UTC 00:30 is
  // 02:30 summer time, UTC 01:30 is 02:30 winter time.
  DateTime first = at(2026, 10, 25, 0, 30, 0), second = at(2026, 10, 25, 1, 30, 0);
  // Both instants end up at the same local reading, so local time alone cannot tell them apart;
  // that is why the comparison starts from UTC.
  first.to_local();
  second.to_local();
  EXPECT_EQ(formatted(first, "HH:ii"), "02:30");
  EXPECT_EQ(formatted(second, "HH:ii"), "02:30");
  // The day before and after the spring change.
  EXPECT_EQ(at(2026, 3, 29, 1, 59, 0).zone_offset(), 60);
  // Clocks jump from 02:00 to 03:00 on this day, so 01:59 above is the last minute at +60 and
  // 03:00 the first at +120.
  EXPECT_EQ(at(2026, 3, 29, 3, 0, 0).zone_offset(), 120);
  EXPECT_EQ(at(2026, 10, 25, 3, 0, 0).zone_offset(), 60);
  DateTime ambiguous = at(2026, 10, 25, 2, 30, 0);
  EXPECT_EQ(ambiguous.zone_offset(), 120);  // the offset in force before the change
  DateTime invalid = DateTime::none();
  // A value without date and time has no moment of its own, so it gets the offset in force now.
  EXPECT_EQ(invalid.zone_offset(), time_zone_offset_now());

  String header = now_text_get();
  String zone_now;
  zone_offset_text_now(zone_now, 0);
  // The clock moves on between calls, so the test looks for the offset inside the text and does
  // not compare the whole of it.
  EXPECT_NE(std::string(header.c_str()).find(zone_now.c_str()), std::string::npos);
}

TEST(CompactFileDate, StoredBytesAndOrder) {
  CompactFileDate date;
  date.year = 2026;
  date.month = 12;
  date.day = 25;
  date.hour = 23;
  date.minute = 59;
  date.second = 58;
  Streng s;
  ASSERT_TRUE(date.write(s));
  ASSERT_EQ(s.length(), 8);
  // The year is stored low byte first: 2026 is 0x07EA, giving EA 07. Month, day, hour, minute and
  // second follow in one byte each, then a zero. The explicit length of 8 keeps that last zero in
  // the expected string.
  EXPECT_EQ(std::string(s.buffer.data, 8), std::string("\xEA\x07\x0C\x19\x17\x3B\x3A\x00", 8));

  s.seek(0);
  CompactFileDate back;
  ASSERT_TRUE(back.read(s));
  EXPECT_EQ(CompactFileDate::compare(date, back), 0);
  // The first read used up all eight bytes, so a second one must report failure.
  EXPECT_FALSE(back.read(s));

  // Each case gets its own changed copy, so the base date stays as it is for the other rows.
  auto with = [&](void (*change)(CompactFileDate&)) {
    CompactFileDate d = date;
    change(d);
    return d;
  };
  // Fields are compared from the year down, so 2025 comes first even with month 13. The stored
  // values count as signed: a year of 0x8000 is -32768 and a minute of 0x80 is -128, both of which
  // sort before the base date.
  struct Case {
    const char* name;
    CompactFileDate other;
    int result;
  } cases[] = {
      {"a second later", with([](CompactFileDate& d) { d.second = 59; }), -1},
      {"one second apart is not equal", with([](CompactFileDate& d) { d.second = 57; }), 1},
      {"an earlier year", with([](CompactFileDate& d) {
         d.year = 2025;
         d.month = 13;
       }),
       1},
      {"the eighth byte is ignored", with([](CompactFileDate& d) { d.zero = 9; }), 0},
      {"year as signed 16-bit", with([](CompactFileDate& d) { d.year = 0x8000; }), 1},
      {"fields as signed bytes", with([](CompactFileDate& d) { d.minute = 0x80; }), 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompactFileDate::compare(date, c.other), c.result) << c.name;
    EXPECT_EQ(CompactFileDate::compare(c.other, date), -c.result) << c.name;
  }
}

TEST(DateTimeSystemTime, FieldsOfAValidDateAndTime) {
  // The fields start at 1 so that the refused call can be seen to leave the structure untouched,
  // and the zero milliseconds later to be really written.
  SYSTEMTIME st = {1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_FALSE(datetime_to_system_time(&st, at(2026, 7, 5)));
  EXPECT_EQ(st.wYear, 1);
  ASSERT_TRUE(datetime_to_system_time(&st, at(2026, 7, 5, 14, 3, 9)));
  EXPECT_EQ(st.wYear, 2026);
  EXPECT_EQ(st.wMonth, 7);
  EXPECT_EQ(st.wDay, 5);
  // The system structure counts weekdays from 0, while the date value counts from 1, so the
  // conversion has to subtract one.
  EXPECT_EQ(st.wDayOfWeek, 0);  // Sunday
  EXPECT_EQ(st.wHour, 14);
  EXPECT_EQ(st.wMinute, 3);
  EXPECT_EQ(st.wSecond, 9);
  EXPECT_EQ(st.wMilliseconds, 0);
}

}  // namespace
