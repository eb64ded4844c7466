// Test support: running another program of the build and reading its
// standard output line by line as it arrives.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

// Whether the shell finds the command. Under PRAVIX_TESTS_STRICT=1 (CI,
// after scripts/install-deps installed every tool the tests use) a missing
// one also fails the calling test: a test that works around a missing tool
// without skipping must not pass unseen there either (skips fail there in
// the tests' main, platform/tests/main/test_main.cpp).
inline bool program_on_path(const char* name) {
  std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  if (std::system(command.c_str()) == 0) return true;
  const char* strict = std::getenv("PRAVIX_TESTS_STRICT");
  if (strict && std::string(strict) == "1") {
    ADD_FAILURE() << name << " is not installed (scripts/install-deps installs it), and with PRAVIX_TESTS_STRICT=1 "
                  << "every test must run whole";
  }
  return false;
}

// What a shell command prints on its standard output, whole.
inline std::string command_output(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

struct ProgramLines {
  std::vector<std::string> lines;  // without their line ends
  int exit_code = -1;              // -1 when it did not start or did not exit
};

// Starts a server (a program found on the PATH) that writes one line to a
// pipe once it is ready, and reads that line: args_for(fd) gives the
// server's command line, fd the pipe's number in the server. With quiet the
// server's standard output and error go to /dev/null. Returns the line
// without its end (empty when the server closed the pipe first or said
// nothing for timeout_ms); pid is the server's, or -1 when it did not start.
template <class ArgsFor>
std::string server_ready_line(pid_t& pid, ArgsFor args_for, bool quiet, int timeout_ms) {
  pid = -1;
  int fds[2];
  if (pipe(fds) != 0) return "";
  std::vector<std::string> args = args_for(fds[1]);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    pid = -1;
    close(fds[0]);
    return "";
  }
  std::string line;
  pollfd p{fds[0], POLLIN, 0};
  while (poll(&p, 1, timeout_ms) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  close(fds[0]);
  return line;
}

// Runs the program with one argument and this process's environment with
// the changes given (a null value removes the variable); each line of its
// standard output goes to on_line as it arrives.
template <class OnLine>
ProgramLines program_lines_run(const char* program_path, const std::string& argument,
                               const std::vector<std::pair<std::string, const char*>>& env, OnLine on_line) {
  ProgramLines result;
  int out[2];
  if (pipe(out) != 0) return result;
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool replaced = false;
    for (const auto& [name, value] : env) replaced = replaced || entry.rfind(name + "=", 0) == 0;
    if (!replaced) env_text.push_back(entry);
  }
  for (const auto& [name, value] : env) {
    if (value) env_text.push_back(name + "=" + value);
  }
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = program_path;
  std::string arg = argument;
  std::vector<char*> argv = {program.data(), arg.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return result;
  }
  FILE* f = fdopen(out[0], "r");
  char buffer[512];
  while (fgets(buffer, sizeof buffer, f)) {
    std::string line = buffer;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    result.lines.push_back(line);
    on_line(line);
  }
  fclose(f);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Every line the program wrote, each ended by "\n" (for a failure's message).
inline std::string program_lines_text(const ProgramLines& result) {
  std::string all;
  for (const std::string& line : result.lines) all += line + "\n";
  return all;
}

// Whether the program said first that it found no X11 presenter (built or
// run without one), so that a test under X has nothing to drive.
inline bool program_lines_headless(const ProgramLines& result) {
  return !result.lines.empty() && result.lines[0].find("headless") != std::string::npos;
}
