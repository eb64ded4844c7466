// Numbers in words: cardinals, cheque amounts, eighths, decimal digits after
// "Point", year style and ordinals.
#include "core/tw_words.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/tw_format.h"
#include "core/tw_string.h"

namespace {

// The index is the number itself, so the order must not change; teens need their own entries
// because English does not build them from a tens word.
const char* const kOnes[20] = {"Zero",     "One",     "Two",     "Three",     "Four",     "Five",    "Six",
                               "Seven",    "Eight",   "Nine",    "Ten",       "Eleven",   "Twelve",  "Thirteen",
                               "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
// Starts at twenty, so a tens digit t is found at t - 2; kOrdinalTens uses the same offset.
const char* const kTens[8] = {"Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
const char* const kOrdinalOnes[10] = {"",      "First", "Second",  "Third",  "Fourth",
                                      "Fifth", "Sixth", "Seventh", "Eighth", "Ninth"};
const char* const kOrdinalTens[8] = {"Twentieth", "Thirtieth",  "Fortieth",  "Fiftieth",
                                     "Sixtieth",  "Seventieth", "Eightieth", "Ninetieth"};

void add(String& out, const char* text) { out.append(text, static_cast<int>(std::strlen(text))); }

// The cardinal words of the integer part of x (0 <= x < 2^31).
void cardinal(String& out, double x) {
  // Largest scale first, since each pass leaves only the remainder for the next.
  static const struct {
    double size;
    const char* word;
  } scales[] = {{1000000, " Million"}, {1000, " Thousand"}};
  for (const auto& scale : scales) {
    if (x < scale.size) continue;
    double c = std::floor(x / scale.size);
    // Recursion spells the count of a scale, which can itself pass a thousand: 2147000000 gives c
    // = 2147, read as "Two Thousand One Hundred Forty Seven Million".
    cardinal(out, c);
    add(out, scale.word);
    x -= c * scale.size;
    // Stopping on a zero remainder keeps "Zero" and a trailing space off round numbers; a leftover
    // fraction such as 0.5 also counts as zero here.
    if (std::floor(x) == 0) return;
    add(out, " ");
  }
  if (x >= 100) {
    int c = static_cast<int>(x / 100);
    add(out, kOnes[c]);
    add(out, " Hundred");
    x -= c * 100;
    if (std::floor(x) == 0) return;
    add(out, " ");
  }
  int n = static_cast<int>(x);
  if (n >= 20) {
    add(out, kTens[(n - 20) / 10]);
    if (n % 10) {
      add(out, " ");
      add(out, kOnes[n % 10]);
    }
  } else {
    add(out, kOnes[n]);
  }
}

// Appends the tail for a fraction in [0, 1). A mode without a branch here adds nothing, which is
// how plain style drops the fraction.
void fraction_words(String& out, double fraction, int mode) {
  char buf[64];
  if (mode == kWordsCheque) {
    if (fraction == 0) {
      add(out, " and No/100");
    } else {
      add(out, " and ");
      out.append_format("%.0f/100", fraction * 100);
    }
  } else if (mode == kWordsEighths) {
    static const char* const eighths[8] = {nullptr,    "One Eighth",   "One Fourth",    "Three Eighths",
                                           "One Half", "Five Eighths", "Three Fourths", "Seven Eighths"};
    if (fraction == 0) return;
    for (int i = 1; i < 8; ++i) {
      // The tolerance absorbs floating-point error from earlier arithmetic, so 0.3750001 still
      // reads "Three Eighths", while 0.3 falls through to "300/1000".
      if (std::fabs(fraction - i / 8.0) <= 0.00001) {
        add(out, " and ");
        add(out, eighths[i]);
        return;
      }
    }
    // A fraction too small to show adds nothing, so the text never ends in
    // a bare " and ".
    if (fraction > 0.00001) {
      add(out, " and ");
      out.append_format("%.0f/1000", fraction * 1000);
    }
  } else if (mode == kWordsPoint) {
    add(out, " Point");
    int n = cstr_format_n(buf, sizeof buf, "%.3f", fraction);
    const char* dot = static_cast<const char*>(std::memchr(buf, '.', n > 0 ? n : 0));
    if (!dot) return;
    const char* digits = dot + 1;
    // Trailing zeros are trimmed but one digit is kept: 0.25 prints as "0.250" and reads "Point
    // Two Five", while 0 reads "Point Zero".
    int count = static_cast<int>(buf + n - digits);
    while (count > 1 && digits[count - 1] == '0') --count;
    for (int i = 0; i < count; ++i) {
      add(out, " ");
      add(out, kOnes[digits[i] - '0']);
    }
  }
}

}  // namespace

void number_to_words(String& out, double x, int mode) {
  out.free();
  // The negated test also catches NaN, which fails every comparison. Such values are written as
  // digits, and the int casts further on stay in range.
  if (!(std::fabs(x) < 2147483648.0)) {
    out.format("%.0f", x);
    return;
  }
  if (mode == kWordsYear) {
    int year = static_cast<int>(x);
    // Years are split into two pairs unless the last three digits are below 10: 1905 reads
    // "Nineteen Oh Five" and 2010 "Twenty Ten", but 2005 goes on to plain style as "Two Thousand
    // Five".
    if (x > 100 && x < 10000 && year % 1000 >= 10) {
      int last = year % 100;
      cardinal(out, year / 100);
      if (last == 0) {
        // 1900 reads "Nineteen Hundred".
        add(out, " Hundred");
      } else {
        add(out, " ");
        if (last < 10) add(out, "Oh ");
        cardinal(out, last);
      }
      return;
    }
    mode = kWordsPlain;
  }
  if (x < 0) {
    add(out, "Negative ");
    x = -x;
  }
  cardinal(out, x);
  fraction_words(out, x - std::floor(x), mode);
}

namespace {

void ordinal_words(String& out, int value) {
  // Widened before negating, because the lowest int has no positive counterpart in int.
  int64_t n = value;
  if (n < 0) {
    add(out, "Negative ");
    n = -n;
  }
  int m = static_cast<int>(n % 100);
  // These endings take "th" on the whole cardinal, as in "One Hundredth" or "Zeroth"; only twelve
  // changes its spelling, so 112 is split into 100 and "Twelfth".
  if (m == 0 || (m >= 10 && m <= 19)) {
    if (m == 12) {
      if (n > 12) {
        cardinal(out, static_cast<double>(n - 12));
        add(out, " ");
      }
      add(out, "Twelfth");
    } else {
      cardinal(out, static_cast<double>(n));
      add(out, "th");
    }
    return;
  }
  int d = static_cast<int>(n % 10);
  if (d != 0) {
    if (n > 9) {
      // Only the last word becomes ordinal: 121 is spelled as cardinal 120, then "First".
      cardinal(out, static_cast<double>(n - d));
      add(out, " ");
    }
    add(out, kOrdinalOnes[d]);
    return;
  }
  if (n >= 100) {
    cardinal(out, static_cast<double>(n / 100 * 100));
    add(out, " ");
  }
  // Here m is a multiple of ten from 20 to 90, so 120 yields index 0, "Twentieth", after "One
  // Hundred".
  add(out, kOrdinalTens[m / 10 - 2]);
}

}  // namespace

// The buffer must have room for kOrdinalWordsBufferSize bytes. Longer text is cut to leave space
// for the terminator, which the returned length excludes.
int ordinal_words_format(int value, char* buffer) {
  String words;
  ordinal_words(words, value);
  int n = words.length < kOrdinalWordsBufferSize - 1 ? words.length : kOrdinalWordsBufferSize - 1;
  std::memcpy(buffer, words.c_str(), n);
  buffer[n] = 0;
  return n;
}

String String::init_ordinal_words(int value) {
  String s;
  ordinal_words(s, value);
  return s;
}
