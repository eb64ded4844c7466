#include <gtest/gtest.h>

#include <cstring>

#include "core/tw_core.h"

namespace {

TEST(StringStorage, GrowthRuleWorkedSizes) {
  String s;
  s.set_length(10);
  EXPECT_EQ(s.capacity, 12);
  s.set_length(63);
  EXPECT_EQ(s.capacity, 65);
  s.set_length(64);
  EXPECT_EQ(s.capacity, 104);
  String big;
  big.set_capacity(5000);
  big.set_length(100);
  EXPECT_EQ(big.capacity, 140);
  String keep;
  keep.set_capacity(1100);
  keep.set_length(100);
  EXPECT_EQ(keep.capacity, 1100);
  EXPECT_EQ(keep.check_integrity(), 0);
}

TEST(StringBuild, ReplaceRangeTable) {
  struct Case {
    const char* start;
    int p, c;
    const char* src;
    int n;
    bool ok;
    const char* result;
  } cases[] = {
      {"abcdef", 1, 2, "XYZ", 3, true, "aXYZdef"},
      {"abcdef", 1, 4, "Q", 1, true, "aQf"},
      {"abcdef", 4, 100, "Z", 1, true, "abcdZ"},
      {"abcd", 2, -5, "Q", 1, true, "abQcd"},
      {"abcd", 5, 0, "Q", 1, false, "abcd"},
      {"abcd", -1, 0, "Q", 1, false, "abcd"},
      {"abcd", 1, 0, "Q", 0, false, "abcd"},
      {"abcdef", 2, INT_MAX, nullptr, 0, true, "ab"},
  };
  for (const Case& k : cases) {
    String s(k.start);
    EXPECT_EQ(s.replace_range(k.p, k.c, k.src, k.n), k.ok) << k.start << " " << k.p;
    EXPECT_STREQ(s.c_str(), k.result) << k.start << " " << k.p;
    EXPECT_EQ(s.check_integrity(), 0);
  }
}

TEST(StringBuild, OwnContentSourcesFollowTheOffsetRule) {
  String a("abcdef");
  a.replace_range(4, 1, a.data, 2);
  EXPECT_STREQ(a.c_str(), "abcdabf");
  String b("abcdef");
  b.replace_range(0, 1, b.data + 3, 2);
  EXPECT_STREQ(b.c_str(), "cdbcdef");
  String c("abc");
  c.append(c.data, c.length);
  EXPECT_STREQ(c.c_str(), "abcabc");
  String d("abcdefg");
  d.assign(d.data + 2, 3);
  EXPECT_STREQ(d.c_str(), "cde");
}

}  // namespace
