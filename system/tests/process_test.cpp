/*
 * Runs real child processes and checks exit codes, process ids, working folders, error reports and
 * times; priority names and keeping the system awake are covered too. Each process test gets its
 * own temporary folder, writes small shell scripts into it and starts them by their Windows-form
 * path. Results come back as exit codes or through files the scripts write, which are read after a
 * waiting run has returned.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/tests/test_support.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "platform/file_names.h"
#include "platform/kernel.h"
#include "platform/process.h"
#include "platform/power.h"
#include "platform/tests/private_bus.h"
#include "platform/tests/stand_in_logind.h"
#include "platform/threads.h"
#include "system/tw_process.h"

namespace {

TEST(Process, PriorityNamesAndMissingEntryPoints) {
  const char* names[] = {"Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical"};
  // Levels run from 0 to 6; the values on either side of that range must give "Unknown" and not
  // read outside the names.
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(priority_level_name(i), names[i]);
  EXPECT_STREQ(priority_level_name(7), "Unknown");
  EXPECT_STREQ(priority_level_name(-1), "Unknown");

  // Entry points this system lacks report so and change nothing.
  void* state = nullptr;
  EXPECT_FALSE(wow64_redirection_disable(&state));
  EXPECT_FALSE(wow64_redirection_revert(state));
}

// keep_awake holds logind's inhibitor (a stand-in on a system bus of the
// test's own) from the first kind that keeps the system awake until the
// normal state; without logind it fails.
TEST(Process, KeepAwakeHoldsLogindsInhibitorUntilTheNormalState) {
  TestBus bus("DBUS_SYSTEM_BUS_ADDRESS");
  if (bus.unavailable()) GTEST_SKIP() << "dbus-daemon is not installed";
  // The held state belongs to the process, so it is reset before and after to keep other tests
  // apart.
  execution_state_test_reset();
  {
    StandInLogind logind;
    ASSERT_TRUE(logind.start(bus.address()));
    EXPECT_TRUE(keep_awake(kKeepAwakeSystem));
    EXPECT_TRUE(keep_awake(kKeepAwakeSystemAndDisplay));
    // The second request finds the inhibitor already held and takes no other.
    ASSERT_EQ(logind.calls().size(), 1u);
    EXPECT_EQ(logind.calls()[0].what, "sleep:idle");
    EXPECT_FALSE(logind.released(0, 200));
    EXPECT_TRUE(keep_awake(0));
    EXPECT_TRUE(logind.released(0));
  }
  EXPECT_FALSE(keep_awake(kKeepAwakeSystem));
  execution_state_test_reset();
}

class ProcessRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The blank in the name puts quoting and unquoted program paths to the test. It has to be an
    // array, since mkdtemp writes the final name into it.
    char tmpl[] = "/tmp/tw run XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder_ = tmpl;
  }
  void TearDown() override {
    // With an error code the removal doesn't throw, and a failure is reported together with the
    // folder's name.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    ASSERT_FALSE(ec) << folder_ << ": " << ec.message();
  }
  std::u16string script(const std::string& name, const std::string& body) {
    std::string path = folder_ + "/" + name;
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before anything runs it.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0700);
    return linux_path_to_windows(path);
  }
  // A file that doesn't exist reads as an empty string, so a script that wrote nothing fails the
  // comparison.
  std::string read(const std::string& name) {
    std::ifstream in(folder_ + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string folder_;
};

TEST_F(ProcessRun, ExitCodesAndMarkers) {
  // Starts at a value that a failed run must overwrite with 0.
  uint32_t id = 99;
  SetLastError(0);
  EXPECT_EQ(process_run(String(), kProcessRunWait, nullptr, &id), kProcessRunNotStarted);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  std::u16string exit7 = u"\"" + script("exit7", "exit 7\n") + u"\"";
  EXPECT_EQ(process_run(wide_string(exit7), kProcessRunWait, nullptr, &id), 7u);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(process_run(wide_string(exit7), kProcessRunWait | kProcessRunPumpWhileWaiting, nullptr, nullptr), 7u);
  // Without the wait flag the call returns once the process has started: there is an id but no
  // exit code yet.
  EXPECT_EQ(process_run(wide_string(exit7), 0, nullptr, &id), kProcessRunNoExitCode);
  EXPECT_NE(id, 0u);

  String missing = wide_string(u"\"" + linux_path_to_windows(folder_ + "/missing") + u"\"");
  EXPECT_EQ(process_run(missing, kProcessRunWait, nullptr, &id), kProcessRunNotStarted);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The box (on standard error without a display) shows the command as a
  // person would type it: Linux paths, quoted where a shell needs it.
  String with_arguments = wide_string(u"\"" + linux_path_to_windows(folder_ + "/missing") + u"\" \"C:\\tmp\\a b.txt\" -v");
  testing::internal::CaptureStderr();
  EXPECT_EQ(process_run(with_arguments, kProcessRunWait | kProcessRunReportFailure, nullptr, &id), kProcessRunNotStarted);
  std::string box = testing::internal::GetCapturedStderr();
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The test's folder holds a blank: the program's path is quoted too.
  EXPECT_NE(box.find("Error\nUnable to create process:\r\n'" + folder_ + "/missing' '/tmp/a b.txt' -v\r\n\r\n"),
            std::string::npos)
      << box;
  // Checks the whole box, so that no drive path remains in the error text either.
  EXPECT_EQ(box.find("C:\\"), std::string::npos) << box;
  EXPECT_NE(box.find("No such file or directory."), std::string::npos) << box;
}

TEST_F(ProcessRun, WorkingFolderGivenOrTheProgramsOwn) {
  // The script writes its working folder to the file named by its first argument. That path is
  // absolute, so the result lands in the same place whichever folder it runs in.
  std::u16string where = script("where", "pwd > \"$1\"\n");
  std::u16string out = linux_path_to_windows(folder_ + "/pwd.txt");
  // Unquoted program path with blanks, run in the program's folder.
  String line = wide_string(where + u" \"" + out + u"\"");
  EXPECT_EQ(process_run(line, kProcessRunWait | kProcessRunInProgramFolder, nullptr, nullptr), 0u);
  EXPECT_EQ(read("pwd.txt"), folder_ + "\n");
  String tmp = wide_string(u"C:\\tmp");
  // A folder that is given wins over the program's own, even with the flag set.
  EXPECT_EQ(process_run(line, kProcessRunWait | kProcessRunInProgramFolder, &tmp, nullptr), 0u);
  EXPECT_EQ(read("pwd.txt"), "/tmp\n");
}

}  // namespace

namespace {

// Turns a broken-down time into one number of 100-nanosecond units, so that times can be compared
// and subtracted.
int64_t ticks_of(const SYSTEMTIME& st) {
  FILETIME ft;
  EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
  return filetime_to_int64(ft);
}

TEST_F(ProcessRun, ProcessTimesOfThisProcessAndOfAnEndedChild) {
  SYSTEMTIME now_st;
  // Local time, because the process times are compared with it in the same form.
  GetLocalTime(&now_st);
  int64_t now = ticks_of(now_st);
  ProcessTimes self;
  ASSERT_TRUE(process_times_get(nullptr, &self));
  int64_t created = ticks_of(self.creation);
  // 10000000 units are one second, allowed here as slack for rounding. The lower bound puts the
  // start of this process within the last hour.
  EXPECT_LE(created, now + 10000000LL);
  EXPECT_GT(created, now - 3600LL * 10000000LL);
  EXPECT_EQ(self.exit.wYear, 0);  // still running

  // The loop burns enough processor time for the sum of user and kernel milliseconds to rise above
  // 0.
  std::u16string busy = u"\"" + script("busy", "i=0; while [ $i -lt 20000 ]; do i=$((i+1)); done\n") + u"\"";
  STARTUPINFOW startup = {};
  PROCESS_INFORMATION info = {};
  // CreateProcessW takes a writable command line, hence data() of a string that is not const.
  ASSERT_TRUE(CreateProcessW(nullptr, busy.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
  ASSERT_EQ(WaitForSingleObject(info.hProcess, 20000), WAIT_OBJECT_0);
  ProcessTimes child;
  // The handle still gives the times after the process has ended, until it is closed below.
  ASSERT_TRUE(process_times_get(info.hProcess, &child));
  EXPECT_GE(ticks_of(child.exit), ticks_of(child.creation));
  EXPECT_GT(child.user_ms + child.kernel_ms, 0u);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  EXPECT_FALSE(process_times_get(info.hProcess, &child));  // a closed handle
}

}  // namespace
