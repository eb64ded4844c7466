/*
 * Pins down what String's search, line, word and counting methods return for 8-bit and UTF-16
 * content. Many tests walk a table and build the same text in both widths, so one expected index,
 * counted in characters, serves the narrow method and its wide twin. Where the widths follow
 * different rules, as with zero characters in sets or case folding, the expectations are written
 * out separately. Much of the table space goes to edges: starts outside the text, empty or null
 * arguments and quotes that never close.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/tests/test_support.h"
#include "core/tw_find_flags.h"
#include "core/tw_string.h"

namespace {

// Taking int lets one predicate serve both widths, and plain comparisons are defined for every
// value, unlike isdigit, which accepts only unsigned char values and EOF.
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_space(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

TEST(StringSearchChar, ForwardAndReverseWithFlags) {
  // Quote skipping depends on the direction. In a"xx the forward search meets the quote at 1 and
  // treats the rest as quoted, so it misses; the reverse search starts at the end and finds x at 3
  // before it meets any quote.
  struct Case {
    const char* text;
    char c;
    int start;
    uint32_t flags;
    int forward, reverse;  // reverse searches start at the end
  } cases[] = {
      {"abcabc", 'b', 0, 0, 1, 4},
      {"abcabc", 'b', 2, 0, 4, 4},
      {"abcabc", 'B', 0, 0, -1, -1},
      {"abcabc", 'B', 0, kCharFindNoCase, 1, 4},
      {"abcabc", 'x', 0, kCharFindLengthIfMissing, 6, -1},
      {"a\"x\"x", 'x', 0, kCharFindSkipQuotes, 4, 4},
      {"a\"xx", 'x', 0, kCharFindSkipQuotes, -1, 3},  // never closed
      {"x\"x\"", 'x', 0, kCharFindSkipQuotes, 0, 0},
      {"a\"b\"c", '"', 0, kCharFindSkipQuotes, -1, -1},
      {"abc", 'a', -5, 0, 0, 0},
      {"", 'a', 0, kCharFindLengthIfMissing, 0, -1},
  };
  for (const Case& k : cases) {
    String s(k.text);
    EXPECT_EQ(s.find_char(k.c, k.start, k.flags), k.forward) << k.text << " " << k.c;
    // The length-if-missing flag is masked out here, so a reverse miss is expected as -1 even in
    // rows where the forward search returns the length.
    EXPECT_EQ(s.find_char_reverse(k.c, INT_MAX, k.flags & ~kCharFindLengthIfMissing), k.reverse)
        << k.text << " " << k.c;
    String w;
    // The range constructor widens each char to one char16_t. That suits these ASCII texts; where
    // char is signed, a high byte would be sign-extended to a different character.
    w.assign_bytes_wide(std::u16string(k.text, k.text + std::char_traits<char>::length(k.text)).c_str());
    EXPECT_EQ(w.find_wchar(static_cast<char16_t>(k.c), k.start, k.flags), k.forward) << k.text;
    EXPECT_EQ(w.find_wchar_reverse(static_cast<char16_t>(k.c), INT_MAX, k.flags & ~kCharFindLengthIfMissing), k.reverse)
        << k.text;
  }
  String s("abcabc");
  // The start is the highest index examined: from 2 the search reaches the a at 0 and never sees
  // the one at 3.
  EXPECT_EQ(s.find_char_reverse_exact('a', 2), 0);
  EXPECT_EQ(s.find_char_reverse_exact('a', -1), -1);
  EXPECT_EQ(s.find_char_ptr('c', 3), s.data + 5);
  // The pointer form reports a miss as null even when the flag asks for the length.
  EXPECT_EQ(s.find_char_ptr('z', 0, kCharFindLengthIfMissing), nullptr);
  // High bytes compare as bytes; case folding is ASCII only.
  String h("caf\xC3\xA9");
  EXPECT_EQ(h.find_char('\xA9', 0, kCharFindNoCase), 4);
  // Wide folding goes beyond ASCII: U+00C9 finds U+00E9.
  EXPECT_EQ(wide_string(u"\x00E9x").find_wchar(u'\x00C9', 0, kCharFindNoCase), 0);
}

TEST(StringSearchSet, SetsAndZeroBytes) {
  // The explicit length carries the zero byte into the content. The layout is a 0, b 1, zero 2, c
  // 3, d 4, space 5.
  String s(std::string("ab\0cd ", 6).c_str(), 6);
  // A zero byte of 8-bit content is a member of every plain set.
  EXPECT_EQ(s.find_first_of("xyz"), 2);
  EXPECT_EQ(s.find_first_of("d"), 2);
  EXPECT_EQ(s.find_first_of(""), -1);
  EXPECT_EQ(s.find_first_of(nullptr), -1);
  EXPECT_EQ(s.find_first_of("a", 6), -1);
  // The zero at 2 beats the a at 0; starting from 1 puts it out of reach.
  EXPECT_EQ(s.find_last_of("a"), 2);
  EXPECT_EQ(s.find_last_of("a", 1), 0);
  EXPECT_EQ(s.find_first_not_in("ab"), 3);
  // An empty set separates two similar methods: find_first_not_in reports a miss, while
  // find_first_not_of accepts the very first character. With a null set the latter misses too.
  EXPECT_EQ(s.find_first_not_in(""), -1);
  EXPECT_EQ(s.find_first_not_of(""), 0);
  EXPECT_EQ(s.find_first_not_of("", -3), 0);
  EXPECT_EQ(s.find_first_not_of(nullptr), -1);
  EXPECT_EQ(s.find_first_not_of("abcd \t"), -1);
  EXPECT_EQ(s.count_chars_in_set("c"), 2);  // the zero and the c
  EXPECT_EQ(s.count_chars_in_set("ab", 1, 1), 1);
  // A negative start counts nothing here, although find_first_not_of above takes -3 as the
  // beginning.
  EXPECT_EQ(s.count_chars_in_set("ab", -1), 0);
  EXPECT_EQ(s.leading_run_in_set("ba"), 3);
  EXPECT_EQ(s.leading_run_in_set(""), 0);
  // The zero at 2 also passes for whitespace, ahead of the real space at 5.
  EXPECT_EQ(s.find_whitespace(), 2);
  // find_first_of_flags never looks a zero up: it hits only with flag 2.
  EXPECT_EQ(s.find_first_of_flags("d", 0, 0), 4);
  EXPECT_EQ(s.find_first_of_flags(nullptr, 0, kFirstOfZeroHits), 2);
  EXPECT_EQ(s.find_first_of_flags("D", 0, kFirstOfNoCase), 4);
  String q("\"a,b\",c");
  EXPECT_EQ(q.find_first_of_flags(",", 0, kFirstOfSkipQuotes), 5);
  EXPECT_EQ(String("\"a,b").find_first_of_flags(",", 0, kFirstOfSkipQuotes), -1);

  // UTF-16: a zero character belongs to no set.
  String w;
  // The length is in bytes, so five UTF-16 characters need 10.
  w.assign_bytes(std::u16string(u"ab\0cd", 5).data(), 10);
  EXPECT_EQ(w.find_first_of_wide(u"xyz"), -1);
  EXPECT_EQ(w.find_first_of_wide(u"dc"), 3);
  EXPECT_EQ(w.find_first_not_of_wide(u"ab"), 2);
  EXPECT_EQ(w.find_last_of_wide(u"a"), 0);
  EXPECT_EQ(w.count_wchars_in_set(u"abcd"), 4);
  EXPECT_EQ(w.leading_run_in_set_wide(u"ab"), 2);
  EXPECT_EQ(w.find_first_of_flags_wide(nullptr, 0, kFirstOfZeroHits), 2);
  EXPECT_EQ(wide_string(u"a b").find_whitespace_wide(), 1);
}

TEST(StringSearchPredicates, MatchingNumbersAndSpans) {
  String s("ab12 3x");
  EXPECT_EQ(s.find_first_matching(0, is_digit), 2);
  EXPECT_EQ(s.find_first_matching(4, is_digit), 5);
  EXPECT_EQ(s.find_first_not_matching(2, is_digit), 4);
  EXPECT_EQ(s.find_last_matching(INT_MAX, is_digit), 5);
  EXPECT_EQ(s.find_last_not_matching(5, is_digit), 4);
  EXPECT_EQ(s.find_first_matching(7, is_digit), -1);
  String w = wide_string(u"ab12");
  // Starts outside the text are pulled in: -4 searches from 0, and in the next check 9 searches
  // back from the last character, index 3.
  EXPECT_EQ(w.find_first_matching_wide(-4, is_digit), 2);
  EXPECT_EQ(w.find_last_not_matching_wide(9, is_digit), 1);
  EXPECT_EQ(w.find_first_not_matching_wide(2, is_digit), -1);
  EXPECT_EQ(w.find_last_matching_wide(1, is_digit), -1);

  // find_number lets a number begin with its sign or decimal point, so -.5 starts at 2. find_int
  // accepts a sign but not a point: in x=.5 it goes on to the digit at 3, and a lone point is a
  // miss.
  EXPECT_EQ(String("x=-.5").find_number(), 2);
  EXPECT_EQ(String("x=.5").find_int(), 3);
  EXPECT_EQ(String("x=.").find_int(), -1);
  EXPECT_EQ(String("x+1").find_int(-1), 1);
  EXPECT_EQ(wide_string(u"v .5").find_number_wide(), 2);

  int pos = 0, run = -1;
  String d = wide_string(u"ab123c45");
  // pos is both the start and the answer. A miss must leave it alone, which the later calls at 8,
  // the end of the text, and at -1 verify. The run length may be left out with null.
  EXPECT_TRUE(d.find_digit_run_wide(&pos, &run));
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(run, 3);
  pos = 5;
  EXPECT_TRUE(d.find_digit_run_wide(&pos, nullptr));
  EXPECT_EQ(pos, 6);
  pos = 8;
  EXPECT_FALSE(d.find_digit_run_wide(&pos, &run));
  EXPECT_EQ(pos, 8);
  pos = -1;
  EXPECT_FALSE(d.find_digit_run_wide(&pos, &run));
  EXPECT_EQ(pos, -1);

  String ws("a \tb");
  pos = 1;
  // The return value is the number of blanks skipped and pos moves by the same amount, here from 1
  // to 3.
  EXPECT_EQ(ws.skip_whitespace_at(&pos), 2);
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(ws.skip_whitespace_at(&pos), 0);
  pos = 1;
  EXPECT_EQ(wide_string(u"a \tb").skip_whitespace_at_wide(&pos), 2);

  String sp("  ab  ");
  // With no flags the span covers characters that satisfy the predicate. kSpanWhileFalse inverts
  // the test and kSpanBackward counts towards the beginning, so from 3 the two together count b
  // and a.
  EXPECT_EQ(sp.span_length(0, is_space, 0), 2);
  EXPECT_EQ(sp.span_length(2, is_space, String::kSpanWhileFalse), 2);
  EXPECT_EQ(sp.span_length(3, is_space, String::kSpanBackward | String::kSpanWhileFalse), 2);
  EXPECT_EQ(sp.span_length(99, is_space, String::kSpanBackward), 2);  // clamped to the last index
  EXPECT_EQ(String().span_length(0, is_space, 0), 0);
  EXPECT_TRUE(String("123").all_match(is_digit));
  EXPECT_FALSE(String("1a3").all_match(is_digit, 0, 2));
  EXPECT_TRUE(String("1a3").all_match(is_digit, 2, 5));
  // The range starts at the end of the text, so no character is tested and the answer is true.
  EXPECT_TRUE(String("1a3").all_match(is_digit, 3, 5));
}

TEST(StringSearchText, ReverseTextSearch) {
  // start limits where a match may begin, not where it ends: abc is found at 0 with start 0. From
  // 3, the bc at 4 is too late and the one at 1 is returned.
  struct Case {
    const char* text;
    const char* find;
    int start;
    bool exact;
    int result;
  } cases[] = {
      {"abcabc", "bc", INT_MAX, true, 4},  {"abcabc", "bc", 3, true, 1},      {"abcabc", "BC", INT_MAX, true, -1},
      {"abcabc", "BC", INT_MAX, false, 4}, {"abcabc", "", INT_MAX, true, -1}, {"abcabc", nullptr, INT_MAX, true, -1},
      {"ab", "abc", INT_MAX, true, -1},    {"abcabc", "abc", 0, true, 0},     {"abcabc", "abc", -1, true, -1},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(String(k.text).find_text_reverse(k.find, k.start, k.exact), k.result)
        << k.text << " " << (k.find ? k.find : "null") << " " << k.start;
  }
  EXPECT_EQ(wide_string(u"\x00E9t\x00E9").find_text_reverse_wide(u"\x00C9", INT_MAX, false), 2);
  EXPECT_EQ(wide_string(u"\x00E9t\x00E9").find_text_reverse_wide(u"\x00C9", INT_MAX, true), -1);
}

TEST(StringSearchLines, NextLineLineStartAndBreaks) {
  // The result is the index just after the break, or the break itself with kLineBreakIndex: 4
  // against 2 for ab\r\ncd. With kLineSkipQuotes the quoted break at 2 is passed over, the one at
  // 5 counts and the next line starts at 6. An unclosed quote hides the breaks after it.
  struct Case {
    const char* text;
    int start;
    uint32_t flags;
    int result;
  } next[] = {
      {"ab\r\ncd", 0, 0, 4},
      {"ab\r\ncd", 0, kLineBreakIndex, 2},
      {"ab\n\rcd", 0, 0, 4},
      {"ab\n\ncd", 0, 0, 3},
      {"ab", 0, 0, -1},
      {"ab", 0, kLineLengthIfMissing, 2},
      {"ab", 2, kLineLengthIfMissing, 2},
      {"ab\r", -1, 0, -1},
      {"\"a\nb\"\nc", 0, kLineSkipQuotes, 6},
      {"\"a\nb", 0, kLineSkipQuotes, -1},
      {"\"a\nb", 0, kLineSkipQuotes | kLineLengthIfMissing, 4},
  };
  for (const Case& k : next) {
    EXPECT_EQ(String(k.text).find_next_line(k.start, k.flags), k.result) << k.text << " " << k.flags;
    std::string t(k.text);
    EXPECT_EQ(wide_string(std::u16string(t.begin(), t.end()).c_str()).find_next_line_wide(k.start, k.flags), k.result)
        << k.text;
  }
  // Big-endian UTF-16: a break stored as the bytes 00 0A.
  String be;
  be.assign_bytes(std::string("\0a\0b\0\n\0c", 8).data(), 8);
  EXPECT_EQ(be.find_next_line_wide(0, kLineBigEndian), 3);
  // Without the flag a little-endian machine reads the stored pair as 0x0A00, which is no line
  // break.
  EXPECT_EQ(be.find_next_line_wide(0, 0), -1);
  EXPECT_EQ(be.find_next_line_wide(3, kLineBigEndian | kLineLengthIfMissing), 4);

  // A position may equal the length but not exceed it. One that stands on a break belongs to the
  // line before, so 2 in ab\ncd gives 0. Going backwards, a quote hides breaks until its partner
  // is met; with no partner, the search runs to the start of the text.
  struct Start {
    const char* text;
    int position;
    uint32_t flags;
    int result;
  } starts[] = {
      {"ab\n\"cd\"", 7, kLineSkipQuotes, 3},
      {"ab\n\"c\nd\"", 8, kLineSkipQuotes, 3},
      {"ab\n\"c\nd\"", 8, 0, 6},
      {"ab\ncd", 5, 0, 3},
      {"ab\ncd", 3, 0, 3},
      {"ab\ncd", 2, 0, 0},
      {"ab\ncd", 6, 0, -1},
      {"ab\ncd", -1, 0, -1},
      {"c\nd\"", 4, kLineSkipQuotes, 0},  // no opening quote
  };
  for (const Start& k : starts) {
    EXPECT_EQ(String(k.text).find_line_start(k.position, k.flags), k.result) << k.text << " " << k.position;
    std::string t(k.text);
    EXPECT_EQ(wide_string(std::u16string(t.begin(), t.end()).c_str()).find_line_start_wide(k.position, k.flags),
              k.result);
  }
  // A zero byte ends a line as well, so the line containing the end starts at 2.
  EXPECT_EQ(String(std::string("a\0b", 3).data(), 3).find_line_start(3), 2);

  String b("ab\r\ncd\nef");
  EXPECT_EQ(b.find_previous_line_break(100), 6);
  // The search looks strictly before the position: from 6 the break at 6 is not returned, and the
  // \r\n pair at 2 and 3 is reported by its first index.
  EXPECT_EQ(b.find_previous_line_break(6), 2);
  EXPECT_EQ(b.find_previous_line_break(2), -1);
}

TEST(StringSearchWords, NextPreviousAndBounds) {
  // A full stop followed by a space goes with the word (Hi. ends at 3), but in Hi.there the word
  // ends before it, at 2. A run of punctuation such as +-= is a word too. Reaching the end of the
  // text returns false, yet the position has still moved there.
  struct Case {
    const char* text;
    int position;
    int flags;
    bool ok;
    int result;
  } next[] = {
      {"Hi. there", 0, 0, true, 3},
      {"Hi. there", 0, kWordSkipSpacesAfter, true, 4},
      {"Hi.there x", 0, 0, true, 2},
      {"ab  cd ", 0, kWordSkipBlanksAfter, true, 4},
      {"  ab cd", 0, kWordSkipSpacesBefore | kWordSkipSpacesAfter, true, 5},
      {"+-= x", 0, kWordSkipSpacesAfter, true, 4},
      {"ab", 0, 0, false, 2},
      {"ab cd", 3, 0, false, 5},
  };
  for (const Case& k : next) {
    int pos = k.position;
    EXPECT_EQ(String(k.text).next_word(&pos, k.flags), k.ok) << k.text << " " << k.flags;
    EXPECT_EQ(pos, k.result) << k.text << " " << k.flags;
    std::string t(k.text);
    // The narrow call has overwritten pos, so the wide call needs the starting position again.
    pos = k.position;
    EXPECT_EQ(wide_string(std::u16string(t.begin(), t.end()).c_str()).next_word_wide(&pos, k.flags), k.ok);
    EXPECT_EQ(pos, k.result);
  }
  // Moving back lands on the first character of a word. The skip flags first step over blanks on
  // the left: from 3 in ab cd, the blank at 2 is passed and the result is 0.
  Case previous[] = {
      {"ab cd", 5, 0, true, 3},    {"ab cd", 3, kWordSkipSpacesBefore, true, 0},
      {"ab cd", 2, 0, true, 0},    {"ab cd", 0, 0, false, 0},
      {"x +-= cd", 5, 0, true, 2}, {"ab cd  ", 7, kWordSkipBlanksBefore, true, 3},
  };
  for (const Case& k : previous) {
    int pos = k.position;
    EXPECT_EQ(String(k.text).previous_word(&pos, k.flags), k.ok) << k.text << " " << k.position;
    EXPECT_EQ(pos, k.result) << k.text << " " << k.position;
    std::string t(k.text);
    pos = k.position;
    EXPECT_EQ(wide_string(std::u16string(t.begin(), t.end()).c_str()).previous_word_wide(&pos, k.flags), k.ok);
    EXPECT_EQ(pos, k.result);
  }

  String s("one two  three");
  int a = 0, e = 0;
  // The end is exclusive: "two" fills 4 to 6, so e becomes 7.
  EXPECT_TRUE(s.word_bounds_at(5, &a, &e));
  EXPECT_EQ(a, 4);
  EXPECT_EQ(e, 7);
  // The flag stretches only the end, over the blanks at 7 and 8.
  EXPECT_TRUE(s.word_bounds_at(7, &a, &e, kWordBoundsTakeBlanks));  // just after the word
  EXPECT_EQ(a, 4);
  EXPECT_EQ(e, 9);
  EXPECT_TRUE(s.word_bounds_at(14, &a, &e));
  EXPECT_EQ(a, 9);
  EXPECT_EQ(e, 14);
  a = e = 42;
  EXPECT_FALSE(s.word_bounds_at(8, &a, &e));  // between two blanks
  EXPECT_EQ(a, 42);
  // The two failures differ: a valid position without a word leaves the outputs untouched, a
  // negative one sets both to -1.
  EXPECT_FALSE(s.word_bounds_at(-1, &a, &e));
  EXPECT_EQ(a, -1);
  EXPECT_EQ(e, -1);
  EXPECT_TRUE(wide_string(u"ab c").word_bounds_at_wide(0, &a, &e));
  EXPECT_EQ(e, 2);
}

TEST(StringSearchCount, CountsAndContainment) {
  // For the line count, two adjacent break characters act as one break, even \n\n, so a\n\nb has 2
  // lines and a final break opens no new one. Trailing newlines are counted differently: \r\n is
  // one but \n\n is two.
  struct Lines {
    const char* text;
    int lines, trailing;
  } lines[] = {
      {"", 0, 0},          {"a", 1, 0},     {"a\n", 1, 1},     {"a\n\nb", 2, 0},  {"a\r\nb", 2, 0},
      {"x\r\n\r\n", 2, 2}, {"x\n\n", 1, 2}, {"x\n\r\n", 2, 2}, {"a\nb\nc", 3, 0}, {"\n", 1, 1},
  };
  for (const Lines& k : lines) {
    EXPECT_EQ(String(k.text).count_lines(), k.lines) << k.text;
    EXPECT_EQ(String(k.text).count_trailing_newlines(), k.trailing) << k.text;
    std::string t(k.text);
    String w = wide_string(std::u16string(t.begin(), t.end()).c_str());
    EXPECT_EQ(w.count_lines_wide(), k.lines) << k.text;
    EXPECT_EQ(w.count_trailing_newlines_wide(), k.trailing) << k.text;
  }

  int longest = -1, shortest = -1;
  // "Hi." adds no sentence of its own. The one counted is "Yes it is.", 10 characters with its
  // final stop, so longest and shortest agree.
  EXPECT_EQ(String("Hi. Yes it is.").count_sentences(&longest, &shortest), 1);
  EXPECT_EQ(longest, 10);
  EXPECT_EQ(shortest, 10);
  EXPECT_EQ(String("One here. And another one! End").count_sentences(&longest, &shortest), 3);
  // "And another one" has 15 characters; its closing mark is not included. The unfinished "End"
  // still counts and is the shortest.
  EXPECT_EQ(longest, 15);
  EXPECT_EQ(shortest, 3);
  // Reset so that the check below can show that empty content leaves the output unwritten.
  longest = -1;
  EXPECT_EQ(String().count_sentences(&longest, nullptr), 0);
  EXPECT_EQ(longest, -1);
  EXPECT_EQ(wide_string(u"Yes it is.").count_sentences_wide(), 1);

  String h("ab\xC3\xA9z");
  EXPECT_TRUE(h.has_high_bytes());
  EXPECT_FALSE(h.has_high_bytes(0, 2));
  EXPECT_TRUE(h.has_high_bytes(-5, 8));
  // The third argument may lie far past the content; from 4 only the z is examined.
  EXPECT_FALSE(h.has_high_bytes(4, INT_MAX));
  // In 8-bit content the accented letter takes two bytes, and both are counted.
  EXPECT_EQ(h.count_high_bytes(), 2);
  EXPECT_TRUE(h.contains_char('z'));
  EXPECT_FALSE(h.contains_char('q'));
  EXPECT_EQ(String("zz.").count_trailing_byte('.'), 1);
  EXPECT_EQ(String("a..").count_trailing_byte('.'), 2);

  // The literal is split because a hex escape swallows every hex digit that follows, so an
  // adjoining e would become part of \x00DF.
  String w = wide_string(
      u"Gr\x00FC\x00DF"
      u"e");
  EXPECT_FALSE(w.is_ascii_wide());
  EXPECT_TRUE(wide_string(u"plain").is_ascii_wide());
  EXPECT_EQ(w.count_non_ascii_wide(), 2);
  EXPECT_EQ(w.count_wchar(u'e'), 1);
  EXPECT_TRUE(w.contains_wchar(u'\x00DF'));
  EXPECT_TRUE(w.contains_wide(u"\x00FC\x00DF"));
  EXPECT_FALSE(w.contains_wide(u"\x00DC\x00DF"));
  EXPECT_TRUE(w.contains_wide_nocase(u"\x00DC\x00DF"));
  // The limit of 2 means only gR is looked for, so the xyz does not matter.
  EXPECT_TRUE(w.contains_wide_nocase(u"gRxyz", 2));
  EXPECT_FALSE(w.contains_wide(u""));

  String x("AB");
  // 0x41 ^ 0x20 is 0x61, which turns A into a.
  x.xor_bytes(0x120);  // the low byte only
  EXPECT_EQ(std::string(x.c_str()), "ab");
}

}  // namespace
