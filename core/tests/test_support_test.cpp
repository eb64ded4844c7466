#include <gtest/gtest.h>

#include <string>

#include "core/tests/test_support.h"
#include "core/tw_string.h"

namespace {

// Failure messages show a String's bytes, and its UTF-16 reading when the
// length allows one.
TEST(TestSupport, StringPrintsItsContent) {
  struct Case {
    String s;
    std::string printed;
  } cases[] = {
      {String(), "\"\""},
      {String("abc"), "\"abc\""},
      {String("q\"\\", 3), "\"q\\\"\\\\\""},
      {String("\x01\xFF", 2), "\"\\x01\\xFF\" u\"\\uFF01\""},
      {wide_ascii("hi"), "\"h\\x00i\\x00\" u\"hi\""},
  };
  for (const Case& c : cases) EXPECT_EQ(::testing::PrintToString(c.s), c.printed);
}

// The text helpers keep every byte and every UTF-16 unit.
TEST(TestSupport, TextHelpersRoundTrip) {
  const std::string bytes("a\0\xE9", 3);
  EXPECT_EQ(bytes_of(string_of(bytes)), bytes);
  const std::u16string units(u"a\0\u4e00", 3);
  EXPECT_EQ(wide_of(wide_string(units)), units);
  EXPECT_EQ(u16("a\xE9"), u"a\u00e9");
  EXPECT_EQ(narrow_of(wide_ascii("text")), "text");
}

}  // namespace
