/*
 * Pins down the hashes, small comparators and String comparisons. Much of it is table driven: a
 * row holds the inputs and the expected results, and several related methods are checked against
 * the same row so that they cannot drift apart. Byte and wide texts are covered separately,
 * because wide counts and offsets are in characters and not in bytes. Limits such as null
 * pointers, zero or negative lengths and ranges past the end have fixed results that callers can
 * meet, so they are checked next to the ordinary cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/tests/test_support.h"
#include "core/tw_compare.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"

namespace {

// Reduces a result to -1, 0 or 1, so that the byte comparisons are held to their sign and not to a
// magnitude.
int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// The hash adds the seed, the text's 32-bit words, the leftover bytes and the length. Null, or a
// length of zero or less, gives the seed alone. Leftover bytes are signed, so 0xFF counts as -1
// and cancels the length of 1. Words are read with the low byte first: 01 00 00 00 adds 1.
TEST(BytesHash, PlainSumOfWordsTailAndLength) {
  const uint32_t seed = 0x79E2BC9Du;
  EXPECT_EQ(bytes_hash(nullptr, 5), seed);
  EXPECT_EQ(bytes_hash("x", 0), seed);
  EXPECT_EQ(bytes_hash("x", -3), seed);
  EXPECT_EQ(bytes_hash("\xFF", 1), seed);  // -1 + 1
  EXPECT_EQ(bytes_hash("\x01", 1), seed + 2);
  EXPECT_EQ(bytes_hash("\x01\x00\x00\x00", 4), seed + 1 + 4);
  EXPECT_EQ(bytes_hash("\x00\x00\x00\x80", 4), seed + 0x80000000u + 4);
  // A plain sum: reordered words hash equally (the cost of this hash).
  EXPECT_EQ(bytes_hash("abcdefgh", 8), bytes_hash("efghabcd", 8));
  // The two 32-bit halves are added and wrap: 5 + 7 = 12, and 0xFFFFFFFF + 2 = 1.
  EXPECT_EQ(int_pair_hash(0x0000000500000007ull), 12u);
  EXPECT_EQ(int_pair_hash(0xFFFFFFFF00000002ull), 1u);
}

// The String keys of hash tables: texts that differ anywhere, however
// little or only in the order of their parts, spread over the chains. A
// site's 100,000 paths that count up in two places, over 4,099 chains (as
// a listing's table takes them), make no chain much longer than the mean.
TEST(StringHash, PathsThatDifferLittleSpreadOverTheChains) {
  EXPECT_EQ(String("abc").hash(), bytes_mixed_hash("abc", 3));
  EXPECT_EQ(String().hash(), bytes_mixed_hash(nullptr, 0));
  EXPECT_EQ(bytes_mixed_hash("x", -1), bytes_mixed_hash("", 0));
  // The same pair of swapped words that bytes_hash above cannot tell apart.
  EXPECT_NE(String("abcdefgh").hash(), String("efghabcd").hash());
  EXPECT_NE(String("ab").hash(), String("ba").hash());
  // A length is part of the text: trailing zero bytes count.
  EXPECT_NE(bytes_mixed_hash("a\0", 2), bytes_mixed_hash("a", 1));
  String wide_a, wide_b;
  wide_a.assign_wide(u"C:\\site\\a.html");
  wide_b.assign_wide(u"C:\\site\\b.html");
  EXPECT_NE(wide_a.hash(), wide_b.hash());

  constexpr uint32_t kChains = 4099;
  std::vector<int> chains(kChains);
  int keys = 0;
  char path[96];
  for (int folder = 0; folder < 100; ++folder) {
    for (int page = 0; page < 1000; ++page, ++keys) {
      // Passes the printed length on, so exactly the path is hashed and not the rest of the
      // buffer.
      int n = std::snprintf(path, sizeof path, "C:\\home\\ann\\site\\docs%03d\\page%04d.html", folder, page);
      ++chains[String(path, n).hash() % kChains];
    }
  }
  int longest = *std::max_element(chains.begin(), chains.end());
  double mean = static_cast<double>(keys) / kChains;
  // 100,000 keys over 4,099 chains average about 24.4, so the limit is just under 61 and the
  // longest chain may hold 60.
  EXPECT_LT(longest, 2.5 * mean) << longest;
  // Every chain is used.
  EXPECT_EQ(std::count(chains.begin(), chains.end(), 0), 0);
}

TEST(SmallComparators, IntsArraysPointersBools) {
  EXPECT_EQ(int_compare(-5, 3), -1);
  EXPECT_EQ(int_compare(3, 3), 0);
  int32_t a[] = {2020, 5, 17};
  int32_t b[] = {2020, 6, 1};
  // The first difference decides: 2020 equals 2020, then 5 is below 6, and 17 against 1 is not
  // looked at. With a length of 1 just the equal years are compared.
  EXPECT_EQ(int_array_compare(a, b, 3), -1);
  EXPECT_EQ(int_array_compare(b, a, 3), 1);
  EXPECT_EQ(int_array_compare(a, b, 1), 0);
  EXPECT_EQ(int_array_compare(a, b, 0), 0);
  EXPECT_EQ(int_array_compare(nullptr, b, 3), 0);
  // The difference wraps at 32 bits.
  int32_t lo[] = {INT32_MIN};
  int32_t one[] = {1};
  // INT32_MIN - 1 wraps to 2147483647, which is positive, so the smallest value sorts after 1.
  // Values this far apart do not get their true order.
  EXPECT_EQ(int_array_compare(lo, one, 1), 1);
  EXPECT_EQ(pointer_compare(a, a + 1), -1);
  EXPECT_EQ(pointer_compare(a + 1, a), 1);
  EXPECT_TRUE(bool_xor(true, false));
  EXPECT_FALSE(bool_xor(true, true));
}

// Each code is applied with 2 on the right and 1, 2 and 3 on the left, which gives the less, equal
// and greater columns. The unknown codes 0 and 7 are false for all three.
TEST(SmallComparators, IntCompareByOperatorCode) {
  struct Case {
    int code;
    bool less, equal, greater;  // results for (1, 2), (2, 2), (3, 2)
  } cases[] = {
      {kCompareEqual, false, true, false},
      {kCompareNotEqual, true, false, true},
      {kCompareLessOrEqual, true, true, false},
      {kCompareGreaterOrEqual, false, true, true},
      {kCompareLess, true, false, false},
      {kCompareGreater, false, false, true},
      {0, false, false, false},
      {7, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(int_compare_by_op(c.code, 1, 2), c.less) << c.code;
    EXPECT_EQ(int_compare_by_op(c.code, 2, 2), c.equal) << c.code;
    EXPECT_EQ(int_compare_by_op(c.code, 3, 2), c.greater) << c.code;
  }
}

std::string ints(const PointerVector<int>& v) {
  std::string t;
  for (int i = 0; i < v.count; ++i) t += (i ? "," : "") + std::to_string(*v.at(i));
  return t;
}

TEST(SmallComparators, IntListSortsBothWays) {
  PointerVector<int> v;
  // The repeated 3 shows that equal values are both kept, in either direction.
  for (int x : {3, -7, 12, 0, 3}) v.add(x);
  int_list_sort(v, false);
  EXPECT_EQ(ints(v), "-7,0,3,3,12");
  int_list_sort(v, true);
  EXPECT_EQ(ints(v), "12,3,3,0,-7");
}

// When one text is the start of the other, the shorter sorts first. The 0xE9 row requires unsigned
// bytes: as a signed char it would be negative and come before "a".
TEST(StringCompare, ThreeWayByteComparisons) {
  struct Case {
    const char* a;
    const char* b;
    int exact, nocase;
  } cases[] = {
      {"ab", "abc", -1, -1}, {"abc", "ab", 1, 1},   {"", "", 0, 0},   {"a", "", 1, 1},
      {"", "a", -1, -1},     {"ABC", "abc", -1, 0}, {"b", "A", 1, 1}, {"\xE9", "a", 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.a) + " / " + k.b);
    String a(k.a), b(k.b);
    EXPECT_EQ(sign(a.compare(b)), k.exact);
    EXPECT_EQ(sign(a.compare_nocase(b)), k.nocase);
    EXPECT_EQ(sign(a.compare_cstr_nocase(k.b)), k.nocase);
    EXPECT_EQ(sign(a.compare_cstr_n(k.b, true, INT_MAX)), k.exact);
    // Without a block of its own the counted form always sorts first.
    EXPECT_EQ(sign(a.compare_string_n(b, false, INT_MAX)), a.data ? k.nocase : -1);
  }
  String abc("abcX");
  EXPECT_EQ(abc.compare_cstr_n("abcY", true, 3), 0);
  // A limit of 0 does not mean equal: it yields -1. A null text sorts before any content, so the
  // next line expects 1.
  EXPECT_EQ(abc.compare_cstr_n("abcY", true, 0), -1);
  EXPECT_EQ(abc.compare_cstr_n(nullptr, true, 3), 1);
  EXPECT_EQ(abc.compare_string_n(String("abcY"), true, 4), -1);
  EXPECT_EQ(String().compare_string_n(String("a"), true, 4), -1);

  String text("Hello World");
  EXPECT_EQ(text.compare_at(6, "World", 5, true), 0);
  EXPECT_EQ(text.compare_at(6, "WORLD", 5, false), 0);
  EXPECT_NE(text.compare_at(6, "WORLD", 5, true), 0);
  // INT_MAX marks a range that cannot be compared, so it must not be read as "greater". Here 7 + 5
  // = 12 exceeds the 11 bytes of the text. A negative offset and a zero length get the same
  // answer.
  EXPECT_EQ(text.compare_at(7, "World", 5, true), INT_MAX);  // reaches past the end
  EXPECT_EQ(text.compare_at(-1, "H", 1, true), INT_MAX);
  EXPECT_EQ(text.compare_at(0, "H", 0, true), INT_MAX);
  // Offset plus length would overflow an int here, and a wrapped sum must not pass the bounds
  // check.
  EXPECT_EQ(text.compare_at(INT_MAX, "H", 1, true), INT_MAX);
}

TEST(StringCompare, WideComparisons) {
  String ab = wide_string(u"ab");
  EXPECT_EQ(ab.compare_wide(u"abc"), -1);
  EXPECT_EQ(ab.compare_wide(u"ab"), 0);
  EXPECT_EQ(ab.compare_wide(u"abc", 2), 0);  // the counted text ends after "ab"
  EXPECT_EQ(ab.compare_wide(u"a"), 1);
  EXPECT_EQ(ab.compare_wide(u"", 0), 1);
  EXPECT_EQ(String().compare_wide(u"", 0), 0);
  EXPECT_EQ(String().compare_wide(u"x"), -1);
  EXPECT_EQ(wide_string(u"AB").compare_wide_nocase(u"ab"), 0);
  EXPECT_EQ(wide_string(u"AB").compare_wide_case(u"ab", true), -1);
  // By code, U+00E9 is above "f" (U+0066), but in linguistic order an accented e still comes
  // before f.
  EXPECT_EQ(wide_string(u"\u00e9").compare_wide_nocase(u"f"), -1);  // linguistic, not by code
  EXPECT_EQ(wide_string(u"ab").compare_wide_nocase(u"ABC"), -1);
  EXPECT_EQ(wide_string(u"abc").compare_wide_nocase(u"AB"), 1);
  // A counted text is never read past its count, even without a terminator.
  const char16_t unterminated[2] = {u'a', u'b'};
  EXPECT_EQ(wide_string(u"abz").compare_wide(unterminated, 2), 1);
  EXPECT_EQ(wide_string(u"abz").compare_wide_nocase(unterminated, 2), 1);
  EXPECT_EQ(wide_string(u"x").compare_string_wide(wide_string(u"y")), -1);
  EXPECT_EQ(wide_string(u"X").compare_string_wide_nocase(wide_string(u"x")), 0);
  EXPECT_EQ(wide_string(u"X").compare_string_wide_case(wide_string(u"x"), true), -1);
  String w = wide_string(u"one Two");
  EXPECT_EQ(w.compare_at_wide(4, u"TWO", 3, false), 0);
  EXPECT_NE(w.compare_at_wide(4, u"TWO", 3, true), 0);
  // Offset 5 plus 3 characters is 8, one more than the 7 in the text.
  EXPECT_EQ(w.compare_at_wide(5, u"Two", 3, true), INT_MAX);
}

// The index is that of the first difference, or -1 for equal texts. If one text ends first, the
// index is the shorter length: "abc" against "abcd" gives 3, and "abc" against "ab" gives 2.
TEST(StringCompare, MismatchIndex) {
  struct Case {
    const char* content;
    const char* text;
    bool exact;
    int index;
  } cases[] = {
      {"abc", "abd", true, 2},   {"abc", "abcd", true, 3}, {"abc", "abc", true, -1}, {"abc", "ab", true, 2},
      {"abc", "ABC", false, -1}, {"abc", "ABC", true, 0},  {"", "", true, -1},       {"", "x", true, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.content) + " / " + k.text);
    EXPECT_EQ(String(k.content).mismatch_index(k.text, k.exact), k.index);
    // The table's texts are plain ASCII, so widening char by char is enough, and the wide form
    // must report the same index.
    EXPECT_EQ(wide_string(std::u16string(k.content, k.content + std::strlen(k.content)).c_str())
                  .mismatch_index_wide(std::u16string(k.text, k.text + std::strlen(k.text)).c_str(), k.exact),
              k.index);
  }
  // A null text acts as an empty one: "a" differs from it at index 0, and an empty String equals
  // it.
  EXPECT_EQ(String("a").mismatch_index(nullptr, true), 0);
  EXPECT_EQ(String().mismatch_index(nullptr, true), -1);
  // A zero byte inside the content stops at the text's end instead of reading on.
  String zero("ab", 2);
  zero.append("\0c", 2);
  EXPECT_EQ(zero.mismatch_index("ab", true), 2);
}

TEST(StringCompare, Equality) {
  String abc("abc");
  EXPECT_TRUE(abc == String("abc"));
  EXPECT_TRUE(abc != String("abd"));
  EXPECT_TRUE(String() == String(""));
  EXPECT_TRUE(abc.equals_nocase(String("ABC")));
  EXPECT_FALSE(abc.equals_nocase(String("ABCD")));
  EXPECT_TRUE(String().equals_cstr(nullptr));
  EXPECT_FALSE(abc.equals_cstr(nullptr));
  EXPECT_TRUE(abc.equals_cstr_nocase("aBc"));
  EXPECT_TRUE(abc.equals_bytes("abcdef", 3));
  EXPECT_TRUE(abc.equals_bytes_nocase("ABCdef", 3));
  // The variable arguments have no count, so the closing nullptr is what ends the list; without it
  // the call would read past its arguments. The array forms end the same way.
  EXPECT_TRUE(abc.equals_any("x", "abc", nullptr));
  EXPECT_FALSE(abc.equals_any("x", "ABC", nullptr));
  const char* list[] = {"a", "abc", nullptr};
  EXPECT_TRUE(abc.equals_any_of(list));
  EXPECT_FALSE(abc.equals_any_of(nullptr));

  String w = wide_string(u"\u00c9t\u00e9");
  EXPECT_TRUE(w.equals_wide(u"\u00c9t\u00e9"));
  EXPECT_FALSE(w.equals_wide(u"\u00e9t\u00e9"));
  EXPECT_TRUE(w.equals_wide_nocase(u"\u00e9T\u00c9"));
  // Ignoring case does not ignore accents.
  EXPECT_FALSE(w.equals_wide_nocase(u"ete"));
  EXPECT_TRUE(w.equals_wide_n(u"\u00c9t\u00e9xyz", 3));
  EXPECT_TRUE(w.equals_wide_n_nocase(u"\u00e9T\u00c9xyz", 3));
  EXPECT_TRUE(w.equals_string_wide_nocase(wide_string(u"\u00c9T\u00c9")));
  EXPECT_TRUE(w.equals_any_wide_nocase(u"x", u"\u00c9T\u00c9", nullptr));
  const char16_t* wlist[] = {u"ETE", nullptr};
  EXPECT_FALSE(w.equals_any_of_wide_nocase(wlist));
  // Byte lengths 3 and 2 both hold one character: only that one is compared.
  String three("ab", 2);
  three.append("z", 1);
  EXPECT_TRUE(three.equals_string_wide(String("ab")));
}

TEST(StringCompare, PrefixesAndSuffixes) {
  String file("report.txt");
  EXPECT_TRUE(file.starts_with("rep"));
  // An empty prefix or suffix does not match, although it is formally part of any text. Callers
  // get false for it.
  EXPECT_FALSE(file.starts_with(""));
  EXPECT_FALSE(file.starts_with("report.txt.bak"));
  EXPECT_TRUE(file.starts_with("repXXX", 3));
  EXPECT_TRUE(file.starts_with_nocase("REPORT"));
  // starts_with_n compares min(n, other's length) bytes.
  EXPECT_TRUE(file.starts_with_n(String("repair"), 3));
  // Four bytes compare "repo" with "repa". With 99 the limit falls to the three bytes of "rep",
  // while a limit that comes to 0 gives false.
  EXPECT_FALSE(file.starts_with_n(String("repair"), 4));
  EXPECT_TRUE(file.starts_with_n(String("rep"), 99));
  EXPECT_FALSE(file.starts_with_n(String("rep"), 0));
  EXPECT_FALSE(file.starts_with_n(String(), 5));
  EXPECT_FALSE(String("re").starts_with_n(String("rep"), 3));
  EXPECT_FALSE(file.starts_with_nocase(nullptr));
  EXPECT_TRUE(file.starts_with_any("x", "re", nullptr));
  EXPECT_TRUE(file.starts_with_any_nocase("RE", nullptr));
  EXPECT_FALSE(file.starts_with_any("x", nullptr));
  EXPECT_TRUE(file.ends_with(".txt"));
  // With 2, just the "xt" of ".txt" has to match, which is why the two-byte content "xt" passes on
  // the next line.
  EXPECT_TRUE(file.ends_with(".txt", 2));
  EXPECT_TRUE(String("xt").ends_with(".txt", 2));
  EXPECT_FALSE(file.ends_with(".TXT"));
  EXPECT_TRUE(file.ends_with_nocase(".TXT"));
  EXPECT_FALSE(file.ends_with(""));
  EXPECT_TRUE(file.first_char_equals_nocase('R'));
  // An empty String counts as starting with a zero character here, yet it belongs to no set in the
  // checks below.
  EXPECT_TRUE(String().first_char_equals_nocase(0));
  EXPECT_TRUE(file.first_char_in_set("rs"));
  EXPECT_FALSE(String().first_char_in_set("rs"));
  EXPECT_FALSE(file.first_char_in_set(nullptr));
  // The argument is a set of single characters and not a suffix: the name ends in "xt", and its
  // last character t is in the set.
  EXPECT_TRUE(file.ends_with_any_of("tx"));
  EXPECT_FALSE(String().ends_with_any_of("tx"));

  // The low byte of U+0120 is 0x20, a space. A set lookup that compared bytes instead of whole
  // 16-bit characters would wrongly find it among the blanks.
  String w = wide_string(u"\u0120 Name.TXT");
  EXPECT_FALSE(w.first_wchar_in_set(u" \r\n\t"));
  EXPECT_TRUE(w.first_wchar_in_set(u"\u0120"));
  EXPECT_TRUE(w.starts_with_wide(u"\u0120 N"));
  EXPECT_TRUE(w.starts_with_wide_nocase(u"\u0120 nAME"));
  EXPECT_TRUE(w.ends_with_wide(u".TXT"));
  EXPECT_FALSE(w.ends_with_wide(u".txt"));
  EXPECT_TRUE(w.ends_with_any_of_wide(u"T"));
  EXPECT_FALSE(String().ends_with_any_of_wide(u"T"));
}

}  // namespace
