/*
 * Each test builds a specification text over a small folder tree, runs it through the expander and
 * compares three results: the files found, the line index of each file and the text of the
 * messages. The fixture owns one request whose output pointers lead to its own members, so a call
 * leaves its results there for the test to read. Fields that the helper does not set, such as the
 * filter and the folder name, stay in force from one call to the next, and a test that sets one
 * takes it back. The last test makes its own request for the 8-bit form.
 */
#include "storage/tw_file_spec_expand.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "storage/tests/test_support.h"
#include "storage/tw_path.h"

namespace {

// The contents have different sizes, so a total tells which files were counted: a.txt is 4 bytes,
// b.htm 2 and sub\c.txt 1. The folder named empty holds nothing that a pattern could match.
class FileSpec : public TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    file("a.txt", "aaaa");
    file("b.htm", "bb");
    folder("sub");
    file("sub/c.txt", "c");
    folder("empty");
  }
  // Runs the UTF-16 expander over a text with a default path.
  int expand(const std::u16string& text, uint32_t flags, const std::u16string& default_path = u"") {
    // The spec, default path and flags are written anew on each call, but filter and folder_name
    // are left alone. A value a test puts there works on all later calls until the test clears it.
    request_.spec = wide_string(text);
    request_.out = collection_sink<FileInfo>(found_);
    request_.default_path = wide_string(default_path);
    request_.messages = &messages_;
    request_.line_indexes = &indexes_sink_;
    request_.total = &total_;
    request_.flags = flags;
    return file_spec_expand_w(request_);
  }
  std::vector<std::u16string> found() const {
    std::vector<std::u16string> out;
    for (const FileInfo& f : found_.items) out.push_back(wide_of(f.name));
    return out;
  }
  FileSpecRequest request_;
  TestList<FileInfo> found_;
  TestList<int> indexes_;
  // The sink is built from indexes_, and members are initialized in the order of their
  // declaration, so indexes_ has to stay above it.
  CollectionSink<int> indexes_sink_ = collection_sink<int>(indexes_);
  String messages_;
  // It starts at -1, which is no possible sum of sizes, so a total that was never written cannot
  // pass for an empty result.
  int64_t total_ = -1;
};

TEST_F(FileSpec, LinesListsAndFoldersExpand) {
  // Only the first name of line one carries the root; b.htm after the semicolon and sub\c.txt on
  // the next line are relative and are found through the default path. The comment line gives no
  // file and no message because of kSpecSkipCommentLines.
  std::u16string text = wtext(u"*.txt;b.htm") + u"\r\n" + u"sub\\c.txt\r\n;comment\r\n" + wtext(u"*.TXT /s");
  EXPECT_EQ(expand(text, kSpecSkipCommentLines, wroot_), kSpecExpandDone);
  // The first line lists a.txt and b.htm; the fourth finds a.txt again
  // (reported) and sub\c.txt again (reported).
  EXPECT_EQ(found(), (std::vector<std::u16string>{wtext(u"a.txt"), wtext(u"b.htm"), wtext(u"sub\\c.txt")}));
  // Indexes count lines from 0: two files came from the first line and one from the second. The
  // repeats found by the fourth line add no index.
  EXPECT_EQ(indexes_.items, (std::deque<int>{0, 0, 1}));
  // The total is 4 + 2 + 1; a file that occurs again is not added a second time.
  EXPECT_EQ(total_, 7);
  EXPECT_EQ(wide_of(messages_), u"The file \"" + wtext(u"a.txt") + u"\" occurs more than once.\r\n" + u"The file \"" +
                                    wtext(u"sub\\c.txt") + u"\" occurs more than once.\r\n");
}

TEST_F(FileSpec, ProblemsBecomeMessages) {
  // A bad line does not fail the whole call: these cases still end with kSpecExpandDone and differ
  // in the message, except for the blank text under kSpecEmptyIsError, which gives
  // kSpecExpandNothing. A good line beside a bad one is still expanded, hence the two cases with
  // one file found.
  struct Case {
    std::u16string text;
    uint32_t flags;
    int result;
    std::u16string message;
    int found = 0;
  } cases[] = {
      {wtext(u"nofolder\\*.txt"), 0, kSpecExpandDone,
       u"The file specification \"" + wtext(u"nofolder\\*.txt") + u"\" does not match any files.\r\n"},
      {wtext(u"none.txt") + u"\r\n" + wtext(u"a.txt"), 0, kSpecExpandDone,
       u"The file \"" + wtext(u"none.txt") + u"\" on line 1 does not exist.\r\n", 1},
      {wtext(u"a.txt") + u"\r\n" + wtext(u"none.txt"), kSpecNoLineNumbers, kSpecExpandDone,
       u"The file \"" + wtext(u"none.txt") + u"\" does not exist.\r\n", 1},
      {u"relative.txt", kSpecDefaultPathAsIs, kSpecExpandDone,
       u"The file specification \"relative.txt\" is not an absolute path.  Please include the "
       u"drive and directory.\r\n"},
      {u"  \r\n ", kSpecEmptyIsError, kSpecExpandNothing, u"No files were specified.\r\n"},
      {wtext(u"bad.\\x.txt"), 0, kSpecExpandDone,
       u"The specification \"" + wtext(u"bad.") + u"\" is illegal syntax.\r\n"},
      {wtext(u"none.txt"), kSpecQuietMissing, kSpecExpandDone, u""},
  };
  for (const Case& c : cases) {
    // Files and messages of the case before are dropped here, so each comparison sees the output
    // of one call.
    found_.clear();
    messages_.free();
    EXPECT_EQ(expand(c.text, c.flags), c.result) << P(c.text);
    EXPECT_EQ(wide_of(messages_), c.message) << P(c.text);
    EXPECT_EQ(found_.count, c.found) << P(c.text);
  }
  messages_.free();
  // The spec is an absolute path to a file that exists, yet a missing default path is still
  // reported.
  expand(wtext(u"a.txt"), 0, wtext(u"gone"));
  EXPECT_EQ(wide_of(messages_), u"The default path \"" + wtext(u"gone") + u"\" does not exist.\r\n");
}

TEST_F(FileSpec, MissingFilesKeptNamesAppendedAndEnvironment) {
  // The two names share one line. With kSpecKeepMissing a plain name without a file stays in the
  // list, and its size of -1 tells it from an empty file.
  EXPECT_EQ(expand(wtext(u"new.txt") + u";" + wtext(u"*.none"), kSpecKeepMissing), kSpecExpandDone);
  ASSERT_EQ(found_.count, 1);  // the wildcard that matched nothing is not kept
  EXPECT_EQ(wide_of(found_.items[0].name), wtext(u"new.txt"));
  EXPECT_EQ(found_.items[0].size, -1);

  // With a folder name set, a spec that names a folder stands for the file of that name in it, so
  // sub becomes sub\c.txt.
  request_.folder_name = wide_string(u"c.txt");
  EXPECT_EQ(expand(wtext(u"sub"), 0), kSpecExpandDone);
  EXPECT_EQ(found(), std::vector<std::u16string>{wtext(u"sub\\c.txt")});
  // The request is used again below, where a leftover c.txt would still apply.
  request_.folder_name.free();

  std::string windows_root(wroot_.begin(), wroot_.end());
  setenv("PRAVIX_SPEC_TEST_DIR", windows_root.c_str(), 1);
  // No default path is given, so the text becomes an absolute path only once the variable is
  // replaced.
  EXPECT_EQ(expand(u"%PRAVIX_SPEC_TEST_DIR%\\b.htm", 0), kSpecExpandDone);
  EXPECT_EQ(found(), std::vector<std::u16string>{wtext(u"b.htm")});
  unsetenv("PRAVIX_SPEC_TEST_DIR");

  // Sorted by name, Z to A, bare names without extension.
  EXPECT_EQ(expand(wtext(u"*.*"), kListSortByName | kListReverse | kListBareNames | kListStripExtension),
            kSpecExpandDone);
  EXPECT_EQ(found(), (std::vector<std::u16string>{u"b", u"a"}));
}

// It answers the first entry it is shown with an abort, so the expansion has to stop there and
// report kSpecExpandAborted rather than a short but finished list.
int abort_all(const FileInfo&, const String&, void*) { return kFilterAbort; }

TEST_F(FileSpec, AbortAndTheEightBitForm) {
  request_.filter = abort_all;
  EXPECT_EQ(expand(wtext(u"*.txt"), 0), kSpecExpandAborted);
  request_.filter = nullptr;

  // These two bytes are U+0436 in UTF-8, a letter the test expects to see in the bar form, so the
  // 8-bit expander has to take and return such paths unchanged.
  file("\xD0\xB6.txt", "zh");
  String spec, default_path;
  path_from_wide(wpath(u"\u0436.txt"), &spec);
  FileSpecRequest narrow;
  TestList<FileInfo> out;
  String messages;
  narrow.spec = spec;
  narrow.spec.append("\r\n", 2);
  String missing;
  path_from_wide(wpath(u"\u0436\u0436.txt"), &missing);
  narrow.spec.append_string(missing);
  narrow.out = collection_sink<FileInfo>(out);
  narrow.messages = &messages;
  EXPECT_EQ(file_spec_expand(narrow), kSpecExpandDone);
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(bytes_of(out.items[0].name), bytes_of(spec));  // the bar form
  EXPECT_EQ(bytes_of(messages), "The file \"" + bytes_of(missing) + "\" on line 2 does not exist.\r\n");

  TestList<String> paths;
  // The spec is cut back to the one good line. The list form delivers plain paths into its own
  // argument instead of file entries.
  narrow.spec = spec;
  EXPECT_EQ(file_spec_expand_list(narrow, paths), kSpecExpandDone);
  ASSERT_EQ(paths.count, 1);
  EXPECT_EQ(bytes_of(paths.items[0]), bytes_of(spec));
}

}  // namespace
