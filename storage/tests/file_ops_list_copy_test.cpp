#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "storage/tests/file_ops_fixture.h"
#include "storage/tw_file_spec_expand.h"
#include "storage/tw_path.h"

namespace {

using ListCopy = FileOps;

TEST_F(ListCopy, CopiesEachEntryAndReportsFailures) {
  file("a.txt", "a");
  file("b.txt", "b");
  TestList<String> list;
  *list.add_from(nullptr) = wide_string(u"  \"" + wtext(u"a.txt") + u"\" ");
  *list.add_from(nullptr) = wpath(u"missing.txt");
  *list.add_from(nullptr) = wpath(u"b.txt");
  String messages;
  EXPECT_FALSE(file_list_copy_w(list, wpath(u"out"), kFileCopyCreateFolder, &messages));
  EXPECT_EQ(read("out/a.txt"), "a");
  EXPECT_EQ(read("out/b.txt"), "b");
  std::u16string text = wide_of(messages);
  std::u16string start = u"Failed to copy \"" + wtext(u"missing.txt") + u"\":  ";
  EXPECT_EQ(text.find(start), 0u) << P(text);
  EXPECT_GT(text.size(), start.size() + 2);
  EXPECT_EQ(text.substr(text.size() - 2), u"\r\n");

  messages.free();
  EXPECT_FALSE(file_list_copy_w(list, wpath(u"stop"), kFileCopyCreateFolder | kFileListCopyStopAtFailure, &messages));
  EXPECT_TRUE(exists("stop/a.txt"));
  EXPECT_FALSE(exists("stop/b.txt"));
}

TEST_F(ListCopy, SpecificationCopiesWhatItFinds) {
  file("a.txt", "a");
  file("b.htm", "b");
  String messages;
  String root = narrow(wpath(u""));
  EXPECT_TRUE(file_spec_copy(String("*.txt"), narrow(wpath(u"out")), kFileCopyCreateFolder, root, &messages, 0));
  EXPECT_EQ(read("out/a.txt"), "a");
  EXPECT_FALSE(exists("out/b.htm"));
  EXPECT_EQ(messages.length, 0) << bytes_of(messages);

  // A specification that finds nothing can stop the whole copy.
  EXPECT_FALSE(file_spec_copy(String("*.htm\r\nnothing.zzz"), narrow(wpath(u"out8")),
                              kFileCopyCreateFolder | kFileSpecCopyNoneOnProblem, root, &messages, 0));
  EXPECT_GT(messages.length, 0);
  EXPECT_FALSE(exists("out8/b.htm"));
  EXPECT_TRUE(
      file_spec_copy(String("*.htm\r\nnothing.zzz"), narrow(wpath(u"out0")), kFileCopyCreateFolder, root, nullptr, 0));
  EXPECT_EQ(read("out0/b.htm"), "b");
}

}  // namespace
