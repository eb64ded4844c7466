/*
 * Runs the in-place editing methods of String (cutting, removing, trimming, replacing, padding) on
 * 8-bit text and on UTF-16 text. Most tests are tables of EditCase rows that run() plays on a
 * freshly built String, comparing first the return value, then the content, then the result of
 * check_integrity(). A row that carries a UTF-16 twin is played again on the widened text and has
 * to give the same number and content. Methods with more parameters get their own row structs and
 * loops, while edits that build on an earlier edit of the same object are written out step by
 * step, so their order matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/tests/test_support.h"
#include "core/tw_find_flags.h"
#include "core/tw_string.h"

namespace {

// Both keep_only and keep_only_wide take this predicate, so it accepts an int, which can hold a
// byte as well as a UTF-16 unit. A negative value from a signed char just fails the lower bound.
bool edit_is_digit(int c) { return c >= '0' && c <= '9'; }

// One edit applied to a text: the expected result value and content. Each
// 8-bit case that has a UTF-16 twin runs on both.
struct EditCase {
  const char* name;
  const char* text;
  // Takes the string by reference because the edit happens in place: run() reads the new content
  // from the same object after the call.
  std::function<int(String&)> op8;
  // A row writes nullptr here when it has no twin. That makes an empty std::function, which tests
  // false in run(); calling it would throw std::bad_function_call.
  std::function<int(String&)> op16;  // may be empty
  // The meaning depends on the method: a count of removed or replaced units, a 1 or 0 for done or
  // not done, or -1 for a separator that was not found.
  int result;
  // Given once as 8-bit text and widened by u16() for the twin, so the rows hold ASCII. Accented
  // UTF-16 texts are tested outside the tables.
  const char* after;
};

// The edit runs inside the first EXPECT_EQ, so the content check has to come after it. EXPECT
// rather than ASSERT lets the remaining checks and rows go on after a failure, and the streamed
// name and text tell which row failed, since the rows share these source lines.
void run(const EditCase& k) {
  String s(k.text);
  EXPECT_EQ(k.op8(s), k.result) << k.name << " on " << k.text;
  EXPECT_EQ(bytes_of(s), k.after) << k.name << " on " << k.text;
  EXPECT_EQ(s.check_integrity(), 0);
  if (k.op16) {
    // The twin starts from a new String made from the original text, because s already holds the
    // edited text.
    String w = wide_string(u16(k.text));
    EXPECT_EQ(k.op16(w), k.result) << k.name << " (wide) on " << k.text;
    EXPECT_EQ(wide_of(w), u16(k.after)) << k.name << " (wide) on " << k.text;
    EXPECT_EQ(w.check_integrity(), 0);
  }
}

TEST(StringEditCut, CuttingTable) {
  // The cut_at and cut_after methods keep the head and answer 1 or 0. The cut_through and
  // cut_before methods keep the tail and return how many units went, or -1 with the text
  // unchanged. In "C:\a/b\c" the last separator is at 6, so six units go and "\c" stays, separator
  // included. cut_through_last_char drops the separator too: "a,b,c" loses four units and leaves
  // "c".
  const EditCase cases[] = {
      {"cut_at_char", "a,b,c", [](String& s) { return s.cut_at_char(','); },
       [](String& s) { return s.cut_at_wchar(u','); }, 1, "a"},
      {"cut_at_char absent", "abc", [](String& s) { return s.cut_at_char(','); },
       [](String& s) { return s.cut_at_wchar(u','); }, 0, "abc"},
      {"cut_at_char first", ",abc", [](String& s) { return s.cut_at_char(','); }, nullptr, 1, ""},
      {"cut_at_last_char", "a,b,c", [](String& s) { return s.cut_at_last_char(','); }, nullptr, 1, "a,b"},
      {"cut_after_last_char", "a/b/c", [](String& s) { return s.cut_after_last_char('/'); }, nullptr, 1, "a/b/"},
      {"cut_at_first_of", "key=val;x", [](String& s) { return s.cut_at_first_of(";="); },
       [](String& s) { return s.cut_at_first_of_wide(u";="); }, 1, "key"},
      {"cut_at_whitespace", "word\trest", [](String& s) { return s.cut_at_whitespace(); }, nullptr, 1, "word"},
      {"cut_through_first_char", "a,b,c", [](String& s) { return s.cut_through_first_char(','); },
       [](String& s) { return s.cut_through_first_wchar(u','); }, 2, "b,c"},
      {"cut_through_first_char absent", "abc", [](String& s) { return s.cut_through_first_char(','); },
       [](String& s) { return s.cut_through_first_wchar(u','); }, -1, "abc"},
      {"cut_through_last_char", "a,b,c", [](String& s) { return s.cut_through_last_char(','); }, nullptr, 4, "c"},
      {"cut_before_last_of", "C:\\a/b\\c", [](String& s) { return s.cut_before_last_of("\\/"); },
       [](String& s) { return s.cut_before_last_of_wide(u"\\/"); }, 6, "\\c"},
      {"cut_before_last_of absent", "abc", [](String& s) { return s.cut_before_last_of("xyz"); },
       [](String& s) { return s.cut_before_last_of_wide(u"xyz"); }, -1, "abc"},
  };
  for (const EditCase& k : cases) run(k);

  String w = wide_string(u"a.b.c");
  // The dots of "a.b.c" are at 1 and 3. The last one is kept, so its position is also the number
  // of units removed.
  EXPECT_EQ(w.cut_before_last_wchar(u'.'), 3);
  EXPECT_EQ(wide_of(w), u".c");
  String t = wide_string(u"abcd");
  // True means that something was cut. A length of 4 equals the text, INT_MAX lies past it and -1
  // is refused, so t still has its four units when the call with 2 shortens it.
  EXPECT_FALSE(t.truncate_wide(4));
  EXPECT_FALSE(t.truncate_wide(INT_MAX));
  EXPECT_FALSE(t.truncate_wide(-1));
  EXPECT_TRUE(t.truncate_wide(2));
  EXPECT_EQ(wide_of(t), u"ab");
}

// Two kinds of result meet in this table. Counting methods return removed units: remove_first_line
// on "one\r\ntwo\nthree" gives 5, three letters plus the two-unit break. Prefix, suffix and
// newline methods return 1 for a match of whatever size: "ab\r\n" gives 1 although two units go,
// and "prefix." gives 1 for seven.
TEST(StringEditRemove, RemovingTable) {
  // Counts and ranges are clamped: remove_left(9) on three units removes 3, and a count of -1
  // removes nothing. The end of a range is exclusive. In "banana" the letter a sits at 1, 3 and 5,
  // so the range -3 to 5 removes the first two and leaves "bnna". Zero stripping keeps a leading
  // minus but not a last zero: "-0012" becomes "-12", and "000" becomes empty.
  const EditCase cases[] = {
      {"remove_left", "abcdef", [](String& s) { return s.remove_left(2); },
       [](String& s) { return s.remove_left_wide(2); }, 2, "cdef"},
      {"remove_left all", "abc", [](String& s) { return s.remove_left(9); },
       [](String& s) { return s.remove_left_wide(9); }, 3, ""},
      {"remove_left none", "abc", [](String& s) { return s.remove_left(-1); },
       [](String& s) { return s.remove_left_wide(0); }, 0, "abc"},
      {"remove_right", "abcdef", [](String& s) { return s.remove_right(2); },
       [](String& s) { return s.remove_right_wide(2); }, 2, "abcd"},
      {"remove_range_wide", "abcdef", [](String& s) { return s.remove_right(2); },
       [](String& s) { return s.remove_range_wide(4, INT_MAX); }, 2, "abcd"},
      {"remove_first_line", "one\r\ntwo\nthree", [](String& s) { return s.remove_first_line(); }, nullptr, 5,
       "two\nthree"},
      {"remove_first_line none", "one", [](String& s) { return s.remove_first_line(); }, nullptr, 0, "one"},
      {"remove_first_if", "xab", [](String& s) { return s.remove_first_if('x'); },
       [](String& s) { return s.remove_first_if_wide(u'x'); }, 1, "ab"},
      {"remove_first_if other", "ab", [](String& s) { return s.remove_first_if('x'); },
       [](String& s) { return s.remove_first_if_wide(u'x'); }, 0, "ab"},
      {"remove_last_if", "abx", [](String& s) { return s.remove_last_if('x'); },
       [](String& s) { return s.remove_last_if_wide(u'x'); }, 1, "ab"},
      {"remove_first_char_found", "a\"b\"b",
       [](String& s) { return s.remove_first_char_found('b', 0, kCharFindSkipQuotes); },
       [](String& s) { return s.remove_first_wchar_found(u'b', 0, kCharFindSkipQuotes); }, 1, "a\"b\""},
      {"remove_char", "banana", [](String& s) { return s.remove_char('a', 2, INT_MAX); },
       [](String& s) { return s.remove_wchar(u'a', 2, INT_MAX); }, 2, "bann"},
      {"remove_char range", "banana", [](String& s) { return s.remove_char('a', -3, 5); },
       [](String& s) { return s.remove_wchar(u'a', -3, 5); }, 2, "bnna"},
      {"remove_prefix", "prefix.rest", [](String& s) { return s.remove_prefix("prefix."); },
       [](String& s) { return s.remove_prefix_wide(u"prefix."); }, 1, "rest"},
      {"remove_prefix case", "PREfix", [](String& s) { return s.remove_prefix("pre"); },
       [](String& s) { return s.remove_prefix_wide(u"pre"); }, 0, "PREfix"},
      {"remove_prefix_nocase", "PREfix", [](String& s) { return s.remove_prefix_nocase("pre"); },
       [](String& s) { return s.remove_prefix_wide_nocase(u"pre"); }, 1, "fix"},
      {"remove_prefix counted", "prefix", [](String& s) { return s.remove_prefix("prXX", 2); },
       [](String& s) { return s.remove_prefix_wide(u"prXX", 2); }, 1, "efix"},
      {"remove_prefix longer", "pr", [](String& s) { return s.remove_prefix("pre"); },
       [](String& s) { return s.remove_prefix_wide(u"pre"); }, 0, "pr"},
      {"remove_prefix empty", "pr", [](String& s) { return s.remove_prefix(""); },
       [](String& s) { return s.remove_prefix_wide(nullptr); }, 0, "pr"},
      {"remove_suffix", "file.TXT", [](String& s) { return s.remove_suffix(".TXT"); },
       [](String& s) { return s.remove_suffix_wide(u".TXT"); }, 1, "file"},
      {"remove_suffix_nocase", "file.TXT", [](String& s) { return s.remove_suffix_nocase(".txt"); },
       [](String& s) { return s.remove_suffix_wide_nocase(u".txt"); }, 1, "file"},
      {"remove_trailing_newline crlf", "ab\r\n", [](String& s) { return s.remove_trailing_newline(); },
       [](String& s) { return s.remove_trailing_newline_wide(); }, 1, "ab"},
      {"remove_trailing_newline lfcr", "ab\n\r", [](String& s) { return s.remove_trailing_newline(); },
       [](String& s) { return s.remove_trailing_newline_wide(); }, 1, "ab"},
      {"remove_trailing_newline lf", "ab\n\n", [](String& s) { return s.remove_trailing_newline(); },
       [](String& s) { return s.remove_trailing_newline_wide(); }, 1, "ab\n"},
      {"remove_trailing_newline cr", "ab\r", [](String& s) { return s.remove_trailing_newline(); },
       [](String& s) { return s.remove_trailing_newline_wide(); }, 1, "ab"},
      {"remove_trailing_newline none", "ab", [](String& s) { return s.remove_trailing_newline(); },
       [](String& s) { return s.remove_trailing_newline_wide(); }, 0, "ab"},
      {"strip zeros 000", "000", [](String& s) { return s.strip_leading_zeros(); }, nullptr, 3, ""},
      {"strip zeros -0012", "-0012", [](String& s) { return s.strip_leading_zeros(); }, nullptr, 2, "-12"},
      {"strip zeros 0.5", "0.5", [](String& s) { return s.strip_leading_zeros(); }, nullptr, 1, ".5"},
      {"strip zeros -0", "-0", [](String& s) { return s.strip_leading_zeros(); }, nullptr, 1, "-"},
      {"strip zeros 105", "105", [](String& s) { return s.strip_leading_zeros(); }, nullptr, 0, "105"},
      {"keep_only", "a1b22c", [](String& s) { return s.keep_only(edit_is_digit, 0); },
       [](String& s) { return s.keep_only_wide(edit_is_digit, 0); }, 3, "122"},
      {"keep_only start", "a1b22c", [](String& s) { return s.keep_only(edit_is_digit, 2); },
       [](String& s) { return s.keep_only_wide(edit_is_digit, 2); }, 2, "a122"},
      {"keep_letters", "a-1_B c", [](String& s) { return s.keep_letters(); },
       [](String& s) { return s.keep_letters_wide(); }, 4, "aBc"},
  };
  // Some twins reach the same outcome by different arguments: an empty prefix is "" on one side
  // and nullptr on the other, and remove_right(2) is matched by remove_range_wide(4, INT_MAX),
  // which drops units 4 and 5 of six.
  for (const EditCase& k : cases) run(k);

  // A hex escape swallows any hex digits that follow it. Here '-' and 'y' end the two escapes, so
  // the text has five units, and the '-' is the one removed.
  String w = wide_string(u"x\x00E9-\x00C9y");
  EXPECT_EQ(w.keep_letters_wide(), 1);  // UTF-16 letters go beyond ASCII
  EXPECT_EQ(wide_of(w), u"x\x00E9\x00C9y");
  String f = wide_string(u" \tx");
  // One unit goes per call, and the calls share f: the space, then the tab. The third call meets
  // 'x', which is not in the set, and a null set matches nothing.
  EXPECT_TRUE(f.remove_first_wchar_if_in(u" \t"));
  EXPECT_TRUE(f.remove_first_wchar_if_in(u" \t"));
  EXPECT_FALSE(f.remove_first_wchar_if_in(u" \t"));
  EXPECT_FALSE(f.remove_first_wchar_if_in(nullptr));

  String p("Hello World");
  EXPECT_TRUE(p.remove_prefix_string_nocase(String("HELLO ")));
  String self("abc");
  // The string is its own prefix here. The match covers the whole text, so the edit has to end
  // with an empty string.
  EXPECT_TRUE(self.remove_prefix_string_nocase(self));
  EXPECT_EQ(self.length, 0);
  EXPECT_EQ(bytes_of(p), "World");
  String pw = wide_string(u"Hello World");
  // The case-sensitive attempt has to fail without touching pw, since the next call needs "Hello "
  // still in front. After that "World" remains, and removing "Wo" leaves "rld".
  EXPECT_FALSE(pw.remove_prefix_string_wide(wide_string(u"HELLO ")));
  EXPECT_TRUE(pw.remove_prefix_string_wide_nocase(wide_string(u"HELLO ")));
  EXPECT_TRUE(pw.remove_prefix_string_wide(wide_string(u"Wo")));
  EXPECT_EQ(wide_of(pw), u"rld");
}

TEST(StringEditRemove, RemoveLineAt) {
  struct Case {
    const char* text;
    // A position equal to the length belongs to the last line: 7 in "one\ntwo" removes "two", and
    // the break before it stays. Past the end, below zero, or in an empty text nothing is removed.
    int position;
    bool ok;
    // What the call leaves in the position variable: the start of the removed line, or the
    // unchanged input on failure. Position 6 in "one\r\ntwo\r\nthree" lies in "two", which starts
    // at 5, and that line goes together with its own break.
    int line_start;
    const char* after;
  } cases[] = {
      {"one\r\ntwo\r\nthree", 6, true, 5, "one\r\nthree"},
      {"one\r\ntwo\r\nthree", 0, true, 0, "two\r\nthree"},
      {"one\ntwo", 7, true, 4, "one\n"},
      {"one\ntwo", 8, false, 8, "one\ntwo"},
      {"one\ntwo", -1, false, -1, "one\ntwo"},
      {"", 0, false, 0, ""},
  };
  for (const Case& k : cases) {
    String s(k.text);
    int pos = k.position;
    EXPECT_EQ(s.remove_line_at(&pos), k.ok) << k.text << " " << k.position;
    EXPECT_EQ(pos, k.line_start) << k.text << " " << k.position;
    EXPECT_EQ(bytes_of(s), k.after) << k.text << " " << k.position;
    String w = wide_string(u16(k.text));
    // The 8-bit call has overwritten pos with the line start, so it is set again before the UTF-16
    // call.
    pos = k.position;
    EXPECT_EQ(w.remove_line_at_wide(&pos), k.ok);
    EXPECT_EQ(pos, k.line_start);
    EXPECT_EQ(wide_of(w), u16(k.after));
  }
}

TEST(StringEditRemove, RemoveCharsWalks) {
  struct Case {
    const char* text;
    const char* set;
    // Clamped into the text: -4 walks from the first unit, and 99 or INT_MAX with kRemoveBackward
    // walks from the last.
    int start;
    // Flags combine. First-only with backward removes the last space of "a b c" and gives "a bc".
    // Stop-at-kept ends the walk at the first unit that stays, so "  x  " loses blanks on one side
    // only. Skip-quotes keeps the space inside "b c" in either direction.
    uint32_t flags;
    int removed;
    const char* after;
  } cases[] = {
      {"a b c", " ", 0, 0, 2, "abc"},
      {"a-b_c", "abc", 0, kRemoveNotInSet, 2, "abc"},
      {"a b c", " ", 0, kRemoveFirstOnly, 1, "ab c"},
      {"a b c", " ", INT_MAX, kRemoveBackward | kRemoveFirstOnly, 1, "a bc"},
      {"a \"b c\" d", " ", 0, kRemoveSkipQuotes, 2, "a\"b c\"d"},
      {"a \"b c\" d", " ", 99, kRemoveSkipQuotes | kRemoveBackward, 2, "a\"b c\"d"},
      {"a \"b c d", " ", 0, kRemoveSkipQuotes, 1, "a\"b c d"},  // unclosed: the walk ends
      {"  x  ", " ", 0, kRemoveStopAtKept, 2, "x  "},
      {"  x  ", " ", INT_MAX, kRemoveStopAtKept | kRemoveBackward, 2, "  x"},
      {"AbaB", "b", 0, kRemoveNoCase, 2, "Aa"},
      {"AbaB", "b", 2, 0, 0, "AbaB"},
      {"AbaB", nullptr, 0, 0, 0, "AbaB"},
      {"abc", "c", -4, 0, 1, "ab"},
  };
  for (const Case& k : cases) {
    String s(k.text);
    EXPECT_EQ(s.remove_chars(k.set, k.start, k.flags), k.removed) << k.text << " " << k.flags;
    EXPECT_EQ(bytes_of(s), k.after) << k.text << " " << k.flags;
    String w = wide_string(u16(k.text));
    std::u16string set = k.set ? u16(k.set) : u"";
    // The null row has to arrive as a null pointer, not as a pointer to an empty string, hence the
    // second test of k.set. The set variable keeps the widened units alive during the call.
    EXPECT_EQ(w.remove_chars_wide(k.set ? set.c_str() : nullptr, k.start, k.flags), k.removed)
        << "wide " << k.text << " " << k.flags;
    EXPECT_EQ(wide_of(w), u16(k.after)) << "wide " << k.text;
  }
}

TEST(StringEditTrim, TrimUnquoteAndRuns) {
  // trim_and_unquote trims, removes the quote pair and trims again inside: ten units become "a b",
  // so it returns 7. unquote returns 1 for a removed pair, and a lone quote counts as both ends
  // and leaves an empty text. A whitespace run is removed from the given position in one
  // direction: in "a  \tb", forward from 1 takes three units, while backward from 2 takes two and
  // leaves the tab.
  const EditCase cases[] = {
      {"trim_left_char", "xxaxx", [](String& s) { return s.trim_left_char('x'); },
       [](String& s) { return s.trim_left_wchar(u'x'); }, 2, "axx"},
      {"trim_right_char", "xxaxx", [](String& s) { return s.trim_right_char('x'); },
       [](String& s) { return s.trim_right_wchar(u'x'); }, 2, "xxa"},
      {"trim_left_chars", "-+a+", [](String& s) { return s.trim_left_chars("+-"); },
       [](String& s) { return s.trim_left_chars_wide(u"+-"); }, 2, "a+"},
      {"trim_right_chars", "-+a+-", [](String& s) { return s.trim_right_chars("+-"); },
       [](String& s) { return s.trim_right_chars_wide(u"+-"); }, 2, "-+a"},
      {"trim_right_chars all", "++", [](String& s) { return s.trim_right_chars("+"); },
       [](String& s) { return s.trim_right_chars_wide(u"+"); }, 2, ""},
      {"trim_left_whitespace", " \r\n\tx ", [](String& s) { return s.trim_left_whitespace(); },
       [](String& s) { return s.trim_left_whitespace_wide(); }, 4, "x "},
      {"trim_right_whitespace", " x \r\n", [](String& s) { return s.trim_right_whitespace(); },
       [](String& s) { return s.trim_right_whitespace_wide(); }, 3, " x"},
      {"trim_and_unquote", "  \" a b \"\t", [](String& s) { return s.trim_and_unquote(); },
       [](String& s) { return s.trim_and_unquote_wide(); }, 7, "a b"},
      {"trim_and_unquote bare", " ab ", [](String& s) { return s.trim_and_unquote(); },
       [](String& s) { return s.trim_and_unquote_wide(); }, 2, "ab"},
      {"unquote", "\"ab\"", [](String& s) { return s.unquote(); }, [](String& s) { return s.unquote_wide(); }, 1, "ab"},
      {"unquote single", "\"", [](String& s) { return s.unquote(); }, [](String& s) { return s.unquote_wide(); }, 1,
       ""},
      {"unquote empty", "", [](String& s) { return s.unquote(); }, [](String& s) { return s.unquote_wide(); }, 0, ""},
      {"unquote one side", "\"ab", [](String& s) { return s.unquote(); }, [](String& s) { return s.unquote_wide(); }, 0,
       "\"ab"},
      {"unquote_pair", "(ab)", [](String& s) { return s.unquote_pair('(', ')'); }, nullptr, 1, "ab"},
      {"unquote_pair other", ")ab(", [](String& s) { return s.unquote_pair('(', ')'); }, nullptr, 0, ")ab("},
      {"run forward", "a  \tb", [](String& s) { return s.remove_whitespace_run_at(1, true); },
       [](String& s) { return s.remove_whitespace_run_at_wide(1, true); }, 3, "ab"},
      {"run backward", "a  \tb", [](String& s) { return s.remove_whitespace_run_at(2, false); },
       [](String& s) { return s.remove_whitespace_run_at_wide(2, false); }, 2, "a\tb"},
      {"run not space", "a  b", [](String& s) { return s.remove_whitespace_run_at(0, true); },
       [](String& s) { return s.remove_whitespace_run_at_wide(9, true); }, 0, "a  b"},
  };
  // In the last row the two sides differ: the 8-bit call points at the letter a, the UTF-16 call
  // at position 9, past the end. Both have to remove nothing.
  for (const EditCase& k : cases) run(k);
}

TEST(StringEditReplace, ReplacingInPlace) {
  // Inserted text is not searched again, or the '&' of "&amp;" would match once more. A pair of
  // different break units is one line break, so "\r\n" and "\n\r" are replaced once each, while
  // "\n\n" counts as two. ensure_trailing_newlines returns the number of breaks it added and
  // leaves surplus ones alone.
  const EditCase cases[] = {
      {"replace_char", "a-b-c", [](String& s) { return s.replace_char('-', '+'); },
       [](String& s) { return s.replace_wchar(u'-', u'+'); }, 2, "a+b+c"},
      {"replace_char case", "aAbA", [](String& s) { return s.replace_char('a', 'x'); },
       [](String& s) { return s.replace_wchar(u'a', u'x'); }, 1, "xAbA"},
      {"replace_char nocase", "aAbA", [](String& s) { return s.replace_char('a', 'x', false); },
       [](String& s) { return s.replace_wchar(u'a', u'x', false); }, 3, "xxbx"},
      {"replace_char_with_cstr", "a&b&", [](String& s) { return s.replace_char_with_cstr('&', "&amp;"); },
       [](String& s) { return s.replace_wchar_with_text_wide(u'&', u"&amp;"); }, 2, "a&amp;b&amp;"},
      {"replace_char_with_cstr empty", "a&b", [](String& s) { return s.replace_char_with_cstr('&', ""); },
       [](String& s) { return s.replace_wchar_with_text_wide(u'&', nullptr); }, 1, "ab"},
      {"replace_char_with_cstr quotes", "\"&\"&",
       [](String& s) { return s.replace_char_with_cstr('&', "+", kCharFindSkipQuotes); },
       [](String& s) { return s.replace_wchar_with_text_wide(u'&', u"+", kCharFindSkipQuotes); }, 1, "\"&\"+"},
      {"double_char", "say \"hi\"", [](String& s) { return s.double_char('"'); }, nullptr, 2, "say \"\"hi\"\""},
      {"replace_suffix", "name.htm", [](String& s) { return s.replace_suffix(".htm", ".html"); }, nullptr, 1,
       "name.html"},
      {"replace_suffix case", "name.HTM", [](String& s) { return s.replace_suffix(".htm", ".html"); }, nullptr, 0,
       "name.HTM"},
      {"replace_suffix nocase", "name.HTM",
       [](String& s) { return s.replace_suffix(".htm", ".html", String::kSuffixNoCase); }, nullptr, 1, "name.html"},
      {"replace_trailing_run", "1.500", [](String& s) { return s.replace_trailing_run('0', ' '); }, nullptr, 2,
       "1.5  "},
      {"fill", "abc",
       [](String& s) {
         // The row needs an int, so the lambda returns a constant 0 and the content carries the
         // check.
         s.fill('z');
         return 0;
       },
       nullptr, 0, "zzz"},
      {"ensure_trailing_newlines one", "x\r\n", [](String& s) { return s.ensure_trailing_newlines(2); }, nullptr, 1,
       "x\r\n\r\n"},
      {"ensure_trailing_newlines enough", "x\n\r\n\n", [](String& s) { return s.ensure_trailing_newlines(2); }, nullptr,
       0, "x\n\r\n\n"},
      {"ensure_trailing_newlines none", "x", [](String& s) { return s.ensure_trailing_newlines(1); }, nullptr, 1,
       "x\r\n"},
      {"replace_line_breaks", "a\r\nb\n\rc\nd\re", [](String& s) { return s.replace_line_breaks("<br>"); },
       [](String& s) { return s.replace_line_breaks_wide(u"<br>"); }, 4, "a<br>b<br>c<br>d<br>e"},
      {"replace_line_breaks doubled", "a\n\nb", [](String& s) { return s.replace_line_breaks(" "); },
       [](String& s) { return s.replace_line_breaks_wide(u" "); }, 2, "a  b"},
      {"replace_line_breaks none", "ab", [](String& s) { return s.replace_line_breaks(" "); },
       [](String& s) { return s.replace_line_breaks_wide(u" "); }, 0, "ab"},
  };
  for (const EditCase& k : cases) run(k);

  struct Blank {
    std::u16string text;
    // True for one added break as well as for two: "x" needs both, "x\r\n" just the second. An
    // empty text stays empty.
    bool appended;
    std::u16string after;
  } blanks[] = {
      {u"", false, u""},
      {u"x", true, u"x\r\n\r\n"},
      {u"x\r\n", true, u"x\r\n\r\n"},
      {u"x\r\n\r\n", false, u"x\r\n\r\n"},
  };
  for (const Blank& k : blanks) {
    String w = wide_string(k.text);
    EXPECT_EQ(w.ensure_blank_line_wide(), k.appended);
    EXPECT_EQ(wide_of(w), k.after);
  }
}

TEST(StringEditPad, PaddingAndDisplayWidth) {
  struct Case {
    const char* text;
    int width;
    char fill;
    int flags;
    // Tells whether fill units were added, not whether the text changed: "abcdef" cut to "abc"
    // gives false. A negative width does not cut even with kPadCut.
    bool padded;
    const char* after;
  } cases[] = {
      {"42", 5, '0', String::kPadAtStart, true, "00042"},
      {"42", 4, '.', 0, true, "42.."},
      {"abcdef", 3, ' ', String::kPadCut, false, "abc"},
      {"abc", 2, ' ', 0, false, "abc"},
      {"", 2, '-', 0, true, "--"},
      {"ab", -1, '-', String::kPadCut, false, "ab"},
  };
  for (const Case& k : cases) {
    String s(k.text);
    EXPECT_EQ(s.pad(k.width, k.fill, k.flags), k.padded) << k.text << " " << k.width;
    EXPECT_EQ(bytes_of(s), k.after) << k.text << " " << k.width;
    String w = wide_string(u16(k.text));
    EXPECT_EQ(w.pad_wide(k.width, static_cast<char16_t>(k.fill), k.flags), k.padded);
    EXPECT_EQ(wide_of(w), u16(k.after));
  }

  const std::u16string accented = u"e\x0301xy";
  String d = wide_string(accented);
  // Four units but three columns, as the combining accent U+0301 takes no width of its own.
  // Truncating to 2 therefore keeps three units: e, its accent and x. The repeated call finds the
  // text already 2 wide and returns false.
  EXPECT_EQ(d.display_length_wide(), 3);
  EXPECT_TRUE(d.truncate_display_wide(2));
  EXPECT_EQ(wide_of(d), u"e\x0301x");
  EXPECT_FALSE(d.truncate_display_wide(2));
  String e = wide_string(u"a\x0301\x0302");
  EXPECT_FALSE(e.truncate_display_wide(1));  // marks after the last base stay

  // Width without combining marks: the accented text is 3 wide, so one more
  // character reaches 4.
  String p = wide_string(accented);
  EXPECT_TRUE(p.pad_wide(4, u'.', String::kPadDisplayWidth));
  EXPECT_EQ(wide_of(p), u"e\x0301xy.");
  String q = wide_string(accented);
  // Without kPadDisplayWidth the width counts units. The text has four, so width 5 adds one dot,
  // the same result as width 4 measured in columns.
  EXPECT_TRUE(q.pad_wide(5, u'.', 0));
  EXPECT_EQ(wide_of(q), u"e\x0301xy.");
  // A text that was cut gets no padding.
  String c = wide_string(accented);
  EXPECT_FALSE(c.pad_wide(2, u'.', String::kPadDisplayWidth | String::kPadCut));
  EXPECT_EQ(wide_of(c), u"e\x0301x");
}

}  // namespace
