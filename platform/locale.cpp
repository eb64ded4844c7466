/*
 * Answers the Windows locale, date, time and system-message calls from fixed English (United
 * States) tables, with no lookup of the host's own settings. A date or time call widens the
 * caller's picture, has date_text or time_text check the input and choose the picture, splits that
 * into pieces, writes them out in UTF-16, and converts to the caller's character width just before
 * the copy. Locale information goes through the same last steps, starting from table text. The
 * tables are constant, so the calls share no changing state here but the last error, which is set
 * where a call is refused.
 */
#include "platform/locale.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/text_units.h"

namespace {

// Short names are cut from these as the first three letters, here and for the weekdays, so every
// name needs at least three; May is just long enough.
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
// Sunday first, as SYSTEMTIME counts the weekdays.
const char* const kWeekdays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The first entry is what date_text uses when the caller names no picture, and it repeats
// LOCALE_SSHORTDATE below: change both together. The others are reached through EnumDateFormatsW,
// in this order.
const char* const kShortDates[] = {"M/d/yyyy", "M/d/yy",     "MM/dd/yy", "MM/dd/yyyy",
                                   "yy/MM/dd", "yyyy-MM-dd", "dd-MMM-yy"};
// Here too the first entry is the default, and it repeats LOCALE_SLONGDATE.
const char* const kLongDates[] = {"dddd, MMMM d, yyyy", "MMMM d, yyyy", "dddd, d MMMM, yyyy", "d MMMM, yyyy"};
const char* const kYearMonths[] = {"MMMM yyyy"};

// The text is kept beside the number because it can't be derived from it: LOCALE_ILANGUAGE is the
// number 0x0409 but the text "0409", in hexadecimal and with its leading zero.
struct NumberEntry {
  LCTYPE type;
  DWORD value;
  const char* text;
};

// The numeric values, as text and as numbers.
const NumberEntry kNumbers[] = {
    {LOCALE_ILANGUAGE, 0x0409, "0409"},
    {LOCALE_ICOUNTRY, 1, "1"},
    {LOCALE_IMEASURE, 1, "1"},
    {LOCALE_IDIGITS, 2, "2"},
    {LOCALE_ILZERO, 1, "1"},
    {LOCALE_IDATE, 0, "0"},
    {LOCALE_ILDATE, 0, "0"},
    {LOCALE_ITIME, 0, "0"},
    {LOCALE_ICENTURY, 1, "1"},
    {LOCALE_ITLZERO, 0, "0"},
    {LOCALE_IDAYLZERO, 0, "0"},
    {LOCALE_IMONLZERO, 0, "0"},
    {LOCALE_IDEFAULTCODEPAGE, 437, "437"},
    {LOCALE_IFIRSTDAYOFWEEK, 6, "6"},
};

// Values that exist as text alone. locale_number doesn't search them, so asking for one with
// LOCALE_RETURN_NUMBER fails with ERROR_INVALID_FLAGS.
struct TextEntry {
  LCTYPE type;
  const char* text;
};

const TextEntry kTexts[] = {
    {LOCALE_SLANGUAGE, "English (United States)"},
    {LOCALE_SABBREVLANGNAME, "ENU"},
    {LOCALE_SNATIVELANGNAME, "English"},
    {LOCALE_SCOUNTRY, "United States"},
    {LOCALE_SLIST, ","},
    {LOCALE_SDECIMAL, "."},
    {LOCALE_STHOUSAND, ","},
    {LOCALE_SGROUPING, "3;0"},
    {LOCALE_SCURRENCY, "$"},
    {LOCALE_SDATE, "/"},
    {LOCALE_STIME, ":"},
    {LOCALE_SSHORTDATE, "M/d/yyyy"},
    {LOCALE_SLONGDATE, "dddd, MMMM d, yyyy"},
    {LOCALE_S1159, "AM"},
    {LOCALE_S2359, "PM"},
    {LOCALE_SENGLANGUAGE, "English"},
    {LOCALE_SENGCOUNTRY, "United States"},
    {LOCALE_STIMEFORMAT, "h:mm:ss tt"},
    {LOCALE_SYEARMONTH, "MMMM yyyy"},
    {LOCALE_SNAME, "en-US"},
};

// The default ANSI code page of a locale id: the one its language writes
// with on Windows (LOCALE_IDEFAULTANSICODEPAGE); 0 for a language that has
// none (written in Unicode only) or that is not known here. The defaults
// (neutral, user, system) and the invariant locale are English (United
// States), 1252.
DWORD locale_ansi_code_page(LCID locale) {
  // The low 16 bits hold the language; the sort order above them has no bearing on the code page.
  const DWORD language = locale & 0xFFFF;
  // These ids must be caught before the split below: their primary parts (0 and 0x7F) are in no
  // table and would end as 0.
  if (language == 0 || language == LOCALE_USER_DEFAULT || language == LOCALE_SYSTEM_DEFAULT || language == 0x7F) {
    return 1252;
  }
  // The language id is ten bits of primary language with the sublanguage above: 0x0409 splits into
  // primary 0x09 and sub 1, 0x0C1A into 0x1A and 3.
  const DWORD primary = language & 0x3FF;
  const DWORD sub = language >> 10;
  switch (primary) {
    case 0x04:  // Chinese: traditional script in Taiwan, Hong Kong and Macao
      // The whole chain of || is the condition. 0x0404 has sub 1 and gives 950, 0x0804 has sub 2
      // and gives 936; 0x7C04 is the neutral id for the traditional script.
      return sub == 1 || sub == 3 || sub == 5 || language == 0x7C04 ? 950 : 936;
    case 0x1A:  // Croatian, Serbian and Bosnian: Cyrillic or Latin script
      // For example 0x041A (sub 1) gives 1250 and 0x0C1A (sub 3) gives 1251. A neutral id, sub 0,
      // falls to the Latin side.
      return sub == 3 || sub == 7 || sub == 8 || sub == 10 || sub == 12 ? 1251 : 1250;
    case 0x2C:  // Azerbaijani
    case 0x43:  // Uzbek
      // Sub 2 is the Cyrillic form: 0x082C gives 1251, while 0x042C gives 1254.
      return sub == 2 ? 1251 : 1254;
    case 0x50:  // Mongolian: Cyrillic; the traditional script has none
      return sub == 1 ? 1251 : 0;
    default: break;
  }
  struct LanguagePage {
    DWORD primary;
    DWORD page;
  };
  // Primary languages whose page is the same for every sublanguage. Those decided by the switch
  // above have no row here, as their cases return first.
  static const LanguagePage kPages[] = {
      {0x01, 1256}, {0x02, 1251}, {0x03, 1252}, {0x05, 1250}, {0x06, 1252}, {0x07, 1252}, {0x08, 1253},
      {0x09, 1252}, {0x0A, 1252}, {0x0B, 1252}, {0x0C, 1252}, {0x0D, 1255}, {0x0E, 1250}, {0x0F, 1252},
      {0x10, 1252}, {0x11, 932},  {0x12, 949},  {0x13, 1252}, {0x14, 1252}, {0x15, 1250}, {0x16, 1252},
      {0x17, 1252}, {0x18, 1250}, {0x19, 1251}, {0x1B, 1250}, {0x1C, 1250}, {0x1D, 1252}, {0x1E, 874},
      {0x1F, 1254}, {0x20, 1256}, {0x21, 1252}, {0x22, 1251}, {0x23, 1251}, {0x24, 1250}, {0x25, 1257},
      {0x26, 1257}, {0x27, 1257}, {0x28, 1251}, {0x29, 1256}, {0x2A, 1258}, {0x2D, 1252}, {0x2E, 1252},
      {0x2F, 1251}, {0x32, 1252}, {0x34, 1252}, {0x35, 1252}, {0x36, 1252}, {0x38, 1252}, {0x3B, 1252},
      {0x3C, 1252}, {0x3D, 1255}, {0x3E, 1252}, {0x3F, 1251}, {0x40, 1251}, {0x41, 1252}, {0x42, 1250},
      {0x44, 1251}, {0x52, 1252}, {0x56, 1252}, {0x62, 1252}, {0x64, 1252}, {0x68, 1252}, {0x6A, 1252},
      {0x6B, 1252}, {0x6C, 1252}, {0x6D, 1251}, {0x6E, 1252}, {0x6F, 1252}, {0x70, 1252}, {0x7A, 1252},
      {0x7C, 1252}, {0x7E, 1252}, {0x80, 1256}, {0x83, 1252}, {0x84, 1252}, {0x85, 1251}, {0x86, 1252},
      {0x87, 1252}, {0x88, 1252}, {0x8C, 1256},
  };
  for (const LanguagePage& p : kPages) {
    if (p.primary == primary) return p.page;
  }
  // This 0 is an answer and no failure: locale_info_call hands it out as the number 0 or the text
  // "0".
  return 0;
}

// The text of an LCTYPE, or null when the locale has none.
const char* locale_text(LCTYPE type, std::string& scratch) {
  // The override flag changes nothing here, but left in place it would keep the type from matching
  // any entry.
  type &= ~LOCALE_NOUSEROVERRIDE;
  for (const TextEntry& e : kTexts) {
    if (e.type == type) return e.text;
  }
  for (const NumberEntry& e : kNumbers) {
    if (e.type == type) return e.text;
  }
  // The range tests count on the seven day constants, and the twelve month constants further down,
  // being consecutive.
  if (type >= LOCALE_SDAYNAME1 && type < LOCALE_SDAYNAME1 + 7) {
    // Offset 0 gives index 1, Monday; offset 6 gives 7 % 7 = 0, Sunday.
    return kWeekdays[(type - LOCALE_SDAYNAME1 + 1) % 7];  // the first day name is Monday
  }
  if (type >= LOCALE_SABBREVDAYNAME1 && type < LOCALE_SABBREVDAYNAME1 + 7) {
    // The cut name needs a terminating zero of its own, so it lives in the caller's scratch
    // string. The returned pointer holds only while that string exists and stays unchanged.
    scratch.assign(kWeekdays[(type - LOCALE_SABBREVDAYNAME1 + 1) % 7], 3);
    return scratch.c_str();
  }
  // The table starts with January as the constants do, so the offset is the index without the
  // shift the weekdays need.
  if (type >= LOCALE_SMONTHNAME1 && type < LOCALE_SMONTHNAME1 + 12) return kMonths[type - LOCALE_SMONTHNAME1];
  if (type >= LOCALE_SABBREVMONTHNAME1 && type < LOCALE_SABBREVMONTHNAME1 + 12) {
    scratch.assign(kMonths[type - LOCALE_SABBREVMONTHNAME1], 3);
    return scratch.c_str();
  }
  return nullptr;
}

// Finds the value in kNumbers alone. On false *value is left untouched, so the caller may not read
// it then.
bool locale_number(LCTYPE type, DWORD* value) {
  type &= ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER);
  for (const NumberEntry& e : kNumbers) {
    if (e.type == type) {
      *value = e.value;
      return true;
    }
  }
  return false;
}

// Copies a result with its terminating zero into the caller's buffer; a
// count of 0 asks for the size.
template <class Char>
int deliver(const std::basic_string<Char>& text, Char* buffer, int count) {
  // Counted in characters of the caller's width, the terminating zero included: "en-US" needs 6. A
  // success is therefore at least 1, which leaves 0 free to mean failure.
  int needed = static_cast<int>(text.size()) + 1;
  // A null buffer is refused only together with a positive count; with a count of 0 it is the
  // usual way to ask for the size.
  if (count < 0 || (count > 0 && !buffer)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (count == 0) return needed;
  // Nothing is cut to fit: a buffer that is too small stays unwritten.
  if (count < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, text.data(), text.size() * sizeof(Char));
  buffer[text.size()] = 0;
  return needed;
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month indexes the table, so it must be 1 to 12 already.
int days_in_month(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kDays[m - 1] + (m == 2 && is_leap(y) ? 1 : 0);
}

// 0 = Sunday.
int weekday_of(int y, int m, int d) {
  // One offset per month for the days the months before it add, modulo 7. January and February
  // count with the year before, so a leap day falls at the end of the counted year. 1 January 2000
  // becomes 1999 + 499 - 19 + 4 + 0 + 1 = 2484, and 2484 % 7 = 6, Saturday.
  static const int t[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

bool valid_date(const SYSTEMTIME& st) {
  // The year limits are those of SYSTEMTIME. The order matters: the month is checked before
  // days_in_month uses it as an index. wDayOfWeek is not looked at, since format_date works out
  // the weekday itself.
  return st.wYear >= 1601 && st.wYear <= 30827 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
         st.wDay <= days_in_month(st.wYear, st.wMonth);
}

// The fields are unsigned, so upper limits are enough. A leap second, 60, is refused.
bool valid_time(const SYSTEMTIME& st) {
  return st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 && st.wMilliseconds < 1000;
}

std::u16string widen(const char* text) { return platform_text::from_cp1252(text, std::strlen(text)); }

// Pads with zeros to at least the given digits and never cuts: 5 with 2 digits gives "05", 2024
// with 1 gives "2024". Meant for values of 0 and up, as the zeros would go before a minus sign.
std::u16string number(int value, int digits) {
  std::string s = std::to_string(value);
  while (static_cast<int>(s.size()) < digits) s.insert(s.begin(), '0');
  return widen(s.c_str());
}

// One piece of a picture: an element (its letter and how often it repeats)
// or literal text.
struct Piece {
  char16_t letter;  // 0 for literal text
  // 0 for literal text.
  int repeat;
  std::u16string text;
};

// Cuts a picture into pieces in order; letters is the zero-ended set of element letters,
// case-sensitive, so M and m differ. "h:mm tt" becomes h once, ":", m twice, " ", t twice.
// Characters outside the set stand for themselves.
std::vector<Piece> split_picture(const std::u16string& picture, const char16_t* letters) {
  std::vector<Piece> pieces;
  auto literal = [&](char16_t c) {
    // Neighbouring literal characters share one piece, whether quoted or not. format_time relies
    // on this to drop a whole separator by skipping one piece.
    if (pieces.empty() || pieces.back().letter != 0) pieces.push_back({0, 0, {}});
    pieces.back().text.push_back(c);
  };
  size_t i = 0;
  while (i < picture.size()) {
    char16_t c = picture[i];
    // Must come before the plain quote test, which would take the pair for an empty quoted text
    // and write nothing.
    if (c == u'\'' && i + 1 < picture.size() && picture[i + 1] == u'\'') {
      literal(u'\'');  // two quotes outside quoted text: one quote
      i += 2;
      continue;
    }
    if (c == u'\'') {
      ++i;
      // Element letters lose their meaning in here. Text whose closing quote is missing runs to
      // the end of the picture.
      while (i < picture.size()) {
        if (picture[i] == u'\'') {
          // A doubled quote inside quoted text is one quote and doesn't close it: 'o''clock' gives
          // o'clock.
          if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
            literal(u'\'');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        literal(picture[i++]);
      }
      continue;
    }
    bool element = false;
    for (const char16_t* l = letters; *l; ++l) element = element || *l == c;
    if (!element) {
      literal(c);
      ++i;
      continue;
    }
    // The run holds at least the character at i, so the outer loop always moves on.
    size_t j = i;
    while (j < picture.size() && picture[j] == c) ++j;
    pieces.push_back({c, static_cast<int>(j - i), {}});
    i = j;
  }
  return pieces;
}

// Needs a date that has passed valid_date: month and weekday are used as table indexes without a
// further check.
std::u16string format_date(const std::u16string& picture, const SYSTEMTIME& st) {
  std::u16string out;
  for (const Piece& p : split_picture(picture, u"dMyg")) {
    switch (p.letter) {
      case 0: out += p.text; break;
      case u'd':
        // One letter gives the bare number, two pad it to two digits, three give the short name,
        // four or more the full one. The month follows the same steps.
        if (p.repeat <= 2) {
          out += number(st.wDay, p.repeat);
        } else {
          const char* name = kWeekdays[weekday_of(st.wYear, st.wMonth, st.wDay)];
          out += p.repeat == 3 ? widen(std::string(name, 3).c_str()) : widen(name);
        }
        break;
      case u'M':
        if (p.repeat <= 2) {
          out += number(st.wMonth, p.repeat);
        } else {
          const char* name = kMonths[st.wMonth - 1];
          out += p.repeat == 3 ? widen(std::string(name, 3).c_str()) : widen(name);
        }
        break;
      case u'y':
        // For 2005, y gives "5", yy gives "05" and three or more give "2005". A year above 9999
        // keeps its fifth digit.
        if (p.repeat == 1) {
          out += number(st.wYear % 100, 1);
        } else if (p.repeat == 2) {
          out += number(st.wYear % 100, 2);
        } else {
          out += number(st.wYear, 4);
        }
        break;
      // However many letters the run has, the era is written once.
      case u'g': out += u"A.D."; break;
    }
  }
  return out;
}

std::u16string format_time(const std::u16string& picture, const SYSTEMTIME& st, DWORD flags) {
  std::vector<Piece> pieces = split_picture(picture, u"hHmst");
  auto omitted = [&](const Piece& p) {
    // Dropping the minutes drops the seconds too, so either flag omits them.
    if (p.letter == u's') return (flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS)) != 0;
    if (p.letter == u'm') return (flags & TIME_NOMINUTESORSECONDS) != 0;
    // A 24-hour clock needs no AM or PM, so forcing it also removes the marker.
    if (p.letter == u't') return (flags & (TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT)) != 0;
    return false;
  };
  // An omitted element takes the literal text before it along (or, when it
  // comes first, the text after it).
  std::vector<bool> skip(pieces.size(), false);
  // Goes left to right, so the elements before i are already settled. "h:mm:ss tt" with
  // TIME_NOSECONDS loses ss and the colon before it, leaving "h:mm tt"; with
  // TIME_NOMINUTESORSECONDS both colons go, leaving "h tt".
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].letter == 0 || !omitted(pieces[i])) continue;
    skip[i] = true;
    bool element_before = false;
    // Only elements that are kept count. In "tt h:mm" without its marker nothing precedes tt, so
    // the space after it goes and the result doesn't start with a blank.
    for (size_t k = 0; k < i; ++k) element_before = element_before || (pieces[k].letter != 0 && !skip[k]);
    if (element_before && i > 0 && pieces[i - 1].letter == 0) {
      skip[i - 1] = true;
    } else if (!element_before && i + 1 < pieces.size() && pieces[i + 1].letter == 0) {
      skip[i + 1] = true;
    }
  }
  std::u16string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (skip[i]) continue;
    const Piece& p = pieces[i];
    // Runs longer than two count as two.
    int digits = p.repeat >= 2 ? 2 : 1;
    switch (p.letter) {
      case 0: out += p.text; break;
      case u'h':
        // Under this flag h acts as H, so a 12-hour picture still gives 15 for three in the
        // afternoon.
        if (flags & TIME_FORCE24HOURFORMAT) {
          out += number(st.wHour, digits);
        } else {
          // Hours 0 and 12 both show as 12, and 13 shows as 1.
          out += number(st.wHour % 12 == 0 ? 12 : st.wHour % 12, digits);
        }
        break;
      case u'H': out += number(st.wHour, digits); break;
      case u'm': out += number(st.wMinute, digits); break;
      case u's': out += number(st.wSecond, digits); break;
      case u't': {
        // Noon, hour 12, is already PM and midnight AM. A single t keeps just the first letter.
        const char16_t* marker = st.wHour < 12 ? u"AM" : u"PM";
        out += p.repeat == 1 ? std::u16string(marker, 1) : std::u16string(marker);
        break;
      }
    }
  }
  return out;
}

// Picks the picture and formats; false (last error set) when the input is
// refused.
bool date_text(DWORD flags, const SYSTEMTIME* date, const std::u16string* format, std::u16string* out) {
  // These flags choose a built-in picture, which contradicts a picture given by the caller.
  if (format && (flags & (DATE_SHORTDATE | DATE_LONGDATE | DATE_YEARMONTH))) {
    SetLastError(ERROR_INVALID_FLAGS);
    return false;
  }
  SYSTEMTIME st;
  if (date) {
    st = *date;
  } else {
    // Without a date the current local time is used; it passes the same check as a caller's.
    GetLocalTime(&st);
  }
  if (!valid_date(st)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::u16string picture;
  if (format) {
    // With several flags set the long date wins over year and month, and with none the short date
    // is used. EnumDateFormatsW is stricter and takes exactly one.
    picture = *format;
  } else if (flags & DATE_LONGDATE) {
    picture = widen(kLongDates[0]);
  } else if (flags & DATE_YEARMONTH) {
    picture = widen(kYearMonths[0]);
  } else {
    picture = widen(kShortDates[0]);
  }
  *out = format_date(picture, st);
  return true;
}

// The counterpart of date_text for times. Only the time fields are checked and used, so a caller
// may leave the date fields unset. The default picture repeats LOCALE_STIMEFORMAT.
bool time_text(DWORD flags, const SYSTEMTIME* time, const std::u16string* format, std::u16string* out) {
  SYSTEMTIME st;
  if (time) {
    st = *time;
  } else {
    GetLocalTime(&st);
  }
  if (!valid_time(st)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  *out = format_time(format ? *format : u"h:mm:ss tt", st, flags);
  return true;
}

}  // namespace

LCID GetThreadLocale() { return LOCALE_EN_US; }
LCID GetUserDefaultLCID() { return LOCALE_EN_US; }
LCID GetSystemDefaultLCID() { return LOCALE_EN_US; }

namespace {

std::u16string picture_of(const WCHAR* format) { return std::u16string(format, platform_text::length(format)); }
std::u16string picture_of(const char* format) { return platform_text::from_cp1252(format, std::strlen(format)); }
// The unused pointer only selects the overload by its type, so it may be null, as in a size query.
// The wide form returns a reference to its argument, which must outlive the use.
const std::u16string& result_as(const std::u16string& text, WCHAR*) { return text; }
// Converting before deliver makes the needed size count the bytes of the narrow text, not UTF-16
// units.
std::string result_as(const std::u16string& text, char*) { return platform_text::to_cp1252(text); }

// A formatter takes a null picture as a request for its default and sets the last error itself
// before it returns false.
typedef bool (*Formatter)(DWORD, const SYSTEMTIME*, const std::u16string*, std::u16string*);

// One date or time call in either character width.
template <class Char>
int format_call(Formatter formatter, DWORD flags, const SYSTEMTIME* when, const Char* format, Char* buffer, int count) {
  std::u16string picture;
  if (format) picture = picture_of(format);
  std::u16string out;
  // The null pointer is passed on as such, since an empty picture is still a picture and must not
  // select the default.
  if (!formatter(flags, when, format ? &picture : nullptr, &out)) return 0;
  return deliver(result_as(out, buffer), buffer, count);
}

// One locale-information call in either character width. Every locale
// answers as English (United States), except for its own default ANSI code
// page.
template <class Char>
int locale_info_call(LCID locale, LCTYPE type, Char* buffer, int count) {
  // Both flags are masked out so that the code page is recognised whether it is asked for as text
  // or as a number.
  const bool ansi_page = (type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER)) == LOCALE_IDEFAULTANSICODEPAGE;
  if (type & LOCALE_RETURN_NUMBER) {
    DWORD value;
    if (ansi_page) {
      value = locale_ansi_code_page(locale);
    } else if (!locale_number(type, &value)) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    // The count is in characters, so the four bytes of a DWORD are 2 units for the wide call and 4
    // for the narrow one.
    const int units = static_cast<int>(sizeof(DWORD) / sizeof(Char));
    if (count == 0) return units;
    if (count < units || !buffer) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    // Copied as bytes because the buffer need only be aligned for its character type. No
    // terminating zero follows.
    std::memcpy(buffer, &value, sizeof value);
    return units;
  }
  std::string scratch;
  // The code page is in neither table because it depends on the locale; it is written as decimal
  // text below, so 0x0411 gives "932".
  const char* text = ansi_page ? nullptr : locale_text(type, scratch);
  if (ansi_page) {
    scratch = std::to_string(locale_ansi_code_page(locale));
    text = scratch.c_str();
  }
  if (!text) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  // The widened string is a temporary that lasts to the end of this statement, long enough for the
  // reference result_as may return.
  return deliver(result_as(widen(text), buffer), buffer, count);
}

}  // namespace

int GetLocaleInfoW(LCID locale, LCTYPE type, WCHAR* buffer, int count) {
  return locale_info_call(locale, type, buffer, count);
}

int GetLocaleInfoA(LCID locale, LCTYPE type, char* buffer, int count) {
  return locale_info_call(locale, type, buffer, count);
}

int GetDateFormatW(LCID, DWORD flags, const SYSTEMTIME* date, const WCHAR* format, WCHAR* buffer, int count) {
  return format_call(date_text, flags, date, format, buffer, count);
}

int GetDateFormatA(LCID, DWORD flags, const SYSTEMTIME* date, const char* format, char* buffer, int count) {
  return format_call(date_text, flags, date, format, buffer, count);
}

int GetTimeFormatW(LCID, DWORD flags, const SYSTEMTIME* time, const WCHAR* format, WCHAR* buffer, int count) {
  return format_call(time_text, flags, time, format, buffer, count);
}

int GetTimeFormatA(LCID, DWORD flags, const SYSTEMTIME* time, const char* format, char* buffer, int count) {
  return format_call(time_text, flags, time, format, buffer, count);
}

// Calls back once per picture, in table order. A callback that returns FALSE ends the listing
// early, which still counts as success.
BOOL EnumDateFormatsW(DATEFMT_ENUMPROCW callback, LCID, DWORD flags) {
  if (!callback) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const char* const* list;
  size_t n;
  // Compared as a whole, not bit by bit: 0 or a combination of flags is refused.
  if (flags == DATE_SHORTDATE) {
    list = kShortDates;
    n = sizeof kShortDates / sizeof *kShortDates;
  } else if (flags == DATE_LONGDATE) {
    list = kLongDates;
    n = sizeof kLongDates / sizeof *kLongDates;
  } else if (flags == DATE_YEARMONTH) {
    list = kYearMonths;
    n = sizeof kYearMonths / sizeof *kYearMonths;
  } else {
    SetLastError(ERROR_INVALID_FLAGS);
    return FALSE;
  }
  for (size_t i = 0; i < n; ++i) {
    // A fresh copy for each call, gone after it: the callback must copy a picture it wants to
    // keep.
    std::u16string picture = widen(list[i]);
    if (!callback(picture.data())) break;
  }
  return TRUE;
}

namespace {

// The text is stored without a line end, which FormatMessageW adds.
struct Message {
  DWORD code;
  const char* text;
};

const Message kMessages[] = {
    {0, "The operation completed successfully."},
    {1, "Incorrect function."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {4, "The system cannot open the file."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {8, "Not enough memory resources are available to process this command."},
    {13, "The data is invalid."},
    {14, "Not enough memory resources are available to complete this operation."},
    {15, "The system cannot find the drive specified."},
    {16, "The directory cannot be removed."},
    {17, "The system cannot move the file to a different disk drive."},
    {18, "There are no more files."},
    {19, "The media is write protected."},
    {21, "The device is not ready."},
    {25, "The drive cannot locate a specific area or track on the disk."},
    {29, "The system cannot write to the specified device."},
    {30, "The system cannot read from the specified device."},
    {31, "A device attached to the system is not functioning."},
    {32, "The process cannot access the file because it is being used by another process."},
    {33, "The process cannot access the file because another process has locked a portion of the file."},
    {38, "Reached the end of the file."},
    {39, "The disk is full."},
    {50, "The request is not supported."},
    {53, "The network path was not found."},
    {65, "Network access is denied."},
    {67, "The network name cannot be found."},
    {80, "The file exists."},
    {82, "The directory or file cannot be created."},
    {86, "The specified network password is not correct."},
    {87, "The parameter is incorrect."},
    {109, "The pipe has been ended."},
    {110, "The system cannot open the device or file specified."},
    {111, "The file name is too long."},
    {112, "There is not enough space on the disk."},
    {120, "This function is not supported on this system."},
    {121, "The semaphore timeout period has expired."},
    {122, "The data area passed to a system call is too small."},
    {123, "The filename, directory name, or volume label syntax is incorrect."},
    {126, "The specified module could not be found."},
    {127, "The specified procedure could not be found."},
    {145, "The directory is not empty."},
    {161, "The specified path is invalid."},
    {170, "The requested resource is in use."},
    {183, "Cannot create a file when that file already exists."},
    {193, "%1 is not a valid Win32 application."},
    {203, "The system could not find the environment option that was entered."},
    {206, "The filename or extension is too long."},
    {223, "The file size exceeds the limit allowed and cannot be saved."},
    {234, "More data is available."},
    {258, "The wait operation timed out."},
    {259, "No more data is available."},
    {267, "The directory name is invalid."},
    {288, "Attempt to release mutex not owned by caller."},
    {298, "Too many posts were made to a semaphore."},
    {995, "The I/O operation has been aborted because of either a thread exit or an application request."},
    {997, "Overlapped I/O operation is in progress."},
    {998, "Invalid access to memory location."},
    {1004, "Invalid flags."},
    {1009, "The configuration registry database is corrupt."},
    {1010, "The configuration registry key is invalid."},
    {1011, "The configuration registry key could not be opened."},
    {1012, "The configuration registry key could not be read."},
    {1013, "The configuration registry key could not be written."},
    {1018, "Illegal operation attempted on a registry key that has been marked for deletion."},
    {1113, "No mapping for the Unicode character exists in the target multi-byte code page."},
    {1114, "A dynamic link library (DLL) initialization routine failed."},
    {1223, "The operation was canceled by the user."},
    {1235, "The request was aborted."},
    {1314, "A required privilege is not held by the client."},
    {1400, "Invalid window handle."},
    {1460, "This operation returned because the timeout period expired."},
    {1921, "The name of the file cannot be resolved by the system."},
};

}  // namespace

// Looks a system error code up in kMessages. The source and argument parameters are unnamed and
// unused, so inserts are not filled in: the text for 193 goes out with its %1.
DWORD FormatMessageW(DWORD flags, const void*, DWORD message_id, DWORD language, WCHAR* buffer, DWORD size, void*) {
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // 0 accepts any language; otherwise only the primary part counts, so 0x0409 and 0x0809 pass and
  // 0x0407 is refused.
  if (language != 0 && (language & 0x3FF) != 0x09) {
    SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
    return 0;
  }
  for (const Message& m : kMessages) {
    if (m.code != message_id) continue;
    std::u16string text = widen(m.text) + u"\r\n";
    // The size is in characters and must also hold the zero: code 5 has 17 characters, 19 with the
    // line end, and needs 20.
    if (text.size() + 1 > size) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    // Unlike deliver, the result leaves the terminating zero out: 19 for code 5.
    return static_cast<DWORD>(text.size());
  }
  SetLastError(ERROR_MR_MID_NOT_FOUND);
  return 0;
}
