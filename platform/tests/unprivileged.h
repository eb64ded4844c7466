// Test support: tests of what a user meets without the right to a file.
// Root reads and writes every file whatever its mode, and CI runs the tests
// as root, so such a test runs again as the user nobody, in a process of its
// own: a test starts with
//
//   if (test_rerun_unprivileged()) return;
//
// and as root that runs this test alone in a new process of the test
// program as nobody, reports its outcome here and returns true; as any
// other user it returns false and the test goes on in this process. The
// program's own tests run the built program as nobody the same way
// (`RunOptions::user`, app/tests/program_test_support.h).
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

// The user (and group) without privileges that tests run as when they run
// as root.
constexpr int kNobodyUser = 65534;

// Makes the calling process the user `user` with the group of the same
// number and no supplementary groups (needs root). Only calls that are safe
// in the child of a threaded process after fork. False when refused.
inline bool user_become(int user) {
  return setgroups(0, nullptr) == 0 && setgid(static_cast<gid_t>(user)) == 0 && setuid(static_cast<uid_t>(user)) == 0;
}

// As root: runs the current test once more as kNobodyUser, in a new process
// of this test program with a home of its own, makes this test fail with
// that process's output when the test did not pass there (a skip there is
// no pass), and returns true. As another user: false.
inline bool test_rerun_unprivileged() {
  if (geteuid() != 0) return false;
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(info->test_suite_name()) + "." + info->name();

  // The program file is opened here, as root, so that its folders need not
  // be open to nobody (a checkout under /root is not).
  int program = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  EXPECT_GE(program, 0) << "cannot open the test program";
  if (program < 0) return true;
  char home_template[] = "/tmp/pravix-nobody-XXXXXX";
  EXPECT_NE(mkdtemp(home_template), nullptr);
  const std::string home = home_template;
  EXPECT_EQ(chown(home.c_str(), kNobodyUser, kNobodyUser), 0);

  std::string filter = "--gtest_filter=" + name;
  std::string self = "test-as-nobody";
  std::vector<char*> argv = {self.data(), filter.data(), nullptr};
  // The same environment, less the run's report (the outcome is this
  // test's, counted once, here) and with the home nobody can write.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (entry.rfind("PRAVIX_TEST_REPORT=", 0) == 0 || entry.rfind("HOME=", 0) == 0 ||
        entry.rfind("XDG_RUNTIME_DIR=", 0) == 0)
      continue;
    env.push_back(entry);
  }
  env.push_back("HOME=" + home);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out[2];
  EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    if (!user_become(kNobodyUser)) _exit(122);
    fexecve(program, argv.data(), envp.data());
    _exit(123);
  }
  close(out[1]);
  close(program);
  std::string output;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  std::error_code ec;
  std::filesystem::remove_all(home, ec);

  const bool exited = WIFEXITED(status);
  const int code = exited ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  EXPECT_TRUE(exited && code == 0 && output.find("[       OK ] " + name) != std::string::npos)
      << "as the user nobody " << name << " did not pass (exit " << code
      << (code == 122 ? ": the user could not be changed" : code == 123 ? ": the program could not start" : "")
      << "):\n"
      << output;
  return true;
}
