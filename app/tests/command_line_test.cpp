#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/pravix_main.h"
#include "core/tests/test_support.h"
#include "app/tw_console.h"

namespace {


PravixCommandLine parse(const std::u16string& line, bool expect_ok = true) {
  PravixCommandLine c;
  EXPECT_EQ(command_line_parse(wide_string(line), &c), expect_ok) << console_text(wide_string(line));
  return c;
}

TEST(CommandLine, Switches) {
  // Switches are read without regard to case, with "/" or "-".
  for (const char16_t* line : {u"/q /min", u"/Q /MIN", u"-q -min", u"-Q\t/Min"}) {
    PravixCommandLine c = parse(line);
    EXPECT_TRUE(c.quiet);
    EXPECT_TRUE(c.minimised);
    EXPECT_EQ(c.word, 0x80);
  }
  EXPECT_EQ(parse(u"/PORT2121").port, 2121);
  EXPECT_EQ(parse(u"/port1").port, 1);
  EXPECT_EQ(parse(u"/port65535").port, 65535);
  EXPECT_EQ(parse(u"").port, 21);
  EXPECT_EQ(parse(u"/tls").encryption, 2);

  PravixCommandLine c = parse(u"/rs /hftp.example.com /u\"ann smith\" /pse\u00e7ret\u4e2d /s\"C:\\My Site\" /t\"/www/a b\" /tw_new_version");
  EXPECT_EQ(c.mode, PravixMode::kReplicateFolder);
  EXPECT_EQ(bytes_of(c.host), "ftp.example.com");
  EXPECT_EQ(bytes_of(c.user), "ann smith");
  // ANSI: what the code page lacks becomes "?".
  EXPECT_EQ(bytes_of(c.password), "se\xE7ret?");
  EXPECT_EQ(wide_of(c.source), u"C:\\My Site");
  EXPECT_EQ(wide_of(c.remote), u"/www/a b");
  EXPECT_TRUE(c.parameters.empty());

  // Parameters: trimmed and unquoted.
  c = parse(u"/ms \"C:\\in put\" C:\\out");
  EXPECT_EQ(c.mode, PravixMode::kDulmFolders);
  ASSERT_EQ(c.parameters.size(), 2u);
  EXPECT_EQ(wide_of(c.parameters[0]), u"C:\\in put");
  EXPECT_EQ(wide_of(c.parameters[1]), u"C:\\out");

  // A Linux path that names nothing yet is a parameter in its drive form:
  // after /ms always, otherwise when it is no switch the command line knows.
  c = parse(u"/ms C:\\in /home/ann/new out");
  ASSERT_EQ(c.parameters.size(), 3u);
  EXPECT_EQ(wide_of(c.parameters[1]), u"C:\\home\\ann\\new");
  c = parse(u"/srv/www/site /ms");
  ASSERT_EQ(c.parameters.size(), 1u);
  EXPECT_EQ(wide_of(c.parameters[0]), u"C:\\srv\\www\\site");
  c = parse(u"/rs /pse/cret");
  EXPECT_EQ(bytes_of(c.password), "se/cret");
  EXPECT_TRUE(c.parameters.empty());
  // In every mode that takes files (/mp, /rp, the window), a Linux path
  // that begins with a switch's letter is a path all the same, before or
  // after the mode switch.
  for (const char16_t* line : {u"/rp /home/x.dulm", u"/home/x.dulm /rp", u"/mp /home/x.dulm", u"/home/x.dulm",
                               u"/ms /home/in /usr/out"}) {
    c = parse(line);
    ASSERT_FALSE(c.parameters.empty()) << console_text(wide_string(line));
    EXPECT_EQ(wide_of(c.parameters[0]).substr(0, 8), u"C:\\home\\") << console_text(wide_string(line));
    EXPECT_TRUE(c.host.is_empty()) << console_text(wide_string(line));
  }
  // A relative path that begins with "-" is a parameter when a "/" follows
  // in the modes that take files; "-x" alone stays a switch. In /rs it is a
  // parameter only where no switch of /rs reads it.
  c = parse(u"/ms -x/in -y/");
  ASSERT_EQ(c.parameters.size(), 2u);
  EXPECT_EQ(wide_of(c.parameters[0]), u"-x/in");
  EXPECT_EQ(wide_of(c.parameters[1]), u"-y/");
  EXPECT_EQ(wide_of(parse(u"/ms -x a b", false).invalid_switch), u"x");
  c = parse(u"/rs -x/in -hftp.example.com/x");
  ASSERT_EQ(c.parameters.size(), 1u);
  EXPECT_EQ(wide_of(c.parameters[0]), u"-x/in");
  EXPECT_EQ(bytes_of(c.host), "ftp.example.com/x");
  // The password keeps what the code page lacks in its typed form.
  c = parse(u"/test /hh /uu /p\u4e2d\u00e9");
  EXPECT_EQ(bytes_of(c.password), "?\xE9");
  EXPECT_EQ(wide_of(c.password_wide), u"\u4e2d\u00e9");
}

TEST(CommandLine, InvalidSwitches) {
  struct Case {
    std::u16string line;
    std::u16string invalid;
  } cases[] = {
      // Only the first mode switch sets the mode; a second one is unknown.
      {u"/ms a b /mp c", u"mp"},
      {u"/test /ms", u"ms"},
      {u"/bogus", u"bogus"},
      {u"-Quiet", u"Quiet"},
      {u"/", u""},
      // A port is a number from 1 to 65535: nothing else connects anywhere.
      {u"/port", u"port"},
      {u"/port0", u"port0"},
      {u"/port65536", u"port65536"},
      {u"/port99999", u"port99999"},
      {u"/port312131211312", u"port312131211312"},
      {u"/portabc", u"portabc"},
      {u"/port-1", u"port-1"},
      {u"/port21x", u"port21x"},
  };
  for (const Case& k : cases) {
    PravixCommandLine c = parse(k.line, false);
    EXPECT_EQ(wide_of(c.invalid_switch), k.invalid) << console_text(wide_string(k.line));
  }
}

TEST(CommandLine, Help) {
  EXPECT_TRUE(command_line_help_asked(wide_string(u"/c\"x\" -HELP doc.kpxc")));
  EXPECT_FALSE(command_line_help_asked(wide_string(u"help /helper")));
}

TEST(Console, Texts) {
  // UTF-16 as UTF-8, always valid; the characters that stand for bytes of
  // a Linux name are those bytes again, unless they are no UTF-8 or control
  // characters, which are written as "\xHH". The log's own line breaks stay.
  struct Case {
    const char16_t* text;
    const char* utf8;
  } cases[] = {
      {u"a\u00e9\u4e2d\U0001F600", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},
      {u"what\uF03F\uF0FF.txt", "what?\\xFF.txt"},
      {u"caf\uF0C3\uF0A9 \uF0C3(", "caf\xC3\xA9 \\xC3("},  // a valid sequence, then a broken one
      {u"line\uF00Abreak\r\n", "line\\x0Abreak\r\n"},
      {u"own\uF0EF\uF080\uF0BA", "own\xEF\x80\xBA"},  // the name's own U+F03A
      {u"self\uF041", "self\xEF\x81\x81"},               // U+F041 stands for no byte
      {u"\xD800x", "\xEF\xBF\xBDx"},
  };
  for (const Case& c : cases) EXPECT_EQ(console_text(wide_string(c.text)), c.utf8);
}

}  // namespace
