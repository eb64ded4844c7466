// The command line's edge cases, run as a user types them: switches in
// either case and with either prefix, values glued to their switch, a
// second mode switch, the order of the /rs checks, values with blanks and
// the exit codes of each end.
#include <gtest/gtest.h>
#include <sys/socket.h>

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
      // A value is glued to its switch: /PORT2121, /port without digits is
      // port 0; nobody answers either.
      {{"/test", "/h127.0.0.1", "/PORT" + closed, "/uann", "/psecret"},
       1,
       ">Connection failed, code 8: Connection failed\r\n\r\n",
       ""},
      {{"/test", "/h127.0.0.1", "/port", "/uann", "/psecret"}, 1, ">Connection failed, code 8: ...", ""},
      // /rs checks its switches in order: the /h text first, whatever else
      // is missing.
      {{"/rs"}, 255, "", "Error\nThe /rs switch requires the /h switch.\n"},
      {{"/rs", "/u\"ann smith\"", "/psecret", "/t\"/www\""}, 255, "", "Error\nThe /rs switch requires the /h switch.\n"},
      // /s keeps its blanks and loses its closing quote.
      {{"/rs", "/h127.0.0.1", "/uann", "/psecret", "/s\"" + path("my site/none") + "\"", "/t\"/www/a b\""},
       255,
       "",
       "Error\nThe source directory \"" + path("my site/none") + "\" does not exist.\n"},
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

}  // namespace
