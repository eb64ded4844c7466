// Paths shown to a person and typed by one: Linux paths both ways, either
// form accepted, and every path of the program back as itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_names.h"
#include "system/tw_person_paths.h"

namespace {

struct ShownCase {
  const char16_t* program;  // the program's form
  const char16_t* shown;    // what a person reads
};

TEST(PersonPaths, TheProgramsPathsReadAsLinuxPathsAndComeBackAsThemselves) {
  const ShownCase cases[] = {
      {u"C:\\home\\ann\\site", u"/home/ann/site"},
      {u"C:\\", u"/"},
      {u"C:", u"C:"},
      {u"c:\\tmp/out", u"/tmp/out"},
      {u"C:\\home\\ann\\site\\", u"/home/ann/site/"},
      // Characters Linux allows in names, escaped in the program's form.
      {u"C:\\srv\\a\uF03Ab \uF022q\uF022 \uF03C\uF03E\uF07C", u"/srv/a:b \"q\" <>|"},
      // A blank or dot ends a name only before a separator or the end; one
      // inside a name is a character of its own.
      {u"C:\\srv\\dot\uF02E\\blank\uF020", u"/srv/dot./blank "},
      {u"C:\\srv\\in\uF020side", u"/srv/in\uF020side"},
      // What a person could not type back as the same name stays escaped:
      // a backslash, wildcards, control characters, bytes that are no UTF-8.
      {u"C:\\srv\\back\uF05Cslash \uF02A\uF03F \uF00A \uF0FF", u"/srv/back\uF05Cslash \uF02A\uF03F \uF00A \uF0FF"},
      // Paths without the drive only change their separators.
      {u"sub\\page.html", u"sub/page.html"},
      {u"D:\\x", u"D:/x"},
      {u"", u""},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases));
    EXPECT_EQ(path_for_person(c.program), c.shown);
    // Typed back, the shown form names the same file.
    std::string a, b;
    std::u16string back = path_from_person(c.shown);
    if (c.program[0] == u'C' || c.program[0] == u'c') {
      ASSERT_TRUE(windows_path_to_linux(c.program, &a, false));
      ASSERT_TRUE(windows_path_to_linux(back.c_str(), &b, false));
      EXPECT_EQ(a, b);
    }
  }
}

TEST(PersonPaths, AFieldTakesEitherForm) {
  const ShownCase typed[] = {
      // {what is typed, the program's form}
      {u"/home/ann/site", u"C:\\home\\ann\\site"},
      {u"/", u"C:\\"},
      {u"//home//ann/", u"C:\\home\\ann\\"},
      {u"/srv/a:b/odd name.", u"C:\\srv\\a\uF03Ab\\odd name\uF02E"},
      {u"/srv/./../x", u"C:\\srv\\.\\..\\x"},
      {u"/srv/*.html", u"C:\\srv\\*.html"},
      {u"C:\\home\\ann", u"C:\\home\\ann"},
      {u"C:/home/ann", u"C:\\home\\ann"},
      {u"site/out", u"site\\out"},
      {u"", u""},
  };
  for (const ShownCase& c : typed) EXPECT_EQ(path_from_person(c.program), c.shown);
  // The Linux name the typed path reaches is the one typed.
  std::string linux_path;
  ASSERT_TRUE(windows_path_to_linux(path_from_person(u"/srv/a:b/odd name.").c_str(), &linux_path, false));
  EXPECT_EQ(linux_path, "/srv/a:b/odd name.");
}

// A path with no Linux form (another drive) links to the UTF-8 of what a
// person reads: a character beyond the BMP is its four bytes, not two
// surrogates of three bytes each; a lone surrogate keeps its three.
TEST(PersonPaths, ALinkOfAnotherDriveIsTheUtf8OfItsName) {
  EXPECT_EQ(file_link_for(u"D:\\caf\u00e9 \U0001F600"), u"file:///D%3A/caf%C3%A9%20%F0%9F%98%80");
  EXPECT_EQ(file_link_for(std::u16string(u"D:\\a") + char16_t(0xD800) + u"b"), u"file:///D%3A/a%ED%A0%80b");
}

// A command line shown to a person: its drive paths as Linux paths, each
// argument quoted as a shell would need it to read it back.
TEST(PersonPaths, ACommandLineReadsAsAShellWould) {
  struct Case {
    std::vector<std::u16string> arguments;
    const char16_t* shown;
  } cases[] = {
      {{u"C:\\usr\\bin\\prog", u"/help", u"-v", u"a=b"}, u"/usr/bin/prog /help -v a=b"},
      {{u"C:\\opt\\my apps\\prog", u"C:\\srv\\it's.txt"}, u"'/opt/my apps/prog' '/srv/it'\\''s.txt'"},
      // A name's escaped colon is a colon again; text that is no drive path
      // stays as it is; an empty argument shows as ''.
      {{u"C:\\srv\\a\uF03Ab", u"/c\"Pravix Help\"", u"back\\slash", u""},
       u"/srv/a:b '/c\"Pravix Help\"' 'back\\slash' ''"},
  };
  for (const Case& c : cases) EXPECT_EQ(command_line_for_person(c.arguments), c.shown);
  // A Windows command line, split as the process start splits it.
  String line;
  line.assign_wide(u"\"C:\\opt\\my apps\\prog\" \"C:\\tmp\\a b.txt\" -v");
  String shown = command_line_for_person(line);
  EXPECT_EQ(std::u16string(shown.w_str(), static_cast<size_t>(shown.length_wide())), u"'/opt/my apps/prog' '/tmp/a b.txt' -v");
}

}  // namespace
