// The program itself, run on temporary folders.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tests/temp_tree.h"

extern char** environ;

namespace {

struct Outcome {
  int code = -1;
  std::string out, err;
};

std::string read_all(int fd) {
  std::string text;
  char buffer[65536];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  return text;
}

class ProgramTest : public FileTempTree {
 protected:
  void SetUp() override {
    FileTempTree::SetUp();
    std::filesystem::create_directories(path("home"));
    std::filesystem::create_directories(path("site"));
    std::filesystem::create_directories(path("out"));
    std::filesystem::create_directories(path("run"));
    chmod(path("run").c_str(), 0700);
  }

  // Runs the program with the arguments in the temporary folder, with a
  // home of its own there.
  Outcome run(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = {PRAVIX_PROGRAM};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"HOME=" + path("home"),
                                    "PATH=/usr/bin:/bin",
                                    "LANG=C.UTF-8",
                                    "ASAN_OPTIONS=detect_leaks=1",
                                    "XDG_STATE_HOME=" + path("home/state"),
                                    "XDG_RUNTIME_DIR=" + path("run")};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out_pipe[2], err_pipe[2];
    EXPECT_EQ(pipe(out_pipe), 0);
    EXPECT_EQ(pipe(err_pipe), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
    posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
    posix_spawn_file_actions_addchdir_np(&actions, root_.c_str());
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out_pipe[1]);
    close(err_pipe[1]);
    Outcome o;
    // Standard error is small; read it after standard output.
    o.out = read_all(out_pipe[0]);
    o.err = read_all(err_pipe[0]);
    close(out_pipe[0]);
    close(err_pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return o;
  }

  void put(const std::string& name, const std::string& content) {
    std::filesystem::path p = path(name);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }
  std::string get(const std::string& name) {
    std::ifstream f(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // The drive form the program shows of a folder of the temporary tree.
  std::string shown(const std::string& name) {
    std::string p = path(name);
    for (char& ch : p)
      if (ch == '/') ch = '\\';
    return "C:" + p;
  }
};

TEST_F(ProgramTest, DulmsTwoFolders) {
  put("site/index.html", "<html>\n <body>\n  <p>  Hello   <b>world</b> </p>\n </body>\n</html>\n");
  put("site/docs/notes.txt", "notes");
  put("site/docs/odd \xFF name.txt", "raw bytes in the name");

  Outcome o = run({"/ms", path("site"), path("out")});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out.rfind("Pravix 2.0 \r\nDulm performed on ", 0), 0u) << o.out;
  EXPECT_NE(o.out.find("\r\nInput folder: " + shown("site") + "\r\nOutput folder: " + shown("out") + "\r\n"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("\r\nindex.html: no dulms\r\n"), std::string::npos) << o.out;
  // The name is shown with its own bytes.
  EXPECT_NE(o.out.find("\r\ndocs\\odd \xFF name.txt: updated\r\n"), std::string::npos) << o.out;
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
      {{"/ms", path("nowhere"), path("out")}, "The Input Folder \"" + shown("nowhere") + "\" does not exist."},
      {{"/ms", path("site"), path("new/out")}, "The Output Folder \"" + shown("new/out") + "\" does not exist."},
      {{"/ms", "site", "missing"}, "The Output Folder \"" + shown("missing") + "\" does not exist."},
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
  // Quiet, the same end without the box.
  for (const Case& c : {cases[0], cases[6]}) {
    std::vector<std::string> quiet = c.arguments;
    quiet.push_back("/q");
    Outcome o = run(quiet);
    EXPECT_EQ(o.code, 255) << c.message;
    EXPECT_EQ(o.err, "");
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
  // What needs the main window or the help viewer is not there yet: said
  // so, with exit code -1.
  for (std::vector<std::string> args :
       std::vector<std::vector<std::string>>{{}, {"/mp", "x.dulm"}, {"/rp", "x.dulm"}, {"/help"}}) {
    Outcome o = run(args);
    EXPECT_EQ(o.code, 255);
    EXPECT_NE(o.err.find("is not available in this build of Pravix"), std::string::npos) << o.err;
  }
}

}  // namespace
