// The command line's edge cases, run as a user types them: switches in
// either case and with either prefix, values glued to their switch, a
// second mode switch, the order of the /rs checks, values with blanks and
// the exit codes of each end.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/program_test_support.h"
#include "net/tests/test_servers.h"

namespace {

TEST_F(ProgramTest, CommandLineEdgeCases) {
  put("site/a.htm", "<p>a</p>");
  std::filesystem::create_directories(path("my site"));
  put("my site/b.htm", "<p>b</p>");
  std::string closed = std::to_string(test_servers::free_port(SOCK_STREAM));
  const std::string invalid_switch = "FATAL ERROR - Pravix\nInvalid command line switch:\r\n";
  const std::string ms_expects =
      "Error\nThe command line is invalid.  The /ms switch expects two parameters: the Input Folder and the Output "
      "Folder.\n";
  const std::string rp_expects =
      "Error\nThe command line is invalid.  The /rp switch expects one parameter: the project file.\n";
  struct Case {
    std::vector<std::string> arguments;
    int code;
    std::string out;  // the whole of standard output, or its start when it ends with "..."
    std::string err;
  } cases[] = {
      // Switches in any case, with "/" or "-": quiet dulms say nothing.
      {{"/MS", "site", "out", "/Q", "/MIN"}, 0, "", ""},
      {{"-ms", "site", "out", "-q", "-min"}, 0, "", ""},
      {{"/Ms", "site", "out", "/tw_new_version", "-Q"}, 0, "", ""},
      // A second mode switch is no mode switch: it is unknown, quiet or not.
      {{"/ms", "a", "b", "/mp", "c"}, 255, "", invalid_switch + "mp\n"},
      {{"/ms", "a", "b", "/mp", "c", "/q"}, 255, "", invalid_switch + "mp\n"},
      {{"/test", "/ms"}, 255, "", invalid_switch + "ms\n"},
      {{"-Quiet"}, 255, "", invalid_switch + "Quiet\n"},
      // A value is glued to its switch: /PORT2121; nobody answers there. A
      // port outside 1-65535, or no number, is no port at all: nothing is
      // connected.
      {{"/test", "/h127.0.0.1", "/PORT" + closed, "/uann", "/psecret"},
       1,
       ">Connection failed, code 8: Connection failed\r\n\r\n",
       ""},
      {{"/test", "/h127.0.0.1", "/port", "/uann", "/psecret"}, 255, "", invalid_switch + "port\n"},
      {{"/test", "/h127.0.0.1", "/port99999", "/uann", "/psecret"}, 255, "", invalid_switch + "port99999\n"},
      {{"/test", "/h127.0.0.1", "/portabc", "/uann", "/psecret"}, 255, "", invalid_switch + "portabc\n"},
      {{"/test", "/h127.0.0.1", "/port-1", "/uann", "/psecret"}, 255, "", invalid_switch + "port-1\n"},
      {{"/rs", "/h127.0.0.1", "/port0", "/uann", "/psecret", "/q"}, 255, "", invalid_switch + "port0\n"},
      // A fault of the command line shows even when quiet; an empty name is
      // no name.
      {{"/ms", "/q"}, 255, "", ms_expects},
      {{"/ms", "site", "/q"}, 255, "", ms_expects},
      {{"/ms", "", "out"}, 255, "", ms_expects},
      {{"/rp", "/q"}, 255, "", rp_expects},
      {{"/rp", ""}, 255, "", rp_expects},
      {{"/rp", "a.dulm", "b.dulm", "/q"}, 255, "", rp_expects},
      {{"/rs", "/q"}, 255, "", "Error\nThe /rs switch requires the /h switch.\n"},
      {{"/rs", "/hftp.example.com", "extra", "/q"},
       255,
       "",
       "Error\nThe command line is invalid.  See the help file for the correct syntax.  There must be no space after "
       "the /h /u /p /s /t switches.\n"},
      // /rs checks its switches in order: the /h text first, whatever else
      // is missing.
      {{"/rs"}, 255, "", "Error\nThe /rs switch requires the /h switch.\n"},
      {{"/rs", "/u\"ann smith\"", "/psecret", "/t\"/www\""}, 255, "", "Error\nThe /rs switch requires the /h switch.\n"},
      // /s keeps its blanks and loses its closing quote.
      {{"/rs", "/h127.0.0.1", "/uann", "/psecret", "/s\"" + path("my site/none") + "\"", "/t\"/www/a b\""},
       255,
       "",
       "Error\nThe source directory \"" + shown("my site/none") + "\" does not exist.\n"},
      // Two parameters without a mode, even when quiet.
      {{"a", "b", "/q"}, 255, "", "Error\nThe command line is invalid syntax.\n"},
  };
  for (const Case& c : cases) {
    Outcome o = run(c.arguments);
    std::string line;
    for (const std::string& a : c.arguments) line += a + " ";
    EXPECT_EQ(o.code, c.code) << line << o.err;
    if (c.out.size() >= 3 && c.out.compare(c.out.size() - 3, 3, "...") == 0)
      EXPECT_EQ(o.out.rfind(c.out.substr(0, c.out.size() - 3), 0), 0u) << line << o.out;
    else
      EXPECT_EQ(o.out, c.out) << line;
    EXPECT_EQ(o.err, c.err) << line;
  }
  // The quiet dulms did their work.
  EXPECT_EQ(get("out/a.htm"), "<p>a</p> ");
}

// Every name Linux allows works as a relative argument, as it does as an
// absolute one: names holding characters Windows forbids, a tab, a line
// break or a blank at either end reach the program as themselves.
TEST_F(ProgramTest, EveryNameLinuxAllowsWorksAsARelativeArgument) {
  const char* names[] = {"a\"b", "c:d", "e<f>", "g*h?", "t\tab", "line\nbreak", "back\\slash", "end ", " start",
                         "dot.", "\xEF\x80\xBA private", "\xFF raw"};
  int n = 0;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::string out = "o" + std::to_string(n++);
    put(std::string(name) + "/p.htm", "<p>  x  </p>");
    std::filesystem::create_directories(path(out));
    Outcome o = run({"/ms", name, out});
    EXPECT_EQ(o.code, 0) << o.err << o.out;
    EXPECT_EQ(get(out + "/p.htm"), "<p>x</p>");
    // The same name as the Output Folder.
    std::filesystem::create_directories(path(std::string(name) + "-in"));
    put(std::string(name) + "-in/q.htm", "<p>q</p>");
    o = run({"/ms", std::string(name) + "-in", name, "/q"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(get(std::string(name) + "/q.htm"), "<p>q</p> ");
  }
}

// An argument holding a line break stays one argument: a project name
// with one that names nothing is that missing project, not two parameters.
TEST_F(ProgramTest, ALineBreakInAnArgumentKeepsItWhole) {
  for (const char* name : {"a\nb.dulm", "c\r\nd.dulm", "e\\"}) {
    SCOPED_TRACE(name);
    Outcome o = run({"/mp", name});
    EXPECT_EQ(o.code, 255);
    EXPECT_EQ(o.err.rfind("Error\nUnable to open project file:\r\n", 0), 0u) << o.err;
  }
}

}  // namespace
