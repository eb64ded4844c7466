/*
 * Starts real shell scripts through the Windows process calls and checks what reaches them and
 * what comes back. The fixture makes a folder with blanks in its name, writes scripts into it, and
 * runs a Windows command line that names them by drive path. A script reports through its exit
 * code or through a file it writes, which the test reads after the wait. Splitting a command line
 * and checking memory addresses are tested directly, without a child process.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/environment.h"
#include "platform/file_names.h"
#include "platform/kernel.h"
#include "platform/process.h"
#include "platform/threads.h"

namespace {

// A private folder with a script in it, removed at the end.
class ScriptFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it cannot be a constant string. The blanks
    // make each script path depend on quoting or on the search for unquoted names.
    char tmpl[] = "/tmp/tw proc XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder_ = tmpl;
  }
  void TearDown() override {
    // With an error code remove_all does not throw, and a folder that cannot be removed shows as a
    // test failure with its reason.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    ASSERT_FALSE(ec) << folder_ << ": " << ec.message();
  }
  std::string write_script(const std::string& name, const std::string& body) {
    std::string path = folder_ + "/" + name;
    // The stream is a temporary, closed at the end of this statement, so the whole script is on
    // disk before it is made executable and started.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0700);
    return path;
  }
  static std::string read(const std::string& path) {
    // A file that does not exist reads as an empty string.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs a command line, waits and gives the exit code (or -1 when it did
  // not start).
  static long run(std::u16string line, const WCHAR* folder = nullptr) {
    // The line is taken by value because CreateProcessW is given a writable buffer. On failure
    // nothing else is called before the return, so the caller can still read GetLastError.
    STARTUPINFOW startup = {};
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, &info)) return -1;
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    // The process and its first thread come as two handles, and both have to be closed.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return code;
  }
  std::u16string drive(const std::string& path) { return linux_path_to_windows(path); }
  std::string folder_;
};

TEST(PlatformProcess, CommandLineSplitFollowsTheRunTimeRules) {
  struct Case {
    std::u16string line;
    std::vector<std::u16string> args;
  } cases[] = {
      {u"prog a b", {u"prog", u"a", u"b"}},
      {u"\"C:\\Program Files\\x.exe\" \"a b\" c", {u"C:\\Program Files\\x.exe", u"a b", u"c"}},
      {u"p \"say \"\"hi\"\"\"", {u"p", u"say \"hi\""}},
      {u"p a\\\"b c\\\\\"d e\"", {u"p", u"a\"b", u"c\\d e"}},
      {u"p C:\\dir\\ \"\"", {u"p", u"C:\\dir\\", u""}},
      {u"  ", {}},
  };
  // Inside quotes a doubled quote gives one quote; \" gives a plain quote; two backslashes before
  // a quote give one, and the quote then opens a quoted part, so c\\"d e" becomes c\d e.
  // Backslashes elsewhere stay, "" is an empty argument, and blanks alone give no arguments.
  for (const Case& c : cases) EXPECT_EQ(command_line_split(c.line), c.args);
  // The drive path loses its "C:", its backslashes turn into slashes, and U+F03A comes back as a
  // colon. An argument that is no drive path passes unchanged.
  EXPECT_EQ(argument_to_linux(u"C:\\home\\ann\\a\uF03Ab"), "/home/ann/a:b");
  EXPECT_EQ(argument_to_linux(u"-q"), "-q");
}

TEST_F(ScriptFolder, ArgumentsArriveWholeAndDrivePathsBecomeLinuxPaths) {
  std::string out = folder_ + "/out.txt";
  // The script prints its arguments in brackets into the file its first argument names. That path
  // is therefore the first line read back, in its Linux form, and the redirection works only if it
  // was converted.
  std::string script = write_script("args", "for a in \"$@\"; do echo \"[$a]\"; done > \"$1\"\nexit 3\n");
  std::u16string line = u"\"" + drive(script) + u"\" \"" + drive(out) + u"\" \"two words\" \"q\"\"uote\" plain";
  EXPECT_EQ(run(line), 3);
  EXPECT_EQ(read(out), "[" + out + "]\n[two words]\n[q\"uote]\n[plain]\n");
}

TEST_F(ScriptFolder, UnquotedProgramPathWithBlanksIsFound) {
  // The folder name holds blanks; the program is named without quotes.
  std::string script = write_script("run me", "exit 5\n");
  // The program's name has to be found across the blanks of both folder and file, and "arg" must
  // not be taken as part of it. The second run has the name reach the end of the line.
  EXPECT_EQ(run(drive(script) + u" arg"), 5);
  EXPECT_EQ(run(drive(script)), 5);
  // ".exe" is looked up without its extension.
  std::string tool = write_script("tool", "exit 6\n");
  EXPECT_EQ(run(u"\"" + drive(tool) + u".exe\""), 6);
}

TEST_F(ScriptFolder, WorkingFolderAndFailures) {
  std::string out = folder_ + "/pwd.txt";
  std::string script = write_script("where", "pwd > \"$1\"\n");
  std::u16string dir = drive(folder_);
  EXPECT_EQ(run(u"\"" + drive(script) + u"\" \"" + drive(out) + u"\"", dir.c_str()), 0);
  EXPECT_EQ(read(out), folder_ + "\n");
  // The working folder is fine here and the program is missing; below, the program exists and the
  // missing working folder alone must stop the start.
  EXPECT_EQ(run(u"\"" + drive(folder_ + "/missing") + u"\""), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  std::u16string nowhere = drive(folder_ + "/no-such-folder");
  EXPECT_EQ(run(u"\"" + drive(script) + u"\"", nowhere.c_str()), -1);
}

TEST_F(ScriptFolder, TerminateEndsAnotherProcessWithTheGivenCode) {
  // exec puts sleep in the shell's own process, so ending that process leaves no sleeping child
  // behind.
  std::string script = write_script("sleeper", "exec sleep 30\n");
  std::u16string line = u"\"" + drive(script) + u"\"";
  STARTUPINFOW startup = {};
  PROCESS_INFORMATION info = {};
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
  EXPECT_EQ(GetProcessId(info.hProcess), info.dwProcessId);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  // While the process runs, the call succeeds and gives STILL_ACTIVE in place of an exit code.
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 20), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(TerminateProcess(info.hProcess, 77));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  // The code passed to TerminateProcess must come back, not one made from the signal that ended
  // the process.
  EXPECT_EQ(code, 77u);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

TEST(PlatformProcess, MemoryChecksConsultTheMapOnly) {
  int local = 0;
  // Static, so the constant lies in read-only memory; a local array would be on the stack, which
  // can be written.
  static const char kReadOnly[] = "constant";
  EXPECT_FALSE(IsBadReadPtr(&local, sizeof local));
  EXPECT_FALSE(IsBadWritePtr(&local, sizeof local));
  EXPECT_FALSE(IsBadReadPtr(kReadOnly, sizeof kReadOnly));
  EXPECT_TRUE(IsBadWritePtr(const_cast<char*>(kReadOnly), sizeof kReadOnly));
  EXPECT_TRUE(IsBadReadPtr(nullptr, 1));
  // Address 16 lies in the lowest page, which is not mapped, so a pointer near null is bad too. A
  // length of zero touches nothing and is not bad even at null.
  EXPECT_TRUE(IsBadReadPtr(reinterpret_cast<void*>(16), 4));
  EXPECT_FALSE(IsBadReadPtr(nullptr, 0));
}

}  // namespace
