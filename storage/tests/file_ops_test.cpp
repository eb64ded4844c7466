/*
 * Checks the file operations from end to end: date conversion and setting, folder creation and
 * removal, deleting, moving, copying and numbered backups. Most tests build files under the
 * fixture's root_ with Linux names, call the function with the matching Windows path, and compare
 * the outcome on disk and the last error. Sleep and pump hooks replace real waiting and change the
 * disk during a call; as they take no user pointer, they share globals that a test must reset
 * first. Tests that change environment variables put them back before they end.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/file.h"
#include "platform/file_names.h"
#include "platform/tests/sync_forbid.h"
#include "storage/tests/file_ops_fixture.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_path.h"
#include "system/tw_known_folders.h"

namespace {

// ---- Dates ----

TEST(FileDateConversions, DateTimeRecordsAndPacking) {
  DateTime t;
  // An hour of -1 marks the time as missing. The date part is valid here, yet the result has
  // neither date nor time.
  file_date_to_datetime({2024, 5, 1, -1, 0, 0}, &t);
  EXPECT_TRUE(t.date_is_invalid());
  EXPECT_TRUE(t.time_is_invalid());
  file_date_to_datetime({2024, 2, 29, 23, 58, 7}, &t);
  EXPECT_EQ(t.year, 2024);
  EXPECT_EQ(t.day, 29);
  // Weekdays count from 1 for Sunday, which makes Thursday 5.
  EXPECT_EQ(t.weekday, 5);  // a Thursday
  EXPECT_EQ(t.second, 7);

  FileDate d;
  file_date_from_datetime(&d, t);
  EXPECT_EQ(file_date_compare(d, {2024, 2, 29, 23, 58, 7}), 0);
  file_date_from_datetime(&d, DateTime::none());
  EXPECT_FALSE(d.has_date());
  EXPECT_FALSE(d.has_time());

  CompactFileDate packed;
  // A value that no packed date below would give, so an untouched record can be told from a
  // written one.
  packed.year = 7;
  file_date_pack({2024, 5, 1, -1, 0, 0}, &packed);
  EXPECT_EQ(packed.year, 7) << "a record without a time is not written";
  file_date_pack({2024, 12, 31, 23, 59, 58}, &packed);
  // The year takes two bytes, low byte first: 0xE8 + 7 * 256 = 232 + 1792 = 2024. Month, day,
  // hour, minute and second follow with one byte apiece, and the last byte is zero.
  const uint8_t expected[8] = {0xE8, 0x07, 12, 31, 23, 59, 58, 0};
  EXPECT_EQ(std::memcmp(&packed, expected, 8), 0);
}

TEST(FileDateConversions, LocalTimeUsesTheOffsetOfThatDate) {
  const char* old = getenv("TZ");
  // Copied because setenv may invalidate the text getenv returned; old itself is used later only
  // to tell a set variable from an unset one.
  std::string saved = old ? old : "";
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  struct Case {
    int64_t unix_seconds;
    int offset_hours;
  } cases[] = {{1719835200 /* 2024-07-01 12:00 UTC */, 2}, {1704110400 /* 2024-01-01 12:00 */, 1}};
  for (const Case& c : cases) {
    FILETIME utc = filetime_from_unix(c.unix_seconds, 1234500);  // a fraction of a second too
    FILETIME local;
    ASSERT_TRUE(filetime_to_local(utc, &local));
    // A FILETIME counts units of 100 ns, and an hour has 3600 * 10,000,000 = 36,000,000,000 of
    // them. The July case must therefore differ by 72,000,000,000.
    EXPECT_EQ(filetime_to_int64(local) - filetime_to_int64(utc), c.offset_hours * 36000000000LL);
    FILETIME back;
    ASSERT_TRUE(filetime_to_utc(local, &back));
    EXPECT_EQ(filetime_to_int64(back), filetime_to_int64(utc));
  }
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  // The C library caches the zone, so it has to be told again after TZ is put back; otherwise
  // later tests would run in Berlin time.
  tzset();
}

TEST_F(FileOps, DatesByPathAreReadAndSet) {
  file("a.txt", "a");
  file("b.txt", "b");
  String a = wpath(u"a.txt");
  String b = wpath(u"b.txt");
  FileDate when{2021, 3, 4, 5, 6, 8};
  // The last argument selects UTC when true and local time when false.
  ASSERT_TRUE(file_modified_set_w(a.w_str(), when, true));
  FileDate got;
  ASSERT_TRUE(file_modified_get_w(a.w_str(), &got, true));
  EXPECT_EQ(bytes_of(file_date_text(got)), "2021/03/04 05:06:08");
  FILETIME ft;
  ASSERT_TRUE(file_modified_filetime_w(a.w_str(), &ft, true));
  // 1614834368 is 2021-03-04 05:06:08 UTC: midnight of that day is 1614816000, plus 18000 + 360 +
  // 8 seconds.
  EXPECT_EQ(filetime_to_int64(ft), filetime_to_int64(filetime_from_unix(1614834368, 0)));
  DateTime dt = file_modified_datetime_w(a.w_str(), true);
  EXPECT_EQ(dt.hour, 5);

  // A local date set is read back as the same local date.
  ASSERT_TRUE(file_accessed_set_w(a.w_str(), when, false));
  ASSERT_TRUE(file_accessed_get_w(a.w_str(), &got, false));
  EXPECT_EQ(file_date_compare(got, when), 0);

  // The creation time cannot be set here; callers go on without it.
  EXPECT_FALSE(file_created_set_w(a.w_str(), when, true));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));

  // Copying the times without the creation time.
  EXPECT_NE(file_dates_compare_w(a.w_str(), b.w_str()), 0);
  ASSERT_TRUE(file_times_copy_w(a.w_str(), b.w_str(), kFileTimesSkipCreated));
  EXPECT_EQ(file_dates_compare_w(a.w_str(), b.w_str()), 0);
  EXPECT_FALSE(file_times_copy_w(a.w_str(), b.w_str(), 0)) << "the creation time was asked for";

  String missing = wpath(u"missing.txt");
  EXPECT_FALSE(file_modified_get_w(missing.w_str(), &got, true));
  EXPECT_FALSE(file_modified_filetime_w(missing.w_str(), &ft, true));
  // ft still held the 2021 time from the successful call, so zero means that a failed call clears
  // its output.
  EXPECT_EQ(filetime_to_int64(ft), 0);
  EXPECT_TRUE(file_modified_datetime_w(missing.w_str(), true).date_is_invalid());
  // Two files without dates count as equal, so a result of 0 does not prove that either file
  // exists.
  EXPECT_EQ(file_dates_compare_w(missing.w_str(), wpath(u"gone.txt").w_str()), 0);
  EXPECT_FALSE(file_modified_set_w(missing.w_str(), when, true));

  // 1000 seconds after the epoch lies in 1970; a year above 2020 can then only come from the
  // touch.
  set_mtime("a.txt", 1000);
  ASSERT_TRUE(file_touch_w(a.w_str()));
  ASSERT_TRUE(file_modified_get_w(a.w_str(), &got, true));
  EXPECT_GT(got.year, 2020);
}

// Setting a date through a handle that wrote nothing never waits for the
// disk; one that wrote is flushed first, so its writes cannot move the date
// on later (which also shows that the guard sees a sync when one happens).
TEST_F(FileOps, SettingADateSyncsOnlyAHandleThatWrote) {
  file("page.html", "<p>x</p>");
  String page = wpath(u"page.html");
  FILETIME when = filetime_from_unix(1614834368, 0);
  // The ban is imposed in the child process that EXPECT_EXIT starts, so the test process can still
  // sync. std::_Exit ends the child without running destructors, which keeps the closing of f out
  // of the result.
  EXPECT_EXIT(
      {
        sync_calls_forbid();
        bool ok = file_touch_w(page.w_str()) && file_modified_set_w(page.w_str(), {2021, 3, 4, 5, 6, 8}, true);
        File f;
        ok = ok && f.open_w(page.w_str(), kFileModeTimes) == kFileSuccess && f.modified_set_utc(when);
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // The child worked on the same disk, so its change is visible here although its memory is gone.
  FILETIME got;
  ASSERT_TRUE(file_modified_filetime_w(page.w_str(), &got, true));
  EXPECT_EQ(filetime_to_int64(got), filetime_to_int64(when)) << "the date set by the child";
  // After a write the date call has to reach a sync, and the ban turns that into SIGSYS. If
  // opening or writing failed without a sync, the child would exit with 1 and the expectation
  // would fail too.
  EXPECT_EXIT(
      {
        sync_calls_forbid();
        File f;
        bool ok = f.open_w(page.w_str(), kFileModeTimes) == kFileSuccess && f.write("y", 1);
        f.modified_set_utc(when);
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::KilledBySignal(SIGSYS), "");
}

// ---- Folders ----

TEST_F(FileOps, FolderCreateMakesTheWholeChain) {
  String deep = wpath(u"one\\two\\three\\four");
  ASSERT_TRUE(folder_create_w(deep.w_str()));
  EXPECT_TRUE(exists("one/two/three/four"));
  EXPECT_TRUE(folder_create_w(deep.w_str())) << "an existing folder is success";
  // The last part of the path is taken as a file name: x\y is created, file.txt is not.
  ASSERT_TRUE(folder_create_for_file_w(wpath(u"x\\y\\file.txt").w_str()));
  EXPECT_TRUE(exists("x/y"));
  EXPECT_FALSE(exists("x/y/file.txt"));
  // A drive root counts as an existing folder, whereas the blank name below is an error rather
  // than the current folder.
  EXPECT_TRUE(folder_create_w(wide_string(u"C:\\").w_str()));
  EXPECT_FALSE(folder_create_w(wide_string(u"  ").w_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  // A plain file in the middle of the path cannot hold a folder, so the chain stops there.
  file("blocker", "x");
  EXPECT_FALSE(folder_create_w(wpath(u"blocker\\sub").w_str()));
}

TEST_F(FileOps, FolderRemoveTakesShellFilesAlong) {
  folder("f");
  file("f/desktop.ini", "x");
  file("f/Thumbs.db", "x");
  // The path ends in a backslash on purpose; it must name the same folder as without one.
  EXPECT_TRUE(folder_remove_w(wpath(u"f\\"), 0));
  EXPECT_FALSE(exists("f"));
  folder("g");
  file("g/desktop.ini", "x");
  // With this flag desktop.ini counts as content, so the folder is not empty and must stay.
  EXPECT_FALSE(folder_remove_w(wpath(u"g"), kFolderRemoveKeepShellFiles));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_FALSE(folder_remove_w(wpath(u"missing"), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(folder_remove_w(wide_string(u"C:\\"), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_PATHNAME));
}

TEST_F(FileOps, FolderRemoveRecursiveRemovesATreeButNotWhatLinksPointTo) {
  folder("t");
  file("t/a.txt", "a");
  folder("t/sub");
  folder("t/sub/deeper");
  file("t/sub/deeper/b.txt", "b");
  file("t/sub/.hidden", "h");
  folder("outside");
  file("outside/keep.txt", "k");
  // The link sits inside the tree but points out of it. Removal has to delete the link itself;
  // following it would empty the folder outside.
  ASSERT_EQ(symlink((root_ + "/outside").c_str(), (root_ + "/t/link").c_str()), 0);
  ASSERT_TRUE(folder_remove_recursive_w(wpath(u"t").w_str(), 0));
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_FALSE(exists("t"));
  EXPECT_EQ(read("outside/keep.txt"), "k");

  EXPECT_TRUE(folder_remove_recursive_w(wpath(u"t").w_str(), 0)) << "a missing folder is success";
  // Success alone does not tell a removed folder from one that was never there; the last error
  // does, being 0 after a real removal.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(folder_remove_recursive_w(wide_string(u"x").w_str(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_PATHNAME));
}

TEST(FolderRemoveRecursive, RefusesRootsAndSystemFolders) {
  // The refusal comes before anything is touched; the checks on the real
  // root and system folder run only once a harmless known folder (created
  // for the test) is refused.
  String common;
  common_files_folder_get_w(kFolderKindOwn, &common);
  std::string linux_common;
  ASSERT_TRUE(windows_path_to_linux(common.w_str(), &linux_common));
  struct stat st;
  // Remembers whether the folder was there before the test, so that the cleanup removes it only if
  // the test made it.
  bool made = stat(linux_common.c_str(), &st) != 0;
  if (made) {
    ASSERT_EQ(mkdir(linux_common.c_str(), 0700), 0);
  }
  std::string probe = linux_common + "/probe-file-ops";
  { std::ofstream(probe) << "x"; }
  // Results are stored first and asserted after the cleanup, because a failing ASSERT returns at
  // once and would leave the probe file behind.
  bool refused = !folder_remove_recursive_w(common.w_str(), 0);
  DWORD error = GetLastError();
  bool kept = stat(probe.c_str(), &st) == 0;
  unlink(probe.c_str());
  if (made) rmdir(linux_common.c_str());
  // These have to be ASSERTs: the loop below passes the real root and system folder, and must not
  // be reached if the refusal did not work.
  ASSERT_TRUE(refused);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ASSERT_TRUE(kept);

  ASSERT_TRUE(PathIsRootW(u"C:\\"));
  String system;
  system_folder_get_w(&system);
  // The root is also given in lower case and without its backslash, since both spellings name the
  // same drive.
  for (const String& path : {wide_string(u"C:\\"), wide_string(u"c:"), system}) {
    EXPECT_FALSE(folder_remove_recursive_w(path.w_str(), 0)) << P(wide_of(path));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << P(wide_of(path));
  }
}

// Shared by the hooks and the tests that install them.
std::string g_refill_path;
int g_pumps = 0;
int g_sleeps = 0;

// Runs as the pump hook and puts a file back while the folder is being removed, so the folder is
// not empty when its turn comes.
void refill() {
  ++g_pumps;
  std::ofstream(g_refill_path) << "again";
}

void count_sleep(uint32_t) { ++g_sleeps; }

TEST_F(FileOps, FolderRemoveRecursiveFailsWhenTheFolderKeepsFillingUp) {
  folder("busy");
  file("busy/a.txt", "a");
  g_refill_path = root_ + "/busy/refilled.txt";
  g_pumps = g_sleeps = 0;
  file_ops_hooks::pump_set(refill);
  // The hook counts and returns at once, so the test does not spend the two seconds it checks for.
  file_sleep_function_set(count_sleep);
  EXPECT_FALSE(folder_remove_recursive_w(wpath(u"busy").w_str(), kFolderRemovePump));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_EQ(g_sleeps, 20) << "2 seconds in steps of 100 ms";
  EXPECT_TRUE(exists("busy/refilled.txt"));
  // A failed removal is not undone: what was deleted before the folder proved unremovable stays
  // deleted.
  EXPECT_FALSE(exists("busy/a.txt"));
}

// ---- Deleting ----

TEST_F(FileOps, DeleteFlags) {
  String missing = wpath(u"missing.txt");
  EXPECT_FALSE(file_delete_w(missing.w_str(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(file_delete_w(missing.w_str(), kFileDeleteMissingOk));
  // The flag forgives a file that is missing, not a call without a name.
  EXPECT_FALSE(file_delete_w(u"", kFileDeleteMissingOk));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  file("full.txt", "content");
  file("empty.txt", "");
  // A file with content is kept and the call reports failure; the empty one below is deleted with
  // the same flag.
  EXPECT_FALSE(file_delete_w(wpath(u"full.txt").w_str(), kFileDeleteOnlyEmpty));
  EXPECT_EQ(read("full.txt"), "content");
  EXPECT_TRUE(file_delete_w(wpath(u"empty.txt").w_str(), kFileDeleteOnlyEmpty));
  EXPECT_FALSE(exists("empty.txt"));

  // No deletion at the next restart on this system: the file stays.
  EXPECT_FALSE(file_delete_w(wpath(u"full.txt").w_str(), kFileDeleteAtRestart));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_TRUE(exists("full.txt"));
  EXPECT_TRUE(file_delete(narrow(wpath(u"full.txt")), 0));
  EXPECT_FALSE(exists("full.txt"));
}

TEST_F(FileOps, DeleteToTheTrashKeepsARestoreRecord) {
  const char* old = getenv("XDG_DATA_HOME");
  std::string saved = old ? old : "";
  // Sends the trash into the test's own folder, so the user's real one is not filled. The variable
  // is restored before the first ASSERT, which might leave the function early.
  setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
  file("doc one.txt", "keep me");
  folder("other");
  file("other/doc one.txt", "second");
  bool first = file_delete_w(wpath(u"doc one.txt").w_str(), kFileDeleteToTrash);
  bool second = file_delete_w(wpath(u"other\\doc one.txt").w_str(), kFileDeleteToTrash);
  if (old) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_FALSE(exists("doc one.txt"));
  EXPECT_EQ(read("data/Trash/files/doc one.txt"), "keep me");
  // Two deleted files share a name, and the second gets .2 after its extension rather than before
  // it, unlike a numbered copy.
  EXPECT_EQ(read("data/Trash/files/doc one.txt.2"), "second");
  std::string info = read("data/Trash/info/doc one.txt.trashinfo");
  // Position 0 means that the record starts with this text. The deletion date behind it changes
  // from run to run and is not compared. The space in the path is written as %20.
  EXPECT_EQ(info.find("[Trash Info]\nPath=" + root_ + "/doc%20one.txt\nDeletionDate="), 0u) << info;
}

TEST_F(FileOps, WininitRenameEntriesGoIntoTheRenameSection) {
  // A missing section is added at the end, after a line break unless the file already ends with
  // one; an empty file gets the break as well. In an existing section the new entry goes first,
  // ahead of A=B. An entry reads target=source, and NUL as the target stands for deletion.
  struct Case {
    std::string before, after;
  } cases[] = {
      {"", "\r\n[rename]\r\nNUL=C:\\OLD.TXT"},
      {"[boot]", "[boot]\r\n[rename]\r\nNUL=C:\\OLD.TXT"},
      {"[boot]\r\n", "[boot]\r\n[rename]\r\nNUL=C:\\OLD.TXT"},
      {"[rename]\r\nA=B\r\n", "[rename]\r\nNUL=C:\\OLD.TXT\r\nA=B\r\n"},
  };
  for (const Case& c : cases) {
    file("wininit.ini", c.before);
    ASSERT_TRUE(file_ops_detail::wininit_rename_add_to(wpath(u"wininit.ini").w_str(), "NUL", "C:\\OLD.TXT"));
    EXPECT_EQ(read("wininit.ini"), c.after) << c.before;
  }
  EXPECT_FALSE(file_ops_detail::wininit_rename_add_to(wpath(u"wininit.ini").w_str(), "", "x"));
}

// ---- Moving ----

TEST_F(FileOps, MoveReplacesTheTargetInOneStep) {
  file("new.txt", "new");
  file("target.txt", "old");
  ASSERT_TRUE(file_move_w(wpath(u"new.txt").w_str(), wpath(u"target.txt"), 0));
  EXPECT_EQ(read("target.txt"), "new");
  EXPECT_FALSE(exists("new.txt"));

  // A move that fails leaves the existing target as it was.
  folder("dir");
  file("dir/inside.txt", "x");
  // A folder cannot be renamed onto a file. The target survives only if it is not deleted ahead of
  // the move, which is what the next lines check.
  EXPECT_FALSE(file_move_w(wpath(u"dir").w_str(), wpath(u"target.txt"), 0));
  EXPECT_EQ(read("target.txt"), "new");
  EXPECT_TRUE(exists("dir/inside.txt"));
}

TEST_F(FileOps, MoveFlags) {
  file("s.txt", "s");
  file("t.txt", "t");
  EXPECT_FALSE(file_move_w(wpath(u"s.txt").w_str(), wpath(u"t.txt"), kFileMoveNoReplace));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_FALSE(file_move_w(wpath(u"s.txt").w_str(), wpath(u"none.txt"), kFileMoveTargetMustExist));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(file_move_w(wpath(u"missing.txt").w_str(), wpath(u"x.txt"), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(file_move_w(wpath(u"s.txt").w_str(), wpath(u"t.txt"), kFileMoveAtRestart));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  // Looks back over the refusals above: none of them may have touched the target.
  EXPECT_EQ(read("t.txt"), "t");
  // Moving a file onto itself succeeds and must leave it in place, as the next move still needs
  // it.
  EXPECT_TRUE(file_move_w(wpath(u"s.txt").w_str(), wpath(u"s.txt"), 0));

  // The target names a folder here, so the source's own name is appended, giving new\folder\s.txt.
  ASSERT_TRUE(file_move_w(wpath(u"s.txt").w_str(), wpath(u"new\\folder"), kFileMoveIntoFolder | kFileMoveCreateFolder));
  EXPECT_EQ(read("new/folder/s.txt"), "s");
  // The bare name is resolved against the source's folder, not the current one, so this amounts to
  // a rename in place.
  ASSERT_TRUE(file_move_w(wpath(u"new\\folder\\s.txt").w_str(), wide_string(u"back.txt"), kFileMoveRelativeToSource));
  EXPECT_EQ(read("new/folder/back.txt"), "s");
}

// ---- Copying ----

TEST_F(FileOps, CopyNumbersTheNameWhileItExists) {
  file("src.txt", "data");
  file("a.txt", "first");
  ASSERT_TRUE(file_copy_w(wpath(u"src.txt").w_str(), wpath(u"a.txt"), kFileCopyNumberName));
  // The number goes before the extension and starts at 2: the first copy finds a.txt taken and
  // becomes a2.txt, this one finds both taken and becomes a3.txt.
  ASSERT_TRUE(file_copy_w(wpath(u"src.txt").w_str(), wpath(u"a.txt"), kFileCopyNumberName));
  EXPECT_EQ(read("a.txt"), "first");
  EXPECT_EQ(read("a2.txt"), "data");
  EXPECT_EQ(read("a3.txt"), "data");

  // Refused because a.txt has content; the flag is about filled targets.
  EXPECT_FALSE(file_copy_w(wpath(u"src.txt").w_str(), wpath(u"a.txt"), kFileCopyKeepFilledTarget));
  EXPECT_EQ(read("a.txt"), "first");
  EXPECT_FALSE(file_copy_w(wpath(u"src.txt").w_str(), wpath(u"a.txt"), kFileCopyNoReplace));
  ASSERT_TRUE(
      file_copy_w(wpath(u"src.txt").w_str(), wpath(u"into\\here"), kFileCopyIntoFolder | kFileCopyCreateFolder));
  EXPECT_EQ(read("into/here/src.txt"), "data");
  ASSERT_TRUE(file_copy(narrow(wpath(u"src.txt")), narrow(wpath(u"a.txt")), 0));
  EXPECT_EQ(read("a.txt"), "data");
}

std::string g_folder_to_make;

void sleep_then_make_folder(uint32_t ms) {
  EXPECT_EQ(ms, 100u);
  // Makes the missing folder during the third sleep, so attempts 1 to 3 fail and the fourth
  // succeeds.
  if (++g_sleeps == 3) mkdir(g_folder_to_make.c_str(), 0700);
}

TEST_F(FileOps, CopyRetriesTenTimesWhenAsked) {
  file("src.txt", "data");
  g_sleeps = 0;
  file_sleep_function_set(count_sleep);
  EXPECT_FALSE(file_copy_w(wpath(u"src.txt").w_str(), wpath(u"nowhere\\c.txt"), 0));
  EXPECT_EQ(g_sleeps, 0);
  EXPECT_FALSE(file_copy_w(wpath(u"src.txt").w_str(), wpath(u"nowhere\\c.txt"), kFileCopyRetry));
  // Sleeps lie between attempts, and none follows the last one: 10 attempts give 9 sleeps.
  EXPECT_EQ(g_sleeps, 9) << "10 attempts";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  g_sleeps = 0;
  g_folder_to_make = root_ + "/later";
  file_sleep_function_set(sleep_then_make_folder);
  ASSERT_TRUE(file_copy_w(wpath(u"src.txt").w_str(), wpath(u"later\\c.txt"), kFileCopyRetry));
  EXPECT_EQ(g_sleeps, 3);
  EXPECT_EQ(read("later/c.txt"), "data");
}

TEST_F(FileOps, CopyWithSecurityGivesTheSourcesOwner) {
  file("src.txt", "data");
  file("dst.txt", "old");
  chmod((root_ + "/src.txt").c_str(), 0640);
  // Ownership can be given away only with privilege, so for an ordinary user the test is skipped
  // instead of failing.
  if (chown((root_ + "/src.txt").c_str(), 4321, 4321) != 0) {
    GTEST_SKIP() << "giving a file away needs the privilege to do so";
  }
  ASSERT_TRUE(file_copy_once_w(wpath(u"src.txt").w_str(), wpath(u"dst.txt").w_str(), 0));
  struct stat st;
  ASSERT_EQ(stat((root_ + "/dst.txt").c_str(), &st), 0);
  // Without the security flag the target belongs to the user running the test, which gives the
  // second copy something to change.
  EXPECT_EQ(st.st_uid, getuid());
  ASSERT_TRUE(file_copy_once_w(wpath(u"src.txt").w_str(), wpath(u"dst.txt").w_str(), kFileCopySecurity));
  ASSERT_EQ(stat((root_ + "/dst.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4321u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// ---- Backups ----

TEST_F(FileOps, BackupKeepsThreeLevelsNewestFirst) {
  String path = wpath(u"site.dulm");
  String folder = wpath(u"backups");
  String messages;
  for (int run = 1; run <= 4; ++run) {
    file("site.dulm", "version " + std::to_string(run));
    // Backups are skipped for an unchanged file, so the versions get times an hour apart, from
    // 1600003600 to 1600014400, instead of relying on how fast the loop runs.
    set_mtime("site.dulm", 1600000000 + run * 3600);
    ASSERT_EQ(file_backup_w(path.w_str(), folder, 3, 0, &messages, nullptr, nullptr, String()), kBackupDone) << run;
  }
  // The newest backup is level 1 and older ones move up by one per run. After run 3 the levels
  // hold 3, 2, 1; run 4 pushes version 1 out and leaves 4, 3, 2.
  EXPECT_EQ(read("backups/site.dulm.bk1"), "version 4");
  EXPECT_EQ(read("backups/site.dulm.bk2"), "version 3");
  EXPECT_EQ(read("backups/site.dulm.bk3"), "version 2");
  EXPECT_FALSE(exists("backups/site.dulm.bk4"));
  EXPECT_EQ(messages.length, 0);

  // Unchanged since the last backup: skipped, nothing moves.
  EXPECT_EQ(file_backup_w(path.w_str(), folder, 3, 0, &messages, nullptr, nullptr, String()), kBackupSkipped);
  EXPECT_EQ(read("backups/site.dulm.bk3"), "version 2");
  // Forced, with another extension and without the file's own extension.
  EXPECT_EQ(file_backup_w(path.w_str(), folder, 2, kBackupAlways | kBackupNoExtension, &messages, nullptr, nullptr,
                          wide_string(u".old")),
            kBackupDone);
  // Without .dulm, and with .old in place of .bk, level 1 is named site.old1.
  EXPECT_EQ(read("backups/site.old1"), "version 4");
}

struct ProgressLog {
  std::u16string text;
  // Calls are counted from 1, so -1 never matches and the backup runs to its end.
  int stop_at = -1;
  int calls = 0;
};

bool log_progress(int64_t done, int64_t total, const void* text, void* user) {
  auto* log = static_cast<ProgressLog*>(user);
  // The text arrives untyped; it is UTF-16 here because both backups pass kBackupWideProgress.
  log->text += reinterpret_cast<const char16_t*>(text);
  EXPECT_EQ(total, 2);
  EXPECT_LE(done, total);
  // Returning true asks the backup to stop.
  return ++log->calls == log->stop_at;
}

TEST_F(FileOps, BackupReportsItsStepsAndStopsWhenAsked) {
  file("f.txt", "1");
  file("f.txt.bk1", "old 1");
  file("f.txt.bk2", "old 2");
  file("f.txt.bk3", "beyond");
  // An old time on level 1 makes f.txt look changed; this run is not forced and could otherwise be
  // skipped.
  set_mtime("f.txt.bk1", 1000);
  ProgressLog log;
  String messages;
  ASSERT_EQ(file_backup_w(wpath(u"f.txt").w_str(), String(), 2, kBackupProgress | kBackupWideProgress | kBackupPrune,
                          &messages, log_progress, &log, String()),
            kBackupDone);
  std::u16string b1 = wtext(u"f.txt.bk1");
  std::u16string b2 = wtext(u"f.txt.bk2");
  // The order protects the older copies: the last level is cleared, level 1 moves into it, and
  // only then is the file copied to the free level 1.
  EXPECT_EQ(P(log.text),
            P(u"Deleting " + b2 + u"\r\nMoving " + b1 + u" >>> " + b2 + u"\r\nCopying " + wtext(u"f.txt") + u"\r\n"));
  // Level 3 lies beyond the 2 levels asked for and goes because of kBackupPrune; the progress text
  // does not mention it.
  EXPECT_FALSE(exists("f.txt.bk3"));
  EXPECT_EQ(read("f.txt.bk2"), "old 1");

  ProgressLog stop;
  stop.stop_at = 1;
  EXPECT_EQ(file_backup_w(wpath(u"f.txt").w_str(), String(), 2, kBackupAlways | kBackupProgress | kBackupWideProgress,
                          &messages, log_progress, &stop, String()),
            kBackupStopped);
  // The level is untouched after a stop at the first report, so a step is announced before it is
  // carried out.
  EXPECT_EQ(read("f.txt.bk2"), "old 1");
}

TEST_F(FileOps, BackupMessages) {
  struct Case {
    String path;
    int levels;
    uint32_t flags;
    int result;
    std::u16string message;
  } cases[] = {
      {String(), 3, 0, kBackupFailed, u"You must specify the name of the file to be backed-up."},
      {wpath(u"a.txt"), 1000, 0, kBackupFailed, u"The number of backup levels must be between 1 and 999."},
      {wpath(u"a|b.txt"), 3, 0, kBackupFailed, u"The filepath \"" + shown("a|b.txt") + u"\" is not legal."},
      {wpath(u"none.txt"), 3, 0, kBackupFailed, u"The file \"" + shown("none.txt") + u"\" does not exist."},
      {wpath(u"none.txt"), 3, kBackupMissingOk, kBackupDone, u""},
  };
  for (const Case& c : cases) {
    String messages;
    // Earlier text must survive: a new message is added after a line break, and a run without a
    // message leaves the String as it was.
    messages.assign_wide(u"earlier");
    EXPECT_EQ(file_backup_w(c.path.w_str(), String(), c.levels, c.flags, &messages, nullptr, nullptr, String()),
              c.result);
    EXPECT_EQ(P(wide_of(messages)), P(c.message.empty() ? u"earlier" : u"earlier\r\n" + c.message));
  }
  file("a.txt", "a");
  file("blocker", "x");
  String messages;
  EXPECT_EQ(file_backup_w(wpath(u"a.txt").w_str(), wpath(u"blocker\\sub"), 3, 0, &messages, nullptr, nullptr, String()),
            kBackupFailed);
  // Position 0 requires the text to begin with this line; whatever follows it is left open.
  EXPECT_EQ(wide_of(messages).find(u"The target folder \"" + shown("blocker/sub") + u"\" could not be created.\r\n"),
            0u);
}

}  // namespace
