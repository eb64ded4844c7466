#include <errno.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "platform/environment.h"
#include "platform/file_names.h"
#include "platform/kernel.h"
#include "platform/process.h"

namespace {

TEST(PlatformEnvironment, CommandLineFromArguments) {
  struct Case {
    std::vector<std::string> args;
    std::u16string expected;
  } cases[] = {
      {{"/usr/bin/env", "/ms", "/tmp", "/tmp/does-not-exist-tw"},
       u"C:\\usr\\bin\\env /ms C:\\tmp /tmp/does-not-exist-tw"},
      {{"pravix", "a b", "say \"hi\"", "-q", ""}, u"pravix \"a b\" \"say \"\"hi\"\"\" -q \"\""},
      // A switch with a quoted value stands as typed; unpaired quotes or a
      // blank outside them quote the whole argument.
      {{"pravix", "/s\"x y\"", "-t\"/www\""}, u"pravix /s\"x y\" -t\"/www\""},
      {{"pravix", "/s\"x y", "/s\"x\" y"}, u"pravix \"/s\"\"x y\" \"/s\"\"x\"\" y\""},
      {{"pravix", "caf\xc3\xa9"}, u"pravix caf\u00e9"},
  };
  for (const Case& c : cases) EXPECT_EQ(command_line_from_arguments(c.args), c.expected);
}

// The line rebuilt from an argument vector splits back into the same
// arguments by the run-time library's rules: line breaks and tabs are
// quoted, and backslashes before a quote are doubled where that reading
// would take the quote as escaped.
TEST(PlatformEnvironment, CommandLineRoundTrip) {
  struct Case {
    std::vector<std::u16string> args;
    std::u16string line;
  } cases[] = {
      {{u"p", u"a\nb", u"c\rd", u"e\tf"}, u"p \"a\nb\" \"c\rd\" \"e\tf\""},
      {{u"p", u"my folder\\", u"x"}, u"p \"my folder\\\\\" x"},
      {{u"p", u"a\\\"b c"}, u"p \"a\\\\\"\"b c\""},
      {{u"p", u"C:\\dir\\", u""}, u"p C:\\dir\\ \"\""},
      {{u"p", u"say \"hi\""}, u"p \"say \"\"hi\"\"\""},
  };
  for (const Case& c : cases) {
    std::u16string line = command_line_quote(c.args);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(command_line_split(line), c.args);
  }
}

TEST(PlatformEnvironment, DrivePathsOfLinuxPaths) {
  EXPECT_EQ(linux_path_to_windows("/home/ann/site"), u"C:\\home\\ann\\site");
  EXPECT_EQ(linux_path_to_windows("/"), u"C:\\");
  EXPECT_EQ(linux_path_to_windows("/tmp/a:b?c"), u"C:\\tmp\\a\uF03Ab\uF03Fc");
}

TEST(PlatformEnvironment, CommandLineOfThisProcessStartsWithTheProgram) {
  std::u16string line = GetCommandLineW();
  EXPECT_NE(line.find(u"platform_tests"), std::u16string::npos);
  // A program started by its absolute path shows it as a Windows path; a
  // relative one stays as it was typed.
  if (program_invocation_name[0] == '/') {
    EXPECT_EQ(line.rfind(u"C:\\", 0), 0u);
  }
}

TEST(PlatformEnvironment, VariablesAndExpansion) {
  setenv("TW_TEST_VAR", "value one", 1);
  WCHAR buffer[64];
  EXPECT_EQ(GetEnvironmentVariableW(u"TW_TEST_VAR", buffer, 64), 9u);
  EXPECT_EQ(std::u16string(buffer), u"value one");
  EXPECT_EQ(GetEnvironmentVariableW(u"tw_test_var", nullptr, 0), 10u);  // size with the zero
  EXPECT_EQ(GetEnvironmentVariableW(u"TW_TEST_VAR", buffer, 5), 10u);
  EXPECT_EQ(GetEnvironmentVariableW(u"TW_TEST_MISSING", buffer, 64), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));

  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"[%TW_TEST_VAR%]", u"[value one]"},
      {u"%TW_TEST_MISSING%\\x", u"%TW_TEST_MISSING%\\x"},
      {u"100% sure %TW_TEST_VAR%", u"100% sure value one"},
      {u"%%", u"%%"},
      {u"%TW_TEST_MISSING%TW_TEST_VAR%", u"%TW_TEST_MISSINGvalue one"},
  };
  for (const Case& c : cases) {
    WCHAR out[128];
    DWORD n = ExpandEnvironmentStringsW(c.in.c_str(), out, 128);
    EXPECT_EQ(n, c.out.size() + 1) << std::string(c.in.begin(), c.in.end());
    EXPECT_EQ(std::u16string(out), c.out);
  }
  EXPECT_TRUE(SetEnvironmentVariableW(u"TW_TEST_VAR", nullptr));
  EXPECT_EQ(GetEnvironmentVariableW(u"TW_TEST_VAR", buffer, 64), 0u);
}

}  // namespace
