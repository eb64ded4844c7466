/*
 * Exercises the Regex wrapper over PCRE2 in its narrow and wide forms. A Regex is compiled once
 * and then used to find, match or substitute; a RegexMatch receives the groups of a match, and a
 * String receives substituted text. The tests fix what callers see on success, on no match, on a
 * failed compile, at the match limit and with no pattern at all.
 */
#include <gtest/gtest.h>

// Must come before pcre2.h. Width 0 defines no unsuffixed function names, so library calls here
// name their width, as pcre2_config_8 does.
#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>

#include <cstring>
#include <string>

#include "core/tests/test_support.h"
#include "core/tw_regex.h"

namespace {

// A false result comes with error code 0 here, so a caller has to test the return value of compile
// and not the code alone.
TEST(Regex, EmptyPatternFailsWithoutAnError) {
  Regex r;
  EXPECT_FALSE(r.compile("", 0));
  EXPECT_EQ(r.error_code, 0);
  EXPECT_EQ(r.error_offset, 0);
  EXPECT_EQ(r.error_text().length, 0);
}

TEST(Regex, FailedCompileExplainsWhereTheErrorIs) {
  Regex r;
  EXPECT_FALSE(r.compile("(ab", 0));
  EXPECT_NE(r.error_code, 0);
  std::u16string text = wide_of(r.error_text());
  std::u16string head = u"Code " + std::u16string(u"");
  ASSERT_EQ(text.rfind(u"Code ", 0), 0u);
  // The message, an empty line, then the pattern marked at the error offset.
  size_t blank = text.find(u"\r\n\r\n");
  ASSERT_NE(blank, std::u16string::npos);
  // Adding 4 skips the two CR LF pairs. The group is found to be unclosed only at the end of the
  // pattern, so the marker follows all three characters.
  EXPECT_EQ(text.substr(blank + 4), u"(ab <HERE> ");
  // The bare message is what lies between the first ": " and the empty line; the 2 added to the
  // start is also taken off the length.
  EXPECT_EQ(wide_of(r.error_message()), text.substr(text.find(u": ") + 2, blank - text.find(u": ") - 2));
}

TEST(Regex, FindAndGroups) {
  Regex r;
  ASSERT_TRUE(r.compile("b(x)?(c+)", 0));
  int pos = 0, len = 0;
  EXPECT_TRUE(r.find("aabccd", INT_MAX, &pos, &len, 0));
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(len, 3);
  int keep = 1;
  // A failed find leaves the caller's position untouched, and a null pointer is accepted for a
  // result that is not wanted.
  EXPECT_FALSE(r.find("zzz", 3, &keep, nullptr, 0));
  EXPECT_EQ(keep, 1);
  RegexMatch m;
  // The result is the highest group that took part plus one: group 2 matched, so 3, although group
  // 1 did not.
  EXPECT_EQ(r.match(m, "abcc", INT_MAX, 0, 0), 3);
  EXPECT_EQ(m.group_start(1), -1);  // (x) did not take part
  EXPECT_EQ(m.group_length(1), 0);
  EXPECT_EQ(m.group_start(2), 2);
  EXPECT_EQ(m.group_length(2), 2);
  EXPECT_EQ(m.group_start(m.pair_count), -1);
  // No match gives a negative result and also drops the match data left in m by the earlier
  // success.
  EXPECT_LT(r.match(m, "zzz", 3, 0, 0), 0);
  EXPECT_EQ(m.match_data, nullptr);
}

TEST(Regex, WideFindCountsCharacters) {
  Regex r;
  ASSERT_TRUE(r.compile_wide(u"\u00e9t\u00e9", PCRE2_UTF));
  EXPECT_EQ(std::string(r.pattern.c_str()), "\xe9t\xe9");
  int pos = 0, len = 0;
  // Offsets count UTF-16 units, not UTF-8 bytes: the match starts after the two characters l' and
  // is 3 long, where UTF-8 would need 5 bytes.
  EXPECT_TRUE(r.find_wide(u"l'\u00e9t\u00e9!", INT_MAX, &pos, &len, 0));
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(len, 3);
}

TEST(Regex, SubstituteGrowsTheOutputUntilItFits) {
  Regex r;
  ASSERT_TRUE(r.compile("a", 0));
  std::string subject(2000, 'a');
  std::string replacement(20, 'x');
  String out;
  int n =
      r.substitute(nullptr, subject.c_str(), INT_MAX, replacement.c_str(), INT_MAX, out, 0, PCRE2_SUBSTITUTE_GLOBAL);
  // Each of the 2000 letters becomes 20, so the output needs 40000 characters, far more than the
  // subject's length suggests.
  EXPECT_EQ(n, 2000);
  EXPECT_EQ(out.length, 40000);
  EXPECT_EQ(out.check_integrity(), 0);
  EXPECT_EQ(std::string(out.c_str()), std::string(40000, 'x'));

  Regex empty;
  ASSERT_TRUE(empty.compile("^", 0));
  String o2;
  RegexMatch m;
  // The pattern matches the empty subject once at offset 0 with zero length, so the replacement is
  // inserted and counted.
  EXPECT_EQ(empty.substitute(&m, "", 0, "hello", INT_MAX, o2, 0, 0), 1);
  EXPECT_STREQ(o2.c_str(), "hello");

  Regex w;
  ASSERT_TRUE(w.compile_wide(u"b+", 0));
  String o3;
  // Without the global flag only the first match is replaced, but b+ takes all three letters as
  // one match.
  EXPECT_EQ(w.substitute_wide(nullptr, u"abbbc", INT_MAX, u"-", INT_MAX, o3, 0, 0), 1);
  EXPECT_EQ(wide_of(o3), u"a-c");
}

// A pattern that backtracks without end on a subject that almost matches
// stops at the limit it was given, both widths, and says so.
TEST(Regex, AMatchLimitStopsRunawayBacktracking) {
  // The final b makes $ fail however the 40 letters are split between the inner and outer repeats,
  // and each further letter doubles the number of splits to try.
  std::string subject(40, 'a');
  subject += "b";
  std::u16string wide_subject(40, u'a');
  wide_subject += u"b";
  Regex narrow, wide;
  narrow.match_limit = wide.match_limit = 10000;
  ASSERT_TRUE(narrow.compile("(a+)+$", 0));
  ASSERT_TRUE(wide.compile_wide(u"(a+)+$", 0));
  RegexMatch m;
  EXPECT_TRUE(regex_result_is_limit(narrow.match(m, subject.c_str(), static_cast<int>(subject.size()), 0, 0)));
  EXPECT_TRUE(regex_result_is_limit(
      wide.match_wide(m, wide_subject.c_str(), static_cast<int>(wide_subject.size()), 0, 0)));
  int position = 0;
  // find reports a stop at the limit as a plain false, like no match; only the result of match
  // tells the two apart.
  EXPECT_FALSE(narrow.find(subject.c_str(), static_cast<int>(subject.size()), &position, nullptr, 0));
  // Within the limit a match is found as ever.
  EXPECT_GT(narrow.match(m, "baaa", 4, 0, 0), 0);
  // -1 is PCRE2_ERROR_NOMATCH, an ordinary outcome that must not be taken for a limit.
  EXPECT_FALSE(regex_result_is_limit(-1));
}

TEST(Regex, WithoutAPatternNothingRuns) {
  Regex r;
  RegexMatch m;
  String out;
  // Without a compiled pattern the result is 0, which differs from the negative value of a match
  // that ran and found nothing.
  EXPECT_EQ(r.match(m, "abc", 3, 0, 0), 0);
  EXPECT_EQ(r.substitute(&m, "abc", 3, "x", 1, out, 0, 0), 0);
}

TEST(Regex, VersionIsTheLinkedLibrarys) {
  char version[64] = {0};
  pcre2_config_8(PCRE2_CONFIG_VERSION, version);
  std::string v = regex_version_text();
  // The library's own string has a date after the version number, so the wrapper's text needs to
  // match only its beginning.
  EXPECT_EQ(std::string(version).rfind(v, 0), 0u) << version;
  EXPECT_EQ(regex_version_text(), regex_version_text());
}

}  // namespace
