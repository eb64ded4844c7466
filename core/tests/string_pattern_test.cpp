/*
 * Checks searching, counting and replacing in String together with the free functions for
 * patterns, with most rows run on 8-bit and on UTF-16 text. The finder table goes through
 * text_find and text_find_wide. The wildcard tests read the occurrence list that wildcard_find
 * fills, which has one entry for each pattern portion between stars. The replace table goes
 * through replace_all and replace_all_wide, while tests that need a callback or the last position
 * fill a ReplaceRequest and pass it to replace_all_run, which reports back in the same object.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/tests/test_support.h"
#include "core/tw_find_flags.h"
#include "core/tw_pattern.h"
#include "core/tw_string.h"

namespace {

struct FindCase {
  const char* text;
  const char* pattern;
  // Clamped: -5 searches from 0, and 99 with kFindBackward from the end. A backward match has to
  // end at or before the start. In "abab", start 4 finds the "ab" at 2, start 3 only the one at 0,
  // and start 1 none.
  int start;
  // The line flags allow blanks between the match and the line edge, so in "cat x\n  cat \nz" the
  // whole-line search gives 8. With kFindWildcards a star stays within one line unless
  // kFindStarSpansLines is set, "**" stands for a literal star, and a pattern that starts or ends
  // with a star finds nothing, as does a backward search.
  FindFlags flags;
  // Start of the match, or with kFindReturnEnd the position just after it; -1 when nothing
  // matches.
  int result;
};

// Every finder case runs over 8-bit and UTF-16 text alike.
const FindCase kFindCases[] = {
    {"xxab", "ab", 0, 0, 2},
    {"xxab", "ab", 0, kFindReturnEnd, 4},
    {"xxAB", "ab", 0, 0, -1},
    {"xxAB", "ab", 0, kFindNoCase, 2},
    {"abab", "ab", 4, kFindBackward, 2},
    {"abab", "ab", 3, kFindBackward, 0},
    {"abab", "ab", 1, kFindBackward, -1},
    {"abab", "ab", 99, kFindBackward | kFindReturnEnd, 4},
    {"abab", "ab", -5, 0, 0},
    {"abab", "ab", 3, 0, -1},
    {"concat cat", "cat", 0, kFindWholeWord, 7},
    {"concat cat", "cat", 0, 0, 3},
    {"cat_x cat", "cat", 0, kFindWholeWord, 6},
    {"concat cat", "cat", 0, kFindLineEnd, 7},
    {"concat cat.", "cat", 0, kFindLineEnd, -1},
    {"cat x\n  cat \nz", "cat", 1, kFindWholeLine, 8},
    {"x cat", "cat", 0, kFindLineStart, -1},
    {"x\n \tcat", "cat", 0, kFindLineStart, 4},
    {"x cat", "cat", 2, kFindLineStart, 2},              // nothing between the start and the match
    {"  cat", "cat", -5, kFindLineStart, 2},             // a negative start: the scan stops at the text
    {"ab", "a", 1, kFindBackward | kFindWholeWord, -1},  // the unit after the match counts
    {"\"b\"b", "b", 0, kFindSkipQuotes, 3},
    {"\"b", "b", 0, kFindSkipQuotes, -1},
    {"b\"b\"", "b", 4, kFindSkipQuotes | kFindBackward, 0},
    {"xabc", "a?c", 0, kFindQMark, 1},
    {"xaBc", "A?C", 0, kFindQMark | kFindNoCase, 1},
    {"xa?c", "a?c", 0, 0, 1},
    {"xabc", "a?c", 0, 0, -1},
    {"abcy", "xyz", 0, kFindSet, 3},
    {"abcY", "xyz", 0, kFindSet | kFindNoCase, 3},
    {"abcY", "xyz", 0, kFindSet | kFindReturnEnd | kFindNoCase, 4},
    {"", "a", 0, 0, -1},
    {"abc", "", 0, 0, -1},
    {"ab", "abc", 0, 0, -1},
    // Wildcards.
    {"abbbc", "a*c", 0, kFindWildcards, 0},
    {"ab\nc", "a*c", 0, kFindWildcards, -1},
    {"ab\nc", "a*c", 0, kFindWildcards | kFindStarSpansLines, 0},
    {"abc", "a*", 0, kFindWildcards, -1},
    {"abc", "*c", 0, kFindWildcards, -1},
    {"xa*c", "a**c", 0, kFindWildcards, 1},
    {"xabc ac", "a*c", 0, kFindWildcards | kFindWholeWord, 5},
    {"ab ac", "a*c", 0, kFindWildcards | kFindWholeWord, 0},
    {"aXbYc", "a*b*c", 0, kFindWildcards, 0},
    {"aXbYc", "A*B*C", 0, kFindWildcards | kFindNoCase, 0},
    {"abc", "a*c", 0, kFindWildcards | kFindBackward, -1},
    {"a1c a22c", "a?c", 0, kFindQMark, 0},
};

TEST(PatternFinder, TableOverBothWidths) {
  for (const FindCase& k : kFindCases) {
    int n = static_cast<int>(std::strlen(k.text));
    // The 8-bit call gets a measured text length, the UTF-16 call gets -1 and relies on the
    // terminating zero. INT_MAX for the pattern also means up to its zero.
    EXPECT_EQ(text_find(k.text, n, k.pattern, INT_MAX, k.start, k.flags), k.result)
        << k.text << " / " << k.pattern << " flags " << std::hex << k.flags;
    std::u16string t = u16(k.text), p = u16(k.pattern);
    EXPECT_EQ(text_find_wide(t.c_str(), -1, p.c_str(), INT_MAX, k.start, k.flags), k.result)
        << "wide " << k.text << " / " << k.pattern << " flags " << std::hex << k.flags;
  }
}

// The byte 0xE9 stands in its own literal because a hex escape takes in all hex digits after it,
// and the c and a of "cat" are hex digits. Joined, the text has that byte at 0 and "cat" at 1.
TEST(PatternFinder, HighBytesAndWordTests) {
  // 8-bit whole word: bytes 0x80-0xFF are word characters only with the
  // high flag.
  const char* text =
      "\xE9"
      "cat";
  EXPECT_EQ(text_find(text, -1, "cat", INT_MAX, 0, kFindWholeWord), 1);
  EXPECT_EQ(text_find(text, -1, "cat", INT_MAX, 0, kFindWholeWord | kFindHighIsWord), -1);
  // A zero unit of the text matches any set.
  EXPECT_EQ(text_find("ab\0c", 4, "xyz", INT_MAX, 0, kFindSet), 2);
  // A null text or a null pattern is a plain miss, whatever length comes with it.
  EXPECT_EQ(text_find(nullptr, 3, "a", INT_MAX, 0, 0), -1);
  EXPECT_EQ(text_find("abc", 3, nullptr, 1, 0, 0), -1);
}

TEST(PatternFinder, WildcardPortionsAndSplit) {
  WildcardA_Occurrence o;
  // The pattern splits into "a" and "c", found at 0 and 4. The end is the last position plus the
  // length of that portion, 4 + 1 = 5.
  EXPECT_EQ(wildcard_find("abbbc", -1, "a*c", INT_MAX, 0, 0, &o), 0);
  ASSERT_EQ(o.count, 2);
  EXPECT_EQ(o.at(0)->position, 0);
  EXPECT_EQ(o.at(1)->position, 4);
  EXPECT_EQ(wildcard_occurrence_start(o), 0);
  EXPECT_EQ(wildcard_occurrence_end(o), 5);
  EXPECT_EQ(wildcard_occurrence_length(o), 5);
  WildcardA_Occurrence empty;
  EXPECT_EQ(wildcard_occurrence_start(empty), 0);
  EXPECT_EQ(wildcard_occurrence_end(empty), 0);

  // Retrying a portion after a failed deeper match: the first "b" at 1 has
  // no "c" after it on its line, the one at 5 does.
  EXPECT_EQ(wildcard_find("ab\nab c", -1, "a*b*c", INT_MAX, 0, 0, &o), 3);
  // The list still held the two portions of the first search, so this also shows that a new search
  // replaces them.
  EXPECT_EQ(o.at(1)->position, 4);
  EXPECT_EQ(o.at(2)->position, 6);

  // Stars are read from the left and a pair becomes a literal star, so "a***b" gives "a*" and "b".
  // A star at either edge yields an empty portion, and an empty pattern yields one empty portion.
  struct Split {
    const char* pattern;
    std::vector<std::string> portions;
  } splits[] = {
      {"a*b", {"a", "b"}},    {"a**b", {"a*b"}}, {"*a", {"", "a"}},          {"a*", {"a", ""}},
      {"a***b", {"a*", "b"}}, {"", {""}},        {"x*y*z", {"x", "y", "z"}},
  };
  for (const Split& k : splits) {
    WildcardA_Occurrence list;
    wildcard_pattern_split(&list, k.pattern, INT_MAX);
    // ASSERT, because the loop below indexes k.portions by list.count and would read past the
    // vector if the counts differed.
    ASSERT_EQ(list.count, static_cast<int>(k.portions.size())) << k.pattern;
    for (int i = 0; i < list.count; ++i) EXPECT_EQ(bytes_of(list.at(i)->text), k.portions[i]) << k.pattern;
    WildcardA_Occurrence wlist;
    std::u16string p = u16(k.pattern);
    wildcard_pattern_split_wide(&wlist, p.c_str(), INT_MAX);
    ASSERT_EQ(wlist.count, static_cast<int>(k.portions.size())) << k.pattern;
    for (int i = 0; i < wlist.count; ++i) EXPECT_EQ(narrow_of(wlist.at(i)->text), k.portions[i]);
  }

  WildcardA_Occurrence wo;
  std::u16string t = u16("xxabbbc");
  EXPECT_EQ(wildcard_find_wide(t.c_str(), -1, u"a*c", INT_MAX, 0, 0, &wo), 2);
  EXPECT_EQ(wildcard_occurrence_end_wide(wo), 7);
  EXPECT_EQ(wildcard_occurrence_length_wide(wo), 5);
}

TEST(PatternComparators, QMarkAndLineBreaks) {
  EXPECT_EQ(bytes_compare_n_qmark("abc", "a?c", 3), 0);
  EXPECT_EQ(bytes_compare_n_qmark("abc", "a?d", 3), -1);
  // As a signed byte 0xE9 is -23, below 'a' at 97. The UTF-16 unit 0x00E9 is 233 and sorts above
  // it, so the two widths give opposite signs.
  EXPECT_EQ(bytes_compare_n_qmark("\xE9", "a", 1), -1);  // signed byte order
  EXPECT_EQ(bytes_compare_n_qmark_nocase("ABC", "a?c", 3), 0);
  EXPECT_EQ(wchars_compare_n_qmark(u"\x00E9", u"a", 1), 1);  // unsigned
  EXPECT_EQ(wchars_compare_n_qmark_nocase(u"\x00E9X", u"\x00C9?", 2), 0);
  EXPECT_TRUE(bytes_have_line_break("ab\ncd", 5));
  // The break is at index 2, and a length of 2 covers just "ab".
  EXPECT_FALSE(bytes_have_line_break("ab\ncd", 2));
  EXPECT_FALSE(bytes_have_line_break(nullptr, 5));
  EXPECT_TRUE(wchars_have_line_break(u"a\r", 2));

  String d;
  // A '?' in the replacement takes the unit that the matching '?' of the pattern stood for: "a?c"
  // on "abc" yields b. One without a partner stays as it is.
  qmark_substitute(&d, "<?>", "a?c", "abc", INT_MAX);
  EXPECT_EQ(bytes_of(d), "<b>");
  qmark_substitute(&d, "??", "x?", "xy", INT_MAX);  // the pattern has one '?' only
  EXPECT_EQ(bytes_of(d), "y?");
  d = "ab";
  qmark_substitute(&d, "[?]", "a?", nullptr, INT_MAX);  // matched text: d itself
  EXPECT_EQ(bytes_of(d), "[b]");
  // The length 2 cuts the replacement to "x?", so "yz" never reaches the result.
  qmark_substitute(&d, "x?yz", "?", "q", 2);
  EXPECT_EQ(bytes_of(d), "xq");
  qmark_substitute(nullptr, "x", "x", "x", 1);
  String w;
  qmark_substitute_wide(&w, u"<?>", u"a?c",
                        u"a\x00E9"
                        u"c",
                        INT_MAX);
  EXPECT_EQ(std::u16string(w.w_str()), u"<\x00E9>");
}

TEST(StringFind, EntriesCountAndContainment) {
  String s("one two one");
  EXPECT_EQ(s.find("one"), 0);
  EXPECT_EQ(s.find("one", 1), 8);
  EXPECT_EQ(s.find("ONE", 0, kFindNoCase | kFindReturnEnd), 3);
  // The last argument limits the pattern to three units, so "onex" is searched as "one".
  EXPECT_EQ(s.find("onex", 0, 0, 3), 0);
  EXPECT_EQ(s.find_n("twox", 3, 0), 4);
  EXPECT_EQ(String().find("a"), -1);
  String w = wide_ascii("one two");
  EXPECT_EQ(w.find_wide(u"TWO", 0, kFindNoCase), 4);
  EXPECT_EQ(w.find_n_wide(u"two!", 3, 5), -1);

  // Matches do not overlap: "aaaa" holds "aa" at 0 and 2, and from start 1 a single one fits.
  EXPECT_EQ(String("aaaa").count_text("aa"), 2);
  EXPECT_EQ(String("aaaa").count_text("aa", 1), 1);
  EXPECT_EQ(String("aAaA").count_text("a", 0, kFindNoCase), 4);
  EXPECT_EQ(String("abc").count_text(""), 0);
  // A backward search from 0 would find nothing, yet both matches are counted: neither flag
  // changes the count.
  EXPECT_EQ(String("abab").count_text("ab", 0, kFindBackward | kFindReturnEnd), 2);

  EXPECT_TRUE(String("axb").contains_any_nocase("X", "Y"));
  // A null argument ends the list, so the "x" after it is not looked at, although the text
  // contains it.
  EXPECT_FALSE(String("axb").contains_any_nocase("q", nullptr, "x"));
  EXPECT_FALSE(String("axb").contains_any_nocase());
}

struct ReplaceCase {
  const char* text;
  const char* find;
  // Under kReplaceWildcards a star inserts what the pattern's star in the same place matched, and
  // extra stars repeat the last one. For "k*=*;" on "k=v;" the stars match nothing and "v", so
  // "*:*,*" gives ":v,v". "**" inserts one star.
  const char* replacement;
  FindFlags flags;
  int start, maximum;
  // Number of matches to pass over, counted in walking direction: with kReplaceBackward and 1,
  // "abcabcab" keeps its last "abc" and replaces the first.
  uint32_t skip;
  // Number of matches, or with kReplaceFirstOnly the position of the one replaced, -1 for none.
  // Plain searches count skipped matches too: "aaa" with skip 1 gives 3. Wildcard searches do not:
  // "<a><b>" with skip 1 gives 1.
  int result;
  const char* after;
};

// Every replace case runs through the 8-bit and the UTF-16 engine.
const ReplaceCase kReplaceCases[] = {
    // Longer replacement (one reallocation, backward moves).
    {"aaa", "a", "bb", 0, 0, INT_MAX, 0, 3, "bbbbbb"},
    {"aaa", "a", "bb", 0, 0, 2, 0, 2, "bbbba"},
    {"aaa", "a", "bb", 0, 0, INT_MAX, 1, 3, "abbbb"},
    {"aaa", "a", "bb", 0, 1, INT_MAX, 0, 2, "abbbb"},
    {"xaxa", "a", "bb", kReplaceFirstOnly, 0, INT_MAX, 0, 1, "xbbxa"},
    {"xaxa", "a", "bb", kReplaceFirstOnly, 0, INT_MAX, 1, 3, "xaxbb"},
    {"aaa", "a", "bb", kReplaceBackward, 3, INT_MAX, 0, 3, "bbbbbb"},
    {"aaa", "a", "bb", kReplaceBackward, 3, 1, 0, 1, "aabb"},
    // Shorter replacement (compacted in one forward pass).
    {"abcabcab", "abc", "x", 0, 0, INT_MAX, 0, 2, "xxab"},
    {"abcabcab", "abc", "", 0, 0, INT_MAX, 0, 2, "ab"},
    {"abcabcab", "ABC", "x", kFindNoCase, 0, 1, 0, 1, "xabcab"},
    {"abcabcab", "abc", "x", kReplaceBackward, 99, INT_MAX, 1, 2, "xabcab"},
    {"abc aXc", "a?c", "<?>", kReplaceQMarks, 0, INT_MAX, 0, 2, "<b> <X>"},
    {"abcd aXcd", "a?cd", "?", kReplaceQMarks, 0, INT_MAX, 0, 2, "b X"},
    {"abb aXb", "a?b", "[??]", kReplaceQMarks, 0, INT_MAX, 0, 2, "[b?] [X?]"},
    // Equal lengths, in place.
    {"cat concat", "cat", "dog", kFindWholeWord, 0, INT_MAX, 0, 1, "dog concat"},
    {"a\"a\"a", "a", "b", kFindSkipQuotes, 0, INT_MAX, 0, 2, "b\"a\"b"},
    {"abab", "ab", "xy", kReplaceFirstOnly, 0, INT_MAX, 0, 0, "xyab"},
    {"abab", "ab", "xy", kReplaceFirstOnly, 0, INT_MAX, 1, 2, "abxy"},
    {"abab", "ab", "xy", kReplaceBackward, 4, INT_MAX, 0, 2, "xyxy"},
    {"abab", "ab", "xy", 0, 0, INT_MAX, 5, 2, "abab"},
    {"abab", "zz", "xy", kReplaceFirstOnly, 0, INT_MAX, 0, -1, "abab"},
    {"abab", "ab", "xy", 0, 0, 0, 0, 0, "abab"},
    {"abab", "", "xy", 0, 0, INT_MAX, 0, 0, "abab"},
    // Wildcards.
    {"x<yy>z", "<*>", "[*]", kReplaceWildcards, 0, INT_MAX, 0, 1, "x[yy]z"},
    {"<a><b>", "<*>", "(*)", kReplaceWildcards, 0, INT_MAX, 0, 2, "(a)(b)"},
    {"<a><b>", "<*>", "(*)", kReplaceWildcards, 0, INT_MAX, 1, 1, "<a>(b)"},
    {"<a><b>", "<*>", "(*)", kReplaceWildcards | kReplaceFirstOnly, 0, INT_MAX, 0, 0, "(a)<b>"},
    {"k=v; k2=v2", "k*=*;", "*:*,*", kReplaceWildcards, 0, INT_MAX, 0, 1, ":v,v k2=v2"},
    {"a1b", "a*b", "none", kReplaceWildcards, 0, INT_MAX, 0, 1, "none"},
    {"a1b", "a*b", "**", kReplaceWildcards, 0, INT_MAX, 0, 1, "*"},
    {"ab", "a*b", "x", kReplaceWildcards | kReplaceBackward, 0, INT_MAX, 0, 0, "ab"},
    {"xay", "x?y", "?*?", kReplaceWildcards | kReplaceQMarks, 0, INT_MAX, 0, 1, "a?"},
    {"aXb cYd", "a?b*c?d", "<?>*<?>", kReplaceWildcards | kReplaceQMarks | kFindQMark, 0, INT_MAX, 0, 1, "<X> <Y>"},
    {"nothing", "<*>", "()", kReplaceWildcards, 0, INT_MAX, 0, 0, "nothing"},
    {"<a>", "<*>", "", kReplaceWildcards, 0, INT_MAX, 0, 1, ""},
    // The engines replace the find text itself, never a set of single units.
    {"a-b", "-x", "++", kFindSet, 0, INT_MAX, 0, 0, "a-b"},
    {"a-xb", "-x", "+", kFindSet, 0, INT_MAX, 0, 1, "a+b"},
};

TEST(ReplaceAll, TableOverBothEngines) {
  for (const ReplaceCase& k : kReplaceCases) {
    String s(k.text);
    EXPECT_EQ(s.replace_all(k.find, k.replacement, k.flags, k.start, k.maximum, k.skip), k.result)
        << k.text << " / " << k.find << " -> " << k.replacement;
    EXPECT_EQ(bytes_of(s), k.after) << k.text << " / " << k.find << " -> " << k.replacement;
    EXPECT_EQ(s.check_integrity(), 0);

    String w = wide_ascii(k.text);
    std::u16string f = u16(k.find), r = u16(k.replacement);
    EXPECT_EQ(w.replace_all_wide(f.c_str(), r.c_str(), k.flags, k.start, k.maximum, k.skip), k.result)
        << "wide " << k.text << " / " << k.find << " -> " << k.replacement;
    EXPECT_EQ(narrow_of(w), k.after) << "wide " << k.text << " / " << k.find;
    EXPECT_EQ(w.check_integrity(), 0);
  }
}

TEST(ReplaceAll, EntryPointsAndLastPosition) {
  String s("a--b--c");
  EXPECT_EQ(s.replace_all_char("--", '+'), 2);
  EXPECT_EQ(bytes_of(s), "a+b+c");
  EXPECT_EQ(s.replace_all_string("+", String("<->")), 2);
  EXPECT_EQ(bytes_of(s), "a<->b<->c");
  EXPECT_EQ(s.replace_all_n("<->", 3, "\0", 1), 2);  // counted: a zero byte
  // Five units: a, zero, b, zero, c. The zero bytes are part of the text and do not end it.
  EXPECT_EQ(s.length, 5);
  EXPECT_EQ(s.replace_all_n(std::string("\0", 1).c_str(), 1, "", 0), 2);
  EXPECT_EQ(bytes_of(s), "abc");

  String w = wide_ascii("x.y.z");
  EXPECT_EQ(w.replace_all_wide_string(u".", wide_ascii("::")), 2);
  EXPECT_EQ(narrow_of(w), "x::y::z");
  EXPECT_EQ(w.replace_all_wide_n(u"::", 2, u"-", 1, 0, 0, INT_MAX, 0), 2);
  EXPECT_EQ(narrow_of(w), "x-y-z");

  // The last position follows where each replacement is written.
  ReplaceRequest r;
  r.find = "a";
  r.replacement = "xyz";
  String t("-a-a");
  EXPECT_EQ(replace_all_run(t, r), 2);
  EXPECT_EQ(bytes_of(t), "-xyz-xyz");
  EXPECT_EQ(r.last_position, 1);  // the backward walk writes the first one last
  ReplaceRequest q;
  q.find = "ab";
  q.replacement = "x";
  String u("ab-ab");
  EXPECT_EQ(replace_all_run(u, q), 2);
  EXPECT_EQ(bytes_of(u), "x-x");
  // A shorter replacement is written in a forward pass. The second match was at 3 in "ab-ab" but
  // lands at 2, behind "x-".
  EXPECT_EQ(q.last_position, 2);
}

TEST(ReplaceAll, CallbackDeclinesAndStops) {
  struct Seen {
    std::vector<int> positions;
  };
  auto decline_odd = [](String&, ReplaceRequest& r, int position, int) {
    // The lambda captures nothing, so its state travels through callback_data as an integer
    // holding the address of Seen.
    auto* seen = reinterpret_cast<Seen*>(r.callback_data);
    seen->positions.push_back(position);
    // Returning true declines the match. The size is 1 on the first call, so matches 1 and 3 are
    // replaced and 2 and 4 stay. The same pattern in "bb a bb a" shows that the callback is asked
    // in text order even when the replacement is longer.
    return seen->positions.size() % 2 == 0;  // decline every second match
  };
  auto decline_all = [](String&, ReplaceRequest&, int, int) { return true; };
  auto stop_after_first = [](String&, ReplaceRequest& r, int, int) {
    // Stopping does not decline: returning false still replaces the current match, and the walk
    // ends after it.
    r.stop = true;
    return false;
  };

  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    FindFlags flags;
    ReplaceRequest::Callback callback;
    // Declined matches are not counted. With kReplaceFirstOnly, declining them all gives -1, as if
    // nothing had been found.
    int result;
    const char* after;
  } cases[] = {
      {"a a a a", "a", "b", 0, decline_odd, 2, "b a b a"},
      {"a a a a", "a", "bb", 0, decline_odd, 2, "bb a bb a"},
      {"a a a a", "a", "", 0, decline_odd, 2, " a  a"},
      {"<1><2><3>", "<*>", "*", kReplaceWildcards, decline_odd, 2, "1<2>3"},
      {"a a", "a", "b", 0, decline_all, 0, "a a"},
      {"a a", "a", "bbb", 0, decline_all, 0, "a a"},
      {"a a", "a", "b", kReplaceFirstOnly, decline_all, -1, "a a"},
      {"<1><2>", "<*>", "*", kReplaceWildcards, decline_all, 0, "<1><2>"},
      {"<1><2>", "<*>", "*", kReplaceWildcards | kReplaceFirstOnly, decline_all, -1, "<1><2>"},
      {"a a a", "a", "xy", 0, stop_after_first, 1, "xy a a"},
      {"a a a", "a", "x", 0, stop_after_first, 1, "x a a"},
  };
  for (const Case& k : cases) {
    // Made anew for each row, so the alternation starts with an accepted match, and it outlives
    // the call that uses its address.
    Seen seen;
    ReplaceRequest r;
    r.flags = k.flags;
    r.find = k.find;
    r.replacement = k.replacement;
    r.callback = k.callback;
    r.callback_data = reinterpret_cast<intptr_t>(&seen);
    String s(k.text);
    EXPECT_EQ(replace_all_run(s, r), k.result) << k.text << " -> " << k.replacement;
    EXPECT_EQ(bytes_of(s), k.after) << k.text << " -> " << k.replacement;
  }
}

TEST(ReplaceAll, TextWithWideChar) {
  String w = wide_ascii("a\"\"b\"\"");
  EXPECT_EQ(w.replace_text_with_wchar_wide(u"\"\"", u'"'), 2);
  EXPECT_EQ(narrow_of(w), "a\"b\"");
  String v = wide_ascii("aaa");
  EXPECT_EQ(v.replace_text_with_wchar_wide(u"a", u'a'), 3);  // goes on after the inserted one
  // Works on the three letters the previous call left in place; "A" matches them only because of
  // kFindNoCase.
  EXPECT_EQ(v.replace_text_with_wchar_wide(u"A", u'b', kFindNoCase), 3);
  EXPECT_EQ(narrow_of(v), "bbb");
  String empty;
  EXPECT_EQ(empty.replace_text_with_wchar_wide(u"a", u'b'), 0);
  EXPECT_EQ(v.replace_text_with_wchar_wide(u"", u'b'), 0);
}

}  // namespace
