/*
 * The tests fill a temporary folder, list it through wide and 8-bit functions and compare names,
 * order and the returned total of file sizes. Callbacks see each entry before it is stored and can
 * skip it or end the search, which the tests observe both through the list functions and on the
 * finder itself. Names are mostly compared as sets because the order of a plain listing is not
 * promised; the sorting tests compare vectors. Further tests cover links that lead back up the
 * tree, lookup of a single file and the comparison of dates.
 */
#include "storage/tw_folder_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <map>
#include <set>

#include "storage/tests/test_support.h"
#include "storage/tw_path.h"

namespace {

class FolderList : public TempFolder {
 protected:
  // A set drops the order and also merges duplicates, so tests that care about repeated entries
  // check the list's count as well.
  std::set<std::u16string> names(const TestList<FileInfo>& list) {
    std::set<std::u16string> out;
    for (const FileInfo& f : list.items) out.insert(wide_of(f.name));
    return out;
  }
  std::set<std::u16string> under_root(std::initializer_list<const char16_t*> names) {
    std::set<std::u16string> out;
    for (const char16_t* n : names) out.insert(wtext(n));
    return out;
  }
  // The time is set in whole seconds, for access and modification alike, so that sorting by date
  // does not depend on how fast the files were made.
  void set_mtime(const std::string& name, time_t when) {
    struct timeval times[2] = {{when, 0}, {when, 0}};
    utimes((root_ + "/" + name).c_str(), times);
  }
};

TEST_F(FolderList, FlagsChooseFilesFoldersAndShellFiles) {
  file("a.txt", "12345");
  file("Thumbs.db", "xx");
  folder("sub");
  file("sub/b.txt", "123");
  file("sub/desktop.ini", "1");
  // The totals show what was counted. Without the shell files it is 5 + 3 = 8; with Thumbs.db and
  // desktop.ini it is 8 + 2 + 1 = 11. A listed folder adds nothing, so a list of folders alone
  // totals 0. The last case gives bare names, also for the file found in sub.
  struct Case {
    uint32_t flags;
    std::set<std::u16string> expect;
    int64_t total;
  } cases[] = {
      {0x80002, under_root({u"a.txt", u"sub\\b.txt"}), 8},
      {0x80003, under_root({u"a.txt", u"sub", u"sub\\b.txt"}), 8},
      {0x10000, under_root({u"sub"}), 0},
      {0x00002, under_root({u"a.txt", u"Thumbs.db", u"sub\\b.txt", u"sub\\desktop.ini"}), 11},
      {0x80006, {u"a.txt", u"b.txt"}, 8},
  };
  for (const Case& c : cases) {
    TestList<FileInfo> list;
    EXPECT_EQ(folder_list_w(wpath(u"*.*"), list, c.flags), c.total) << std::hex << c.flags;
    EXPECT_EQ(names(list), c.expect) << std::hex << c.flags;
  }
  // A pattern ending in " /s" recurses without kListRecursive; the output is
  // emptied first unless asked to append.
  TestList<FileInfo> list;
  // This entry has to be gone after the next call, which does not ask to append.
  list.add_from(nullptr)->name.assign_wide(u"stale");
  EXPECT_EQ(folder_list_w(wide_string(wtext(u"*.TXT /S")), list, 0), 8);
  EXPECT_EQ(names(list), under_root({u"a.txt", u"sub\\b.txt"}));
  // The return value covers this call alone, 3 bytes, while the list goes from two entries to
  // three. sub\b.txt is now in it twice: appending does not look for duplicates.
  EXPECT_EQ(folder_list_w(wpath(u"sub\\*.txt"), list, kListAppend), 3);
  EXPECT_EQ(list.count, 3);
  // Nothing matched: total 0, nothing added.
  TestList<FileInfo> none;
  EXPECT_EQ(folder_list_w(wpath(u"*.none"), none, kListRecursive), 0);
  EXPECT_EQ(none.count, 0);
}

TEST_F(FolderList, OddNamesAreListedAndSemicolonsAreNot) {
  // Linux allows names that Windows paths cannot hold. The colon, the star and the byte FE, which
  // is not valid UTF-8, each appear as a character from U+F000 upward with the byte as its low
  // part, so FE becomes U+F0FE. The name with a semicolon is left out.
  file("a;b.txt", "semicolon");
  file("colon:name.txt", "colon");
  file("star*.txt", "star");
  file("bad\xFE.txt", "bytes");
  file("caf\xC3\xA9.txt", "utf8");
  TestList<FileInfo> list;
  // The sum is that of colon, star, bytes and utf8; the 9 bytes of the file with the semicolon are
  // missing from it.
  EXPECT_EQ(folder_list_w(wpath(u"*"), list, 0), 5 + 4 + 5 + 4);
  std::set<std::u16string> expect =
      under_root({u"colon\uF03Aname.txt", u"star\uF02A.txt", u"bad\uF0FE.txt", u"caf\u00E9.txt"});
  EXPECT_EQ(names(list), expect);
  // Every listed path opens and reads back what was written.
  for (const FileInfo& f : list.items) {
    // A replaced character must lead back to the same file when the path is opened, or a listed
    // name would be useless to its caller.
    HANDLE h = CreateFileW(f.name.w_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << P(wide_of(f.name));
    char buffer[64];
    DWORD n = 0;
    ReadFile(h, buffer, sizeof buffer, &n, nullptr);
    CloseHandle(h);
    EXPECT_EQ(static_cast<int64_t>(n), f.size);
  }
  // The 8-bit lister gives ANSI names where they fit and the bar form
  // where they do not.
  TestList<FileInfo> narrow;
  String pattern;
  path_from_wide(wpath(u"caf*"), &pattern);
  folder_list(pattern, narrow, kListBareNames);
  ASSERT_EQ(narrow.count, 1);
  EXPECT_EQ(bytes_of(narrow.items[0].name), "caf\xE9.txt");
  path_from_wide(wpath(u"colon*"), &pattern);
  folder_list(pattern, narrow, kListBareNames);
  ASSERT_EQ(narrow.count, 1);
  EXPECT_EQ(bytes_of(narrow.items[0].name), "|colon\xEF\x80\xBAname.txt");
}

// The count lives with the caller, through the user pointer. The test is for exactly 2, so a
// counter that is not set back to 0 would run past it and never abort.
int abort_on_second(const FileInfo& entry, const String& folder, void* user) {
  int* seen = static_cast<int*>(user);
  return ++*seen == 2 ? kFilterAbort : kFilterTake;
}

// The user pointer carries the folder the search is expected to name, so each call checks its
// arguments as well as choosing an entry.
int skip_b(const FileInfo& entry, const String& folder, void* user) {
  // The name is bare when the callback sees it; the folder is the search's.
  EXPECT_EQ(path_separator_find_w(entry.name), -1);
  EXPECT_EQ(wide_of(folder), *static_cast<std::u16string*>(user));
  return entry.name.w_str()[0] == u'b' ? kFilterSkip : kFilterTake;
}

TEST_F(FolderList, CallbacksSkipAndAbort) {
  file("a.txt", "a");
  file("b.txt", "bb");
  file("c.txt", "ccc");
  TestList<FileInfo> list;
  int seen = 0;
  // The error code is cleared first, so the one read below must come from the aborted search.
  SetLastError(0);
  EXPECT_EQ(folder_list_w(wpath(u"*.txt"), list, 0, abort_on_second, &seen), kListAborted);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_REQUEST_ABORTED));
  // An abort does not undo the work: the entry taken before it stays in the list, though the
  // return value is kListAborted instead of a total.
  EXPECT_EQ(list.count, 1);  // the first entry only
  std::u16string folder = wroot_;
  // Skipped entries are left out of the total too: 1 + 3, without the 2 bytes of b.txt.
  EXPECT_EQ(folder_list_w(wpath(u"*.txt"), list, 0, skip_b, &folder), 4);
  EXPECT_EQ(names(list), under_root({u"a.txt", u"c.txt"}));

  // After an abort every find_next fails until the next find_first.
  FileFinder finder;
  // The search above left the counter at 2.
  seen = 0;
  finder.callback_set_w(abort_on_second, &seen);
  FileInfo info;
  EXPECT_TRUE(finder.find_first_w(wpath(u"*.txt"), &info));
  EXPECT_FALSE(finder.find_next_w(&info));
  // The callback would take a third entry, since its count would then be 3. The failure shows that
  // the finder remembers the abort and does not go on.
  EXPECT_FALSE(finder.find_next_w(&info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_REQUEST_ABORTED));
  // Without callbacks a new find_first starts afresh, and the earlier abort no longer counts.
  finder.callbacks_clear();
  EXPECT_TRUE(finder.find_first_w(wpath(u"*.txt"), &info));
}

TEST_F(FolderList, LookupFillsOneEntry) {
  file("Page.htm", "12345678");
  set_mtime("Page.htm", 1000000000);  // 2001-09-09 01:46:40 UTC
  FileInfo info;
  // The lookup ignores case and returns the name as it is stored on disk, not as it was asked for.
  ASSERT_TRUE(info.lookup_w(wpath(u"page.HTM"), true));
  EXPECT_EQ(wide_of(info.name), u"Page.htm");
  EXPECT_EQ(info.size, 8);
  EXPECT_EQ(info.attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(info.modified.year, 2001);
  EXPECT_EQ(info.modified.month, 9);
  EXPECT_EQ(info.modified.day, 9);
  EXPECT_EQ(info.modified.hour, 1);
  EXPECT_EQ(info.modified.minute, 46);
  EXPECT_EQ(info.modified.second, 40);
  FileInfo missing;
  EXPECT_FALSE(missing.lookup_w(wpath(u"none.htm"), true));
  // A failed lookup leaves no date and no time in the entry, so it cannot be taken for a file with
  // a real time.
  EXPECT_FALSE(missing.modified.has_date());
  EXPECT_FALSE(missing.modified.has_time());
  String first;
  FileFinder finder;
  // The pattern is matched without regard to case here too, and the result is the bare name.
  finder.first_name_w(&first, wpath(u"PAGE.*"));
  EXPECT_EQ(wide_of(first), u"Page.htm");
}

TEST_F(FolderList, RecursionSurvivesLinkLoopsAndDeepTrees) {
  // a/b/c/d/e/f/g/h/deep.txt, a link from deep inside back to the root, a
  // link to itself and a link to a sibling folder (followed: no loop).
  std::string deep = "a";
  folder(deep);
  for (const char* part : {"b", "c", "d", "e", "f", "g", "h"}) {
    deep += std::string("/") + part;
    folder(deep);
  }
  file(deep + "/deep.txt", "deep");
  file("top.txt", "top");
  folder("other");
  file("other/o.txt", "o");
  // This link leads from a/b to the root, a folder the walk is already inside. Following it would
  // bring the walk to a/b again without end.
  ASSERT_EQ(symlink(root_.c_str(), (root_ + "/a/b/up").c_str()), 0);
  ASSERT_EQ(symlink("self", (root_ + "/self").c_str()), 0);
  ASSERT_EQ(symlink("../other", (root_ + "/a/side").c_str()), 0);
  TestList<FileInfo> list;
  int64_t total = folder_list_w(wpath(u"*.txt"), list, kListRecursive);
  // The 4 bytes of deep.txt, 3 of top.txt and 1 of o.txt, which counts twice because it is reached
  // through other and through the link a/side.
  EXPECT_EQ(total, 4 + 3 + 1 + 1);
  EXPECT_EQ(names(list),
            under_root({u"top.txt", u"a\\b\\c\\d\\e\\f\\g\\h\\deep.txt", u"other\\o.txt", u"a\\side\\o.txt"}));
  // The relative walk stops at the same loop.
  TestList<FileInfo> walk;
  folder_walk_relative_w(wpath(u""), wide_string(u"*"), walk, 0);
  std::set<std::u16string> walked = names(walk);
  EXPECT_TRUE(walked.count(u"a\\b\\c\\d\\e\\f\\g\\h\\deep.txt"));
  EXPECT_EQ(walked.size(), 5u);  // the four files and the dangling self link
}

TEST_F(FolderList, RelativeWalkAndContents) {
  folder("a");
  folder("a/b");
  file("a/b/c.txt", "c");
  TestList<FileInfo> walk;
  // Folders appear with a backslash at the end and ahead of what they hold, so a reader of the
  // list meets a folder before its files.
  EXPECT_EQ(folder_walk_relative_w(wpath(u""), wide_string(u"*.*"), walk, kWalkListFolders), 1);
  std::vector<std::u16string> order;
  for (const FileInfo& f : walk.items) order.push_back(wide_of(f.name));
  EXPECT_EQ(order, (std::vector<std::u16string>{u"a\\", u"a\\b\\", u"a\\b\\c.txt"}));
  TestList<FileInfo> flat;
  // The root holds nothing but the folder a, and without recursion or kWalkListFolders there is
  // nothing to list.
  EXPECT_EQ(folder_walk_relative_w(wpath(u""), wide_string(u"*.*"), flat, kWalkNoRecurse), 0);
  EXPECT_EQ(flat.count, 0);
  // An empty root gives -1, so the caller can tell a bad argument from a walk that found nothing.
  EXPECT_EQ(folder_walk_relative_w(String(), wide_string(u"*"), flat, 0), -1);
  TestList<String> contents;
  EXPECT_EQ(folder_contents_w(wpath(u""), wide_string(u"*"), contents, 0), 1);
  ASSERT_EQ(contents.count, 1);
  EXPECT_EQ(wide_of(contents.items[0]), u"a\\b\\c.txt");
}

TEST_F(FolderList, PathListsAreStrippedAndSorted) {
  file("b.htm", "1");
  file("A.css", "22");
  file("c.js", "333");
  // The dates run in another order than the names, A.css, c.js, b.htm from old to new, so a sort
  // by the wrong key shows.
  set_mtime("b.htm", 3000);
  set_mtime("A.css", 1000);
  set_mtime("c.js", 2000);
  // Sorting by date puts the newest first, and kListReverse turns that round to oldest first. The
  // last case keeps full paths, so the order does not depend on bare names.
  struct Case {
    uint32_t flags;
    std::vector<std::u16string> expect;
  } cases[] = {
      {kListSortByName | kListBareNames, {u"A.css", u"b.htm", u"c.js"}},
      {kListSortByName | kListReverse | kListBareNames | kListStripExtension, {u"c", u"b", u"A"}},
      {kListSortByDate | kListBareNames, {u"b.htm", u"c.js", u"A.css"}},
      {kListSortByDate | kListReverse | kListBareNames, {u"A.css", u"c.js", u"b.htm"}},
      {kListSortByDate, {wtext(u"b.htm"), wtext(u"c.js"), wtext(u"A.css")}},
  };
  for (const Case& c : cases) {
    TestList<String> list;
    EXPECT_EQ(folder_list_paths_w(wpath(u"*.*"), list, c.flags), 6);
    std::vector<std::u16string> got;
    for (const String& s : list.items) got.push_back(wide_of(s));
    EXPECT_EQ(got, c.expect) << std::hex << c.flags;
  }
  TestList<String> all;
  // This form takes a folder instead of a pattern; an empty folder name gives -1, as in the
  // relative walk.
  EXPECT_EQ(folder_list_all_w(wpath(u""), all, kListSortByName | kListBareNames), 6);
  EXPECT_EQ(all.count, 3);
  EXPECT_EQ(folder_list_all_w(String(), all, 0), -1);

  TestList<FileInfo> infos;
  folder_list_w(wpath(u"*.*"), infos, kListBareNames);
  // The second argument reverses the usual order, so the oldest file, A.css, comes first; by name
  // it puts c.js at the front.
  file_info_sort_by_date(infos, true);
  EXPECT_EQ(wide_of(infos.items[0].name), u"A.css");
  file_info_sort_by_name_w(infos, true);
  EXPECT_EQ(wide_of(infos.items[0].name), u"c.js");
  EXPECT_EQ(wide_of(infos.items[2].name), u"A.css");

  // A folder entry in a path list is replaced by its files.
  folder("d");
  file("d/x.txt", "x");
  TestList<String> paths;
  // One entry is a file and has to stay as it is, in its place; the other is the folder d, which
  // gives way to the one file in it.
  paths.add_from(nullptr)->assign_wide(wtext(u"c.js").c_str());
  paths.add_from(nullptr)->assign_wide(wtext(u"d").c_str());
  path_list_expand_folders_w(paths, 0);
  ASSERT_EQ(paths.count, 2);
  EXPECT_EQ(wide_of(paths.items[0]), wtext(u"c.js"));
  EXPECT_EQ(wide_of(paths.items[1]), wtext(u"d\\x.txt"));
}

TEST(FileDates, CompareWithinTwoSecondsOnTheSameDay) {
  // One second apart counts as equal and two seconds as different, but only within a day: 23:59:59
  // and the next midnight differ although they are one second apart. An entry without a date, or
  // with a date but hour -1 for no time, compares as greater than a complete one. Two empty dates
  // are equal.
  struct Case {
    FileDate a, b;
    int sign;
  } cases[] = {
      {{2024, 5, 1, 10, 0, 0}, {2024, 5, 1, 10, 0, 1}, 0},   {{2024, 5, 1, 10, 0, 0}, {2024, 5, 1, 10, 0, 2}, -1},
      {{2024, 5, 1, 23, 59, 59}, {2024, 5, 2, 0, 0, 0}, -1}, {{2024, 5, 2, 0, 0, 0}, {2024, 5, 1, 23, 59, 59}, 1},
      {{2024, 0, 0, -1, 0, 0}, {2024, 5, 1, 10, 0, 0}, 1},   {{2024, 5, 1, -1, 0, 0}, {2024, 5, 1, 10, 0, 0}, 1},
      {{2024, 5, 1, 10, 0, 0}, {2024, 5, 1, -1, 0, 0}, -1},  {{}, {}, 0},
  };
  for (const Case& c : cases) {
    int r = file_date_compare(c.a, c.b);
    // Only the sign of the result matters, so it is brought down to -1, 0 or 1: a result of -7
    // gives 0 - 1 = -1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << bytes_of(file_date_text(c.a)) << " vs " << bytes_of(file_date_text(c.b));
  }
  EXPECT_EQ(bytes_of(file_date_text({2024, 5, 1, 9, 8, 7})), "2024/05/01 09:08:07");
  // The time is a whole second with no fraction, so going through the fields of FileDate and back
  // must give exactly the same value.
  FILETIME ft = filetime_from_unix(1000000000, 0);
  FileDate d;
  ASSERT_TRUE(file_date_from_filetime(&d, ft));
  FILETIME back;
  ASSERT_TRUE(file_date_to_filetime(d, &back));
  EXPECT_EQ(filetime_to_int64(back), filetime_to_int64(ft));
}

}  // namespace
