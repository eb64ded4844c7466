/*
 * Checks replacing one file by another, by move or by copy, and saving data through a temporary
 * file. A test sets up files under the fixture's root_, passes their Windows paths to the function
 * under test, then looks at contents, permissions, the message and the count of stray TWT files.
 * Failures are provoked by folders standing where files are expected. One test plants such a
 * folder in the middle of a call, from the sleep hook, which shares two globals with it.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/file_names.h"
#include "storage/tests/file_ops_fixture.h"
#include "storage/tw_file_ops.h"

namespace {

int g_replace_sleeps = 0;

class FileReplace : public FileOps {
 protected:
  // How many temporary backups are left in the root folder.
  int leftovers() {
    // Looks at root_ itself and not into its folders. Temporary names start with TWT, so a test
    // file placed in root_ must not, or it would be counted.
    int n = 0;
    DIR* d = opendir(root_.c_str());
    while (struct dirent* e = readdir(d)) n += std::strncmp(e->d_name, "TWT", 3) == 0;
    closedir(d);
    return n;
  }
};

TEST_F(FileReplace, ReplacesAndLeavesNoBackupBehind) {
  file("old.txt", "old");
  file("new.txt", "new");
  String message;
  ASSERT_TRUE(file_replace_w(wpath(u"old.txt").w_str(), wpath(u"new.txt").w_str(), &message, 0)) << P(wide_of(message));
  EXPECT_EQ(read("old.txt"), "new");
  EXPECT_FALSE(exists("new.txt"));
  EXPECT_EQ(leftovers(), 0);

  // A missing old file is simply created.
  file("new.txt", "newer");
  ASSERT_TRUE(file_replace_w(wpath(u"fresh.txt").w_str(), wpath(u"new.txt").w_str(), &message, 0));
  EXPECT_EQ(read("fresh.txt"), "newer");

  // Copying instead of moving keeps the new file.
  file("new.txt", "copied");
  ASSERT_TRUE(file_replace_w(wpath(u"old.txt").w_str(), wpath(u"new.txt").w_str(), &message, kFileReplaceCopy));
  EXPECT_EQ(read("old.txt"), "copied");
  EXPECT_EQ(read("new.txt"), "copied");

  EXPECT_FALSE(file_replace_w(nullptr, wpath(u"new.txt").w_str(), &message, 0));
  // Both refusals write into the same String; the exact comparisons show that the second text
  // takes the place of the first instead of following it.
  EXPECT_EQ(P(wide_of(message)), "No old file was specified.");
  EXPECT_FALSE(file_replace_w(wpath(u"old.txt").w_str(), u"", &message, 0));
  EXPECT_EQ(P(wide_of(message)), "No new file was specified.");
}

TEST_F(FileReplace, FailedReplacementKeepsTheOldFile) {
  // Moving, then copying: a folder cannot take the file's place. The
  // message names the file as a person reads it, with the system's own
  // number and reason.
  const struct {
    // With flags 0 a folder is renamed onto a file, which Linux refuses with ENOTDIR (20). The
    // copy fails because a folder cannot be read as a file, with EISDIR (21).
    uint32_t flags;
    std::u16string reason;
  } cases[] = {{0u, u"code 20: Not a directory."}, {kFileReplaceCopy, u"code 21: Is a directory."}};
  for (const auto& [flags, reason] : cases) {
    file("old.txt", "old");
    // Under the common umask of 022 a new file gets 0644, so 0640 would be lost if the old file
    // were merely written anew.
    chmod((root_ + "/old.txt").c_str(), 0640);
    folder("new");
    file("new/x", "x");
    String message;
    EXPECT_FALSE(file_replace_w(wpath(u"old.txt").w_str(), wpath(u"new").w_str(), &message, flags));
    EXPECT_EQ(P(wide_of(message)), P(u"Failed to replace file \"" + shown("old.txt") + u"\", " + reason + u"\r\n"));
    EXPECT_EQ(read("old.txt"), "old") << flags;
    EXPECT_EQ(mode_of("old.txt"), 0640u) << flags;
    EXPECT_EQ(leftovers(), 0) << flags;
  }
}

std::string g_old_to_block;

// Puts a folder where the old file was, so the backup cannot go back.
void sleep_then_block_old(uint32_t) {
  // Acts on the first sleep alone; later ones just count, so the folder is not built twice.
  if (++g_replace_sleeps == 1) {
    unlink(g_old_to_block.c_str());
    mkdir(g_old_to_block.c_str(), 0700);
    // A file inside keeps the folder from being removed by a plain rmdir.
    std::ofstream(g_old_to_block + "/in-the-way") << "x";
  }
}

TEST_F(FileReplace, BackupIsKeptWhenTheOldFileCannotBeRestored) {
  file("old.txt", "precious");
  folder("new");
  g_replace_sleeps = 0;
  g_old_to_block = root_ + "/old.txt";
  file_sleep_function_set(sleep_then_block_old);
  String message;
  // The hook needs at least one sleep during the call, hence the retry flag.
  EXPECT_FALSE(file_replace_w(wpath(u"old.txt").w_str(), wpath(u"new").w_str(), &message,
                              kFileReplaceCopy | kFileReplaceRetrySharing));
  std::u16string text = wide_of(message);
  size_t at = text.find(u"The original file is kept as \"");
  ASSERT_NE(at, std::u16string::npos) << P(text);
  // The searched text is 30 characters long including its opening quote, so at + 30 is where the
  // path starts; the next line cuts it at the closing quote.
  std::u16string backup = text.substr(at + 30);
  backup = backup.substr(0, backup.find(u'"'));
  std::string linux_backup;
  ASSERT_TRUE(windows_path_to_linux(backup.c_str(), &linux_backup));
  std::ifstream f(linux_backup);
  std::string content;
  std::getline(f, content);
  EXPECT_EQ(content, "precious");
}

TEST_F(FileReplace, SecurityFlagKeepsTheOldPermissions) {
  for (uint32_t flags : {kFileReplaceKeepSecurity, 0u}) {
    file("old.txt", "old");
    file("new.txt", "new");
    // The two modes differ so that the result tells whose permissions survived: 0640 from the old
    // file with the flag, 0600 from the new one without it.
    chmod((root_ + "/old.txt").c_str(), 0640);
    chmod((root_ + "/new.txt").c_str(), 0600);
    String message;
    ASSERT_TRUE(file_replace_w(wpath(u"old.txt").w_str(), wpath(u"new.txt").w_str(), &message, flags));
    EXPECT_EQ(read("old.txt"), "new");
    EXPECT_EQ(mode_of("old.txt"), flags ? 0640u : 0600u) << flags;
    EXPECT_EQ(message.length, 0) << P(wide_of(message));
  }
  EXPECT_EQ(leftovers(), 0);
}

TEST(FileReplace8Bit, MessageComesBackIn8Bit) {
  String message;
  EXPECT_FALSE(file_replace(String("C:\\x.txt"), String(), &message, 0));
  EXPECT_EQ(bytes_of(message), "No new file was specified.");
}

TEST_F(FileReplace, SaveSafeReplacesThroughATemporaryFile) {
  file("settings.ini", "old");
  String message;
  String data("new content");
  ASSERT_TRUE(file_save_safe_w(wtext(u"settings.ini").c_str(), data, &message, 0)) << P(wide_of(message));
  EXPECT_EQ(read("settings.ini"), "new content");
  EXPECT_EQ(leftovers(), 0);
  ASSERT_TRUE(file_save_safe_w(wtext(u"created.ini").c_str(), data, &message, 0));
  EXPECT_EQ(read("created.ini"), "new content");

  // A folder in the way: the replacement fails, the temporary file goes.
  folder("blocked.ini");
  file("blocked.ini/x", "x");
  // The folder holds a file, so it cannot be swapped out as an empty one could.
  EXPECT_FALSE(file_save_safe_w(wtext(u"blocked.ini").c_str(), data, &message, 0));
  EXPECT_EQ(leftovers(), 0);
}

}  // namespace
