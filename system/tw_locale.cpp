/*
 * Reads locale settings and turns dates and times into text. One half fetches settings of the
 * thread's locale and rewrites them as the framework's own format strings; the other hands the
 * system's pictures to GetDateFormat and GetTimeFormat. The flags word selects the locale, the
 * kind of picture, and UTF-16 or 8-bit text. A pattern pointer must match that text width, or be
 * null or one of the built-in date codes, which are compared as pointer values and not read as
 * text.
 */
#include "system/tw_locale.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/tw_collection.h"
#include "core/tw_datetime.h"
#include "platform/kernel.h"
#include "platform/locale.h"
#include "system/tw_codepage.h"
#include "system/tw_system_private.h"

namespace {

uint32_t locale_for(unsigned flags) {
  return (flags & kLocaleSystemDefault) ? LOCALE_SYSTEM_DEFAULT : GetThreadLocale();
}

bool is_builtin(const void* pattern, int code) { return pattern == locale_builtin_pattern(code); }

// Whether a pattern pointer is a real text rather than null or a built-in code.
bool is_text(const void* pattern) {
  return pattern && !is_builtin(pattern, kPatternShortDate) && !is_builtin(pattern, kPatternLongDate) &&
         !is_builtin(pattern, kPatternYearMonth);
}

String string_from_wide(const std::u16string& text) {
  String s;
  s.assign_wide(text.data(), static_cast<int>(text.size()));
  return s;
}

// The callback of EnumDateFormatsW has no parameter for caller data, so it finds its list through
// this pointer. Being per thread, it keeps simultaneous enumerations apart; it is set only while
// date_formats_of is enumerating.
thread_local std::vector<std::u16string>* t_enumerated = nullptr;

BOOL collect_format(WCHAR* format) {
  if (t_enumerated) t_enumerated->push_back(format);
  // TRUE asks the system for the next picture; FALSE would end the enumeration.
  return TRUE;
}

// The locale's date pictures of one kind, in the order the system gives them.
std::vector<std::u16string> date_formats_of(DWORD kind, unsigned flags) {
  std::vector<std::u16string> formats;
  t_enumerated = &formats;
  EnumDateFormatsW(collect_format, locale_for(flags), kind);
  t_enumerated = nullptr;
  return formats;
}

// A picture as the caller asked for it: UTF-16 with kLocaleWide, else 8-bit.
String picture_result(const std::u16string& picture, unsigned flags) {
  if (flags & kLocaleWide) return string_from_wide(picture);
  String narrow;
  wide_string_to_multibyte(string_from_wide(picture), &narrow, -1, "?", 0);
  return narrow;
}

String long_date_format_pick(bool with_weekday, unsigned flags) {
  std::vector<std::u16string> formats = date_formats_of(DATE_LONGDATE, flags);
  // The first picture is the fallback when none fits the weekday wish; with no pictures at all the
  // result is an empty String.
  const std::u16string* chosen = formats.empty() ? nullptr : &formats.front();
  for (const std::u16string& f : formats) {
    // Only the full weekday name counts: "dddd, MMMM d, yyyy" fits with_weekday true, while "MMMM
    // d, yyyy" fits false, and so would a picture with just "ddd".
    if ((f.find(u"dddd") != std::u16string::npos) == with_weekday) {
      chosen = &f;
      break;
    }
  }
  return chosen ? picture_result(*chosen, flags) : String();
}

}  // namespace

String locale_info_get(uint32_t type, uint32_t locale) {
  char buffer[1024];
  int n = GetLocaleInfoA(locale, type, buffer, sizeof buffer);
  // The count includes the terminating zero, hence n - 1 below. Failure, including a value too
  // long for the buffer, gives an empty String.
  if (n <= 0) return String();
  return String(buffer, n - 1);
}

String locale_info_current_get(uint32_t type) { return locale_info_get(type, GetThreadLocale()); }

uint32_t locale_info_number_get(uint32_t type, uint32_t default_value) {
  DWORD value = 0;
  // With LOCALE_RETURN_NUMBER the system stores a binary DWORD in the buffer instead of digits, so
  // the variable itself is passed as the buffer.
  if (GetLocaleInfoA(GetThreadLocale(), type | LOCALE_RETURN_NUMBER, reinterpret_cast<char*>(&value), sizeof value) <=
      0) {
    return default_value;
  }
  return value;
}

String locale_language_get() { return locale_info_current_get(LOCALE_SLANGUAGE); }

String locale_language_name_get(uint32_t locale) { return locale_info_get(LOCALE_SLANGUAGE, locale); }

String locale_date_format_get() {
  String order = locale_info_current_get(LOCALE_IDATE);
  const char* parts[3] = {"m", "d", "yy"};
  // Setting "1" means day before month: with the separator "." the result is "d.m.yy".
  if (order.length == 1 && order.data[0] == '1') {
    parts[0] = "d";
    parts[1] = "m";
  } else if (order.length == 1 && order.data[0] == '2') {
    parts[0] = "yy";
    parts[2] = "d";
  }
  String separator = locale_info_current_get(LOCALE_SDATE);
  if (separator.is_empty()) separator = "/";
  String out(parts[0]);
  out.append_string(separator);
  out.append(parts[1]);
  out.append_string(separator);
  out.append(parts[2]);
  return out;
}

bool locale_day_first() {
  String order = locale_info_current_get(LOCALE_IDATE);
  return order.length == 1 && order.data[0] == '1';
}

String locale_time_format_convert(const char* picture) {
  String out;
  if (!picture) return out;
  // Minutes take the framework's "i"; the AM/PM marker becomes "AP" for
  // "tt" and "ap" for a single "t".
  for (const char* p = picture; *p; ++p) {
    if (*p == 'm') {
      out.append_char('i');
    } else if (*p == 't' && p[1] == 't') {
      out.append("AP");
      // Steps over the second "t", which would otherwise add "ap" after "AP". Thus "h:mm tt"
      // becomes "h:ii AP".
      ++p;
    } else if (*p == 't') {
      out.append("ap");
    } else {
      out.append_char(*p);
    }
  }
  return out;
}

String locale_time_format_get() {
  String picture = locale_info_current_get(LOCALE_STIMEFORMAT);
  if (picture.is_empty()) return String("h:ii:ss AP");
  return locale_time_format_convert(picture.c_str());
}

String locale_date_time_format_get() {
  String out = locale_date_format_get();
  out.append_char(' ');
  out.append_string(locale_time_format_get());
  return out;
}

String current_date_time_text() {
  String out;
  DateTime::format_now(out, locale_date_time_format_get().c_str());
  return out;
}

String current_date_time_text_w() { return system_private::widen(current_date_time_text()); }

void date_formats_enum(Collection<String>& list, unsigned flags) {
  // When several kinds are flagged, short wins over long and long over year-month. With none the
  // list stays as it is; pictures are added to what it already holds.
  DWORD kind = (flags & kLocaleShortDate)   ? DATE_SHORTDATE
               : (flags & kLocaleLongDate)  ? DATE_LONGDATE
               : (flags & kLocaleYearMonth) ? DATE_YEARMONTH
                                            : 0;
  if (!kind) return;
  for (const std::u16string& picture : date_formats_of(kind, flags)) list.add(picture_result(picture, flags));
}

String long_date_format_with_weekday(unsigned flags) { return long_date_format_pick(true, flags); }

String long_date_format_without_weekday(unsigned flags) { return long_date_format_pick(false, flags); }

String date_text(int year, int month, int day, const void* pattern, unsigned flags) {
  SYSTEMTIME st = {};
  // SYSTEMTIME fields are 16 bits wide, so larger values are refused instead of wrapping (65537
  // would become 1). Values that fit but form no real date, such as month 13, make the system call
  // fail, which also gives an empty String.
  if (year < 0 || year > 0xFFFF || month < 0 || month > 0xFFFF || day < 0 || day > 0xFFFF) return String();
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  String chosen;
  if (flags & (kLocaleLongDateWithWeekday | kLocaleLongDateWithoutWeekday)) {
    chosen = long_date_format_pick((flags & kLocaleLongDateWithWeekday) != 0, flags);
    // pattern now points into chosen, which therefore has to live until the formatting call. This
    // replaces whatever pattern the caller passed.
    pattern = chosen.data;
  }
  DWORD kind = 0;
  // A flagged kind takes precedence over a text pattern, including the one just picked.
  if (is_builtin(pattern, kPatternShortDate) || (flags & kLocaleShortDate)) {
    kind = DATE_SHORTDATE;
  } else if (is_builtin(pattern, kPatternLongDate) || (flags & kLocaleLongDate)) {
    kind = DATE_LONGDATE;
  } else if (is_builtin(pattern, kPatternYearMonth) || (flags & kLocaleYearMonth)) {
    kind = DATE_YEARMONTH;
  }
  // GetDateFormat rejects a kind flag together with a picture, so only one of them is passed. With
  // neither, it uses the locale's short date.
  const void* picture = kind ? nullptr : (is_text(pattern) ? pattern : nullptr);
  String out;
  bool month_dot;
  if (flags & kLocaleWide) {
    WCHAR buffer[512];
    int n = GetDateFormatW(locale_for(flags), kind, &st, static_cast<const WCHAR*>(picture), buffer, 512);
    if (n <= 0) return out;
    out.assign_wide(buffer, n - 1);
    std::u16string p = picture ? std::u16string(static_cast<const WCHAR*>(picture)) : std::u16string();
    month_dot = p.find(u"MMM.") != std::u16string::npos;
    // "May" is complete in three letters, so the dot meant for abbreviations is removed: "MMM. d"
    // first gives "May. 5", and dropping the character at index 3 leaves "May 5". Other months
    // keep their dot.
    if (month_dot) {
      std::u16string text(out.w_str(), static_cast<size_t>(out.length_wide()));
      size_t at = text.find(u"May.");
      if (at != std::u16string::npos) out.replace_range_wide(static_cast<int>(at) + 3, 1, nullptr, 0);
    }
  } else {
    char buffer[1024];
    int n = GetDateFormatA(locale_for(flags), kind, &st, static_cast<const char*>(picture), buffer, 1024);
    if (n <= 0) return out;
    out.assign(buffer, n - 1);
    month_dot = picture && std::strstr(static_cast<const char*>(picture), "MMM.");
    if (month_dot) {
      const char* at = std::strstr(out.c_str(), "May.");
      if (at) out.replace_range(static_cast<int>(at - out.c_str()) + 3, 1, nullptr, 0);
    }
  }
  return out;
}

String time_text(int hour, int minute, int second, const void* pattern, unsigned flags) {
  SYSTEMTIME st = {};
  if (hour < 0 || minute < 0 || second < 0 || hour > 0xFFFF || minute > 0xFFFF || second > 0xFFFF) return String();
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  st.wSecond = static_cast<WORD>(second);
  // Bits 4 to 7 of flags carry the TIME_ flags of GetTimeFormat, shifted up by four: 0x20 arrives
  // as 2, TIME_NOSECONDS.
  DWORD time_flags = (flags >> 4) & 0xF;
  // A built-in date code is no use as a time picture; it becomes null here, and the system then
  // uses the locale's time format.
  const void* picture = is_text(pattern) ? pattern : nullptr;
  String out;
  if (flags & kLocaleWide) {
    WCHAR buffer[512];
    int n = GetTimeFormatW(locale_for(flags), time_flags, &st, static_cast<const WCHAR*>(picture), buffer, 512);
    if (n > 0) out.assign_wide(buffer, n - 1);
  } else {
    char buffer[1024];
    int n = GetTimeFormatA(locale_for(flags), time_flags, &st, static_cast<const char*>(picture), buffer, 1024);
    if (n > 0) out.assign(buffer, n - 1);
  }
  return out;
}

String date_time_text(const SYSTEMTIME& date, const SYSTEMTIME& time, const void* date_pattern,
                      const void* time_pattern, unsigned flags) {
  String out;
  if (!(flags & kLocaleNoDate)) out = date_text(date.wYear, date.wMonth, date.wDay, date_pattern, flags);
  if (!(flags & kLocaleNoTime)) {
    String t = time_text(time.wHour, time.wMinute, time.wSecond, time_pattern, flags);
    // The blank goes in only between two non-empty parts, so a date that was skipped or could not
    // be formatted leaves no leading space.
    if (!out.is_empty() && !t.is_empty()) {
      if (flags & kLocaleWide) {
        // Wide text needs a two-byte blank; a single byte would shift all the UTF-16 characters
        // after it.
        out.append_wchar(u' ');
      } else {
        out.append_char(' ');
      }
    }
    out.append_string(t);
  }
  return out;
}
