/*
 * Checks date, time and locale texts for US English, as byte strings and, with the wide flag, as
 * UTF-16 held in the same String type. Tables pair a pattern and flags with the expected text. A
 * flag that names a format wins over the pattern, a null pattern uses the locale's own format, and
 * an impossible date or time gives an empty text. Joined texts are made of a date part and a time
 * part, either of which may be missing.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/tests/test_support.h"
#include "core/tw_vector.h"
#include "platform/locale.h"
#include "system/tw_locale.h"

namespace {

// Fills in the fields without checking them, so a test can build an impossible date; weekday and
// milliseconds stay zero.
SYSTEMTIME at(int y, int mo, int d, int h, int mi, int s) {
  SYSTEMTIME st = {};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(mo);
  st.wDay = static_cast<WORD>(d);
  st.wHour = static_cast<WORD>(h);
  st.wMinute = static_cast<WORD>(mi);
  st.wSecond = static_cast<WORD>(s);
  return st;
}

TEST(Locale, PatternsInTheFrameworksSyntax) {
  EXPECT_STREQ(locale_date_format_get().c_str(), "m/d/yy");
  EXPECT_FALSE(locale_day_first());
  EXPECT_STREQ(locale_time_format_get().c_str(), "h:ii:ss AP");
  EXPECT_STREQ(locale_date_time_format_get().c_str(), "m/d/yy h:ii:ss AP");
  // Minutes become "ii" because "m" is the month in the framework's syntax. "tt" turns into "AP"
  // and a single "t" into "ap", wherever they stand.
  struct Case {
    const char* picture;
    const char* converted;
  } cases[] = {
      {"h:mm:ss tt", "h:ii:ss AP"},
      {"HH:mm t", "HH:ii ap"},
      {"tt hh.mm", "AP hh.ii"},
  };
  for (const Case& c : cases) EXPECT_STREQ(locale_time_format_convert(c.picture).c_str(), c.converted);
  EXPECT_STREQ(locale_language_get().c_str(), "English (United States)");
  EXPECT_STREQ(locale_language_name_get(0x0409).c_str(), "English (United States)");
  EXPECT_STREQ(locale_info_get(LOCALE_SDATE, LOCALE_SYSTEM_DEFAULT).c_str(), "/");
  EXPECT_EQ(locale_info_number_get(LOCALE_IDEFAULTANSICODEPAGE, 7), 1252u);
  EXPECT_EQ(locale_info_number_get(LOCALE_SLANGUAGE, 7), 7u);  // not a number: the default
  EXPECT_TRUE(locale_info_get(0x7777, 0).is_empty());
}

TEST(Locale, DateTexts) {
  struct Case {
    int y, m, d;
    // Untyped because it carries either a byte text, a UTF-16 text when the wide flag is set, or a
    // value from locale_builtin_pattern.
    const void* pattern;
    unsigned flags;
    const char* text;
  } cases[] = {
      {2024, 3, 7, locale_builtin_pattern(kPatternShortDate), 0, "3/7/2024"},
      {2024, 3, 7, locale_builtin_pattern(kPatternLongDate), 0, "Thursday, March 7, 2024"},
      {2024, 3, 7, locale_builtin_pattern(kPatternYearMonth), 0, "March 2024"},
      {2024, 3, 7, "yyyy-MM-dd", kLocaleShortDate, "3/7/2024"},  // the flag wins over the picture
      {2024, 3, 7, "yyyy-MM-dd", 0, "2024-03-07"},
      {2024, 3, 7, nullptr, kLocaleLongDate, "Thursday, March 7, 2024"},
      {2024, 3, 7, nullptr, kLocaleYearMonth | kLocaleSystemDefault, "March 2024"},
      {2024, 3, 7, nullptr, kLocaleLongDateWithWeekday, "Thursday, March 7, 2024"},
      {2024, 3, 7, "x", kLocaleLongDateWithoutWeekday, "March 7, 2024"},
      {2024, 5, 9, "MMM. d, yyyy", 0, "May 9, 2024"},  // no dot after the full name
      {2024, 6, 9, "MMM. d", 0, "Jun. 9"},
      {2023, 2, 29, nullptr, 0, ""},  // no such date
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(date_text(c.y, c.m, c.d, c.pattern, c.flags).c_str(), c.text) << c.text;
  }
  // The wide pattern keeps its non-ASCII letter, and the dot after "May" is dropped here too, as
  // the short and full names are the same.
  EXPECT_EQ(wide_of(date_text(2024, 5, 9, u"MMM. d \u00e0 yyyy", kLocaleWide)), u"May 9 \u00e0 2024");
  EXPECT_EQ(wide_of(date_text(2024, 3, 7, nullptr, kLocaleWide | kLocaleLongDateWithoutWeekday)), u"March 7, 2024");
  Array<String> formats;
  date_formats_enum(formats, kLocaleLongDate);
  ASSERT_EQ(formats.count, 4);
  EXPECT_STREQ(formats.at(1)->c_str(), "MMMM d, yyyy");
  date_formats_enum(formats, kLocaleShortDate | kLocaleWide);
  // The array is added to, not cleared: seven short formats follow the four long ones, so the
  // first of them sits at index 4. The call with no flags below adds nothing.
  ASSERT_EQ(formats.count, 11);
  EXPECT_EQ(wide_of(*formats.at(4)), u"M/d/yyyy");
  date_formats_enum(formats, 0);
  EXPECT_EQ(formats.count, 11);
  EXPECT_STREQ(long_date_format_with_weekday(0).c_str(), "dddd, MMMM d, yyyy");
  EXPECT_STREQ(long_date_format_without_weekday(0).c_str(), "MMMM d, yyyy");
  EXPECT_EQ(wide_of(long_date_format_without_weekday(kLocaleWide)), u"MMMM d, yyyy");
}

TEST(Locale, TimeAndDateTimeTexts) {
  struct Case {
    int h, m, s;
    const void* pattern;
    unsigned flags;
    const char* text;
  } cases[] = {
      {14, 5, 9, nullptr, 0, "2:05:09 PM"},  {14, 5, 9, nullptr, 0x20, "2:05 PM"},  // no seconds
      {14, 5, 9, nullptr, 0x80, "14:05:09"},                                        // 24-hour
      {14, 5, 9, "HH-mm-ss", 0, "14-05-09"}, {25, 0, 0, nullptr, 0, ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(time_text(c.h, c.m, c.s, c.pattern, c.flags).c_str(), c.text) << c.text;
  EXPECT_EQ(wide_of(time_text(9, 1, 2, u"h:mm tt", kLocaleWide)), u"9:01 AM");

  SYSTEMTIME when = at(2024, 3, 7, 14, 5, 9);
  // Month 13 makes only the date part fail; the time in it is valid.
  SYSTEMTIME bad_date = at(2024, 13, 1, 14, 5, 9);
  struct Joined {
    const SYSTEMTIME* date;
    unsigned flags;
    const char* text;
  } joined[] = {
      {&when, 0, "3/7/2024 2:05:09 PM"},  {&when, kLocaleNoDate, "2:05:09 PM"},
      {&when, kLocaleNoTime, "3/7/2024"}, {&when, kLocaleNoDate | kLocaleNoTime, ""},
      {&bad_date, 0, "2:05:09 PM"},  // an empty part brings no blank
  };
  for (const Joined& j : joined) {
    EXPECT_STREQ(date_time_text(*j.date, when, nullptr, nullptr, j.flags).c_str(), j.text) << j.text;
  }
  EXPECT_EQ(wide_of(locale_date_time_format(when, when, nullptr, nullptr, kLocaleWide)), u"3/7/2024 2:05:09 PM");
  EXPECT_STREQ(locale_date_format(2024, 3, 7, locale_builtin_pattern(kPatternShortDate), 0).c_str(), "3/7/2024");
  // Midnight is hour 12 on the 12-hour clock, not 0.
  EXPECT_STREQ(locale_time_format(0, 0, 0, nullptr, 0).c_str(), "12:00:00 AM");
}

TEST(Locale, CurrentDateTimeTextUsesTheFrameworksPattern) {
  String text = current_date_time_text();
  // The clock can't be predicted, so the test checks the shape of the text. %n stores how many
  // characters were read and doesn't count towards the seven results; used stays 0 if the closing
  // "m." is missing.
  int m, d, y, h, i, s, used = 0;
  char ap;
  ASSERT_EQ(std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d %c.m.%n", &m, &d, &y, &h, &i, &s, &ap, &used), 7)
      << text.c_str();
  // Equal lengths show that nothing follows the "a.m." or "p.m." mark.
  EXPECT_EQ(used, text.length);
  EXPECT_GE(y, 2024);
  EXPECT_TRUE(h >= 1 && h <= 12);
  std::u16string w = wide_of(current_date_time_text_w());
  EXPECT_NE(w.find(u".m."), std::u16string::npos);
}

}  // namespace
