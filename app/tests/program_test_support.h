// Test support of the program's own tests: the program run on a temporary
// folder with a home of its own, its exit code and both streams; a run may
// be given a file-size limit or another user, and may be started and
// finished apart (to interrupt it, or to read its standard error while it
// runs).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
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
#include "platform/tests/unprivileged.h"

struct Outcome {
  int code = -1;
  std::string out, err;
};

// How a run of the program differs from a plain one.
struct RunOptions {
  long long file_size_limit = -1;        // bytes (RLIMIT_FSIZE); -1: none
  int user = -1;                         // run as this user and group id (needs root); -1: as the test
  std::string directory;                 // the current folder (empty: the temporary folder)
  std::string home;                      // the home, state and runtime folders' parent (empty: "home" and "run")
  std::vector<std::string> environment;  // more NAME=value texts for the program's environment (replacing a default)
  std::string program;                   // the program to run (empty: the build's pravix)
};

// The window, drawing, font and sound libraries, loaded only on first use.
inline const std::vector<std::string> kProgramWindowLibraries = {
    "libX11.",        "libxkbcommon.", "libXfixes.",  "libcairo.", "libpixman-1.",
    "libfontconfig.", "libfreetype.",  "libasound.", "libXext.",  "libdbus-1."};

// Those of the named libraries (file name starts) that a run of the program
// started: pass "LD_DEBUG=files" and "LD_DEBUG_OUTPUT=<folder>/ld" in the
// run's environment, then name the folder here. The dynamic loader writes
// one file per process ("ld.<pid>") with a "calling init:" line per library
// it starts; the files are removed.
inline std::vector<std::string> program_lazy_libraries_started(
    const std::string& folder, const std::vector<std::string>& names = kProgramWindowLibraries) {
  std::vector<std::string> started;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("ld.", 0) != 0) continue;
    ++files;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      if (line.find("calling init:") == std::string::npos) continue;
      for (const std::string& name : names)
        if (line.find("/" + name) != std::string::npos) started.push_back(name);
    }
    in.close();
    std::filesystem::remove(entry.path());
  }
  if (files == 0) started.push_back("(no loader output: LD_DEBUG did not take effect)");
  return started;
}

inline std::string program_read_all(int fd) {
  std::string text;
  char buffer[65536];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  return text;
}

// A run of the program under way (ProgramTest::start): its process and the
// reading ends of its two streams; ProgramTest::finish waits for its end.
struct RunningProgram {
  pid_t pid = -1;
  int out = -1, err = -1;
  std::string err_so_far;  // what err_wait_for read of standard error

  // Reads standard error until it holds the text or ms pass; whether it
  // does.
  bool err_wait_for(const std::string& text, int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (err_so_far.find(text) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{err, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      ssize_t n = read(err, buffer, sizeof buffer);
      if (n <= 0) return err_so_far.find(text) != std::string::npos;
      err_so_far.append(buffer, static_cast<size_t>(n));
    }
    return true;
  }
};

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
  Outcome run(const std::vector<std::string>& arguments, const RunOptions& options = RunOptions()) {
    RunningProgram running = start(arguments, options);
    return finish(running);
  }

  // The same, returning while it runs.
  RunningProgram start(const std::vector<std::string>& arguments, const RunOptions& options = RunOptions()) {
    std::vector<std::string> args = {options.program.empty() ? std::string(PRAVIX_PROGRAM) : options.program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string home = options.home.empty() ? path("home") : options.home;
    std::string runtime = options.home.empty() ? path("run") : options.home + "/run";
    std::vector<std::string> env = {"HOME=" + home,
                                    "PATH=/usr/bin:/bin",
                                    "LANG=C.UTF-8",
                                    "ASAN_OPTIONS=detect_leaks=1",
                                    // The leak report's list of suppressions would end the
                                    // program's own standard error, which tests compare.
                                    "LSAN_OPTIONS=print_suppressions=0",
                                    "XDG_STATE_HOME=" + home + "/state",
                                    "XDG_RUNTIME_DIR=" + runtime};
    // A variable the options name again replaces the one above.
    for (const std::string& e : options.environment) {
      size_t equals = e.find('=');
      if (equals != std::string::npos) {
        std::erase_if(env, [&](const std::string& have) { return have.compare(0, equals + 1, e, 0, equals + 1) == 0; });
      }
      env.push_back(e);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string directory = options.directory.empty() ? root_ : options.directory;

    int out_pipe[2], err_pipe[2];
    EXPECT_EQ(pipe2(out_pipe, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(err_pipe, O_CLOEXEC), 0);
    pid_t pid = fork();
    if (pid == 0) {
      // Only calls that are safe after a fork in a threaded process.
      dup2(out_pipe[1], 1);
      dup2(err_pipe[1], 2);
      if (chdir(directory.c_str()) != 0) _exit(120);
      if (options.file_size_limit >= 0) {
        struct rlimit limit = {static_cast<rlim_t>(options.file_size_limit),
                               static_cast<rlim_t>(options.file_size_limit)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(121);
      }
      if (options.user >= 0 && !user_become(options.user)) _exit(122);
      execve(argv[0], argv.data(), envp.data());
      _exit(123);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    RunningProgram running;
    running.pid = pid;
    running.out = out_pipe[0];
    running.err = err_pipe[0];
    return running;
  }

  // Waits for the run's end: its exit code (128 + the signal that ended
  // it) and both streams.
  Outcome finish(RunningProgram& running) {
    Outcome o;
    // Standard error is small; read it after standard output.
    o.out = program_read_all(running.out);
    o.err = running.err_so_far + program_read_all(running.err);
    close(running.out);
    close(running.err);
    int status = 0;
    waitpid(running.pid, &status, 0);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    running = RunningProgram();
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
  // The drive form the program stores of a path in the temporary tree (a
  // person sees the Linux path, `path`).
  std::string stored(const std::string& name) {
    std::string p = path(name);
    for (char& ch : p)
      if (ch == '/') ch = '\\';
    return "C:" + p;
  }
};
