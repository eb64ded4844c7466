/*
 * Checks the String scanners that take an index by reference, move it past what they match and
 * report the match in the return value. Both are compared each time, because a miss has to leave
 * the index where it was.
 */
#include <gtest/gtest.h>

#include "core/tests/test_support.h"
#include "core/tw_string.h"

namespace {

TEST(StringScanIndex, RunsStopAtTheContentEnd) {
  String s("aaab");
  int i = 0;
  EXPECT_EQ(s.count_run_at(i, 'a'), 3);
  EXPECT_EQ(i, 3);
  int end = 4;
  EXPECT_EQ(s.count_run_at(end, 0), 0);  // past the content nothing runs
  EXPECT_EQ(end, 4);
  String w = wide_string(u"\u00e9\u00e9x");
  int k = 0;
  EXPECT_EQ(w.count_run_at_wide(k, u'\u00e9'), 2);
  EXPECT_EQ(k, 2);
}

TEST(StringScanIndex, LineBreaksAndTheirPartners) {
  // Two different break characters in a row form one break, so \r\n at 1 ends at 3, while \n\n is
  // two breaks and moves only to 2.
  struct Case {
    const char* text;
    int at;
    bool found;
    int after;
  } forward[] = {{"a\r\nb", 1, true, 3}, {"a\n\rb", 1, true, 3}, {"a\n\nb", 1, true, 2},
                 {"a\rb", 1, true, 2},   {"ab", 1, false, 1},    {"a\r", 1, true, 2}},
    backward[] = {{"a\r\nb", 3, true, 1},
                  {"a\n\rb", 3, true, 1},
                  {"a\n\nb", 3, true, 2},
                  {"ab", 1, false, 1},
                  {"\nb", 1, true, 0}};
  // Each case runs on the 8-bit text and on its UTF-16 twin.
  auto check = [](const Case& c, bool before) {
    String s(c.text);
    String w;
    for (const char* p = c.text; *p; ++p) w.append_wchar(static_cast<char16_t>(*p));
    // Each width gets its own cursor, since the first call already moves i.
    int i = c.at, j = c.at;
    EXPECT_EQ(before ? s.skip_line_break_before(i) : s.skip_line_break_at(i), c.found) << c.text;
    EXPECT_EQ(i, c.after) << c.text;
    EXPECT_EQ(before ? w.skip_line_break_before_wide(j) : w.skip_line_break_at_wide(j), c.found) << c.text;
    EXPECT_EQ(j, c.after) << c.text;
  };
  for (const Case& c : forward) check(c, false);
  for (const Case& c : backward) check(c, true);
}

}  // namespace
