/*
 * Checks how a command line is cut into tokens, in 8-bit and UTF-16 form, and how switches,
 * program paths and environment variables are read. Taking a token changes the line it is given,
 * so repeated calls walk along it until nothing is left. A round trip compares these tokens with
 * the platform's own quoting and splitting, which must agree on every argument tried.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "core/tests/test_support.h"
#include "platform/environment.h"
#include "platform/process.h"
#include "system/tw_cmdline.h"

namespace {

TEST(CommandLine, TokensTakenOffTheLine) {
  struct Case {
    const char* line;
    // The token keeps its quotes. Within them two quotes stand for one, and a part left open gets
    // its closing quote: "open comes back with a quote at both ends.
    const char* token;
    // Blanks before a token are skipped, but only one separator after it is removed: "x\r\ny"
    // leaves the line feed in front of "y".
    const char* rest;
  } cases[] = {
      {"  /ms in out", "/ms", "in out"},
      {"/s\"C:\\My Site\" /t\"/www\"", "/s\"C:\\My Site\"", "/t\"/www\""},
      {"\"say \"\"hi\"\"\" next", "\"say \"hi\"\"", "next"},
      {"   \t\r\n ", "", ""},
      {"", "", ""},
      {"a\"b c\"d\te", "a\"b c\"d", "e"},
      {"\"open", "\"open\"", ""},
      {"x\r\ny", "x", "\ny"},
      // The writer doubles the backslashes before a quote of a quoted
      // part; an even run there stands for half of it, an odd run and a
      // run before anything else stay as they are.
      {"\"\n\\\\\" next", "\"\n\\\"", "next"},
      {"\" \\\\\"", "\" \\\"", ""},
      {"\"a\\\\\"\"b c\"", "\"a\\\"b c\"", ""},
      {"\"a\\\\b c\"", "\"a\\\\b c\"", ""},
      {"/s\"C:\\dir\\\" /t\"x\"", "/s\"C:\\dir\\\"", "/t\"x\""},
  };
  for (const Case& c : cases) {
    String line(c.line);
    String token = command_token_take(line);
    EXPECT_STREQ(token.c_str(), c.token) << c.line;
    EXPECT_STREQ(line.c_str(), c.rest) << c.line;

    std::string l8(c.line), t8(c.token), r8(c.rest);
    // Widening byte by byte is enough because the cases are plain ASCII.
    String wide_line = wide_string(std::u16string(l8.begin(), l8.end()));
    String wide_token = command_token_take_w(wide_line);
    EXPECT_EQ(wide_of(wide_token), std::u16string(t8.begin(), t8.end())) << c.line;
    EXPECT_EQ(wide_of(wide_line), std::u16string(r8.begin(), r8.end())) << c.line;
  }
  // Characters beyond ASCII stay as they are.
  String line = wide_string(u"/s\"d\u00e9j\u00e0 vu\" rest");
  EXPECT_EQ(wide_of(command_token_take_w(line)), u"/s\"d\u00e9j\u00e0 vu\"");
}

// The line the platform writes from an argument vector reads back the same
// by the run-time library's splitting and by the program's own tokens (each
// token without its enclosing quotes).
TEST(CommandLine, TheWrittenLineReadsBackAlikeBothWays) {
  // Chosen for what makes quoting hard: blanks, line feeds, a quote after a backslash, and
  // backslashes at the very end, where they meet the closing quote.
  const std::vector<std::u16string> arguments = {u"prog",   u"\n\\",     u" \\",       u"a\\\"b",
                                                 u"plain", u"C:\\x y\\", u"two  blanks", u"\\\\"};
  const std::u16string line = command_line_quote(arguments);
  EXPECT_EQ(command_line_split(line), arguments);
  String rest = wide_string(line);
  for (const std::u16string& argument : arguments) {
    String token = command_token_take_w(rest);
    token.unquote_wide(u'"');
    EXPECT_EQ(wide_of(token), argument);
  }
  // An empty token here shows that the arguments used up the whole line.
  EXPECT_EQ(command_token_take_w(rest).length, 0);
}

TEST(CommandLine, SwitchPrefixes) {
  struct Case {
    std::u16string token;
    bool stripped;
    std::u16string rest;
  } cases[] = {
      {u"/ms", true, u"ms"}, {u"-Q", true, u"Q"}, {u"ms", false, u"ms"}, {u"", false, u""}, {u"/", true, u""},
  };
  for (const Case& c : cases) {
    // Only the first character is taken off, so "/" alone counts as a switch with an empty name.
    String token = wide_string(c.token);
    EXPECT_EQ(command_switch_strip(token), c.stripped);
    EXPECT_EQ(wide_of(token), c.rest);
  }
}

TEST(CommandLineDeathTest, InvalidSwitchOrParameterEndsTheProgram) {
  // The call runs in a child process, since it ends the program; the text is matched against its
  // error output.
  EXPECT_EXIT(command_switch_invalid(u"zap"), ::testing::ExitedWithCode(255), "Invalid command line switch:\r\nzap");
  EXPECT_EXIT(command_parameter_invalid(u"caf\u00e9"), ::testing::ExitedWithCode(255),
              "Invalid command line parameter:\r\ncaf\xc3\xa9");
}

TEST(CommandLine, ArgumentsOfThisProcessFollowTheProgram) {
  String args = command_line_arguments_get_w();
  std::u16string full = GetCommandLineW();
  std::u16string rest = wide_of(args);
  ASSERT_LE(rest.size(), full.size());
  // The test cannot know how it was started, so it only asks that the arguments be the tail of the
  // full line.
  EXPECT_EQ(full.substr(full.size() - rest.size()), rest);
  EXPECT_TRUE(rest.empty() || rest[0] != u' ');
  String narrow = command_line_arguments_get();
  EXPECT_EQ(narrow.length, static_cast<int>(rest.size()));
}

TEST(CommandLine, ProgramPath) {
  String wide;
  ASSERT_TRUE(program_path_get_w(&wide));
  std::u16string p = wide_of(wide);
  EXPECT_EQ(p.rfind(u"C:\\", 0), 0u);
  // The last 16 characters are the backslash and the name of the test program, which must
  // therefore be built under this name.
  EXPECT_EQ(p.substr(p.size() - 16), u"\\tw_system_tests");
  String narrow;
  ASSERT_TRUE(program_path_get(&narrow));
  EXPECT_EQ(narrow.length, static_cast<int>(p.size()));
  // An address that belongs to no module must be refused.
  EXPECT_FALSE(module_path_get_w(reinterpret_cast<HMODULE>(&wide), &wide));
}

TEST(CommandLine, EnvironmentExpansionAndVariables) {
  setenv("TW_CMD_VAR", "C:\\data", 1);
  String text("%TW_CMD_VAR%\\x;%TW_CMD_UNKNOWN%");
  ASSERT_TRUE(environment_expand(text));
  // An unknown variable stays in the text as written, percent signs included.
  EXPECT_STREQ(text.c_str(), "C:\\data\\x;%TW_CMD_UNKNOWN%");
  String wide = wide_string(u"[%TW_CMD_VAR%]");
  ASSERT_TRUE(environment_expand_w(wide));
  EXPECT_EQ(wide_of(wide), u"[C:\\data]");

  String value("untouched");
  EXPECT_TRUE(environment_variable_get(u"TW_CMD_VAR", &value));
  EXPECT_EQ(wide_of(value), u"C:\\data");
  String missing("untouched");
  EXPECT_FALSE(environment_variable_get(u"TW_CMD_UNKNOWN", &missing));
  // A missing variable leaves the output as it was.
  EXPECT_STREQ(missing.c_str(), "untouched");
  setenv("TW_CMD_EMPTY", "", 1);
  // Set but empty differs from missing: the call succeeds and the output becomes empty.
  EXPECT_TRUE(environment_variable_get(u"TW_CMD_EMPTY", &value));
  EXPECT_TRUE(value.is_empty());
  std::string huge(70000, 'x');
  setenv("TW_CMD_HUGE", huge.c_str(), 1);
  String big("untouched");
  // A value of 70000 characters is too long to be read, and the failure leaves the output alone.
  EXPECT_FALSE(environment_variable_get(u"TW_CMD_HUGE", &big));
  EXPECT_STREQ(big.c_str(), "untouched");
  String too_long(("%TW_CMD_HUGE%"));
  EXPECT_FALSE(environment_expand(too_long));  // does not fit the buffer
}

}  // namespace
