// Test support: running another program of the build and reading its
// standard output line by line as it arrives.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

// Whether the shell finds the command.
inline bool program_on_path(const char* name) {
  std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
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
