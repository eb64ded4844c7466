/*
 * Checks the English wording of numbers: the cardinal form in its several modes and the ordinal
 * form. Each test is a table of inputs and expected texts walked by one loop, so a new case is one
 * more row. The ordinal rows run through both the buffer function and the String initialiser,
 * which must agree. A failing row prints its input, and the loop then goes on with the next row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/tw_geometry.h"
#include "core/tw_string.h"
#include "core/tw_words.h"

namespace {

// The String starts with other text, so a call that appends to its output or leaves it alone fails
// the comparison. The result is built from the counted length, which also exposes a wrong length.
std::string words(double value, int mode) {
  String out("stale");
  number_to_words(out, value, mode);
  return std::string(out.c_str(), out.length);
}

// Several rows sit on an edge between rules: 7.9 in mode 0 drops its fraction instead of rounding
// up, 3.3 in mode 2 is no whole number of eighths and is given in thousandths, and 3.000001 loses
// its fraction altogether.
TEST(NumberWords, CardinalsAndModes) {
  struct Case {
    double value;
    int mode;
    const char* want;
  } cases[] = {
      {0, 0, "Zero"},
      {7, 0, "Seven"},
      {19, 0, "Nineteen"},
      {20, 0, "Twenty"},
      {21, 0, "Twenty One"},
      {99, 0, "Ninety Nine"},
      {100, 0, "One Hundred"},
      {105, 0, "One Hundred Five"},
      {1000, 0, "One Thousand"},
      {1001, 0, "One Thousand One"},
      {123456, 0, "One Hundred Twenty Three Thousand Four Hundred Fifty Six"},
      {1000000, 0, "One Million"},
      {2500000, 0, "Two Million Five Hundred Thousand"},
      {2147483647, 0,
       "Two Thousand One Hundred Forty Seven Million Four Hundred Eighty Three Thousand Six Hundred Forty Seven"},
      {-40, 0, "Negative Forty"},
      {7.9, 0, "Seven"},
      // Cheque amounts.
      {12.5, 1, "Twelve and 50/100"},
      {12, 1, "Twelve and No/100"},
      {0.07, 1, "Zero and 7/100"},
      // Eighths.
      {3.75, 2, "Three and Three Fourths"},
      {3.125, 2, "Three and One Eighth"},
      {1.5, 2, "One and One Half"},
      {2.875, 2, "Two and Seven Eighths"},
      {3.3, 2, "Three and 300/1000"},
      {3, 2, "Three"},
      {3.000001, 2, "Three"},
      // Decimal digits after Point.
      {1.5, -1, "One Point Five"},
      {2.05, -1, "Two Point Zero Five"},
      {4, -1, "Four Point Zero"},
      {0.125, -1, "Zero Point One Two Five"},
      // Year style.
      {1984, 3, "Nineteen Eighty Four"},
      {1905, 3, "Nineteen Oh Five"},
      {2005, 3, "Two Thousand Five"},
      {2010, 3, "Twenty Ten"},
      {1900, 3, "Nineteen Hundred"},
      {2100, 3, "Twenty One Hundred"},
      {2000, 3, "Two Thousand"},
      {100, 3, "One Hundred"},
      {10000, 3, "Ten Thousand"},
      {1984.6, 3, "Nineteen Eighty Four"},
      // No words beyond the range: the digits.
      {3e9, 0, "3000000000"},
      {INFINITY, 1, "inf"},
  };
  for (const Case& k : cases) EXPECT_EQ(words(k.value, k.mode), k.want) << k.value << " mode " << k.mode;
}

// Just the last word takes the ordinal form, as in 121, "One Hundred Twenty First". INT_MIN is a
// row because its magnitude does not fit in an int.
TEST(NumberWords, Ordinals) {
  struct Case {
    int value;
    const char* want;
  } cases[] = {
      {1, "First"},
      {2, "Second"},
      {3, "Third"},
      {9, "Ninth"},
      {10, "Tenth"},
      {11, "Eleventh"},
      {12, "Twelfth"},
      {13, "Thirteenth"},
      {20, "Twentieth"},
      {21, "Twenty First"},
      {0, "Zeroth"},
      {100, "One Hundredth"},
      {112, "One Hundred Twelfth"},
      {121, "One Hundred Twenty First"},
      {130, "One Hundred Thirtieth"},
      {-3, "Negative Third"},
      {1000, "One Thousandth"},
      {2012, "Two Thousand Twelfth"},
      {INT_MIN,
       "Negative Two Thousand One Hundred Forty Seven Million Four Hundred Eighty Three Thousand Six Hundred Forty "
       "Eighth"},
  };
  for (const Case& k : cases) {
    char buf[kOrdinalWordsBufferSize];
    int n = ordinal_words_format(k.value, buf);
    EXPECT_STREQ(buf, k.want) << k.value;
    // The returned count leaves out the terminating zero, as strlen does.
    EXPECT_EQ(n, static_cast<int>(std::strlen(k.want)));
    String s = String::init_ordinal_words(k.value);
    EXPECT_STREQ(s.c_str(), k.want);
  }
}

}  // namespace
