// A second process of the test program, for tests of what two processes
// share (the per-user socket, the single instance): the test program runs
// itself again (/proc/self/exe) with some environment texts added, which
// make it play the peer; the peer writes what it sees into an output file,
// and "ready" there says it has started.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/user.h"

extern char** environ;

// The peer's side: when the environment holds the variable, this process
// is the peer. It runs `run` with the variable's text and ends with its
// code (output flushed, no exit handlers of the test program); otherwise
// it answers false and the test program goes on.
inline bool peer_play_if_asked(const char* variable, int (*run)(const std::string& text)) {
  const char* text = std::getenv(variable);
  if (!text) return false;
  int code = run(text);
  std::fflush(nullptr);
  _exit(code);
}

// The peer serves its messages until it is asked to quit (0) or 10 s have
// passed (4), so a peer never waits forever.
inline int peer_messages_serve() {
  SetTimer(nullptr, 0, 10000, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && !msg.hwnd) return 4;
    DispatchMessageW(&msg);
  }
  return 0;
}

// Runs this test program again as a peer whose environment is this
// process's with the texts given in place of its values of the same names
// (a text without "=" only removes that name), and waits for its end, a
// minute at most (then it is stopped): its wait status, or -1 when it did
// not start or had to be stopped.
inline int peer_run_to_end(const std::vector<std::string>& env_text) {
  std::vector<std::string> all;
  for (const std::string& mine : env_text)
    if (mine.find('=') != std::string::npos) all.push_back(mine);
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& mine : env_text) {
      const std::string name = mine.substr(0, mine.find('='));
      replaced = replaced || entry.rfind(name + "=", 0) == 0;
    }
    if (!replaced) all.push_back(entry);
  }
  std::vector<char*> env;
  for (std::string& e : all) env.push_back(e.data());
  env.push_back(nullptr);
  char exe[] = "/proc/self/exe";
  char* argv[] = {exe, nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, exe, nullptr, nullptr, argv, env.data()) != 0) return -1;
  for (int i = 0; i < 6000; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

struct PeerProcess {
  pid_t pid = 0;
  std::string out;  // the peer's output file
  int code = -1;    // its exit code once it has ended

  ~PeerProcess() { stop(); }

  // Starts the peer with the environment texts added and waits (10 s at
  // most) until its output says "ready"; false when it did not start.
  bool start(const std::string& out_file, std::vector<std::string> env_text) {
    out = out_file;
    std::vector<char*> env;
    for (auto& e : env_text) env.push_back(e.data());
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(nullptr);
    char exe[] = "/proc/self/exe";
    char* argv[] = {exe, nullptr};
    if (posix_spawn(&pid, exe, nullptr, nullptr, argv, env.data()) != 0) {
      pid = 0;
      return false;
    }
    for (int i = 0; i < 1000 && output().find("ready") == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return output().find("ready") != std::string::npos;
  }
  // Starts the peer with only these environment texts (nothing of this
  // process's environment), its standard output thrown away and the test
  // filter given (a test of the program that ends at once, so that the peer
  // runs no test of its own), and waits (30 s at most) until its output
  // says "ready" or it ends; false when it did not get ready (code then
  // holds its exit code).
  bool start_alone(const std::string& out_file, std::vector<std::string> env_text, const std::string& gtest_filter) {
    out = out_file;
    std::vector<char*> env;
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    char exe[] = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + gtest_filter;
    char* argv[] = {exe, filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    int spawned = posix_spawn(&pid, exe, &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      pid = 0;
      return false;
    }
    for (int i = 0; i < 3000 && output().find("ready") == std::string::npos && alive(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return output().find("ready") != std::string::npos;
  }
  // Whether the peer still runs; once it has ended, code holds its exit code.
  bool alive() {
    if (pid <= 0) return false;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0) return true;
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid = 0;
    return false;
  }
  // Waits for the peer's end: its exit code, or -1 when it did not exit.
  int wait() {
    if (pid > 0) {
      int status = 0;
      waitpid(pid, &status, 0);
      pid = 0;
      code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return code;
  }
  // Ends a peer that still runs.
  void stop() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = 0;
  }
  std::string output() const {
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};
