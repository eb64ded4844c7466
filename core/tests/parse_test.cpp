/*
 * Checks the number, truth value and version parsers, together with the String methods that read,
 * store or increment numbers in their content. Most tables hold the text, the flags, the expected
 * value and the number of characters consumed, and run each row on the 8-bit function and its
 * UTF-16 twin, so the two must agree. Where a failure marker is asked for, it is an ordinary value
 * of the result type, so the end position is checked as well. Parsers that produce lists hand
 * their results to a small receiver.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/test_support.h"
#include "core/tw_parse.h"
#include "core/tw_string.h"

namespace {

// Stands in for a list: the parsers that take it need nothing but an add method, and the items
// keep the order in which they arrive.
template <class T>
struct Receiver {
  std::vector<T> items;
  void add(const T& v) { items.push_back(v); }
};

// Each row runs on the 8-bit parser and on its UTF-16 twin.
TEST(ParseInt, FlagsTable) {
  struct Case {
    const char* text;
    NumberParseFlags flags;
    int value;
    int consumed;
  } cases[] = {
      {"12,345", kParseThousands, 12345, 6},
      {"12,345", 0, 12, 2},
      {"abc", 0, 0, 0},
      {"abc", kParseFailMarker, INT_MIN, 0},
      {"-", kParseFailMarker, INT_MIN, 1},
      {"+", 0, 0, 1},
      {"-42x", 0, -42, 3},
      {"+7", 0, 7, 2},
      {"-7", kParseNoSign, 0, 0},
      {"-7", kParseNoSign | kParseFailMarker, INT_MIN, 0},
      {"  9", 0, 0, 0},
      {" \t\r\n9 ", kParseSkipLeadingSpace, 9, 5},
      {"7 , 8", kParseSkipTrailingSpace | kParseEatComma, 7, 4},
      {"7,8", kParseEatComma, 7, 2},
      {"7 ,8", kParseEatComma, 7, 1},
      {"4294967297", 0, 1, 10},  // wraps
      {"2147483648", 0, INT_MIN, 10},
      {"", kParseFailMarker, INT_MIN, 0},
  };
  for (const Case& k : cases) {
    // The parser moves the cursor itself, so the distance from the start of the text is the number
    // of characters consumed.
    const char* cursor = k.text;
    EXPECT_EQ(cstr_parse_int_advance(&cursor, k.flags), k.value) << k.text << " " << k.flags;
    EXPECT_EQ(cursor - k.text, k.consumed) << k.text << " " << k.flags;
    std::u16string w = u16(k.text);
    const char16_t* wcursor = w.c_str();
    EXPECT_EQ(wstr_parse_int_advance(&wcursor, k.flags), k.value) << k.text;
    EXPECT_EQ(wcursor - w.c_str(), k.consumed) << k.text;
    EXPECT_EQ(cstr_to_int(k.text, k.flags), k.value);
    EXPECT_EQ(wstr_to_int(w.c_str(), k.flags), k.value);
  }
  EXPECT_EQ(cstr_parse_int_advance(nullptr, kParseFailMarker), INT_MIN);
  const char* null_text = nullptr;
  // A null cursor and a cursor holding null both count as text without a number: the marker if
  // asked for, otherwise 0.
  EXPECT_EQ(cstr_parse_int_advance(&null_text, 0), 0);
}

TEST(ParseInt, SixtyFourBitAndMarkers) {
  EXPECT_EQ(cstr_to_int64("-9223372036854775808", 0), INT64_MIN);
  EXPECT_EQ(cstr_to_int64("9,223,372,036,854,775,807", kParseThousands), INT64_MAX);
  EXPECT_EQ(cstr_to_int64("18446744073709551617", 0), 1);  // wraps
  // The 64-bit twins differ in their failure marker: the 8-bit one returns the 32-bit minimum, the
  // UTF-16 one the 64-bit minimum.
  EXPECT_EQ(cstr_to_int64("abc", kParseFailMarker), -2147483648LL);
  EXPECT_EQ(wstr_to_int64(u"abc", kParseFailMarker), INT64_MIN);
  EXPECT_EQ(wstr_to_int64(u"-12", 0), -12);
  EXPECT_EQ(cstr_to_int64_simple(nullptr), 0);
  EXPECT_EQ(cstr_to_int64_simple("-5000000000"), -5000000000LL);
  int position = 2;
  EXPECT_EQ(cstr_parse_int_at("ab 42;", 0, &position), 0);
  // Position 2 is the blank. Without the flag that skips it the parse fails and the position
  // stays, with it the position ends behind the 42.
  EXPECT_EQ(position, 2);
  position = 2;
  EXPECT_EQ(cstr_parse_int_at("ab 42;", kParseSkipLeadingSpace, &position), 42);
  EXPECT_EQ(position, 5);
  position = -1;
  EXPECT_EQ(cstr_parse_int_at("1", 0, &position), 0);
  EXPECT_EQ(cstr_parse_int_at(nullptr, 0, nullptr), 0);
}

// Uses -1.7e308 as the failure marker. There is no exponent syntax, so "12.5e3" stops at the 'e'
// with 12.5. A lone point is consumed and gives 0, and a blank between sign and digits is accepted
// only with its own flag.
TEST(ParseDouble, FlagsTable) {
  struct Case {
    const char* text;
    NumberParseFlags flags;
    double value;
    int consumed;
  } cases[] = {
      {"- 2.5", kParseBlankAfterSign, -2.5, 5},
      {"- 2.5", kParseFailMarker, -1.7e308, 1},
      {".25", 0, 0.25, 3},
      {".", 0, 0, 1},
      {"-", kParseFailMarker, -1.7e308, 1},
      {"x", kParseFailMarker, -1.7e308, 0},
      {"x", 0, 0, 0},
      {"1,234.5", kParseThousands, 1234.5, 7},
      {"1,234.5", 0, 1, 1},
      {"  3.75 kg", kParseSkipLeadingSpace | kParseSkipTrailingSpace, 3.75, 7},
      {"+8", 0, 8, 2},
      {"+8", kParseNoSign | kParseFailMarker, -1.7e308, 0},
      {"12.5e3", 0, 12.5, 4},
      {"0.001", 0, 0.001, 5},
  };
  for (const Case& k : cases) {
    const char* cursor = k.text;
    EXPECT_DOUBLE_EQ(cstr_parse_double_advance(&cursor, k.flags), k.value) << k.text;
    EXPECT_EQ(cursor - k.text, k.consumed) << k.text;
    std::u16string w = u16(k.text);
    const char16_t* wcursor = w.c_str();
    EXPECT_DOUBLE_EQ(wstr_parse_double_advance(&wcursor, k.flags), k.value) << k.text;
    EXPECT_DOUBLE_EQ(cstr_to_double(k.text, k.flags), k.value);
    EXPECT_DOUBLE_EQ(wstr_to_double(w.c_str(), k.flags), k.value);
  }
}

// Hex takes no sign, so "-1" fails at once. Longer input keeps its last eight digits: "7FFFFFFF0"
// gives 0xFFFFFFF0. In "12:" the colon is the character right after '9' in ASCII, which tests the
// upper edge of the digit range.
TEST(ParseHex, ScannerAndHelpers) {
  struct Case {
    const char* text;
    NumberParseFlags flags;
    uint32_t value;
    int consumed;
  } cases[] = {
      {"ff,", 0, 255, 2},
      {"zz", kParseFailMarker, 0xFFFFFFFF, 0},
      {"zz", 0, 0, 0},
      {"1fZ", 0, 31, 2},
      {" A0 x", kParseSkipLeadingSpace | kParseSkipTrailingSpace, 160, 4},
      {"-1", kParseFailMarker, 0xFFFFFFFF, 0},
      {"", 0, 0, 0},
      {"7FFFFFFF0", 0, 0xFFFFFFF0, 9},
      {"DeadBeef", 0, 0xDEADBEEF, 8},
      {"12:", 0, 0x12, 2},
  };
  for (const Case& k : cases) {
    const char* cursor = k.text;
    EXPECT_EQ(cstr_parse_hex_advance(&cursor, k.flags), k.value) << k.text;
    EXPECT_EQ(cursor - k.text, k.consumed) << k.text;
  }
  int position = 1;
  EXPECT_EQ(cstr_parse_hex_at("x1fZ", 0, &position), 31u);
  EXPECT_EQ(position, 3);
  EXPECT_EQ(cstr_hex_to_int("7FFFFFFF0"), 0xFFFFFFF0u);
  EXPECT_EQ(cstr_hex_to_int("1fz9"), 31u);
  EXPECT_EQ(cstr_hex_to_int("g"), 0u);
  EXPECT_EQ(cstr_hex_to_int(nullptr), 0u);
  EXPECT_EQ(hex_digit_value('7'), 7);
  EXPECT_EQ(hex_digit_value('b'), 11);
  EXPECT_EQ(hex_digit_value('F'), 15);
  EXPECT_EQ(hex_pair_to_byte('a', 'F'), 0xAF);
  EXPECT_EQ(hex_pair_to_byte('0', '9'), 9);
  // One bad digit spoils the pair; -1 cannot be confused with a byte, which is 0 to 255.
  EXPECT_EQ(hex_pair_to_byte('g', '0'), -1);
  EXPECT_EQ(hex_pair_to_byte('0', ' '), -1);
}

TEST(StringParse, ValuesOfTheContent) {
  EXPECT_EQ(String("-17 apples").to_int(), -17);
  EXPECT_EQ(wide_ascii("-17 apples").to_int_wide(), -17);
  EXPECT_EQ(String().to_int(), 0);
  EXPECT_EQ(String("-5000000000").to_int64(), -5000000000LL);
  EXPECT_EQ(String("18446744073709551615").to_uint64(), UINT64_MAX);
  // The unsigned reader accepts no minus sign, so the result is 0 and not a wrapped maximum.
  EXPECT_EQ(String("-1").to_uint64(), 0u);
  EXPECT_EQ(wide_ascii("42").to_uint64_wide(), 42u);

  String total("Total: 1,234.5 kg");
  // The methods ending in _at without a "to" or "parse" prefix search forward for the first number
  // and accept thousands commas. Starting at index 9, just behind the comma, the search finds only
  // 234.
  EXPECT_DOUBLE_EQ(total.double_at(0), 1234.5);
  EXPECT_EQ(total.int_at(0), 1234);
  EXPECT_EQ(total.int64_at(9), 234);
  EXPECT_DOUBLE_EQ(String("no number").double_at(0), 0);
  EXPECT_DOUBLE_EQ(String("a - 2.5").double_at(0), -2.5);
  String wtotal = wide_ascii("Total: 1,234.5 kg");
  EXPECT_DOUBLE_EQ(wtotal.double_at_wide(0), 1234.5);
  // A negative start searches from the beginning.
  EXPECT_EQ(wtotal.int_at_wide(-3), 1234);
  EXPECT_EQ(wtotal.int64_at_wide(0), 1234);

  String d("x 2.5");
  EXPECT_DOUBLE_EQ(d.to_double_at(1, kParseSkipLeadingSpace), 2.5);
  // A position at the end or before the start gives 0 even though the marker is asked for; the
  // flag has effect only inside the content.
  EXPECT_DOUBLE_EQ(d.to_double_at(5, kParseFailMarker), 0);
  EXPECT_DOUBLE_EQ(d.to_double_at(-1, kParseFailMarker), 0);
  EXPECT_DOUBLE_EQ(wide_ascii("x 2.5").to_double_at_wide(2, 0), 2.5);
}

TEST(StringParse, ParseAtPositions) {
  String s("a-12b7");
  int position = 1;
  EXPECT_EQ(s.parse_int_at(&position), -12);
  EXPECT_EQ(position, 4);
  position = 6;
  // Position 6 is the end of the content, where this method reports INT_MIN without being asked
  // for a marker.
  EXPECT_EQ(s.parse_int_at(&position), INT_MIN);
  EXPECT_EQ(s.parse_int_at(nullptr), 0);
  String w = wide_ascii("a-12b7");
  position = 5;
  EXPECT_EQ(w.parse_int_at_wide(&position), 7);
  EXPECT_EQ(position, 6);

  String digits("+12");
  position = 0;
  // The digits-only variant does not accept the plus sign; started behind it, it reads 12.
  EXPECT_EQ(digits.parse_digits_at(&position), 0);
  position = 1;
  EXPECT_EQ(digits.parse_digits_at(&position), 12);
  EXPECT_EQ(position, 3);

  struct DoubleCase {
    const char* text;
    int start;
    uint32_t flags;
    double value;
    int end;
  } doubles[] = {
      {"v=-3.25;", 2, 0, -3.25, 7},
      {"v=.5", 2, 0, 0.5, 4},
      {"v=x", 2, kParseFailMarker, -1.7e308, 2},
      {"v=x", 2, 0, 0, 2},
      {"v=", 2, kParseFailMarker, -1.7e308, 2},
      {"1,5", 0, 0, 1, 1},
      {"- 1", 0, kParseFailMarker, -1.7e308, 0},
  };
  // A failed parse leaves the position at its start, even in "- 1", where the cursor function
  // tested above would have moved past the sign.
  for (const DoubleCase& k : doubles) {
    int p = k.start;
    EXPECT_DOUBLE_EQ(String(k.text).parse_double_at(&p, k.flags), k.value) << k.text;
    EXPECT_EQ(p, k.end) << k.text;
    p = k.start;
    EXPECT_DOUBLE_EQ(wide_ascii(k.text).parse_double_at_wide(&p, k.flags), k.value) << k.text;
    EXPECT_EQ(p, k.end) << k.text;
  }

  String hex("1fZ");
  position = 0;
  EXPECT_EQ(hex.parse_hex_at(&position), 31u);
  EXPECT_EQ(position, 2);
  position = 2;
  EXPECT_EQ(hex.parse_hex_at(&position), 0u);
  EXPECT_EQ(position, 2);
  position = 3;
  EXPECT_EQ(hex.parse_hex_at(&position), 0u);
  position = 0;
  EXPECT_EQ(wide_ascii("Ab").parse_hex_at_wide(&position), 0xABu);
  EXPECT_EQ(position, 2);
}

// Units are powers of 1024 in any letter case: 1.5 MB is 1.5 * 1048576 = 1572864. Both letters are
// needed, so "4 k" and "3 kilo" keep the bare number. Text without a number gives -1.7e308.
TEST(StringParse, ByteSizes) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"1.5 MB", 1572864},
      {"10 kb", 10240},
      {"x", -1.7e308},
      {"  2GB", 2147483648.0},
      {"1 tb", 1099511627776.0},
      {"512", 512},
      {"3 kilo", 3},
      {"", -1.7e308},
      {"4 k", 4},
  };
  for (const Case& k : cases) {
    EXPECT_DOUBLE_EQ(String(k.text).parse_byte_size(), k.value) << k.text;
    EXPECT_DOUBLE_EQ(wide_ascii(k.text).parse_byte_size_wide(), k.value) << k.text;
  }
}

TEST(StringParse, ListsOfNumbers) {
  Receiver<int> ints;
  // Text between the numbers is skipped and signs are kept; the return value is how many numbers
  // were added.
  EXPECT_EQ(String("a1, b-22 +3 x").parse_ints(ints), 3);
  EXPECT_EQ(ints.items, (std::vector<int>{1, -22, 3}));
  Receiver<int> none;
  EXPECT_EQ(String("none here").parse_ints(none), 0);
  EXPECT_EQ(String().parse_ints(none), 0);
  Receiver<double> doubles;
  EXPECT_EQ(wide_ascii("w 1.5; h .25 d -2").parse_doubles_wide(doubles), 3);
  EXPECT_EQ(doubles.items, (std::vector<double>{1.5, 0.25, -2}));
}

// Blanks around the word are ignored and so is its case. Only a whole word counts as false, so
// "nope" and "00" are true, like any other text outside the false words.
TEST(Truth, StringToBool) {
  struct Case {
    const char* text;
    bool value;
  } cases[] = {
      {"", false},  {"   ", false}, {"\t", false}, {"No", false},  {"FALSE", false}, {" 0 \r\n", false}, {"n", false},
      {"F", false}, {"yes", true},  {"2", true},   {"nope", true}, {"00", true},     {"true", true},     {"-", true},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(string_to_bool(String(k.text)), k.value) << k.text;
    EXPECT_EQ(string_to_bool_wide(wide_ascii(k.text)), k.value) << k.text;
  }
}

// Letters separate components as dots do, and the last one is kept as the suffix: "1.2rc3" gives
// 1, 2, 3 and 'c'. A leading dot adds a zero component. Unlike the integer parsers, a component
// too large for int stays at INT_MAX and does not wrap.
TEST(Versions, ParseAndCompare) {
  struct ParseCase {
    const char* text;
    std::vector<int> components;
    char suffix;
  } parses[] = {
      {".5", {0, 5}, 0},     {"1.2rc3", {1, 2, 3}, 'c'},
      {"2.0b", {2, 0}, 'b'}, {"v10", {10}, 'v'},
      {"", {}, 0},           {"1.99999999999999999999", {1, INT_MAX}, 0},
  };
  for (const ParseCase& k : parses) {
    Receiver<int> list;
    // Starts as a letter so that the rows expecting 0 show that the suffix is written even when
    // there is none.
    char suffix = 'x';
    version_parse(k.text, list, &suffix);
    EXPECT_EQ(list.items, k.components) << k.text;
    EXPECT_EQ(suffix, k.suffix) << k.text;
  }
  // A run far beyond any buffer size is read whole and saturates.
  std::string long_run = "1." + std::string(5000, '9') + ".3";
  Receiver<int> list;
  char suffix;
  version_parse(long_run.c_str(), list, &suffix);
  EXPECT_EQ(list.items, (std::vector<int>{1, INT_MAX, 3}));

  struct CompareCase {
    const char* a;
    const char* b;
    int result;
  } compares[] = {
      {"1.10", "1.9", 1},  {"1.2", "1.2.0", -1}, {"2.0b", "2.0a", 1},  {"1.0", "1.0", 0},
      {"1.2.0", "1.2", 1}, {"3", "5", -2},       {"2.0", "2.0a", -97},
  };
  // The result is a difference, not just a sign: 3 against 5 gives -2, and no suffix against 'a'
  // gives 0 - 97. Components compare as numbers, so 1.10 is above 1.9, and with equal leading
  // components the longer list is greater.
  for (const CompareCase& k : compares) EXPECT_EQ(version_compare(k.a, k.b), k.result) << k.a << " " << k.b;
}

// All bytes of a value must lie inside the content. Outside it the readers differ: uint16_at gives
// 0, while int32_at and the readers with a named byte order give all bits set. A stored value can
// look the same, so callers have to check the range themselves.
TEST(FixedWidth, ReadAndStoreInTheContent) {
  const char bytes[] = {0x01, 0x02, 0x03, 0x04, static_cast<char>(0xFF)};
  String s(bytes, 5);
  EXPECT_EQ(s.uint16_at(0), 0x0201);
  EXPECT_EQ(s.uint16_at(3), 0xFF04);
  EXPECT_EQ(s.uint16_at(4), 0);
  EXPECT_EQ(s.uint16_at(-1), 0);
  EXPECT_EQ(s.int32_at(0), 0x04030201);
  EXPECT_EQ(s.int32_at(1), static_cast<int>(0xFF040302));
  EXPECT_EQ(s.int32_at(2), -1);
  EXPECT_EQ(s.uint32_be_at(0), 0x01020304u);
  EXPECT_EQ(s.uint32_be_at(2), 0xFFFFFFFFu);
  EXPECT_EQ(s.uint16_le_at(3), 0xFF04u);
  EXPECT_EQ(s.uint16_be_at(3), 0x04FFu);
  EXPECT_EQ(s.uint16_be_at(4), 0xFFFFu);
  EXPECT_EQ(bytes_uint32_be_at(bytes, 1), 0x020304FFu);
  EXPECT_EQ(bytes_uint16_be_at(bytes, 0), 0x0102u);

  EXPECT_TRUE(s.set_int32_at(1, -2));
  EXPECT_EQ(s.int32_at(1), -2);
  // Four bytes from index 2 would end one past the 5-byte content, so the store is refused.
  EXPECT_FALSE(s.set_int32_at(2, 5));
  EXPECT_TRUE(s.set_uint16_at(3, 0xABCD));
  EXPECT_EQ(s.uint16_le_at(3), 0xABCDu);
  EXPECT_FALSE(s.set_uint16_at(4, 1));
  EXPECT_FALSE(String().set_uint16_at(0, 1));
  EXPECT_EQ(s.check_integrity(), 0);
}

// The digit width is kept where possible, so "file009" becomes "file010", but "99" may grow to
// "100". Text without a number gets the append value as it is, without the delta; INT_MIN there
// means append nothing. The last argument decides whether a minus is a sign: "x-5" plus 1 is
// "x-4", or "x-6" when the minus is text.
TEST(TrailingNumber, IncrementTable) {
  struct Case {
    const char* text;
    int delta;
    int append;
    bool minus_is_text;
    const char* result;
    int value;
  } cases[] = {
      {"file009", 1, 0, false, "file010", 10},
      {"file", 1, 1, false, "file1", 1},
      {"file", 1, INT_MIN, false, "file", INT_MIN},
      {"x-5", 1, 0, false, "x-4", -4},
      {"x-5", 1, 0, true, "x-6", 6},
      {"x-05", 1, 0, false, "x-04", -4},
      {"x-1", 1, 0, false, "x0", 0},
      {"x5", -6, 0, false, "x-1", -1},
      {"99", 1, 0, false, "100", 100},
      {"", 1, 7, false, "7", 7},
      {"n 2147483647", 1, 0, false, "n -2147483648", INT_MIN},
  };
  for (const Case& k : cases) {
    String s(k.text);
    EXPECT_EQ(s.increment_trailing_number(k.delta, k.append, k.minus_is_text), k.value) << k.text;
    EXPECT_STREQ(s.c_str(), k.result) << k.text;
    String w = wide_ascii(k.text);
    EXPECT_EQ(w.increment_trailing_number_wide(k.delta, k.append, k.minus_is_text), k.value) << k.text;
    EXPECT_EQ(std::u16string(w.w_str()), u16(k.result)) << k.text;
  }

  String w = wide_ascii("Copy 09 of 3");
  // The second argument is where the search starts. From 0 it finds the 09, from 8 the 3 behind
  // it.
  EXPECT_EQ(w.increment_number_at_wide(2, 0), 11);
  EXPECT_EQ(std::u16string(w.w_str()), u"Copy 11 of 3");
  EXPECT_EQ(w.increment_number_at_wide(1, 8), 4);
  EXPECT_EQ(std::u16string(w.w_str()), u"Copy 11 of 4");
  // Index 12 is the end of the text, so no number is found and the delta itself is appended.
  EXPECT_EQ(w.increment_number_at_wide(-1, 12), -1);
  EXPECT_EQ(std::u16string(w.w_str()), u"Copy 11 of 4-1");
}

}  // namespace
