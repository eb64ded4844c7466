/*
 * Checks printf-style formatting into buffers and into String, and the number, grouping, byte-size
 * and random-text operations of String. Most tests fill a table with inputs and expected text and
 * compare in a loop, so a new case is usually one more row. Where an operation has an 8-bit and a
 * wide form, several tests run the same rows through both and convert the text between the two
 * widths, which works because those rows are plain ASCII.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/tests/test_support.h"
#include "core/tw_format.h"
#include "core/tw_string.h"

namespace {

// Formats into a fixed buffer and turns the error result -1 into "<error>", which no row expects.
// The returned count is the full length even when the text was cut, so a result used here must
// stay below 512 bytes.
std::string fmt(const char* format, ...) {
  char buf[512];
  va_list args;
  va_start(args, format);
  int n = cstr_vformat_n(buf, sizeof buf, format, args);
  va_end(args);
  return n < 0 ? "<error>" : std::string(buf, n);
}

// Length prefixes narrow the argument first: %hd turns 70000 into 70000 - 65536 = 4464, and %hhu
// turns 300 into 44. Precision 0 prints nothing for the value 0, and zero padding goes between the
// sign and the digits. %S takes UTF-16 and writes code page 1252, with '?' for U+4E00, which that
// page lacks.
TEST(Printf, EightBitConversions) {
  const char16_t wtext[] = u"w\u00e9\u4e00";
  struct Case {
    std::string got;
    const char* want;
  } cases[] = {
      {fmt("%d|%i|%u", -42, 7, 4000000000u), "-42|7|4000000000"},
      {fmt("%5d|%-5d|%05d|%+d|% d", 42, 42, -42, 42, 42), "   42|42   |-0042|+42| 42"},
      {fmt("%.3d|%.0d|%4.2d", 5, 0, 7), "005||  07"},
      {fmt("%x|%X|%#x|%#o|%o", 255, 255, 255, 8, 8), "ff|FF|0xff|010|10"},
      {fmt("%I64d|%I64u|%lld", INT64_MIN, UINT64_MAX, -5LL), "-9223372036854775808|18446744073709551615|-5"},
      {fmt("%I64X|%I32d|%hd|%hhu", 0x1234567890ABCDEFLL, -1, 70000, 300), "1234567890ABCDEF|-1|4464|44"},
      {fmt("%ld|%zu|%Id", -3L, static_cast<size_t>(9), static_cast<ptrdiff_t>(-9)), "-3|9|-9"},
      {fmt("%*d|%-*d|%.*s", 4, 1, 3, 2, 2, "abc"), "   1|2  |ab"},
      {fmt("%s|%5s|%-4s|%.1s", "ab", "ab", "ab", "ab"), "ab|   ab|ab  |a"},
      {fmt("%S|%ls|%hs", wtext, wtext, "n"), "w\xe9?|w\xe9?|n"},
      {fmt("%s|%S", static_cast<char*>(nullptr), static_cast<char16_t*>(nullptr)), "(null)|(null)"},
      {fmt("%c|%C|%3c", 'a', 0xE9, 'z'), "a|\xe9|  z"},
      {fmt("100%%|%5%"), "100%|    %"},
      {fmt("%p", reinterpret_cast<void*>(0xABCDEF)), "0000000000ABCDEF"},
  };
  for (const Case& k : cases) EXPECT_EQ(k.got, k.want);
}

// Floating point is the "C" notation whatever the locale. A tie between two
// printable decimals is judged on the stored binary value and an exact tie
// goes to the even digit.
TEST(Printf, FloatingPointAndRounding) {
  // 2.5 and 0.25 are exact ties and give 2 and 0.2, while 1.015 is stored slightly below the tie
  // and gives 1.01. %g turns to exponent notation when the exponent is below -4 or reaches the
  // precision: 100000 stays as it is, 1000000 becomes 1e+06.
  struct Case {
    std::string got;
    const char* want;
  } cases[] = {
      {fmt("%f|%.2f|%8.3f|%-8.1f|", 3.14159, 2.0, -1.5, 0.25), "3.141590|2.00|  -1.500|0.2     |"},
      {fmt("%.0f|%.0f|%.0f|%.0f", 0.5, 1.5, 2.5, 3.5), "0|2|2|4"},
      {fmt("%.2f|%.2f|%.1f", 1.005, 1.015, 0.25), "1.00|1.01|0.2"},
      {fmt("%e|%.2E|%.0e", 12345.678, 0.000123, 5.0), "1.234568e+04|1.23E-04|5e+00"},
      {fmt("%g|%g|%g|%g|%G", 100000.0, 1000000.0, 0.0001, 0.00001, 1e-10), "100000|1e+06|0.0001|1e-05|1E-10"},
      {fmt("%g|%.3g|%#g|%g", 1.5, 3.14159, 1.5, 0.0), "1.5|3.14|1.50000|0"},
      {fmt("%+.1f|% .1f|%08.2f|%#.0f", 2.0, 2.0, -3.5, 3.0), "+2.0| 2.0|-0003.50|3."},
      {fmt("%f|%F|%5.1f", INFINITY, -INFINITY, NAN), "inf|-INF|  nan"},
      {fmt("%a", 1.0), "0x1p+0"},
      {fmt("%.1f", -0.0), "-0.0"},
      {fmt("%.3Lf", 2.5L), "2.500"},
  };
  for (const Case& k : cases) EXPECT_EQ(k.got, k.want);
}

// %n is refused like an unknown conversion, and the variable it points to stays 0.
TEST(Printf, BadFormatsFailWithMinusOne) {
  int where = 0;
  char buf[16] = "x";
  EXPECT_EQ(cstr_format_n(buf, sizeof buf, "a%n", &where), -1);
  EXPECT_EQ(where, 0);
  EXPECT_EQ(cstr_format_n(buf, sizeof buf, "%y", 1), -1);
  EXPECT_EQ(cstr_format_n(buf, sizeof buf, "trailing %"), -1);
  // A failed format leaves the content as it was, for replacing as well as for appending.
  String s("keep");
  EXPECT_EQ(s.append_format("%k"), -1);
  EXPECT_EQ(s.format("%n", &where), -1);
  EXPECT_EQ(bytes_of(s), "keep");
}

TEST(Printf, BufferFormsCutAndMeasure) {
  char buf[6];
  // Filled with 'x' so that the terminator read below must have been written by the call.
  std::memset(buf, 'x', sizeof buf);
  // The result is the length the whole text needs, 10, although the buffer holds 5 characters and
  // the terminator.
  EXPECT_EQ(cstr_format_n(buf, sizeof buf, "%s", "abcdefghij"), 10);
  EXPECT_STREQ(buf, "abcde");
  EXPECT_EQ(cstr_format_n(nullptr, 0, "%d", 12345), 5);
  // With size 0 not even a terminator is written, so the 'a' of the previous call is still there.
  // This makes a zero size, with or without a buffer, a way to measure.
  EXPECT_EQ(cstr_format_n(buf, 0, "%d", 12345), 5);
  EXPECT_EQ(buf[0], 'a');
  char big[32];
  EXPECT_EQ(cstr_format(big, "%s-%d", "n", 3), 3);
  EXPECT_STREQ(big, "n-3");

  char16_t w[4];
  // The size is in char16_t units and includes the terminator: four units are needed, three are
  // kept.
  EXPECT_EQ(wstr_format_n(w, 4, u"%s%S", u"ab", "cd"), 4);
  EXPECT_EQ(std::u16string(w), u"abc");
  char16_t wbig[32];
  EXPECT_EQ(wstr_format(wbig, u"%d:%s", 7, u"\u4e00"), 3);
  EXPECT_EQ(std::u16string(wbig), u"7:\u4e00");
}

// In a wide format %s and %c take wide arguments and %S and %C narrow ones, while the prefixes h
// and l fix the width in either kind. The 8-bit 0xE9 arrives as U+00E9. The result of 38 counts
// units, and 2.25 is a tie that goes to the even 2.2.
TEST(Printf, WideFormatsSwapTheMeaningOfSAndUpperS) {
  String s;
  EXPECT_EQ(s.format_wide(u"%s|%S|%hs|%ls|%c|%C|%I64d|%5.1f", u"\u00e9\u4e00", "\xe9", "b", u"c", u'\u4e00', 'x',
                          INT64_MAX, 2.25),
            38);
  EXPECT_EQ(wide_of(s), u"\u00e9\u4e00|\u00e9|b|c|\u4e00|x|9223372036854775807|  2.2");
  s.append_format_wide(u"+%02X", 10);
  EXPECT_EQ(wide_of(s).substr(wide_of(s).size() - 3), u"+0A");
}

// append_format and prepend_format return the number of characters they added, not the new length.
// Formatting to an empty text leaves data null, so code that reads data directly must allow for
// that.
TEST(StringFormat, AppendReplacePrependAndInit) {
  String s("abc");
  EXPECT_EQ(s.append_format("%d-%s", 5, "x"), 3);
  EXPECT_EQ(bytes_of(s), "abc5-x");
  s.format("%s", "new");
  EXPECT_EQ(bytes_of(s), "new");
  s.format("%s", "");
  EXPECT_EQ(s.data, nullptr);
  String p("abc");
  EXPECT_EQ(p.prepend_format("%d:", 7), 2);
  EXPECT_EQ(bytes_of(p), "7:abc");
  EXPECT_EQ(p.prepend_format("%s", ""), 0);
  EXPECT_EQ(bytes_of(p), "7:abc");
  String w;
  w.assign_wide(u"z");
  w.prepend_format_wide(u"%S=", "k");
  EXPECT_EQ(wide_of(w), u"k=z");
  EXPECT_EQ(bytes_of(String::init_format("%03d", 9)), "009");
  EXPECT_EQ(wide_of(String::init_format_wide(u"%d%%", 50)), u"50%");
  EXPECT_EQ(s.check_integrity(), 0);
}

// Results of 16384 units or more take the second pass.
TEST(StringFormat, LongResultsAndArgumentsFromTheTargetItself) {
  // 20000 and 17002 units both lie above that limit.
  std::string long_text(20000, 'q');
  String s("abc");
  EXPECT_EQ(s.append_format("%s", long_text.c_str()), 20000);
  EXPECT_EQ(bytes_of(s), "abc" + long_text);
  EXPECT_EQ(s.check_integrity(), 0);

  std::u16string wlong(17000, u'\u4e00');
  String w;
  EXPECT_EQ(w.format_wide(u"<%s>", wlong.c_str()), 17002);
  EXPECT_EQ(wide_of(w), u"<" + wlong + u">");

  // The content may be an argument of its own replacement, short or long.
  String self("xy");
  // The arguments point into the buffer that is being replaced, so the old content has to stay
  // alive until the new text is complete.
  self.format("%s%s", self.c_str(), self.c_str());
  EXPECT_EQ(bytes_of(self), "xyxy");
  String big(long_text.c_str());
  big.format("[%s]", big.c_str());
  EXPECT_EQ(bytes_of(big), "[" + long_text + "]");
  // Appending must enlarge the buffer while the argument still points into it. The 20002
  // characters double to 40004.
  big.append_format("%s", big.c_str());
  EXPECT_EQ(big.length, 2 * 20002);
}

TEST(Integers, DecimalGroupedHexOrdinal) {
  EXPECT_EQ(bytes_of(String::init_int(INT_MIN)), "-2147483648");
  EXPECT_EQ(bytes_of(String::init_uint(4294967295u)), "4294967295");
  EXPECT_EQ(bytes_of(String::init_int64(INT64_MIN)), "-9223372036854775808");
  EXPECT_EQ(bytes_of(String::init_uint64(UINT64_MAX)), "18446744073709551615");
  EXPECT_EQ(wide_of(int_to_string_wide(-12)), u"-12");
  EXPECT_EQ(wide_of(uint64_to_string_wide(10)), u"10");

  // Grouping starts at five digits, and the sign is not counted: -1234 stays as it is and 12345
  // becomes 12,345.
  struct Grouped {
    int64_t value;
    const char* want;
  } grouped[] = {{0, "0"},
                 {999, "999"},
                 {1234, "1234"},
                 {-1234, "-1234"},
                 {12345, "12,345"},
                 {-1234567, "-1,234,567"},
                 {100000, "100,000"},
                 {INT64_MIN, "-9,223,372,036,854,775,808"}};
  for (const Grouped& g : grouped) {
    EXPECT_EQ(bytes_of(String::init_int64_grouped(g.value)), g.want);
    String w;
    w.set_int64_grouped_wide(g.value);
    std::string back;
    // Narrowing is harmless here because the text holds just digits, commas and a minus sign.
    for (char16_t c : wide_of(w)) back += static_cast<char>(c);
    EXPECT_EQ(back, g.want);
  }
  EXPECT_EQ(bytes_of(String::init_int_grouped(12345)), "12,345");

  // The width is a minimum: 0xDEADBEEF keeps its eight digits at width 2, and 0xA at width 3 is
  // padded to 00A.
  struct Hex {
    uint32_t value;
    int width;
    const char* want;
  } hex[] = {{0, 4, "0000"}, {0x1F, 0, "1F"}, {0xDEADBEEF, 2, "DEADBEEF"}, {0, 0, "0"}, {0xA, 3, "00A"}};
  for (const Hex& h : hex) EXPECT_EQ(bytes_of(String::init_hex(h.value, h.width)), h.want);
  uint32_t v = 0x12345;
  char digits[4];
  // Writes the four lowest digits, most significant first, into an array that has no room for a
  // terminator. The value is shifted down as it is used up, so 0x12345 leaves 1 in v.
  hex_digits_fill(&v, digits, 4);
  EXPECT_EQ(std::string(digits, 4), "2345");
  EXPECT_EQ(v, 1u);
  EXPECT_EQ(hex_digit_char(11), 'B');

  std::string ordinals;
  // 11, 12 and 13 take "th" despite their last digit, and so do 111 and 112. Zero and negative
  // numbers take "th" as well.
  for (int n : {1, 2, 3, 4, 11, 12, 13, 21, 22, 101, 111, 112, 0, -1, 20, 23})
    ordinals += bytes_of(String::init_ordinal(n)) + " ";
  EXPECT_EQ(ordinals, "1st 2nd 3rd 4th 11th 12th 13th 21st 22nd 101st 111th 112th 0th -1th 20th 23rd ");
}

// A negative count means at most that many decimals with trailing zeros removed: 0.001 at -2 is
// first 0.00 and then 0. A negative zero loses its sign here, unlike with %.1f. A row without
// expected text checks the length alone.
TEST(Decimals, FixedTrimmedAndGrouped) {
  struct Case {
    double value;
    int decimals;
    const char* want;
  } cases[] = {
      {1.5, -3, "1.5"},   {2.0, -2, "2"},      {2.0, 2, "2.00"}, {-0.0, 1, "0.0"}, {100.0, -2, "100"},
      {0.125, 2, "0.12"}, {1e3, 100, nullptr}, {-2.5, 0, "-2"},  {12.0, -0, "12"}, {0.001, -2, "0"},
  };
  for (const Case& k : cases) {
    String s = double_to_string(k.value, k.decimals);
    if (k.want)
      EXPECT_EQ(bytes_of(s), k.want) << k.value << " " << k.decimals;
    else
      EXPECT_EQ(s.length, 4 + 1 + 64);  // the decimals are capped at 64
  }
  String x("x=");
  x.append_double(2.5, -2);
  EXPECT_EQ(bytes_of(x), "x=2.5");
  String g;
  // Grouping uses the five-digit rule of the integers, so 1234.5 below gets no comma.
  g.set_double_grouped(1234567.891, 2);
  EXPECT_EQ(bytes_of(g), "1,234,567.89");
  g.set_double_grouped(1234.5, 1);
  EXPECT_EQ(bytes_of(g), "1234.5");
  EXPECT_EQ(wide_of(double_to_string_grouped_wide(-98765.4, -3)), u"-98,765.4");
}

// Commas already inside a number are dropped before new ones are set: 12,34,5.678 is read as
// 12345.678 and becomes 12,345.678. A comma in ordinary text stays. The flag decides whether a
// four-digit number is grouped, and digits after the point are left alone.
TEST(Grouping, GroupThousandsOfTheContent) {
  struct Case {
    const char* text;
    bool four;
    const char* want;
  } cases[] = {
      {"1234", true, "1,234"},
      {"1234", false, "1234"},
      {"12,34,5.678", true, "12,345.678"},
      {"total 1234567 kg", false, "total 1,234,567 kg"},
      {"no digits, here", false, "no digits, here"},
      {"", false, ""},
      {"-12345.5", false, "-12,345.5"},
      {",123,", true, "123"},
  };
  for (const Case& k : cases) {
    String s(k.text);
    s.group_thousands(k.four);
    EXPECT_EQ(bytes_of(s), k.want) << k.text;
    String w;
    w.assign_wide(std::u16string(k.text, k.text + std::strlen(k.text)).c_str());
    w.group_thousands_wide(k.four);
    std::u16string want(k.want, k.want + std::strlen(k.want));
    EXPECT_EQ(wide_of(w), want) << k.text;
  }
}

TEST(Pictures, NumberPicture) {
  struct Case {
    double value;
    const char* picture;
    const char* want;
  } cases[] = {
      {12345.5, "8,2", "   12,345.50"},
      {1234.5, "8,2", "    1234.50"},
      {1234.5, "8,,2", "    1,234.50"},
      {3.14159, "4.3", "   3.142"},
      {42, "05", "00042"},
      {7.5, "", "8"},
      {1234567, "3,", "1,234,567"},
  };
  for (const Case& k : cases) {
    String s;
    s.format_number_picture(k.value, k.picture);
    EXPECT_EQ(bytes_of(s), k.want) << k.picture;
  }
}

// The size is a 64-bit value in two halves. The unit is chosen before rounding, so 1048575 gives
// 1024 KB and not 1 MB. A negative high half counts as zero, and TB is the largest unit, so the
// biggest value runs to 8388608 TB.
TEST(ByteSizes, ScaledUnitsAndCounts) {
  struct Case {
    uint32_t low;
    int32_t high;
    const char* want;
  } cases[] = {
      {0, 0, "0 bytes"},       {1023, 0, "1023 bytes"},    {1024, 0, "1 KB"},        {1536, 0, "1.5 KB"},
      {1048575, 0, "1024 KB"}, {1048576, 0, "1 MB"},       {0xC0000000u, 0, "3 GB"}, {0, 1, "4 GB"},
      {0, 256, "1 TB"},        {1288490189u, 0, "1.2 GB"}, {5, -1, "5 bytes"},       {0, 0x7FFFFFFF, "8388608 TB"},
  };
  for (const Case& k : cases) {
    // Sixteen characters and the terminator; the assertion on n below holds the results to that
    // bound.
    char buf[17];
    int n = byte_size_format(k.low, k.high, buf);
    EXPECT_EQ(std::string(buf, n), k.want);
    EXPECT_LE(n, 16);
    EXPECT_EQ(bytes_of(byte_size_to_string(k.low, k.high)), k.want);
  }
  EXPECT_EQ(wide_of(String::init_byte_size(1536, 0)), u"1.5 KB");
  // The scaled size in brackets appears above 1024 bytes and keeps two decimals, so 1025 shows
  // 1.00 KB. The plain count follows the five-digit grouping rule.
  EXPECT_EQ(bytes_of(String::init_byte_count(1048576, 0)), "1,048,576 bytes (1.00 MB)");
  EXPECT_EQ(bytes_of(String::init_byte_count(1024, 0)), "1024 bytes");
  EXPECT_EQ(bytes_of(String::init_byte_count(1025, 0)), "1025 bytes (1.00 KB)");
  EXPECT_EQ(wide_of(String::init_byte_count_wide(0, 1)), u"4,294,967,296 bytes (4.00 GB)");
}

// The signed count includes the minus sign: INT_MIN has ten digits and gives 11.
TEST(SmallOperations, DigitsFactorialPlural) {
  EXPECT_EQ(int_digit_count(0, 10), 1);
  EXPECT_EQ(int_digit_count(-100, 10), 4);
  EXPECT_EQ(int_digit_count(INT_MIN, 10), 11);
  EXPECT_EQ(uint_digit_count(9, 10), 1);
  EXPECT_EQ(uint_digit_count(10, 10), 2);
  EXPECT_EQ(uint_digit_count(4294967295u, 10), 10);
  EXPECT_EQ(uint_digit_count(4294967295u, 16), 8);
  EXPECT_EQ(uint_digit_count(255, 2), 8);
  EXPECT_EQ(int64_factorial(0), 1);
  EXPECT_EQ(int64_factorial(-3), 1);
  EXPECT_EQ(int64_factorial(5), 120);
  EXPECT_EQ(int64_factorial(20), 2432902008176640000LL);
  // 21! does not fit in 64 bits and is expected to wrap. The product is formed unsigned because
  // signed overflow is undefined.
  EXPECT_EQ(int64_factorial(21), static_cast<int64_t>(2432902008176640000ULL * 21ULL));
  // The result is appended directly to a noun, so the singular form starts with a blank and the
  // plural one with its 's'. The flag forces the plural.
  EXPECT_STREQ(plural_was_were(1, false), " was");
  EXPECT_STREQ(plural_was_were(0, false), "s were");
  EXPECT_STREQ(plural_was_were(1, true), "s were");
}

}  // namespace

namespace {

TEST(RandomText, LengthsAndRanges) {
  String s;
  EXPECT_TRUE(s.set_random_chars(200, 'a', 'z'));
  ASSERT_EQ(s.length, 200);
  bool varied = false;
  for (int i = 0; i < s.length; ++i) {
    EXPECT_GE(s.data[i], 'a');
    EXPECT_LE(s.data[i], 'z');
    // 200 equal letters from a range of 26 are too unlikely to make this test fail by chance.
    varied = varied || s.data[i] != s.data[0];
  }
  EXPECT_TRUE(varied);
  EXPECT_TRUE(s.set_random_chars(3, 0x141, 0x141));  // low bytes: 'A'..'A'
  EXPECT_EQ(bytes_of(s), "AAA");
  // Length 0 succeeds and releases the old text.
  EXPECT_TRUE(s.set_random_chars(0, 'a', 'z'));
  EXPECT_EQ(s.data, nullptr);
  // The length is random, so several rounds are run to give a wrong bound a chance to show.
  for (int round = 0; round < 20; ++round) {
    EXPECT_TRUE(s.set_random_text(2, 5, '0', '9'));
    EXPECT_GE(s.length, 2);
    EXPECT_LE(s.length, 5);
  }
  EXPECT_TRUE(s.set_random_text(4, 1, 'x', 'x'));  // a reversed range gives its second bound
  EXPECT_EQ(bytes_of(s), "x");
  EXPECT_EQ(s.check_integrity(), 0);
}

}  // namespace
