/*
 * Parses query texts into a tree of terms and groups and matches that tree against sample texts,
 * then checks the three-valued logic on its own. A query passes through a memory stream on its way
 * to parse, and the resulting tree is either matched or walked node by node. Brackets nested far
 * beyond the depth limit test that parsing, copying and matching still work.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/tw_search_query.h"
#include "core/tw_stream.h"

namespace {

constexpr int kNo = kTristateNo, kNeutral = kTristateNeutral, kYes = kTristateYes;

// Writing leaves the position at the end of the stream, so it has to go back to 0 or parse would
// find nothing to read. The result of parse, false when the query leaves no node, goes out through
// any if the caller wants it.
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
      {"+apple -pear", "an apple a day", kYes},
      {"+apple -pear", "apple and pear", kNo},
      {"apple or pear", "a pear", kYes},
      {"apple or pear", "a plum", kNo},
      {"(a or b) c", "xa c", kYes},
      {"(a or b) c", "b", kNo},
      {"(a or b) c", "c only", kNo},
      {"Apple", "APPLE PIE", kYes},
      {"a,b", "ab", kYes},
      {"a,b", "a", kNo},
      {"a and b", "b a", kYes},
      {"\"new york\"", "in New York now", kYes},
      {"\"new york\"", "new-york", kNo},
      {"-(x or y)", "zzz", kYes},
      {"-(x or y)", "y", kNo},
      {"()", "anything", kNeutral},
      {"\"\"", "anything", kNeutral},
      {"a) b", "a", kYes},
      {"   ", "x", kNeutral},
      // "and" joins wherever it stands: alone it is no term.
      {"and ", "sand and land", kNeutral},
      {"and apple", "apple", kYes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.query) + " / " + c.text);
    // A term matches inside a longer word, so "a" is found in "xa c". The form without a length
    // and the form with one must agree.
    SearchQuery q = parsed(c.query);
    EXPECT_EQ(q.match(c.text), c.result);
    EXPECT_EQ(q.match(c.text, static_cast<int>(std::string(c.text).size())), c.result);
  }
}

TEST(SearchQuery, ParsedNodes) {
  bool any = false;
  // Two quotes inside a quoted term stand for one. The bracket after c closes nothing and ends the
  // parse, so "ignored" adds no node and the count stays at 4.
  SearchQuery q = parsed("+-x \"say \"\"hi\"\"\" (a or b) c) ignored", &any);
  EXPECT_TRUE(any);
  ASSERT_EQ(q.count(), 4);
  EXPECT_EQ(q.node(0).mode, kNo);  // '-' after '+' wins
  EXPECT_STREQ(q.node(0).text.c_str(), "x");
  EXPECT_STREQ(q.node(1).text.c_str(), "say \"hi\"");
  EXPECT_EQ(q.node(2).count(), 2);
  // The flag sits on the left of the two joined nodes: a carries it, not b.
  EXPECT_EQ(q.node(2).node(0).or_flag, 1);
  EXPECT_EQ(q.node(3).mode, kNeutral);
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
  // Clearing the source first would expose a copy that still shared its nodes.
  q.clear();
  EXPECT_EQ(copy.match("say \"hi\" b c"), kYes);
}

// Brackets nested deeper than the parser goes are passed over: their terms
// still count, and no query runs the stack out.
TEST(SearchQuery, DeepBrackets) {
  SearchQuery deep = parsed(std::string(200000, '(') + "apple" + std::string(200000, ')'));
  EXPECT_EQ(deep.match("an apple"), kYes);
  EXPECT_EQ(deep.match("a pear"), kNo);
  SearchQuery copy = deep;
  EXPECT_EQ(copy.match("apple"), kYes);
  int depth = 0;
  // Counts the levels that have children: the root is one of the 64, the leaf "apple" is none.
  for (const SearchQuery* q = &deep; q->count() > 0; q = &q->node(0)) ++depth;
  EXPECT_EQ(depth, 64);
  // Within the limit the groups stay as written.
  SearchQuery nested = parsed("((a or b) c) -d");
  EXPECT_EQ(nested.match("b c"), kYes);
  EXPECT_EQ(nested.match("b c d"), kNo);
}

TEST(SearchQuery, ThreeValuedOperations) {
  struct Case {
    int a, b, and_result, or_result;
  } cases[] = {
      {kNo, kYes, kNo, kYes},    {kNeutral, kYes, kNeutral, kYes},
      {kYes, kYes, kYes, kYes},  {kNo, kNeutral, kNo, kNeutral},
      {kNo, kNo, kNo, kNo},      {kNeutral, kNeutral, kNeutral, kNeutral},
      {3, kYes, kNeutral, kYes},  // values out of range count as neutral
      {kNo, 5, kNo, kNeutral},
  };
  // With the order no, neutral, yes, "and" gives the lower of its two values and "or" the higher.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + "," + std::to_string(c.b));
    EXPECT_EQ(tristate_and(c.a, c.b), c.and_result);
    EXPECT_EQ(tristate_or(c.a, c.b), c.or_result);
  }
  EXPECT_EQ(tristate_not(kNeutral), kNeutral);
  EXPECT_EQ(tristate_not(kYes), kNo);
  EXPECT_EQ(tristate_not(kNo), kYes);
  EXPECT_EQ(tristate_not(9), kNeutral);
  EXPECT_EQ(tristate_normalize(7), kNeutral);
  EXPECT_EQ(tristate_normalize(kYes), kYes);
}

}  // namespace
