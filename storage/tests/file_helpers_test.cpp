// Whole-file helpers and FileContent.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/file.h"
#include "storage/tests/file_test_support.h"
#include "storage/tw_file.h"
#include "storage/tw_path.h"

namespace {

using FileHelpersTest = FileFixture;

TEST_F(FileHelpersTest, SaveAndLoad) {
  EXPECT_EQ(file_save_w(wpath(u"a.txt").w_str(), "hello", 5), kFileSuccess);
  EXPECT_EQ(disk("a.txt"), "hello");
  EXPECT_EQ(file_save_w(wpath(u"a.txt").w_str(), "zero-terminated", INT_MAX), kFileSuccess);
  EXPECT_EQ(disk("a.txt"), "zero-terminated");
  EXPECT_EQ(file_save_string_w(wpath(u"empty.txt").w_str(), String()), kFileSuccess);
  EXPECT_TRUE(on_disk("empty.txt"));
  EXPECT_EQ(disk("empty.txt"), "");
  EXPECT_EQ(file_save_w(u"  ", "x", 1), kFileInvalidName);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
  EXPECT_EQ(file_save_w(wpath(u"no\\such\\a.txt").w_str(), "x", 1), kFileFolderNotFound);

  String narrow;
  path_from_wide(wpath(u"b.txt"), &narrow);
  EXPECT_EQ(file_save_string(narrow, String("bytes")), kFileSuccess);
  EXPECT_EQ(file_save(narrow, "more", 4), kFileSuccess);
  String out;
  EXPECT_EQ(file_load(narrow, &out), kFileSuccess);
  EXPECT_EQ(bytes_of(out), "more");
  EXPECT_EQ(file_load_w(wpath(u"a.txt").w_str(), &out), kFileSuccess);
  EXPECT_EQ(bytes_of(out), "zero-terminated");
  out = "left over";
  EXPECT_EQ(file_load_w(wpath(u"missing.txt").w_str(), &out), kFileNotFound);
  EXPECT_TRUE(out.is_empty());
  EXPECT_EQ(file_load_w(wpath(u"empty.txt").w_str(), &out), kFileSuccess);
  EXPECT_TRUE(out.is_empty());
}

TEST_F(FileHelpersTest, AppendWritesHeadersLimitsAndEncodings) {
  String log = wpath(u"log.txt");
  String header("HEAD\r\n");
  EXPECT_TRUE(file_append_w(log.w_str(), String("one\r\n"), 0, 0, &header));
  EXPECT_TRUE(file_append_w(log.w_str(), String("two"), 0, 0, &header));
  EXPECT_EQ(disk("log.txt"), "HEAD\r\none\r\ntwo");
  // A line break is added before new data when asked.
  EXPECT_TRUE(file_append_w(log.w_str(), String("three"), kAppendNewline));
  EXPECT_EQ(disk("log.txt"), "HEAD\r\none\r\ntwo\r\nthree");
  // Beyond max_size nothing more is written.
  EXPECT_TRUE(file_append_w(log.w_str(), String("four"), 0, 10));
  EXPECT_EQ(disk("log.txt"), "HEAD\r\none\r\ntwo\r\nthree");
  EXPECT_TRUE(file_append_w(log.w_str(), String(), 0));
  EXPECT_FALSE(file_append_w(wpath(u"absent.txt").w_str(), String("x"), kAppendExistingOnly));
  EXPECT_FALSE(on_disk("absent.txt"));
  EXPECT_FALSE(file_append_w(u"", String("x"), 0));

  // UTF-16: a new file gets its mark, an 8-bit file is converted first.
  String wide;
  wide.assign_wide(u"\u00E9!");
  EXPECT_TRUE(file_append_w(wpath(u"w.txt").w_str(), wide, kAppendUtf16));
  EXPECT_EQ(disk("w.txt"), std::string("\xFF\xFE\xE9\x00!\x00", 6));
  file("old.txt", "a\xE9");
  EXPECT_TRUE(file_append_w(wpath(u"old.txt").w_str(), wide, kAppendUtf16));
  EXPECT_EQ(disk("old.txt"), std::string("\xFF\xFE"
                                         "a\x00\xE9\x00\xE9\x00!\x00",
                                         10));
  // An odd length is evened out before appending.
  file("odd.txt", std::string("\xFF\xFE"
                              "a\x00"
                              "b",
                              5));
  EXPECT_TRUE(file_append_w(wpath(u"odd.txt").w_str(), wide, kAppendUtf16));
  EXPECT_EQ(disk("odd.txt"), std::string("\xFF\xFE"
                                         "a\x00\xE9\x00!\x00",
                                         8));
  EXPECT_TRUE(waits().empty());
}

TEST_F(FileHelpersTest, AppendWaitsForALockedFile) {
  file("locked.txt", "x");
  File holder;
  ASSERT_EQ(holder.open_w(wpath(u"locked.txt"), kFileOpenExisting), kFileSuccess);
  EXPECT_TRUE(file_is_locked_w(wpath(u"locked.txt").w_str()));
  waits().clear();
  EXPECT_FALSE(file_append_w(wpath(u"locked.txt").w_str(), String("y"), kAppendNoWaitLocked));
  EXPECT_TRUE(waits().empty());
  EXPECT_FALSE(file_append_w(wpath(u"locked.txt").w_str(), String("y"), 0));
  EXPECT_EQ(waits(), std::vector<uint32_t>(99, 10));
  holder.close();
  EXPECT_FALSE(file_is_locked_w(wpath(u"locked.txt").w_str()));
  EXPECT_TRUE(file_append_w(wpath(u"locked.txt").w_str(), String("y"), 0));
  EXPECT_EQ(disk("locked.txt"), "xy");
}

TEST_F(FileHelpersTest, LockTestsAndCopiesToTemporaryFiles) {
  file("a.txt", "content");
  String narrow;
  path_from_wide(wpath(u"a.txt"), &narrow);
  EXPECT_TRUE(file_can_open(narrow));
  path_from_wide(wpath(u"missing\\a.txt"), &narrow);
  EXPECT_FALSE(file_can_open(narrow));
  EXPECT_FALSE(file_is_locked_w(wpath(u"missing.txt").w_str()));

  // Into the file's own folder, then into a given one.
  String folder;
  ASSERT_TRUE(file_copy_to_temp_w(wpath(u"a.txt").w_str(), &folder));
  String where, name;
  path_split_w(folder, &where, &name);
  EXPECT_EQ(wide_of(where), wroot_ + u"\\");
  EXPECT_EQ(wide_of(name).substr(0, 3), u"TWT");
  String loaded;
  EXPECT_EQ(file_load_w(folder.w_str(), &loaded), kFileSuccess);
  EXPECT_EQ(bytes_of(loaded), "content");

  folder = wpath(u"sub");
  ASSERT_TRUE(file_copy_to_temp_w(wpath(u"a.txt").w_str(), &folder));
  path_split_w(folder, &where, &name);
  EXPECT_EQ(wide_of(where), wtext(u"sub\\"));
  EXPECT_TRUE(file_content_equals_string_w(folder.w_str(), String("content")));

  folder.set_length(0);
  EXPECT_FALSE(file_copy_to_temp_w(wpath(u"missing.txt").w_str(), &folder));
}

TEST_F(FileHelpersTest, FileContentLoadsOnDemand) {
  file("c.txt", "twelve bytes");
  FileContent content;
  path_from_wide(wpath(u"c.txt"), &content.path);
  EXPECT_EQ(content.size(), 12);
  EXPECT_FALSE(content.loaded);
  String out;
  ASSERT_TRUE(content.get(&out));
  EXPECT_TRUE(content.loaded);
  EXPECT_EQ(bytes_of(out), "twelve bytes");
  file("c.txt", "changed");
  EXPECT_EQ(content.size(), 12);  // the loaded content counts now

  content.set(String("set"));
  ASSERT_TRUE(content.get(&out));
  EXPECT_EQ(bytes_of(out), "set");

  FileContent missing;
  path_from_wide(wpath(u"missing.txt"), &missing.path);
  EXPECT_EQ(missing.size(), 0);
  EXPECT_EQ(missing.load(), kFileNotFound);
  EXPECT_FALSE(missing.get(&out));
}

}  // namespace
