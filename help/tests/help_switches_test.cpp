// The help viewer's command line: its switches, the document, and the
// faults that end the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/tests/test_support.h"
#include "platform/tests/temp_tree.h"
#include "help/launch/tw_help_switches.h"

namespace {

TEST(HelpSwitches, TheSwitchesAndTheDocument) {
  // The current folder's drive form (its name holds nothing to escape).
  std::u16string cwd = u"C:";
  for (char ch : std::filesystem::current_path().string()) cwd.push_back(ch == '/' ? u'\\' : static_cast<char16_t>(ch));
  struct Case {
    std::u16string line;
    std::string caption, keyword;
    bool test;
    std::u16string keyword_file, document;
  } cases[] = {
      {u"/help C:\\docs\\a.kpxc /c\"Pravix Help\" /k\"Interface gap\"", "Pravix Help", "Interface gap", false, u"",
       u"C:\\docs\\a.kpxc"},
      // Quotes inside a value are doubled; letters of the switches in any case.
      {u"-HELP \"C:\\my docs\\a.kpxc\" /C\"A \"\"b\"\"\" /K\"x\"", "A \"b\"", "x", false, u"", u"C:\\my docs\\a.kpxc"},
      // What code page 1252 lacks becomes "?".
      {u"/help /c\"\u0416\u00e9\" /kplain", "?\xE9", "plain", false, u"", u""},
      {u"/help C:\\d.kpxc /t\"C:\\tmp\\TWT0.kpxkeys\"", "TWHelp", "", true, u"C:\\tmp\\TWT0.kpxkeys", u"C:\\d.kpxc"},
      // A Linux path that names nothing yet is the document, in its drive form.
      {u"/help /home/ann/new.kpxc", "TWHelp", "", false, u"", u"C:\\home\\ann\\new.kpxc"},
      {u"/help \"\"", "TWHelp", "", false, u"", u""},
      // The keyword file and the document as a person types them: a Linux
      // path, or relative to the current folder; each becomes the drive
      // path it names, with what Linux allows in a name kept.
      {u"/help /srv/doc.kpxc /t\"/tmp/kw list.txt\"", "TWHelp", "", true, u"C:\\tmp\\kw list.txt",
       u"C:\\srv\\doc.kpxc"},
      {u"/help docs/a.kpxc /t\"lists/kw.txt\"", "TWHelp", "", true, cwd + u"\\lists\\kw.txt", cwd + u"\\docs\\a.kpxc"},
      {u"/help a:b.kpxc /t\"/tmp/x/../k\"\"w.txt\"", "TWHelp", "", true, u"C:\\tmp\\k\uF022w.txt",
       cwd + u"\\a\uF03Ab.kpxc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8(c.line));
    HelpSwitches s;
    String token;
    ASSERT_EQ(help_switches_read(wide_string(c.line), &s, &token), HelpSwitchesFault::None) << utf8(wide_of(token));
    EXPECT_EQ(bytes_of(s.caption), c.caption);
    EXPECT_EQ(bytes_of(s.keyword), c.keyword);
    EXPECT_EQ(s.keyword_test, c.test);
    EXPECT_EQ(wide_of(s.keyword_file), c.keyword_file);
    EXPECT_EQ(wide_of(s.document), c.document);
  }
  EXPECT_TRUE(help_requested(wide_string(u"doc.kpxc -Help")));
  EXPECT_FALSE(help_requested(wide_string(u"help /helper")));
}

TEST(HelpSwitches, FaultsNameTheToken) {
  struct Case {
    std::u16string line;
    HelpSwitchesFault fault;
    std::u16string token;
  } cases[] = {
      {u"/help /x", HelpSwitchesFault::Switch, u"x"},
      {u"/help /t\"a\" /t\"b\"", HelpSwitchesFault::Switch, u"t\"b\""},
      {u"/help C:\\a.kpxc C:\\b.kpxc", HelpSwitchesFault::Parameter, u"C:\\b.kpxc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8(c.line));
    HelpSwitches s;
    String token;
    EXPECT_EQ(help_switches_read(wide_string(c.line), &s, &token), c.fault);
    EXPECT_EQ(wide_of(token), c.token);
  }
}

}  // namespace
