/*
 * The tests drive one File object after another through opening, reading, writing and closing, and
 * check the result code, the error text and often the content left on disk. Failures are read in
 * two ways: open gives a result code, while the other calls give false or a special value and
 * leave a text in the object. The fixture replaces the sleep function of the file layer, so retry
 * tests compare a list of waits instead of spending the time; one test puts the real sleep back
 * and measures it. The list grows during a test, so it is cleared before each new count.
 */
#include "storage/tw_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <vector>

#include "platform/file.h"
#include "platform/kernel.h"
#include "platform/tests/unprivileged.h"
#include "platform/threads.h"
#include "storage/tests/file_test_support.h"
#include "storage/tw_path.h"
#include "system/tw_system_folders.h"

namespace {

using FileTest = FileFixture;

TEST(FileResultTexts, EveryCodeHasItsTextAndUnknownCodesShareOne) {
  EXPECT_STREQ(file_result_text(0), "Success.");
  EXPECT_STREQ(file_result_text(13), "The file's Read-Only attribute is set.");
  EXPECT_STREQ(file_result_text(20), "The device is not ready (usually because no disk is inserted).");
  EXPECT_STREQ(file_result_text(27), "The file has changed.");
  // The codes 1 and 28 are checked along with -1 and 1000, so a gap among the codes and a value
  // out of range get the same answer.
  for (int code : {1, 28, -1, 1000}) EXPECT_STREQ(file_result_text(code), "An unknown error occurred.");
  String wide;
  file_result_text_w(&wide, 23);
  EXPECT_EQ(wide_of(wide), u"The filepath points to a folder, not a file.");
}

TEST_F(FileTest, OpenFailuresMapToTheirResults) {
  if (test_rerun_unprivileged()) return;  // root may write anyway
  folder("sub");
  file("ro.txt", "x");
  // Mode 0444 refuses writing to an ordinary user but not to root, so the read-only results below
  // depend on running without privilege.
  chmod((root_ + "/ro.txt").c_str(), 0444);
  // Neighbouring cases tell similar failures apart: a missing folder from a missing file in a
  // folder that exists, and an absent drive from both. An existing file makes kFileCreateNew fail
  // with kFileExists, even though that file is read-only too.
  struct Case {
    std::u16string path;
    uint32_t flags;
    FileResult result;
  } cases[] = {
      {wtext(u"sub"), kFileModeRead, kFileIsFolder},
      {wtext(u"sub"), kFileModeWrite, kFileIsFolder},
      {wtext(u"missing\\a.txt"), kFileModeRead, kFileFolderNotFound},
      {wtext(u"missing.txt"), kFileModeRead, kFileNotFound},
      {u"Q:\\data\\a.txt", kFileModeRead, kFileNoDrive},
      {u"", kFileModeRead, kFileInvalidName},
      {wtext(u"a<b.txt"), kFileModeWrite, kFileInvalidName},
      {wtext(u"ro.txt"), kFileCreateNew, kFileExists},
  };
  for (const Case& c : cases) {
    File f;
    EXPECT_EQ(f.open_w(c.path.c_str(), c.flags), c.result) << P(c.path);
    EXPECT_FALSE(f.is_open());
    EXPECT_EQ(bytes_of(f.error_text()), file_result_text(c.result)) << P(c.path);
  }
  // None of these failures is a sharing violation, so open gave up at once and asked for no wait.
  EXPECT_TRUE(waits().empty());

  // A File opened again after a failure keeps no text of it.
  File again;
  EXPECT_EQ(again.open_w(wpath(u"missing.txt"), kFileModeRead), kFileNotFound);
  EXPECT_EQ(again.open_w(wpath(u"ro.txt"), kFileModeRead), kFileSuccess);
  EXPECT_EQ(bytes_of(again.error_text()), "");

  // Write access to a file without write permission.
  File f;
  // The system's code for the refusal must still be readable after open returns. The next open
  // uses the same object without a close, since a failed open leaves nothing open.
  EXPECT_EQ(f.open_w(wpath(u"ro.txt"), kFileModeTimes), kFileReadOnly);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(f.open_w(wpath(u"ro.txt"), kFileModeRead), kFileSuccess);
}

TEST_F(FileTest, AFailedRequiredOpenEndsTheProgram) {
  // The open ends the process, so the macro runs it in a child and matches what that child wrote
  // to standard error. The pattern leaves the folder part open because the temporary folder
  // differs from run to run.
  EXPECT_EXIT(
      {
        File f;
        f.open_w(wpath(u"gone.txt"), kFileModeRead | kFileFatal);
      },
      ::testing::ExitedWithCode(255), "Failed to open required file:\r\n.*gone\\.txt\r\n\r\nThe file was not found\\.");
}

TEST_F(FileTest, WritesReadsSeeksAndMeasures) {
  File f;
  // This mode also grants reading, which the rest of the test depends on: it reads back through
  // the same object what it wrote.
  ASSERT_EQ(f.open_w(wpath(u"a.bin"), kFileModeWrite), kFileSuccess);
  EXPECT_TRUE(f.write("hello world", 11));
  // A write of no bytes succeeds and moves nothing; size and position stay at 11.
  EXPECT_TRUE(f.write("", 0));
  EXPECT_EQ(f.size_get(), 11);
  EXPECT_EQ(f.size64(), 11);
  EXPECT_EQ(f.position(), 11);
  EXPECT_FALSE(f.has_more());

  ASSERT_TRUE(f.seek(6));
  char buffer[16] = {};
  ASSERT_TRUE(f.read(buffer, 5));
  EXPECT_EQ(std::string(buffer, 5), "world");

  // A short read fails and leaves the position where it was.
  ASSERT_TRUE(f.seek(8));
  // From position 8 only 3 of the 11 bytes are left, so asking for 5 fails as a whole. read_some
  // accepts the shortage and returns those 3, which also shows that the failed read had not moved
  // the position.
  EXPECT_FALSE(f.read_checked(buffer, 5));
  EXPECT_EQ(bytes_of(f.error_text()), "Read past end of file");
  EXPECT_EQ(f.position(), 8);
  EXPECT_EQ(f.read_some(buffer, 16), 3);
  EXPECT_EQ(std::string(buffer, 3), "rld");

  // Bad arguments are refused with a text of their own. read_some reports a null block as 0 bytes,
  // the same value as an empty read, so the text is what tells the two apart.
  EXPECT_FALSE(f.read_checked(buffer, -1));
  EXPECT_EQ(bytes_of(f.error_text()), "Illegal block size -1");
  EXPECT_FALSE(f.read_checked(nullptr, 1));
  EXPECT_EQ(bytes_of(f.error_text()), "read(NULL)");
  EXPECT_EQ(f.read_some(nullptr, 1), 0);
  EXPECT_EQ(bytes_of(f.error_text()), "NULL block pointer");
  EXPECT_FALSE(f.write("x", -1));
  EXPECT_EQ(bytes_of(f.error_text()), "Illegal write size");

  // Relative moves, the end, and the position stack.
  ASSERT_TRUE(f.seek_from_end(-5));
  EXPECT_EQ(f.position(), 6);
  EXPECT_TRUE(f.skip(-6));
  EXPECT_TRUE(f.has_more());
  EXPECT_EQ(f.read_byte(), 'h');
  EXPECT_FALSE(f.expect_byte('x'));
  EXPECT_EQ(f.position(), 1);
  EXPECT_TRUE(f.expect_byte('e'));
  // Both push calls return the position they saved. The stack now holds 2 and then 9; the pops
  // restore 9 and 2 in turn, and a pop from the empty stack returns INT_MIN and leaves the
  // position at 2.
  EXPECT_EQ(f.position_push_seek(9), 2);
  EXPECT_EQ(f.position_push(), 9);
  EXPECT_TRUE(f.seek(0));
  EXPECT_EQ(f.position_pop(), 9);
  EXPECT_EQ(f.position(), 9);
  EXPECT_EQ(f.position_pop(), 2);
  EXPECT_EQ(f.position_pop(), INT_MIN);
  EXPECT_EQ(f.position(), 2);

  String all;
  // It reads from the start although the position is 2, and puts the position back afterwards.
  EXPECT_EQ(f.read_all(&all), kFileSuccess);
  EXPECT_EQ(bytes_of(all), "hello world");
  EXPECT_EQ(f.position(), 2);

  // rewrite replaces the content and cuts the rest.
  EXPECT_TRUE(f.rewrite(String("bye")));
  EXPECT_EQ(f.size_get(), 3);
  EXPECT_TRUE(f.close());
  EXPECT_EQ(disk("a.bin"), "bye");

  // A closed file.
  EXPECT_EQ(f.size_get(), -1);
  EXPECT_EQ(f.position(), -1);
  // Closing drops the access rights, so the access test answers first.
  EXPECT_FALSE(f.read(buffer, 1));
  EXPECT_EQ(bytes_of(f.error_text()), "Read access denied");
  EXPECT_FALSE(f.write("x", 1));
  EXPECT_EQ(bytes_of(f.error_text()), "Write access denied");
  EXPECT_FALSE(f.flush());
  // The old content shows that read_all empties its output even when it fails.
  all = "x";
  EXPECT_EQ(f.read_all(&all), kFileNotOpen);
  EXPECT_TRUE(all.is_empty());
  // Closing again is no error, so a caller need not keep track of whether the file is open.
  EXPECT_TRUE(f.close());
}

TEST_F(FileTest, AccessFlagsAndOpenModes) {
  file("a.txt", "abc");
  File f;
  ASSERT_EQ(f.open_w(wpath(u"a.txt"), kFileModeRead), kFileSuccess);
  EXPECT_FALSE(f.write("x", 1));
  EXPECT_EQ(bytes_of(f.error_text()), "Write access denied");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  f.close();

  // kFileNoRead takes the right to read away from a mode that would otherwise grant it, and the
  // read is refused by the object's own access test.
  ASSERT_EQ(f.open_w(wpath(u"a.txt"), kFileOpenExisting | kFileNoRead), kFileSuccess);
  char c;
  EXPECT_FALSE(f.read(&c, 1));
  EXPECT_EQ(bytes_of(f.error_text()), "Read access denied");
  f.close();

  // At the end after opening; an appended write.
  ASSERT_EQ(f.open_w(wpath(u"a.txt"), kFileOpenExisting | kFileAtEnd), kFileSuccess);
  EXPECT_EQ(f.position(), 3);
  EXPECT_TRUE(f.write("d", 1));
  f.close();
  EXPECT_EQ(disk("a.txt"), "abcd");

  // Open-and-close creates a missing file; an empty file reads as empty.
  ASSERT_EQ(f.open_w(wpath(u"new.txt"), kFileModeTouch), kFileSuccess);
  EXPECT_FALSE(f.is_open());
  ASSERT_EQ(f.open(String(), kFileModeRead), kFileInvalidName);
  String narrow;
  path_from_wide(wpath(u"new.txt"), &narrow);
  ASSERT_EQ(f.open(narrow, kFileModeRead), kFileSuccess);
  // The junk has to vanish: an empty file is a success with an empty result, not a reason to leave
  // the output alone.
  String all("junk");
  EXPECT_EQ(f.read_all(&all), kFileSuccess);
  EXPECT_TRUE(all.is_empty());
  // The file was opened by its narrow path, and both forms of the path can be asked for.
  EXPECT_EQ(wide_of(f.path_get_w()), wtext(u"new.txt"));
  EXPECT_EQ(bytes_of(f.path_get()), bytes_of(narrow));
  BY_HANDLE_FILE_INFORMATION info;
  // File information comes from the open handle, so the same call fails after the close.
  EXPECT_TRUE(f.info_get(&info));
  f.close();
  EXPECT_FALSE(f.info_get(&info));

  // Create always truncates.
  ASSERT_EQ(f.open_w(wpath(u"a.txt"), kFileModeWrite), kFileSuccess);
  f.close();
  EXPECT_EQ(disk("a.txt"), "");
}

TEST_F(FileTest, SharingViolationsAreRetriedFiveTimesUnlessAskedNot) {
  file("locked.txt", "x");
  File holder;
  ASSERT_EQ(holder.open_w(wpath(u"locked.txt"), kFileOpenExisting), kFileSuccess);  // no sharing

  File f;
  // The holder keeps the file for the whole series, so open waits five times 100 ms and then
  // reports kFileLocked. Its text is the one for the last failure.
  EXPECT_EQ(f.open_w(wpath(u"locked.txt"), kFileModeRead), kFileLocked);
  EXPECT_EQ(waits(), (std::vector<uint32_t>{100, 100, 100, 100, 100}));
  EXPECT_EQ(bytes_of(f.error_text()), "The file is locked by another application.");

  waits().clear();
  EXPECT_EQ(f.open_w(wpath(u"locked.txt"), kFileModeRead | kFileNoShareRetry), kFileLocked);
  EXPECT_TRUE(waits().empty());

  // The one retry after 150 ms counts as the first attempt of the series.
  waits().clear();
  EXPECT_EQ(f.open_w(wpath(u"locked.txt"), kFileModeRead | kFileRetryOnce), kFileLocked);
  EXPECT_EQ(waits(), (std::vector<uint32_t>{150, 100, 100}));

  // With the holder gone the first attempt succeeds, so the list must stay empty.
  holder.close();
  waits().clear();
  EXPECT_EQ(f.open_w(wpath(u"locked.txt"), kFileModeRead), kFileSuccess);
  EXPECT_TRUE(waits().empty());
}

TEST_F(FileTest, RetryOnceWaitsOnAnyFailure) {
  File f;
  // kFileRetryOnce waits 150 ms whatever the failure was, here a missing file. The waits of 100 ms
  // do not follow, since they belong to sharing violations.
  EXPECT_EQ(f.open_w(wpath(u"missing.txt"), kFileOpenExisting | kFileRetryOnce), kFileNotFound);
  EXPECT_EQ(waits(), (std::vector<uint32_t>{150}));
}

TEST_F(FileTest, RealRetriesWaitAboutHalfASecond) {
  // A null function brings the real sleep back for this test.
  file_sleep_function_set(nullptr);
  file("locked.txt", "x");
  File holder, f;
  ASSERT_EQ(holder.open_w(wpath(u"locked.txt"), kFileOpenExisting), kFileSuccess);
  DWORD start = GetTickCount();
  EXPECT_EQ(f.open_w(wpath(u"locked.txt"), kFileModeRead), kFileLocked);
  DWORD elapsed = GetTickCount() - start;
  // Five waits of 100 ms make 500. The lower bound leaves room for the coarse steps of the tick
  // count, the upper one for a busy machine.
  EXPECT_GE(elapsed, 480u);
  EXPECT_LT(elapsed, 3000u);
}

TEST_F(FileTest, TemporaryPathKindsMakeNewPrivateFiles) {
  folder("dir");
  file("dir/base.txt", "x");
  // What the path means depends on the kind: nothing, a folder, a file whose folder is used, or an
  // extension without its dot.
  struct Case {
    uint32_t kind;
    std::u16string path;
    std::u16string folder;  // empty: the temporary folder
    std::u16string extension;
  } cases[] = {
      {kFileTempInTempFolder, u"", u"", u".tmp"},
      {kFileTempInFolder, wtext(u"dir"), wtext(u"dir"), u".tmp"},
      {kFileTempBesideFile, wtext(u"dir\\base.txt"), wtext(u"dir"), u".tmp"},
      {kFileTempWithExtension, u"log", u"", u".log"},
  };
  String temp = temp_folder_get_w();
  for (const Case& c : cases) {
    File f;
    ASSERT_EQ(f.open_w(c.path.c_str(), c.kind), kFileSuccess) << std::hex << c.kind;
    EXPECT_TRUE(f.write("data", 4));
    String path = f.path_get_w();
    f.close();
    String folder, name;
    path_split_w(path, &folder, &name);
    std::u16string expected_folder = c.folder.empty() ? wide_of(temp) : c.folder;
    // The split leaves the backslash on the folder part, so the expected folder needs one as well.
    EXPECT_EQ(wide_of(folder), expected_folder + u"\\");
    std::u16string n = wide_of(name);
    EXPECT_EQ(n.substr(0, 3), u"TWT");
    EXPECT_EQ(n.substr(n.size() - c.extension.size()), c.extension);
    std::string linux_path;
    ASSERT_TRUE(windows_path_to_linux(path.w_str(), &linux_path));
    struct stat st;
    ASSERT_EQ(stat(linux_path.c_str(), &st), 0);
    // The new file is open to its owner alone. It also outlives the close with its 4 bytes, which
    // is why the test has to unlink it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 4);
    unlink(linux_path.c_str());
  }

  // A name joined to the temporary folder.
  File f;
  ASSERT_EQ(f.open_w(u"pravix-file-test.txt", kFileInTempFolder | kFileCreateAlways), kFileSuccess);
  String expected = temp;
  path_append_w(&expected, u"pravix-file-test.txt");
  EXPECT_EQ(wide_of(f.path_get_w()), wide_of(expected));
  f.close();
  DeleteFileW(expected.w_str());
  // Joined to the folder, an empty name would mean the folder itself; it is refused as a name
  // instead.
  EXPECT_EQ(f.open_w(u"", kFileInTempFolder), kFileInvalidName);
}

}  // namespace
