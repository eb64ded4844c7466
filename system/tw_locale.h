// The locale's date and time patterns and texts. The locale is the thread's
// (kLocaleSystemDefault: the system default); kLocaleWide asks for UTF-16
// patterns and results.
#pragma once

#include <cstdint>

#include "core/tw_string.h"
#include "platform/time.h"

constexpr unsigned kLocaleSystemDefault = 0x1;
constexpr unsigned kLocaleShortDate = 0x2;
constexpr unsigned kLocaleLongDate = 0x4;
constexpr unsigned kLocaleYearMonth = 0x8;
constexpr unsigned kLocaleNoDate = 0x100;
constexpr unsigned kLocaleNoTime = 0x200;
constexpr unsigned kLocaleWide = 0x400;
constexpr unsigned kLocaleLongDateWithWeekday = 0x800;
constexpr unsigned kLocaleLongDateWithoutWeekday = 0x1000;

// The built-in pictures a pattern argument can name in place of a text.
inline const void* locale_builtin_pattern(int code) {
  return reinterpret_cast<const void*>(static_cast<intptr_t>(code));
}
constexpr int kPatternShortDate = -1;
constexpr int kPatternLongDate = -2;
constexpr int kPatternYearMonth = -3;

// The information type of a locale's default 8-bit code page.
constexpr uint32_t kLocaleInfoDefaultAnsiCodePage = 0x1004;

String locale_info_get(uint32_t type, uint32_t locale);
String locale_info_current_get(uint32_t type);
uint32_t locale_info_number_get(uint32_t type, uint32_t default_value);
String locale_language_get();
String locale_language_name_get(uint32_t locale);

// The locale's patterns in the framework's date pattern syntax ("m/d/yy",
// "h:ii:ss AP", both joined by a blank).
String locale_date_format_get();
bool locale_day_first();
String locale_time_format_get();
String locale_date_time_format_get();
// Rewrites a system time picture in the framework's syntax: "m" -> "i",
// "tt" -> "AP", then "t" -> "ap".
String locale_time_format_convert(const char* picture);

// The current local date and time in the locale's patterns.
String current_date_time_text();
String current_date_time_text_w();

// Adds the locale's date pictures of one kind to the list: short dates
// (kLocaleShortDate), long dates (kLocaleLongDate) or year and month
// (kLocaleYearMonth); nothing for none of them.
void date_formats_enum(Collection<String>& list, unsigned flags);

// The first long date picture that holds "dddd" (respectively that does
// not), else the first one.
String long_date_format_with_weekday(unsigned flags);
String long_date_format_without_weekday(unsigned flags);

// A date, time or both in the system's date and time pictures. The pattern
// is a picture (8-bit, or UTF-16 with kLocaleWide) or one of the built-in
// patterns; the time flags of the system's time formatting are bits 4 to 7
// of flags.
String date_text(int year, int month, int day, const void* pattern, unsigned flags);
String time_text(int hour, int minute, int second, const void* pattern, unsigned flags);
String date_time_text(const SYSTEMTIME& date, const SYSTEMTIME& time, const void* date_pattern,
                      const void* time_pattern, unsigned flags);

// The same services under the names the core library's dates use.
inline String locale_date_format(int year, int month, int day, const void* format, unsigned flags) {
  return date_text(year, month, day, format, flags);
}
inline String locale_time_format(int hour, int minute, int second, const void* format, unsigned flags) {
  return time_text(hour, minute, second, format, flags);
}
inline String locale_date_time_format(const SYSTEMTIME& date, const SYSTEMTIME& time, const void* date_format,
                                      const void* time_format, unsigned flags) {
  return date_time_text(date, time, date_format, time_format, flags);
}
