// The program itself, run on temporary folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/program_test_support.h"

namespace {

TEST_F(ProgramTest, DulmsTwoFolders) {
  put("site/index.html", "<html>\n <body>\n  <p>  Hello   <b>world</b> </p>\n </body>\n</html>\n");
  put("site/docs/notes.txt", "notes");
  put("site/docs/odd \xFF name.txt", "raw bytes in the name");

  Outcome o = run({"/ms", path("site"), path("out")});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out.rfind("Pravix 2.0 \r\nDulm performed on ", 0), 0u) << o.out;
  EXPECT_NE(o.out.find("\r\nInput folder: " + path("site") + "\r\nOutput folder: " + path("out") + "\r\n"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("\r\nindex.html: no dulms\r\n"), std::string::npos) << o.out;
  // The log is UTF-8: the byte that is no UTF-8 is shown escaped.
  EXPECT_NE(o.out.find("\r\ndocs/odd \\xFF name.txt: updated\r\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("\r\nTotal files: 3\r\nTotal updates: 3\r\n"), std::string::npos) << o.out;
  EXPECT_EQ(o.out.substr(o.out.size() - 2), "\r\n");
  EXPECT_EQ(get("out/index.html"), "<html><body><p>Hello <b>world</b></p></body></html>");
  EXPECT_EQ(get("out/docs/odd \xFF name.txt"), "raw bytes in the name");
  // /ms writes no "dulm.log".
  EXPECT_FALSE(std::filesystem::exists(path("home/state/pravix/dulm.log")));

  // Again: nothing to do; relative folders work from the current folder.
  o = run({"/ms", "site", "out"});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("\r\nTotal updates: 0\r\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("\r\nTotal unchanged pages: 1\r\n"), std::string::npos) << o.out;

  // Quiet: nothing on either stream.
  o = run({"-ms", "site", "out", "-Q"});
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
}

// The batch run starts the framework, which opens the program's per-user
// socket, and the program entry shuts it down again: no socket is left.
TEST_F(ProgramTest, TheFrameworkIsStartedAndShutDownAroundABatchRun) {
  put("site/a.txt", "a");
  Outcome o = run({"/ms", "site", "out", "/q"});
  EXPECT_EQ(o.code, 0) << o.err;
  ASSERT_TRUE(std::filesystem::is_directory(path("run/pravix")));
  EXPECT_TRUE(std::filesystem::is_empty(path("run/pravix")));
}

// A batch run loads no window, drawing, font or sound library: they are
// loaded on first use, and a dulm run, an account test and a replication
// without a window never use them.
TEST_F(ProgramTest, BatchModesLoadNoWindowLibraries) {
  put("site/index.html", "<html><head><link rel=stylesheet href=s.css></head><body><img src=a.gif> <p> x </p></body></html>");
  put("site/s.css", "p { color : red ; background : url(a.gif) }");
  put("site/a.gif", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
                                "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02" "D\x01\x00;", 43));
  std::filesystem::create_directories(path("ld"));
  RunOptions options;
  options.environment = {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + path("ld") + "/ld"};
  const std::vector<std::vector<std::string>> runs = {
      {"/ms", "site", "out"},
      {"/ms", "site", "out", "/q"},
      {"/test", "/h127.0.0.1", "/port1", "/uann", "/q"},
      {"/rs", "/h127.0.0.1", "/port1", "/uann", "/s\"" + path("site") + "\"", "/t\"/x\"", "/q"},
  };
  for (const std::vector<std::string>& arguments : runs) {
    Outcome o = run(arguments, options);
    EXPECT_EQ(program_lazy_libraries_started(path("ld")), std::vector<std::string>()) << arguments[0] << " " << o.err;
    if (arguments[0] == "/ms") {
      EXPECT_EQ(o.code, 0) << o.err;
    }
  }
  EXPECT_NE(get("out/index.html").find("data:image/gif;base64,"), std::string::npos);
}

// A run over empty folders starts light: beside the window libraries,
// neither ICU (no text outside ASCII), OpenSSL (no TLS, no digest) nor PCRE2
// (no pattern) is loaded.
TEST_F(ProgramTest, AnEmptyRunLoadsNoTextTlsOrPatternLibrary) {
  std::filesystem::create_directories(path("empty"));
  std::filesystem::create_directories(path("ld"));
  RunOptions options;
  options.environment = {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + path("ld") + "/ld"};
  std::vector<std::string> names = kProgramWindowLibraries;
  for (const char* name : {"libicuuc.", "libicui18n.", "libicudata.", "libssl.", "libcrypto.", "libpcre2-"})
    names.push_back(name);
  Outcome o = run({"/ms", "empty", "out", "/q"}, options);
  EXPECT_EQ(program_lazy_libraries_started(path("ld"), names), std::vector<std::string>()) << o.err;
}

TEST_F(ProgramTest, FailedFilesGiveExitCodeOne) {
  put("site/a.htm", "<p>a</p>");
  ASSERT_EQ(mkfifo(path("site/pipe.dat").c_str(), 0644), 0);
  Outcome o = run({"/ms", path("site"), path("out"), "/q"});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(get("out/a.htm"), "<p>a</p> ");
  o = run({"/ms", path("site"), path("out")});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.out.find("\r\npipe.dat: FAILED!  "), std::string::npos) << o.out;
}

TEST_F(ProgramTest, CommandLineErrors) {
  put("site/a.htm", "<p>a</p>");
  std::filesystem::create_directories(path("empty"));
  std::filesystem::create_directories(path("site/inner"));
  struct Case {
    std::vector<std::string> arguments;
    std::string message;  // on standard error unless /q
  } cases[] = {
      {{"/ms", path("site")},
       "The command line is invalid.  The /ms switch expects two parameters: the Input Folder and the Output "
       "Folder."},
      {{"/ms", path("site"), path("out"), path("out")},
       "The command line is invalid.  The /ms switch expects two parameters: the Input Folder and the Output "
       "Folder."},
      {{"/ms", path("nowhere"), path("out")}, "The Input Folder \"" + path("nowhere") + "\" does not exist."},
      {{"/ms", path("site"), path("new/out")}, "The Output Folder \"" + path("new/out") + "\" does not exist."},
      {{"/ms", "site", "missing"}, "The Output Folder \"" + path("missing") + "\" does not exist."},
      {{"/ms", path("site"), path("site")}, "The Input Folder cannot be the same as the Output Folder."},
      {{"/ms", path("site"), path("site/inner")}, "The Output Folder cannot be inside the Input Folder."},
      {{"/ms", path("empty"), path("out")}, "The Input Folder does not contain any files."},
  };
  for (const Case& c : cases) {
    Outcome o = run(c.arguments);
    EXPECT_EQ(o.code, 255) << c.message;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "Error\n" + c.message + "\n");
  }
  // Quiet, a folder's fault ends the same without the box; a fault of the
  // command line itself (a missing parameter) still shows.
  for (const Case& c : {cases[0], cases[6]}) {
    std::vector<std::string> quiet = c.arguments;
    quiet.push_back("/q");
    Outcome o = run(quiet);
    EXPECT_EQ(o.code, 255) << c.message;
    EXPECT_EQ(o.err, c.message == cases[0].message ? "Error\n" + c.message + "\n" : "") << c.message;
  }
  EXPECT_TRUE(std::filesystem::is_empty(path("out")));
  EXPECT_FALSE(std::filesystem::exists(path("site/inner/a.htm")));

  // An unknown switch and two parameters without a mode are reported even
  // when quiet.
  Outcome o = run({"/ms", "a", "b", "/mp", "/q"});
  EXPECT_EQ(o.code, 255);
  EXPECT_EQ(o.err, "FATAL ERROR - Pravix\nInvalid command line switch:\r\nmp\n");
  o = run({"a", "b", "/q"});
  EXPECT_EQ(o.code, 255);
  EXPECT_EQ(o.err, "Error\nThe command line is invalid syntax.\n");
}

TEST_F(ProgramTest, ModesOfTheWindow) {
  // Without a display the main window cannot be used: a plain start and a
  // start with a project say so; /mp runs without one (a missing project
  // is the project window's open error); the help viewer needs one too.
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{}, "The main window needs a display (DISPLAY is not set)."},
      {{"x.dulm"}, "The main window needs a display (DISPLAY is not set)."},
      {{"/mp", "x.dulm"}, "Unable to open project file:"},
      {{"/help"}, "The help viewer needs a display (DISPLAY is not set)."},
      // A missing project named by its Linux path is a project, even where
      // its first letter is a switch's (/h).
      {{"/rp", path("home/none.dulm")}, "Unable to open project file:\r\n" + path("home/none.dulm")},
      {{"/mp", path("home/none.dulm")}, "Unable to open project file:\r\n" + path("home/none.dulm")},
  };
  for (const Case& c : cases) {
    Outcome o = run(c.arguments);
    EXPECT_EQ(o.code, 255) << c.message;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
  }
  // A DISPLAY where no X server answers is not the same as none.
  RunOptions nowhere;
  nowhere.environment = {"DISPLAY=:9876"};
  Outcome o = run({}, nowhere);
  EXPECT_EQ(o.code, 255);
  EXPECT_NE(o.err.find("The main window cannot open the display \":9876\" (no X server answers there)."),
            std::string::npos)
      << o.err;
}

}  // namespace
