/*
 * Checks the platform's date, time, locale and system message calls against fixed English (United
 * States) results. Most tests run a table of inputs through one call and compare the text it
 * writes; single cases then cover the wide forms and bad input. A failure shows as a return of 0,
 * and GetLastError is read straight after it, before another call can replace the code.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel.h"
#include "platform/locale.h"

namespace {

// Only the date and time fields are set; wDayOfWeek stays 0, which means Sunday. The cases that
// expect Thursday or Monday therefore show that the weekday is worked out from the date.
SYSTEMTIME make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  SYSTEMTIME st = {};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(mo);
  st.wDay = static_cast<WORD>(d);
  st.wHour = static_cast<WORD>(h);
  st.wMinute = static_cast<WORD>(mi);
  st.wSecond = static_cast<WORD>(s);
  return st;
}

// With no picture the flags choose one, and flags of 0 mean the short date. The number of letters
// sets the form: for 5 January 2009, d gives 5, dd gives 05 and ddd gives Mon. Quoted text is
// copied as it stands, and a doubled quote gives one quote, so ''yy turns 2024 into '24.
TEST(PlatformLocale, DatePicturesOfEnglishUnitedStates) {
  struct Case {
    SYSTEMTIME date;
    DWORD flags;
    const char* picture;
    const char* expected;
  } cases[] = {
      {make(2024, 3, 7), DATE_SHORTDATE, nullptr, "3/7/2024"},
      {make(2024, 3, 7), DATE_LONGDATE, nullptr, "Thursday, March 7, 2024"},
      {make(2024, 3, 7), DATE_YEARMONTH, nullptr, "March 2024"},
      {make(2024, 3, 7), 0, nullptr, "3/7/2024"},
      {make(2009, 12, 25), 0, "dd.MM.yy", "25.12.09"},
      {make(2009, 1, 5), 0, "d M y", "5 1 9"},
      {make(2009, 1, 5), 0, "ddd, MMM dd yyyy", "Mon, Jan 05 2009"},
      {make(2000, 2, 29), 0, "dddd d MMMM yyyy g", "Tuesday 29 February 2000 A.D."},
      {make(2024, 5, 1), 0, "'Day' d 'of' MMMM, ''yy", "Day 1 of May, '24"},
      {make(2024, 5, 1), 0, "MMM. d", "May. 1"},
  };
  for (const Case& c : cases) {
    char buffer[128];
    int n = GetDateFormatA(LOCALE_USER_DEFAULT, c.flags, &c.date, c.picture, buffer, sizeof buffer);
    // The returned count includes the ending null: 3/7/2024 has 8 characters and returns 9.
    EXPECT_EQ(n, static_cast<int>(std::string(c.expected).size()) + 1) << c.expected;
    EXPECT_STREQ(buffer, c.expected);
  }
}

TEST(PlatformLocale, DateFormattingRefusesBadInput) {
  char buffer[64];
  SYSTEMTIME feb30 = make(2023, 2, 29);
  EXPECT_EQ(GetDateFormatA(0, 0, &feb30, nullptr, buffer, sizeof buffer), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SYSTEMTIME ok = make(2024, 3, 7);
  // A format flag picks a built-in picture, so it cannot be combined with a picture of the
  // caller's own.
  EXPECT_EQ(GetDateFormatA(0, DATE_LONGDATE, &ok, "d", buffer, sizeof buffer), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
  // Size query, then a buffer one short.
  EXPECT_EQ(GetDateFormatA(0, 0, &ok, nullptr, nullptr, 0), 9);
  EXPECT_EQ(GetDateFormatA(0, 0, &ok, nullptr, buffer, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  WCHAR wide[64];
  EXPECT_EQ(GetDateFormatW(0, 0, &ok, u"d\u00e9MM", wide, 64), 5);
  EXPECT_EQ(std::u16string(wide), u"7\u00e903");
}

// Leaving out the marker also takes away the space next to it: tt hh:mm becomes 09:05 with no
// leading blank. The default picture counts hours from 1 to 12, so midnight prints as 12:00:00 AM.
TEST(PlatformLocale, TimePicturesAndFlags) {
  struct Case {
    SYSTEMTIME time;
    DWORD flags;
    const char* picture;
    const char* expected;
  } cases[] = {
      {make(2024, 1, 1, 14, 5, 9), 0, nullptr, "2:05:09 PM"},
      {make(2024, 1, 1, 0, 0, 0), 0, nullptr, "12:00:00 AM"},
      {make(2024, 1, 1, 14, 5, 9), TIME_NOSECONDS, nullptr, "2:05 PM"},
      {make(2024, 1, 1, 14, 5, 9), TIME_NOMINUTESORSECONDS, nullptr, "2 PM"},
      {make(2024, 1, 1, 14, 5, 9), TIME_NOTIMEMARKER, nullptr, "2:05:09"},
      {make(2024, 1, 1, 14, 5, 9), TIME_FORCE24HOURFORMAT, nullptr, "14:05:09"},
      {make(2024, 1, 1, 9, 5, 9), 0, "HH'h'mm t", "09h05 A"},
      {make(2024, 1, 1, 9, 5, 9), TIME_NOTIMEMARKER, "tt hh:mm", "09:05"},
  };
  for (const Case& c : cases) {
    char buffer[64];
    ASSERT_GT(GetTimeFormatA(0, c.flags, &c.time, c.picture, buffer, sizeof buffer), 0) << c.expected;
    EXPECT_STREQ(buffer, c.expected);
  }
  SYSTEMTIME bad = make(2024, 1, 1, 24, 0, 0);
  char buffer[64];
  EXPECT_EQ(GetTimeFormatA(0, 0, &bad, nullptr, buffer, sizeof buffer), 0);
}

// Day names have consecutive type numbers starting with Monday, so adding 6 gives Sunday; adding 8
// to January gives September.
TEST(PlatformLocale, LocaleInfoTextsAndNumbers) {
  struct Case {
    LCTYPE type;
    const char* expected;
  } cases[] = {
      {LOCALE_SLANGUAGE, "English (United States)"},
      {LOCALE_IDATE, "0"},
      {LOCALE_SDATE, "/"},
      {LOCALE_STIMEFORMAT, "h:mm:ss tt"},
      {LOCALE_SDAYNAME1, "Monday"},
      {LOCALE_SDAYNAME1 + 6, "Sunday"},
      {LOCALE_SABBREVMONTHNAME1 + 8, "Sep"},
      {LOCALE_IDEFAULTANSICODEPAGE, "1252"},
  };
  for (const Case& c : cases) {
    char buffer[64];
    ASSERT_GT(GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, c.type, buffer, sizeof buffer), 0) << c.expected;
    EXPECT_STREQ(buffer, c.expected);
  }
  DWORD value = 0;
  // As a number, the answer is a DWORD stored in the caller's buffer, but the size still counts
  // WCHARs: 4 bytes are 2 of them, hence the 2 passed and the 2 returned.
  EXPECT_EQ(GetLocaleInfoW(0, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER, reinterpret_cast<WCHAR*>(&value), 2),
            2);
  EXPECT_EQ(value, 1252u);
  char buffer[8];
  EXPECT_EQ(GetLocaleInfoA(0, LOCALE_SLANGUAGE | LOCALE_RETURN_NUMBER, buffer, sizeof buffer), 0);
  EXPECT_EQ(GetLocaleInfoA(0, 0x7777, buffer, sizeof buffer), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
}

// A locale id's default ANSI code page is its own language's; the default
// locales and the invariant one are English (United States).
TEST(PlatformLocale, EachLocaleHasItsOwnAnsiCodePage) {
  // Language alone does not decide the page: 0x0404 and 0x0804 share the low byte 04 but expect
  // 950 and 936. For 0x0439 the page is 0, which still counts as a successful answer.
  struct Case {
    LCID locale;
    DWORD page;
  } cases[] = {
      {0x0409, 1252}, {0x0809, 1252}, {0x0407, 1252}, {0x040C, 1252}, {LOCALE_USER_DEFAULT, 1252},
      {LOCALE_SYSTEM_DEFAULT, 1252}, {0, 1252}, {0x007F, 1252}, {0x0405, 1250}, {0x0415, 1250},
      {0x0419, 1251}, {0x0422, 1251}, {0x0408, 1253}, {0x041F, 1254}, {0x040D, 1255}, {0x0401, 1256},
      {0x0425, 1257}, {0x042A, 1258}, {0x041E, 874}, {0x0411, 932}, {0x0412, 949}, {0x0804, 936},
      {0x0404, 950}, {0x0C04, 950}, {0x1004, 936}, {0x041A, 1250}, {0x0C1A, 1251}, {0x081A, 1250},
      {0x042C, 1254}, {0x082C, 1251}, {0x0439, 0},
  };
  for (const Case& c : cases) {
    char text[16];
    ASSERT_GT(GetLocaleInfoA(c.locale, LOCALE_IDEFAULTANSICODEPAGE, text, sizeof text), 0) << std::hex << c.locale;
    EXPECT_EQ(std::to_string(c.page), text) << std::hex << c.locale;
    // Starts at a value no case expects, so a call that wrote nothing cannot pass as page 0.
    DWORD value = 0xFFFF;
    EXPECT_EQ(GetLocaleInfoW(c.locale, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                             reinterpret_cast<WCHAR*>(&value), 2),
              2);
    EXPECT_EQ(value, c.page) << std::hex << c.locale;
  }
  // The rest of a locale's answers stay English (United States).
  char name[64];
  ASSERT_GT(GetLocaleInfoA(0x0419, LOCALE_SLANGUAGE, name, sizeof name), 0);
  EXPECT_STREQ(name, "English (United States)");
}

TEST(PlatformLocale, SystemMessages) {
  WCHAR buffer[256];
  DWORD n =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 2, 0, buffer, 256, nullptr);
  EXPECT_EQ(std::u16string(buffer, n), u"The system cannot find the file specified.\r\n");
  // FORMAT_MESSAGE_IGNORE_INSERTS keeps %1 in the text, as no arguments are passed to fill it.
  n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 193, 0x0409, buffer, 256,
                     nullptr);
  EXPECT_EQ(std::u16string(buffer, n), u"%1 is not a valid Win32 application.\r\n");
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x12345, 0, buffer, 256, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
  // Message 2 was found above, so this failure comes from the language alone and has its own
  // error.
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 2, 0x0407, buffer, 256, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND));
}

}  // namespace
