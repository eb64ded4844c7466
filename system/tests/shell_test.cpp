/*
 * Checks starting programs and opening documents, folders and web addresses through Windows-style
 * shell calls. Instead of the real desktop opener a small script is found first on PATH; it
 * records its arguments in a file, which the test waits for, reads and removes before the next
 * call. Further tests check the error code for each kind of failure, and that dialogs with no one
 * to answer them return at once.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/tests/test_support.h"
#include "platform/file_names.h"
#include "platform/kernel.h"
#include "system/tw_shell.h"

namespace {

std::string utf8_of(const std::u16string& s) { return narrow_of(wide_string(s)); }

// A folder holding a stand-in for the desktop's opener (xdg-open) that
// writes the arguments it was given, one a line, to "opened.txt"; it is put
// first on PATH for the test.
class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tw shell XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder_ = tmpl;
    std::filesystem::create_directory(folder_ + "/bin");
    // The output is written under another name and then moved into place, so the waiting test
    // never reads a half-written file. The quotes are needed because the folder's name has blanks.
    write_script("bin/xdg-open", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + folder_ + "/opened.tmp\"\nmv \"" +
                                     folder_ + "/opened.tmp\" \"" + folder_ + "/opened.txt\"\n");
    const char* path = getenv("PATH");
    saved_path_ = path ? path : "";
    // The old entries stay behind the new one, because the scripts still need mv from the system.
    setenv("PATH", (folder_ + "/bin:" + saved_path_).c_str(), 1);
  }
  void TearDown() override {
    // Also undoes the change of a test that replaced PATH altogether.
    setenv("PATH", saved_path_.c_str(), 1);
    std::filesystem::remove_all(folder_);
  }
  void write_script(const std::string& name, const std::string& body) {
    std::string path = folder_ + "/" + name;
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete before it is made executable and run.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0700);
  }
  std::u16string windows(const std::string& name) { return linux_path_to_windows(folder_ + "/" + name); }
  // Waits for the file a started program writes, and takes it away.
  std::string result(const std::string& name) {
    // Programs run on their own after the call returns, so this polls for up to 500 times 10 ms,
    // about five seconds. On a timeout the text is empty and the caller's comparison fails.
    std::string path = folder_ + "/" + name;
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    // Without the removal the next call would find this file at once and report the previous
    // program's output.
    std::filesystem::remove(path);
    return s.str();
  }
  std::string folder_;
  std::string saved_path_;
};

TEST_F(Shell, ProgramsRunWithTheirArgumentsAndEverythingElseGoesToTheOpener) {
  // The script uses relative names, so the place where ran.txt turns up shows the working folder,
  // as does the line from pwd.
  write_script("my prog", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > ran.tmp; pwd >> ran.tmp; mv ran.tmp ran.txt\n");
  std::ofstream(folder_ + "/note book.txt") << "text";
  std::filesystem::create_directory(folder_ + "/sub dir");

  // A program path with blanks, parameters with a quoted blank and a drive
  // path; it runs in the given folder.
  std::u16string program = windows("my prog");
  // Three arguments: a plain word, one kept whole by its quotes, and a drive path that must arrive
  // in its Linux form.
  std::u16string parameters = u"one \"two three\" \"" + windows("note book.txt") + u"\"";
  ASSERT_TRUE(shell_execute_w(program.c_str(), parameters.c_str(), windows("sub dir").c_str(), nullptr, SW_SHOWNORMAL));
  EXPECT_EQ(result("sub dir/ran.txt"), "one\ntwo three\n" + folder_ + "/note book.txt\n" + folder_ + "/sub dir\n");

  // The same through a command line with a quoted program.
  String line = string_of("\"" + narrow_of(wide_string(program)) + "\" last");
  // The folder is passed as a Linux path marked by a leading "|", and the quoted program name must
  // be split from the argument after it.
  ASSERT_TRUE(program_run(line, ("|" + folder_).c_str(), 0));
  EXPECT_EQ(result("ran.txt"), "last\n" + folder_ + "\n");

  // "my prog" is executable, yet the edit verb sends it to the opener instead of running it, and
  // the verb's case does not matter. Web and mail addresses must arrive unchanged, blank included.
  struct {
    std::u16string file;
    const char16_t* verb;
    std::string opened;
  } cases[] = {
      {windows("note book.txt"), nullptr, folder_ + "/note book.txt\n"},
      {windows("note book.txt"), u"edit", folder_ + "/note book.txt\n"},
      {windows("my prog"), u"EDIT", folder_ + "/my prog\n"},
      {windows("sub dir"), u"explore", folder_ + "/sub dir\n"},
      {u"https://example.org/a?b=c d", nullptr, "https://example.org/a?b=c d\n"},
      {u"mailto:ann@example.org", u"open", "mailto:ann@example.org\n"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(shell_execute_w(c.file.c_str(), nullptr, nullptr, c.verb, SW_SHOWNORMAL)) << utf8_of(c.file);
    EXPECT_EQ(result("opened.txt"), c.opened);
  }

  // 8-bit forms: a "|" UTF-8 path, and a file URL with a percent-encoded
  // UTF-8 name.
  std::ofstream(folder_ + "/caf\xc3\xa9 \xe4\xb8\xad.txt") << "x";
  ASSERT_TRUE(shell_open_default(("|" + folder_ + "/caf\xc3\xa9 \xe4\xb8\xad.txt").c_str()));
  EXPECT_EQ(result("opened.txt"), folder_ + "/caf\xc3\xa9 \xe4\xb8\xad.txt\n");
  std::string url = "file:///" + folder_.substr(1) + "/caf%C3%A9%20%E4%B8%AD.txt";
  for (size_t at; (at = url.find(' ')) != std::string::npos;) url.replace(at, 1, "%20");
  ASSERT_TRUE(shell_open(url.c_str(), nullptr, SW_SHOWNORMAL));
  EXPECT_EQ(result("opened.txt"), folder_ + "/caf\xc3\xa9 \xe4\xb8\xad.txt\n");

  // A folder shown from a file path in it.
  std::u16string file_in = windows("sub dir") + u"\\x.txt";
  ASSERT_TRUE(shell_folder_show_w(file_in.c_str(), kFolderShowFileFolder));
  EXPECT_EQ(result("opened.txt"), folder_ + "/sub dir\n");
}

TEST_F(Shell, FailuresSayWhy) {
  std::ofstream(folder_ + "/doc.txt") << "x";
  // A missing file in an existing folder and a missing folder give different errors. A working
  // folder that does not exist fails the call even though the document itself is there.
  struct {
    std::u16string file;
    const char16_t* verb;
    const char16_t* folder;
    DWORD error;
  } cases[] = {
      {u"", nullptr, nullptr, ERROR_INVALID_NAME},
      {windows("missing.txt"), nullptr, nullptr, ERROR_FILE_NOT_FOUND},
      {windows("no folder/missing.txt"), nullptr, nullptr, ERROR_PATH_NOT_FOUND},
      {windows("doc.txt"), nullptr, u"C:\\no\\such\\folder", ERROR_PATH_NOT_FOUND},
      // Nothing is run as administrator, and unknown verbs have no program.
      {windows("doc.txt"), u"runas", nullptr, ERROR_ACCESS_DENIED},
      {windows("doc.txt"), u"print", nullptr, ERROR_NO_ASSOCIATION},
      {u"no-such-program-of-tarnwick", nullptr, nullptr, ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    // Cleared for each row, so that an error left by the row before cannot pass for this one.
    SetLastError(0);
    EXPECT_FALSE(shell_execute_w(c.file.c_str(), nullptr, c.folder, c.verb, SW_SHOWNORMAL)) << utf8_of(c.file);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error)) << utf8_of(c.file);
  }
  EXPECT_FALSE(shell_execute("", nullptr, nullptr, nullptr, SW_SHOWNORMAL));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
  // Asking for elevation is refused just as the "runas" verb is, although the file exists.
  EXPECT_FALSE(program_run(string_of(narrow_of(wide_string(windows("doc.txt")))), nullptr, kProgramRunElevated));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  EXPECT_FALSE(shell_folder_show_w(windows("missing").c_str(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // An empty name has its own error, apart from the one for a folder that is missing.
  EXPECT_FALSE(shell_folder_show_w(u"", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));

  // Without an opener on the machine a document has no program.
  setenv("PATH", "/nonexistent", 1);
  EXPECT_FALSE(shell_open_w(windows("doc.txt").c_str(), nullptr, SW_SHOWNORMAL));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_ASSOCIATION));
}

// With no one to choose, a picker returns false at once, as if cancelled, and the path passed in
// must still hold its old text.
TEST(ShellDialogs, PickersAnswerAsCancelledAndLeaveTheCallersTexts) {
  String folder = wide_string(u"C:\\tmp");
  EXPECT_FALSE(folder_browse_simple(nullptr, &folder, u"Pick", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANCELLED));
  EXPECT_EQ(wide_of(folder), u"C:\\tmp");
  String path = wide_string(u"C:\\tmp\\a.txt");
  // The filter is a list closed by an empty entry: the written zero ends the pattern and the
  // literal's own zero ends the list.
  EXPECT_FALSE(file_dialog(nullptr, FileDialogFlag::Save | FileDialogFlag::Create, &path, u"*.txt\0", u"txt", nullptr));
  EXPECT_EQ(wide_of(path), u"C:\\tmp\\a.txt");

  testing::internal::CaptureStderr();
  // Message boxes do not wait either: they print the title and then the text to the error stream
  // and return 1, the value of the OK button.
  EXPECT_EQ(message_box_plain(nullptr, "Unable to disable the 64-bit redirector.", "Error", 0x10), 1);
  EXPECT_EQ(fatal_error_box("Broken"), 1);
  std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_EQ(shown, "Error\nUnable to disable the 64-bit redirector.\nFATAL ERROR - Pravix\nBroken\n");
}

}  // namespace
