// Test support: running another program of the build and reading its
// standard output line by line as it arrives.
#pragma once

#include <gtest/gtest.h>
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
