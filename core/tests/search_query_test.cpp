#include <gtest/gtest.h>

#include <string>

#include "core/tw_core.h"

namespace {

SearchQuery parsed(const std::string& query, bool* any = nullptr) {
  Streng s;
  s.write(query.data(), static_cast<int>(query.size()));
  s.seek(0);
  SearchQuery q;
  bool result = q.parse(s);
  if (any) *any = result;
  return q;
}

TEST(SearchQuery, MatchesTexts) {
  struct Case {
    const char* query;
    const char* text;
    int result;
  } cases[] = {
      {"+apple -pear", "an apple a day", 2},
      {"+apple -pear", "apple and pear", 0},
      {"apple or pear", "a pear", 2},
      {"apple or pear", "a plum", 0},
      {"(a or b) c", "xa c", 2},
      {"(a or b) c", "b", 0},
      {"(a or b) c", "c only", 0},
      {"Apple", "APPLE PIE", 2},
      {"a,b", "ab", 2},
      {"a,b", "a", 0},
      {"a and b", "b a", 2},
      {"\"new york\"", "in New York now", 2},
      {"\"new york\"", "new-york", 0},
      {"-(x or y)", "zzz", 2},
      {"-(x or y)", "y", 0},
      {"()", "anything", 1},
      {"\"\"", "anything", 1},
      {"a) b", "a", 2},
      {"   ", "x", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.query) + " / " + c.text);
    SearchQuery q = parsed(c.query);
    EXPECT_EQ(q.match(c.text), c.result);
    EXPECT_EQ(q.match(c.text, static_cast<int>(std::string(c.text).size())), c.result);
  }
}

TEST(SearchQuery, ParsedNodes) {
  bool any = false;
  SearchQuery q = parsed("+-x \"say \"\"hi\"\"\" (a or b) c) ignored", &any);
  EXPECT_TRUE(any);
  ASSERT_EQ(q.count(), 4);
  EXPECT_EQ(q.node(0).mode, 0);  // '-' after '+' wins
  EXPECT_STREQ(q.node(0).text.c_str(), "x");
  EXPECT_STREQ(q.node(1).text.c_str(), "say \"hi\"");
  EXPECT_EQ(q.node(2).count(), 2);
  EXPECT_EQ(q.node(2).node(0).or_flag, 1);
  EXPECT_EQ(q.node(3).mode, 1);
  EXPECT_STREQ(q.node(3).text.c_str(), "c");

  parsed("()", &any);
  EXPECT_FALSE(any);
  parsed("\"\"", &any);
  EXPECT_FALSE(any);

  // An empty group takes its joining word with it.
  SearchQuery e = parsed("() or a b");
  ASSERT_EQ(e.count(), 2);
  EXPECT_EQ(e.node(0).or_flag, 0);

  // Copies are deep.
  SearchQuery copy = q;
  EXPECT_EQ(copy.node(2).count(), 2);
  q.clear();
  EXPECT_EQ(copy.match("say \"hi\" b c"), 2);
}

TEST(SearchQuery, ThreeValuedOperations) {
  struct Case {
    int a, b, and_result, or_result;
  } cases[] = {
      {0, 2, 0, 2}, {1, 2, 1, 2}, {2, 2, 2, 2}, {0, 1, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, {3, 2, 1, 2}, {0, 5, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + "," + std::to_string(c.b));
    EXPECT_EQ(tristate_and(c.a, c.b), c.and_result);
    EXPECT_EQ(tristate_or(c.a, c.b), c.or_result);
  }
  EXPECT_EQ(tristate_not(1), 1);
  EXPECT_EQ(tristate_not(2), 0);
  EXPECT_EQ(tristate_not(0), 2);
  EXPECT_EQ(tristate_not(9), 1);
  EXPECT_EQ(tristate_normalize(7), 1);
  EXPECT_EQ(tristate_normalize(2), 2);
}

}  // namespace
