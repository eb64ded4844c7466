/*
 * Pins the results of text helpers for char and char16_t strings: null handling, comparison,
 * searching, prefixes and lines, bounded copies and case changes. Tables of literals drive the
 * larger tests, with the expected value beside each input. The case-blind UTF-16 order is checked
 * twice, against fixed results and against ICU's own collator, because printable ASCII is compared
 * on a path that does not use the collator. One check needs a process in which ICU has not been
 * loaded yet, so it runs in a child started through a death test.
 */
#include <gtest/gtest.h>
#include <unicode/ucol.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/tw_chars.h"
#include "core/tw_cstr.h"
#include "platform/lazy_libraries.h"

namespace {

TEST(CStr, NullRulesOfLengthCompareAndEquality) {
  EXPECT_EQ(cstr_length(nullptr), 0);
  EXPECT_EQ(wstr_length(nullptr), 0);
  EXPECT_EQ(cstr_length_n("abcdef", 3), 3);
  // The count is an upper bound, not a promise about the text: "ab" with a count of 5 stops at its
  // terminator and gives 2, while the line above stops at 3 before reaching the end of "abcdef".
  EXPECT_EQ(wstr_length_n(u"ab", 5), 2);
  EXPECT_TRUE(cstr_is_empty(nullptr));
  EXPECT_TRUE(cstr_is_blank(" \t\r\n"));
  EXPECT_FALSE(wstr_is_blank(u" x "));
  EXPECT_STREQ(cstr_or_empty(nullptr), "");
  // The last character comes back as an unsigned value. Read through a signed char, the byte 0xE9
  // would be -23 and not 233.
  EXPECT_EQ(cstr_last_char("ab\xE9"), 0xE9);
  EXPECT_EQ(wstr_last_char(u""), 0);

  // Results are compared with exactly -1, 0 and 1, so a raw byte difference would fail. The byte
  // 0xE9 ranks above 0x41 because bytes count as unsigned. Without case, "_" (0x5F) comes before
  // "A" because letters are folded to lower case, where "a" is 0x61; folding to upper case (0x41)
  // would reverse that answer.
  struct Case {
    const char* a;
    const char* b;
    bool exact;
    int result;
  } cases[] = {
      {nullptr, "x", true, -1}, {nullptr, "", true, 0},   {"x", nullptr, false, 1}, {nullptr, nullptr, true, 0},
      {"abc", "abd", true, -1}, {"ABC", "abc", true, -1}, {"ABC", "abc", false, 0}, {"a\xE9", "a\x41", true, 1},
      {"_", "A", false, -1},    {"ab", "abc", false, -1},
  };
  for (const Case& k : cases) {
    // A std::string must not be built from a null pointer, so the trace puts a placeholder in its
    // place.
    SCOPED_TRACE(std::string(k.a ? k.a : "(null)") + " / " + (k.b ? k.b : "(null)"));
    EXPECT_EQ(cstr_compare(k.a, k.b, k.exact), k.result);
  }
  EXPECT_TRUE(cstr_equal(nullptr, ""));
  EXPECT_FALSE(wstr_equal(nullptr, u"a"));
  EXPECT_TRUE(cstr_equal_nocase("MiXed", "mixed"));
  EXPECT_TRUE(wstr_equal_n(u"abcX", u"abcY", 3));
  EXPECT_FALSE(wstr_equal_n(u"abcX", u"abcY", 4));
  EXPECT_TRUE(wstr_equal_n(u"ab", u"ab", 10));  // stops at the terminators
  EXPECT_TRUE(wstr_equal_n(nullptr, u"", 3));
  EXPECT_TRUE(wstr_equal_n_nocase(u"\u0416ab", u"\u0436AB", 3));
  EXPECT_TRUE(cstr_equals_any_nocase("GIF", "png", "gif", nullptr));
  EXPECT_FALSE(cstr_equals_any_nocase(nullptr, "x", nullptr));
  // The array is passed without a count, so the closing nullptr is what marks its end; a list
  // lacking it would be read past its last entry.
  const char* list[] = {"htm", "html", "php", nullptr};
  EXPECT_TRUE(cstr_equals_any_of_nocase("HTML", list));
  EXPECT_FALSE(cstr_equals_any_of_nocase("css", list));
  const char16_t* wlist[] = {u"a", u"\u00c9t\u00e9", nullptr};
  EXPECT_TRUE(wstr_equals_any_of_nocase(u"\u00e9T\u00c9", wlist));
  EXPECT_TRUE(wstr_equals_any_nocase(u"A", u"b", u"a", nullptr));
}

TEST(CStr, MultiStringSizes) {
  // The size covers each text's terminator and the closing empty text: a, 0, b, c, 0, 0 makes 6.
  EXPECT_EQ(multi_sz_size("a\0bc\0\0"), 6);
  EXPECT_EQ(multi_sz_size("abc\0\0"), 5);
  EXPECT_EQ(multi_sz_size("\0"), 1);
  EXPECT_EQ(multi_sz_size("a\0\0tail"), 3);  // nothing after the closing empty string is read
  EXPECT_EQ(multi_sz_size(nullptr), 0);
  // The wide form counts UTF-16 units and not bytes: a, b, 0, c, 0, 0 gives 6, although these take
  // 12 bytes.
  EXPECT_EQ(multi_wsz_size(u"ab\0c\0\0"), 6);
  EXPECT_EQ(multi_wsz_size(u"\0"), 1);
  EXPECT_EQ(multi_wsz_size(nullptr), 0);
}

TEST(CStr, CountedComparators) {
  // The two comparators differ on null: the byte version reports equality when one side is null,
  // whereas the wide one ranks null below text. Swapping one for the other changes the result for
  // null input.
  EXPECT_EQ(bytes_compare_n(nullptr, "abc", 3), 0);
  EXPECT_EQ(wstr_compare_n(nullptr, u"abc", 3), -1);
  EXPECT_EQ(wstr_compare_n(u"abc", nullptr, 3), 1);
  EXPECT_EQ(wstr_compare_n(nullptr, nullptr, 3), 0);
  EXPECT_EQ(bytes_compare_n("a", "b", 0), 0);
  EXPECT_EQ(wstr_compare_n(u"a", u"b", 0), 0);
  EXPECT_EQ(bytes_compare_n("\x80", "\x7f", 1), 1);  // unsigned bytes
  EXPECT_EQ(wstr_compare_n(u"\uFFFF", u"a", 1), 1);
  EXPECT_EQ(bytes_compare_n_nocase("aB\n", "Ab\n", 3), 0);
  // A zero byte does not stop the case-blind byte comparison.
  EXPECT_EQ(bytes_compare_n_nocase("ab\0X", "AB\0y", 4), -1);
  // The fourth bytes decide here, after the zero: X folds to x and matches, whereas against y in
  // the line above it comes first.
  EXPECT_EQ(bytes_compare_n_nocase("ab\0X", "AB\0x", 4), 0);
}

// The case-blind UTF-16 order is ICU's root collation at secondary strength:
// case is ignored, accents and punctuation are not, and letters follow the
// alphabet rather than their codes.
TEST(CStr, CaseBlindUtf16Order) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int result;
  } cases[] = {
      {u"abc", u"ABC", 0},       {u"\u00c9t\u00e9", u"\u00e9T\u00c9", 0},  // accented letters match across case
      {u"e", u"\u00e9", -1},                                               // accents count
      {u"\u00e9", u"f", -1},                                               // é sorts with e, before f
      {u"a", u"B", -1},                                                    // alphabet, not code order
      {u"Z", u"a", 1},           {u"ab", u"abc", -1},
      {u"a-b", u"ab", -1},                                 // punctuation counts, before letters
      {u"1", u"a", -1},                                    // digits before letters
      {u"\u0436", u"\u0416", 0}, {u"a\u0001b", u"ab", 0},  // control characters are ignored
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::u16string(k.a).size());
    EXPECT_EQ(wstr_compare_nocase(k.a, k.b), k.result);
    // Swapping the arguments must flip the sign, which a sort relies on; equal pairs stay at 0
    // both ways.
    EXPECT_EQ(wstr_compare_nocase(k.b, k.a), -k.result);
  }
  EXPECT_EQ(wstr_compare_nocase(nullptr, u"x"), -1);
  EXPECT_EQ(wstr_compare_nocase(u"", nullptr), 0);
  EXPECT_EQ(wchars_compare_n_nocase(u"ABx", u"abY", 2), 0);
  EXPECT_EQ(wchars_compare_n_nocase(nullptr, u"a", 1), -1);
  // With case respected the order follows the unit codes, so "a" (0x61) comes after "A" (0x41).
  // ICU's default strength would place the lower-case letter first.
  EXPECT_EQ(wstr_compare_case(u"a", u"A", true), 1);
  EXPECT_EQ(wstr_compare(u"a", u"A"), 1);
}

// Texts of printable ASCII are ordered without the collator, as it orders
// them: every pair of short texts over a mix of letters in both cases,
// digits, punctuation and space, against ICU's own answer.
TEST(CStr, AsciiOrderIsTheCollatorsOrder) {
  // ICU functions do nothing when the status passed in already holds a failure, so it has to start
  // as U_ZERO_ERROR.
  UErrorCode status = U_ZERO_ERROR;
  UCollator* collator = ucol_open("", &status);
  ASSERT_TRUE(U_SUCCESS(status));
  // Secondary strength drops the case difference. At the default tertiary strength "a" and "A"
  // would differ, and the reference answers would no longer be case-blind.
  ucol_setStrength(collator, UCOL_SECONDARY);
  std::u16string all;
  for (char16_t c = 0x20; c < 0x7F; ++c) all += c;
  // Every printable character against every other, alone and after a
  // shared start; then random texts of up to six characters.
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  // There are 95 characters from 0x20 to 0x7E, so this makes 95 * 95 * 2 = 18050 pairs, and the
  // random loop adds 20000.
  for (char16_t x : all)
    for (char16_t y : all) {
      pairs.push_back({std::u16string(1, x), std::u16string(1, y)});
      // The starts "aB" and "Ab" differ in case alone, so the comparison has to carry on past
      // them. The extra z makes the second text longer, which decides the order when x and y are
      // the same.
      pairs.push_back({u"aB" + std::u16string(1, x), u"Ab" + std::u16string(1, y) + u"z"});
    }
  // The fixed seed gives the same sequence on each run, so a failing pair can be reproduced.
  std::mt19937 random(63);
  const std::u16string mix = u"aAbBzZ09-_. ~/";
  for (int i = 0; i < 20000; ++i) {
    std::u16string a, b;
    // Odd rounds draw from the 14 characters of the mix, where repeated letters and pairs
    // differing in case alone come up far more often than among all 95.
    const std::u16string& pool = i % 2 ? mix : all;
    // The length is drawn once, in the loop's first clause, and ranges from 0 to 6, so empty texts
    // take part too.
    for (size_t n = random() % 7; n > 0; --n) a += pool[random() % pool.size()];
    for (size_t n = random() % 7; n > 0; --n) b += pool[random() % pool.size()];
    pairs.push_back({a, b});
  }
  for (const auto& [a, b] : pairs) {
    int want = ucol_strcoll(collator, a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
    ASSERT_EQ(wchars_collate_nocase(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size())), want)
        << std::string(a.begin(), a.end()) << " | " << std::string(b.begin(), b.end());
  }
  ucol_close(collator);
}

// Comparing ASCII names and mapping ASCII case, the commonest work of a run,
// leave ICU unloaded (run in a fresh process, where nothing has loaded it).
void ascii_text_work_in_a_fresh_process() {
  // Establishes the starting state: if either library were loaded already, the later check that it
  // is still unloaded would prove nothing.
  bool ok = !lazy_library_loaded(LazyLibrary::kIcuuc) && !lazy_library_loaded(LazyLibrary::kIcui18n);
  ok = ok && wstr_compare_nocase(u"/home/Site/index.html", u"/home/site/INDEX.html") == 0;
  ok = ok && wstr_compare_nocase(u"a-b", u"ab") == -1 && wchar_to_upper('q') == 'Q' && wchar_is_alpha('x');
  ok = ok && !lazy_library_loaded(LazyLibrary::kIcuuc) && !lazy_library_loaded(LazyLibrary::kIcui18n);
  // Text outside ASCII still goes to ICU.
  ok = ok && wstr_compare_nocase(u"\u00e9t\u00e9", u"\u00c9T\u00c9") == 0 && wchar_to_upper(0x436) == 0x416;
  // Shows that the query can also answer true, which gives the earlier false answers their
  // meaning. This part has to come last, since nothing before it may load ICU.
  ok = ok && lazy_library_loaded(LazyLibrary::kIcuuc) && lazy_library_loaded(LazyLibrary::kIcui18n);
  // Ends the child at once, without static destructors or exit handlers, and hands the outcome to
  // the parent as the exit status.
  std::_Exit(ok ? 0 : 1);
}

TEST(CStrDeathTest, AsciiTextLeavesIcuUnloaded) {
  // The threadsafe style starts the test program anew for the child. The fast style forks the
  // running process, so the child would inherit an ICU that earlier tests had loaded. The flag is
  // global and is therefore set back afterwards.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ascii_text_work_in_a_fresh_process(), ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, "fast");
}

TEST(CStr, Searching) {
  // The text is held in a variable because results are checked as positions inside it, and two
  // equal literals need not share one address.
  const char* abc = "aBc";
  EXPECT_EQ(cstr_find_char_nocase(abc, 'b'), abc + 1);
  const char* dash = "a-b";
  EXPECT_EQ(cstr_find_char_nocase(dash, '-'), dash + 1);
  EXPECT_EQ(cstr_find_char(nullptr, 'a'), nullptr);
  // Searching for 0 finds the terminator, at index 3, yet the contains check on the next line does
  // not count the terminator as part of the text.
  EXPECT_EQ(cstr_find_char(abc, 0), abc + 3);
  EXPECT_FALSE(cstr_contains_char(abc, 0));
  EXPECT_TRUE(wstr_contains_char(u"xyz", 'y'));
  const char16_t* zhe = u"x\u0416";
  EXPECT_EQ(wstr_find_char_nocase(zhe, 0x436), zhe + 1);
  EXPECT_EQ(cstr_index_of_char("hello", 'l'), 2);
  EXPECT_EQ(cstr_last_index_of_char("hello", 'l'), 3);
  EXPECT_EQ(wstr_last_index_of_char(u"hello", 'l'), 3);
  EXPECT_EQ(wstr_index_of_char(u"hello", 'z'), -1);
  EXPECT_EQ(cstr_index_of_first_of("path/to\\x", "\\/"), 4);
  EXPECT_EQ(cstr_find_first_of("abc", ""), nullptr);
  EXPECT_TRUE(wstr_contains_any_of(u"a b", u" "));
  EXPECT_FALSE(wstr_contains_any_of(u"ab", nullptr));
  EXPECT_TRUE(cstr_contains_whitespace("a\tb"));
  EXPECT_TRUE(cstr_has_high_bytes("caf\xE9"));
  EXPECT_FALSE(cstr_has_high_bytes("cafe"));
  EXPECT_EQ(cstr_index_of("Hello World", "WORLD", false), 6);
  EXPECT_EQ(cstr_index_of("Hello World", "WORLD", true), -1);
  EXPECT_EQ(cstr_find_text("abc", "", true), nullptr);
  EXPECT_FALSE(cstr_contains("ab", "abc"));
  EXPECT_TRUE(cstr_contains_nocase("xAbCx", "abc"));
  const char16_t* w = u"one two";
  EXPECT_EQ(wstr_find_text(w, u"two"), w + 4);
  EXPECT_TRUE(wstr_contains(w, u"e t"));
  EXPECT_EQ(wstr_find_text_n(w, INT_MAX, u"TWO", INT_MAX, false), w + 4);
  // The first five units are "one t", which hold just the start of "two", so there is no match.
  EXPECT_EQ(wstr_find_text_n(w, 5, u"two", 3, true), nullptr);  // beyond the count
  // The seven letters of "program" match without case; then a space meets an S.
  EXPECT_EQ(cstr_common_prefix_nocase("Program Files", "PROGRAMS"), 7);
  EXPECT_EQ(cstr_common_prefix_nocase(nullptr, "x"), 0);
  EXPECT_EQ(cstr_decimal_places("3.1415x"), 4);
  EXPECT_EQ(cstr_decimal_places("42"), 0);
}

TEST(CStr, PrefixesSuffixesAndLines) {
  EXPECT_TRUE(cstr_starts_with("index.html", "index"));
  EXPECT_FALSE(cstr_starts_with("in", "index"));
  EXPECT_FALSE(cstr_starts_with("index", ""));
  EXPECT_TRUE(cstr_starts_with_nocase("INDEX", "ind"));
  EXPECT_TRUE(wstr_starts_with(u"abc", u"ab"));
  EXPECT_FALSE(wstr_starts_with(nullptr, u"ab"));
  EXPECT_TRUE(cstr_ends_with("report.txt", ".txt"));
  EXPECT_FALSE(cstr_ends_with(".txt", "report.txt"));
  EXPECT_FALSE(cstr_ends_with("", ""));
  EXPECT_TRUE(cstr_ends_with_newline(""));
  EXPECT_TRUE(cstr_ends_with_newline("a\r"));
  EXPECT_FALSE(cstr_ends_with_newline("a"));
  EXPECT_TRUE(wstr_has_edge_space(u"a "));
  EXPECT_TRUE(wstr_starts_with_space(u"\tb"));
  EXPECT_FALSE(wstr_has_edge_space(u"a b"));
  EXPECT_TRUE(cstr_is_url("HTTPS://example.org"));
  EXPECT_TRUE(cstr_is_url("mailto:a@b"));
  EXPECT_TRUE(cstr_is_url("file:///etc"));
  EXPECT_FALSE(cstr_is_url("file://host"));
  EXPECT_FALSE(cstr_is_url("example.org"));

  // A line feed followed by a carriage return is one break, just like the usual order. Two equal
  // characters are two breaks, so "ab\n\ncd" still has one left after the step.
  const char* lf_cr = "ab\n\rcd";
  EXPECT_STREQ(cstr_next_line(lf_cr), "cd");
  EXPECT_STREQ(cstr_next_line("ab\r\n\r\ncd"), "\r\ncd");
  EXPECT_STREQ(cstr_next_line("ab\n\ncd"), "\ncd");
  const char* ab = "ab";
  // Without a break the result is the terminator's position, not null, so a loop over lines has to
  // test for the end of the text.
  EXPECT_EQ(cstr_next_line(ab), ab + 2);
  EXPECT_EQ(cstr_next_line(nullptr), nullptr);
  const char16_t* wl = u"x\r\ny";
  EXPECT_EQ(wstr_next_line(wl), wl + 3);

  // The skipping functions move the caller's pointer itself and return how many characters were
  // passed, here 4.
  const char* cursor = " \t\r\nword";
  EXPECT_EQ(cstr_skip_whitespace(cursor), 4);
  EXPECT_STREQ(cursor, "word");
  const char16_t* wc = u"  x";
  EXPECT_EQ(wstr_skip_whitespace(wc), 2);
  const char* q = "name\" rest";
  EXPECT_TRUE(cstr_skip_past_quote(q));
  EXPECT_STREQ(q, " rest");
  const char* none = "no quote";
  // A failed search still moves the pointer, to the terminator, so a caller that needs the old
  // position must save it first.
  EXPECT_FALSE(cstr_skip_past_quote(none));
  EXPECT_EQ(*none, 0);
}

TEST(CStr, CopyIntoBuffers) {
  char buffer[8];
  // Filling the buffer with x makes a missing terminator show up as trailing text.
  std::memset(buffer, 'x', sizeof buffer);
  // The count leaves out the terminator: copying 3 characters writes 4 bytes, so the buffer needs
  // room for count + 1.
  cstr_copy_n(buffer, "abcdef", 3);
  EXPECT_STREQ(buffer, "abc");
  cstr_copy_n(buffer, "ab", 5);
  EXPECT_STREQ(buffer, "ab");
  cstr_copy_n(buffer, nullptr, 5);
  EXPECT_STREQ(buffer, "");
  cstr_copy_n(nullptr, "ab", 5);  // nothing happens
  char16_t wbuffer[8] = {u'q', u'q'};
  wstr_copy_n(wbuffer, u"xyz", 2);
  EXPECT_EQ(std::u16string(wbuffer), u"xy");
  // Unlike the narrow copy, which empties the buffer for a null text, the wide copy leaves the old
  // content in place.
  wstr_copy_n(wbuffer, nullptr, 2);
  EXPECT_EQ(std::u16string(wbuffer), u"xy");  // nothing for a null text
}

TEST(CStr, CaseTransformsCountChangedUnits) {
  // Only characters that really change are counted: in "o'neil mcDONALD" the o, the m and the six
  // letters of DONALD make 8. For title case an apostrophe stays inside a word, while a hyphen, an
  // underscore or a digit lets the next letter start one. In "one?two" no new sentence starts, as
  // no blank follows the mark. The plain functions leave high bytes alone; the latin ones map
  // them, except for bytes such as 0xD7, 0xF7 and 0xDF.
  struct Case {
    int (*fn)(char*, int);
    const char* in;
    const char* out;
    int changed;
  } cases[] = {
      {bytes_to_lower, "ABC d\xC9", "abc d\xC9", 3},
      {bytes_to_upper, "abc d\xE9", "ABC D\xE9", 4},
      {bytes_to_lower_latin, "A\xC9\x9F\xD7", "a\xE9\xFF\xD7", 3},
      {bytes_to_upper_latin, "a\xE9\xFF\xF7\xDF", "A\xC9\x9F\xF7\xDF", 3},
      {bytes_swap_case_latin, "aB\xE9\xC9", "Ab\xC9\xE9", 4},
      {bytes_to_sentence_case, "hello. WORLD", "Hello. World", 5},
      {bytes_to_sentence_case, "  one?two\tTHREE", "  One?two\tThree", 5},
      {bytes_to_sentence_case, "end.\nnext", "End.\nNext", 2},
      {bytes_to_title_case, "o'neil mcDONALD", "O'neil Mcdonald", 8},
      {bytes_to_title_case, "3rd", "3Rd", 1},
      {bytes_to_title_case, "caf\xE9x", "Caf\xE9x", 1},
      {bytes_to_title_case, "a-b_c", "A-B_C", 3},
      {bytes_to_title_case_latin,
       "\xE9t\xE9 stra\xDF"
       "e",
       "\xC9t\xE9 Stra\xDF"
       "e",
       2},
      {bytes_to_sentence_case_latin, "\xE9T\xC9", "\xC9t\xE9", 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.in);
    char buffer[64];
    // The functions change text in place, and a string literal must not be written to, so each
    // input is copied first.
    std::strcpy(buffer, k.in);
    EXPECT_EQ(k.fn(buffer, INT_MAX), k.changed);
    EXPECT_STREQ(buffer, k.out);
  }
  char counted[] = "abcd";
  EXPECT_EQ(bytes_to_upper(counted, 2), 2);
  EXPECT_STREQ(counted, "ABcd");
  EXPECT_EQ(bytes_to_upper(nullptr, INT_MAX), 0);

  // The wide calls build on one another: each starts from the text the previous one left, so
  // moving or removing a step changes the counts after it.
  char16_t w[] = u"\u0436\u0435 \u0416X";
  EXPECT_EQ(wchars_to_upper(w, INT_MAX), 2);
  EXPECT_EQ(std::u16string(w), u"\u0416\u0415 \u0416X");
  EXPECT_EQ(wchars_swap_case(w, INT_MAX), 4);
  EXPECT_EQ(std::u16string(w), u"\u0436\u0435 \u0436x");
  EXPECT_EQ(wchars_to_title_case(w, INT_MAX), 2);
  EXPECT_EQ(std::u16string(w), u"\u0416\u0435 \u0416x");
  char16_t s[] = u"\u00e9COLE. \u00c9T\u00c9";
  EXPECT_EQ(wchars_to_sentence_case(s, INT_MAX), 7);
  EXPECT_EQ(std::u16string(s), u"\u00c9cole. \u00c9t\u00e9");
  EXPECT_EQ(wchars_to_lower(s, 1), 1);
}

}  // namespace
