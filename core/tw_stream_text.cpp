// Small text helpers shared by the streams, the scanner, search queries and
// dates (see tw_stream_text.h).
#include "core/tw_stream_text.h"

#include <cstdio>
#include <cstring>

namespace stream_text {

int bytes_compare(const char* a, const char* b, int n) {
  if (!a || !b || n <= 0) return 0;
  for (int i = 0; i < n; ++i) {
    uint8_t x = static_cast<uint8_t>(a[i]), y = static_cast<uint8_t>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

int bytes_compare_nocase(const char* a, const char* b, int n) {
  if (!a || !b || n <= 0) return 0;
  for (int i = 0; i < n; ++i) {
    int x = static_cast<uint8_t>(a[i]), y = static_cast<uint8_t>(b[i]);
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

int find_char(const char* text, int length, char c, int start, unsigned flags) {
  const int miss = (flags & 0x2000) ? length : -1;
  if (!text) return miss;
  if (start < 0) start = 0;
  const bool nocase = flags & 1;
  const int want = nocase ? to_upper(static_cast<uint8_t>(c)) : static_cast<uint8_t>(c);
  for (int i = start; i < length; ++i) {
    if ((flags & 0x10) && text[i] == '"') {
      ++i;
      while (i < length && text[i] != '"') ++i;
      continue;
    }
    int got = static_cast<uint8_t>(text[i]);
    if (nocase) got = to_upper(got);
    if (got == want) return i;
  }
  return miss;
}

int find_text(const char* text, int length, const char* pattern, int pattern_length, int start,
              unsigned flags) {
  if (!text || length <= 0 || !pattern) return -1;
  if (pattern_length == INT_MAX) pattern_length = text_length(pattern);
  if (pattern_length <= 0) return -1;
  const bool nocase = flags & 1;
  const bool set = flags & 0x4000;
  const int m = set ? 1 : pattern_length;
  if (start < 0) start = 0;
  for (int i = start; i <= length - m; ++i) {
    if ((flags & 0x10) && text[i] == '"') {
      ++i;
      while (i < length && text[i] != '"') ++i;
      continue;
    }
    bool hit;
    if (set) {
      int c = static_cast<uint8_t>(text[i]);
      hit = false;
      for (int k = 0; k < pattern_length && !hit; ++k) {
        int p = static_cast<uint8_t>(pattern[k]);
        hit = nocase ? to_upper(p) == to_upper(c) : p == c;
      }
    } else {
      hit = (nocase ? bytes_compare_nocase(text + i, pattern, m) : bytes_compare(text + i, pattern, m)) == 0;
    }
    if (!hit) continue;
    if (flags & 2) {
      if (i > 0 && is_word(static_cast<uint8_t>(text[i - 1]))) continue;
      if (i + m < length && is_word(static_cast<uint8_t>(text[i + m]))) continue;
    }
    return (flags & 0x2000) ? i + m : i;
  }
  return -1;
}

int parse_int_advance(const char** cursor) {
  if (!cursor || !*cursor) return 0;
  const char* p = *cursor;
  bool negative = false;
  if (*p == '-' || *p == '+') {
    negative = *p == '-';
    ++p;
  }
  uint32_t value = 0;
  while (is_digit(*p)) {
    value = value * 10u + static_cast<uint32_t>(*p - '0');
    ++p;
  }
  *cursor = p;
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}

double parse_double(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (is_blank(*p)) ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') {
    negative = *p == '-';
    ++p;
  }
  double value = 0;
  while (is_digit(*p) || *p == ',') {
    if (*p != ',') value = value * 10 + (*p - '0');
    ++p;
  }
  if (*p == '.') {
    ++p;
    double scale = 10;
    while (is_digit(*p)) {
      value += (*p - '0') / scale;
      scale *= 10;
      ++p;
    }
  }
  return negative ? -value : value;
}

void append_vformat(String& out, const char* format, va_list args) {
  if (!format) return;
  va_list copy;
  va_copy(copy, args);
  char small[256];
  int n = vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n <= 0) return;
  if (n < static_cast<int>(sizeof small)) {
    out.append(small, n);
    return;
  }
  int old = out.length;
  char* p = out.extend(n);
  vsnprintf(p, static_cast<size_t>(n) + 1, format, args);
  out.set_length(old + n);
}

void append_format(String& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  append_vformat(out, format, args);
  va_end(args);
}

namespace {

const char* const kOnes[20] = {"Zero",    "One",     "Two",       "Three",    "Four",
                               "Five",    "Six",     "Seven",     "Eight",    "Nine",
                               "Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                               "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
const char* const kTens[8] = {"Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
const char* const kOrdinalOnes[10] = {"",      "First",   "Second", "Third",  "Fourth",
                                      "Fifth", "Sixth",   "Seventh", "Eighth", "Ninth"};
const char* const kOrdinalTens[8] = {"Twentieth", "Thirtieth",  "Fortieth",  "Fiftieth",
                                     "Sixtieth",  "Seventieth", "Eightieth", "Ninetieth"};

void cardinal_append(String& out, int64_t x) {
  if (x < 0) {
    out.append("Negative ", INT_MAX);
    x = -x;
  }
  static const struct {
    int64_t unit;
    const char* word;
  } kScales[] = {{1000000, " Million"}, {1000, " Thousand"}, {100, " Hundred"}};
  for (const auto& scale : kScales) {
    if (x >= scale.unit) {
      cardinal_append(out, x / scale.unit);
      out.append(scale.word, INT_MAX);
      x %= scale.unit;
      if (x == 0) return;
      out.append_char(' ');
    }
  }
  if (x >= 20) {
    out.append(kTens[(x - 20) / 10], INT_MAX);
    if (x % 10) {
      out.append_char(' ');
      out.append(kOnes[x % 10], INT_MAX);
    }
    return;
  }
  out.append(kOnes[x], INT_MAX);
}

}  // namespace

void cardinal_words(String& out, int value) {
  out.free();
  cardinal_append(out, value);
}

void year_words(String& out, int year) {
  out.free();
  if (year > 100 && year < 10000 && year % 1000 >= 10) {
    cardinal_append(out, year / 100);
    out.append_char(' ');
    if (year % 100 < 10) out.append("Oh ", INT_MAX);
    cardinal_append(out, year % 100);
    return;
  }
  cardinal_append(out, year);
}

void ordinal_words(String& out, int value) {
  out.free();
  int64_t n = value;
  if (n < 0) {
    out.append("Negative ", INT_MAX);
    n = -n;
  }
  int64_t r = n % 100;
  if (r == 0 || (r >= 10 && r <= 19)) {
    if (r == 12) {
      if (n > 12) {
        cardinal_append(out, n - 12);
        out.append_char(' ');
      }
      out.append("Twelfth", INT_MAX);
    } else {
      cardinal_append(out, n);
      out.append("th", INT_MAX);
    }
    return;
  }
  int64_t d = n % 10;
  if (d != 0) {
    if (n > 9) {
      cardinal_append(out, n - d);
      out.append_char(' ');
    }
    out.append(kOrdinalOnes[d], INT_MAX);
    return;
  }
  if (n >= 100) {
    cardinal_append(out, n / 100 * 100);
    out.append_char(' ');
  }
  out.append(kOrdinalTens[r / 10 - 2], INT_MAX);
}

void ordinal_digits(String& out, int value) {
  out.free();
  const char* suffix = "th";
  int last2 = value % 100, last = value % 10;
  if (value > 0 && !(last2 >= 4 && last2 <= 20)) {
    if (last == 1 && last2 != 11) suffix = "st";
    else if (last == 2 && last2 != 12) suffix = "nd";
    else if (last == 3 && last2 != 13) suffix = "rd";
  }
  append_format(out, "%d%s", value, suffix);
}

namespace {

// Windows-1252 characters 0x80-0x9F; 0 marks the five unassigned bytes.
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

void ansi_to_wide(String& out, const char* text, int n) {
  out.free();
  if (!text) return;
  if (n == INT_MAX) n = text_length(text);
  if (n <= 0) return;
  char16_t* p = reinterpret_cast<char16_t*>(out.set_length(n * 2));
  for (int i = 0; i < n; ++i) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    char16_t u = b;
    // Unassigned bytes map to the control characters of the same value.
    if (b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80]) u = kCp1252High[b - 0x80];
    p[i] = u;
  }
}

bool wide_to_ansi(String& out, const char16_t* text, int n, char replacement) {
  out.free();
  if (!text) return true;
  if (n == INT_MAX) n = wtext_length(text);
  if (n <= 0) return true;
  char* p = out.set_length(n);
  bool exact = true;
  for (int i = 0; i < n; ++i) {
    char16_t u = text[i];
    int b = -1;
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      b = u;
    } else if (u >= 0x80 && u < 0xA0) {
      b = kCp1252High[u - 0x80] ? -1 : u;
    } else {
      for (int k = 0; k < 32; ++k) {
        if (kCp1252High[k] == u) {
          b = 0x80 + k;
          break;
        }
      }
    }
    if (b < 0) {
      exact = false;
      b = static_cast<uint8_t>(replacement);
    }
    p[i] = static_cast<char>(b);
  }
  return exact;
}

}  // namespace stream_text
