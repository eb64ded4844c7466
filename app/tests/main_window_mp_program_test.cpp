// /mp headless, run as a user runs it: a project written by the main window
// (in a second process) is dulmed into its Output Folder, the log goes to
// standard output and to "dulm.log" in the state folder; a second run writes
// nothing; the command line's and the folders' faults end the run with
// their reports and exit codes. And the project's round trip through the
// main window in two processes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/tests/main_window_test_support.h"

namespace {

// UTF-16LE bytes as UTF-8 for ASCII text (the logs' own words).
std::string main_window_mp_ascii(const std::string& utf16) {
  std::string out;
  for (size_t i = 0; i + 1 < utf16.size(); i += 2) out += utf16[i + 1] == 0 ? utf16[i] : '?';
  return out;
}

std::map<std::string, std::filesystem::file_time_type> main_window_mp_times(const std::string& folder) {
  std::map<std::string, std::filesystem::file_time_type> times;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) times[e.path().string()] = e.last_write_time();
  return times;
}

TEST_F(MainWindowProgramTest, ProjectDulmHeadless) {
  site_make();
  ASSERT_EQ(peer("write", path("p.dulm"), dulm_settings())["saved"], "1");
  RunOptions options;
  options.program = program_here();

  Outcome o = run({"/mp", "p.dulm"}, options);
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  // The log window's headless form: the log on standard output.
  EXPECT_EQ(o.out.rfind("Pravix 2.0", 0), 0u) << o.out;
  EXPECT_NE(o.out.find("Input folder: " + path("site")), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("index.html: 1 images 1 stylesheets 1 scripts"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("notes.txt: updated"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("Total pages dulmed: 2"), std::string::npos) << o.out;
  std::string page = get("out/index.html");
  EXPECT_NE(page.find("<style>"), std::string::npos) << page;
  EXPECT_NE(page.find("data:image/gif;base64,"), std::string::npos) << page;
  EXPECT_EQ(get("out/notes.txt"), "notes");
  // "dulm.log" in the user's state folder, never beside the program (even
  // where the program's folder may be written): UTF-16LE with its mark,
  // the same log.
  EXPECT_FALSE(std::filesystem::exists(path("bin/dulm.log")));
  std::string log = get("home/state/pravix/dulm.log");
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.substr(0, 2), "\xFF\xFE");
  std::string log_text = main_window_mp_ascii(log.substr(2));
  EXPECT_NE(log_text.find("index.html: 1 images 1 stylesheets 1 scripts"), std::string::npos) << log_text;
  EXPECT_NE(log_text.find("Total files: "), std::string::npos);

  // A second run over the unchanged site touches no file and logs no file;
  // quiet, it prints nothing, and still rewrites the log.
  auto before = main_window_mp_times(path("out"));
  std::filesystem::remove(path("home/state/pravix/dulm.log"));
  o = run({"/mp", "p.dulm", "/q"}, options);
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(main_window_mp_times(path("out")), before);
  log_text = main_window_mp_ascii(get("home/state/pravix/dulm.log").substr(2));
  EXPECT_NE(log_text.find("Total updates: 0"), std::string::npos) << log_text;
  EXPECT_NE(log_text.find("Total unchanged pages: 2"), std::string::npos) << log_text;
  EXPECT_EQ(log_text.find("index.html"), std::string::npos) << log_text;
}

// /mp without a display: nobody could see the main window, so the project
// is opened and dulmed through the window's controls without making it on
// screen, and the run loads no window, drawing, font or image library (the
// window's icon is decoded only once it is given to the desktop), quiet or
// not, with the same output.
TEST_F(MainWindowProgramTest, ProjectDulmHeadlessLoadsNoDrawingLibrary) {
  site_make();
  ASSERT_EQ(peer("write", path("p.dulm"), dulm_settings())["saved"], "1");
  std::filesystem::create_directories(path("ld"));
  RunOptions options;
  options.program = program_here();
  options.environment = {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + path("ld") + "/ld"};
  std::vector<std::string> names = kProgramWindowLibraries;
  names.push_back("libfreeimage.");
  for (const char* quiet : {"", "/q"}) {
    SCOPED_TRACE(quiet);
    std::filesystem::remove_all(path("out"));
    std::filesystem::create_directories(path("out"));
    std::vector<std::string> arguments = {"/mp", "p.dulm"};
    if (*quiet) arguments.push_back(quiet);
    Outcome o = run(arguments, options);
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(program_lazy_libraries_started(path("ld"), names), std::vector<std::string>()) << o.err;
    std::string page = get("out/index.html");
    EXPECT_NE(page.find("data:image/gif;base64,"), std::string::npos) << page;
    EXPECT_NE(page.find("<style>"), std::string::npos) << page;
    EXPECT_NE(get("home/state/pravix/dulm.log").size(), 0u);
  }
}

// What ends /mp before or instead of a run: the command line, the project,
// and the folders it names. A run that could not start fails (1); a run
// with every feature off is done (0) and touches nothing.
TEST_F(MainWindowProgramTest, ProjectDulmFaults) {
  site_make();
  std::filesystem::create_directories(path("empty"));
  std::filesystem::create_directories(path("site/inner"));
  struct Project {
    const char* name;
    std::vector<std::string> settings;
  } projects[] = {
      {"nosite.dulm", dulm_settings("nosite")},
      {"same.dulm", dulm_settings("site", "site")},
      {"inside.dulm", dulm_settings("site", "site/inner")},
      {"newout.dulm", dulm_settings("site", "new/out")},
      {"empty.dulm", dulm_settings("empty")},
      {"off.dulm",
       {"SourcePath=" + stored("site"), "TargetPath=" + stored("out"), "MinifyHTML=0", "MinifyCSS=0", "DulmImages=0",
        "DulmCSS=0", "DulmScripts=0"}},
  };
  for (const Project& p : projects) ASSERT_EQ(peer("write", path(p.name), p.settings)["saved"], "1") << p.name;
  struct Case {
    std::vector<std::string> arguments;
    int code;
    std::string report;  // a part of the reports (boxes on standard error, report windows on standard
                         // output); "": none at all
    std::string out;     // a part of standard output
  } cases[] = {
      {{"/mp", "missing.dulm"}, 255, "Unable to open project file:\r\n" + path("missing.dulm"), ""},
      {{"/mp"}, 255, "The command line is invalid.  The /mp switch expects one parameter: the project file.", ""},
      {{"/mp", "a.dulm", "b.dulm"}, 255, "The /mp switch expects one parameter", ""},
      // A command-line error shows even when quiet; so does a blank name.
      {{"/mp", "/q"}, 255, "The /mp switch expects one parameter: the project file.", ""},
      {{"/mp", "p.dulm", "extra", "/q"}, 255, "The /mp switch expects one parameter: the project file.", ""},
      {{"/mp", ""}, 255, "The /mp switch expects one parameter: the project file.", ""},
      {{"/mp", "nosite.dulm"}, 1, "The folder does not exist.", ""},
      {{"/mp", "same.dulm"}, 1, "The Input Folder cannot be the same as the Output Folder.", ""},
      {{"/mp", "inside.dulm"}, 1, "The Output Folder cannot be inside the Input Folder.", ""},
      {{"/mp", "empty.dulm"}, 1, "The Input Folder does not contain any files.", ""},
      // Headless nobody can agree to create the missing Output Folder.
      {{"/mp", "newout.dulm"}, 1, "The folder does not exist:\r\n" + path("new/out"), ""},
      {{"/mp", "off.dulm"}, 0, "", "All options are disabled.  No dulming will be performed."},
      // Quiet, the same ends say nothing.
      {{"/mp", "nosite.dulm", "/q"}, 1, "", ""},
      {{"/mp", "same.dulm", "/q"}, 1, "", ""},
      {{"/mp", "empty.dulm", "/q"}, 1, "", ""},
      {{"/mp", "newout.dulm", "/q"}, 1, "", ""},
      {{"/mp", "off.dulm", "/q"}, 0, "", ""},
  };
  RunOptions options;
  options.program = program_here();
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.arguments) line += a + " ";
    SCOPED_TRACE(line);
    Outcome o = run(c.arguments, options);
    EXPECT_EQ(o.code, c.code) << o.err;
    if (c.report.empty()) {
      EXPECT_EQ(o.err, "");
    } else {
      EXPECT_NE((o.err + o.out).find(c.report), std::string::npos) << o.err << o.out;
    }
    EXPECT_NE(o.out.find(c.out), std::string::npos) << o.out;
    if (c.arguments.back() == "/q") {
      EXPECT_EQ(o.out, "");
    }
  }
  // Nothing was dulmed anywhere.
  EXPECT_FALSE(std::filesystem::exists(path("out")) && !std::filesystem::is_empty(path("out")));
  EXPECT_TRUE(std::filesystem::is_empty(path("site/inner")));
  EXPECT_FALSE(std::filesystem::exists(path("new")));
}

// The project through the main window in two processes: every bound
// setting and the replication state come back as they were saved; the
// password never stands in the file in clear. A new project holds the
// defaults.
TEST_F(MainWindowProgramTest, ProjectRoundTripInASecondProcess) {
  std::map<std::string, std::string> defaults = peer("write", path("new.dulm"));
  ASSERT_EQ(defaults["saved"], "1");
  for (const char* on : {"MinifyHTML", "MinifyCSS", "DulmImages", "DulmCSS", "DulmScripts"})
    EXPECT_EQ(defaults[on], "1") << on;
  EXPECT_EQ(defaults["Redulm"], "0");
  EXPECT_EQ(defaults["Port"], "21");
  EXPECT_EQ(defaults["Encryption"], "0");
  EXPECT_EQ(defaults["RU_Date"], "none");

  std::vector<std::string> settings = {
      "SourcePath=" + stored("my site"), "TargetPath=" + stored("out dir"), "MinifyHTML=0", "MinifyCSS=1",
      "DulmImages=0", "DulmCSS=1", "DulmScripts=0", "Redulm=1", "Server=ftp.example.com", "Port=2121",
      "Encryption=3", "User=ann smith", "Password=s\xC3\xA9" "cret pw", "RemotePath=/www/sit\xC3\xA9",
      "RU=" + stored("my site") + "\\a.html"};
  std::map<std::string, std::string> written = peer("write", path("p.dulm"), settings);
  ASSERT_EQ(written["saved"], "1");
  std::map<std::string, std::string> read = peer("read", path("p.dulm"));
  EXPECT_EQ(read["opened"], "0");
  read.erase("opened");
  written.erase("saved");
  EXPECT_EQ(read, written);
  for (const std::string& s : settings) {
    std::string key = s.substr(0, s.find('='));
    if (key != "RU") {
      EXPECT_EQ(read[key], s.substr(s.find('=') + 1)) << key;
    }
  }
  EXPECT_EQ(read["RU " + stored("my site") + "\\a.html 2024-1-2 3:4:5"], "1");
  EXPECT_EQ(read["RU_Date"], "set");
  EXPECT_EQ(get("p.dulm").find("cret pw"), std::string::npos);
}

}  // namespace
