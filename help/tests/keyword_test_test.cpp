// The viewer's keyword test: the missing keywords are listed, and only a
// keyword list the launcher made is deleted afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "draw/tw_canvas.h"
#include "help/launch/tw_keyword_test.h"
#include "platform/tests/temp_tree.h"
#include "storage/tw_file.h"
#include "storage/tw_temp_name.h"
#include "tools/help/tw_help_viewer.h"

namespace {

// Runs keyword_test_run over keyword lists and checks what it reports: whether the list was read,
// the text for the user and whether the list was deleted. SetUp writes a small help source with
// the keywords "alpha" and "Beta gamma" and opens it in the navigator. A test then puts a list on
// disk, passes its path with the navigator and compares the result with the files left behind.
class KeywordTest : public FileTempTree {
 protected:
  void SetUp() override {
    FileTempTree::SetUp();
    EXPECT_TRUE(canvas.memory_dc_create_screen());
    // Compiling a source without a canvas succeeds but gives no topics, so the canvas is set
    // before the document is opened.
    navigator.document.canvas = &canvas;
    std::ofstream(path("doc.kpx"), std::ios::binary)
        << "\\topic\"\" \\toc\"A\"\\index\"alpha\"\\index\"Beta gamma\" A.\r\n";
    ASSERT_TRUE(navigator.open_document(wide_string(wpath(u"doc.kpx"))));
  }
  // Declared before the navigator, so it is destroyed after it and the document's pointer stays
  // valid until then.
  Canvas canvas;
  HelpNavigator navigator;
};

TEST_F(KeywordTest, TheMissingKeywordsAreListedAndTheLauncherListIsDeleted) {
  String list;
  ASSERT_TRUE(temp_file_name_w(&list, nullptr, kKeywordTestExtension, 0));
  // Spaces around a keyword, its case and empty lines do not count: "  ALPHA " finds "alpha", and
  // just "not here" is left to report.
  std::string keywords = "  ALPHA \r\nnot here\r\n\r\nbeta gamma\r\n";
  ASSERT_EQ(file_save_w(list.w_str(), keywords.data(), static_cast<int>(keywords.size())), kFileSuccess);
  KeywordTestResult r = keyword_test_run(navigator, list);
  EXPECT_TRUE(r.read);
  EXPECT_EQ(std::string(r.text.c_str()), "Invalid keywords:\r\nnot here\r\n");
  EXPECT_TRUE(r.deleted);
  String bytes;
  EXPECT_NE(file_load_w(list.w_str(), &bytes), kFileSuccess) << "the list no longer exists";

  ASSERT_TRUE(temp_file_name_w(&list, nullptr, kKeywordTestExtension, 0));
  // Bare line feeds separate keywords too, and the last one needs no line end, so two are counted.
  keywords = "alpha\nbeta GAMMA";
  ASSERT_EQ(file_save_w(list.w_str(), keywords.data(), static_cast<int>(keywords.size())), kFileSuccess);
  r = keyword_test_run(navigator, list);
  EXPECT_EQ(std::string(r.text.c_str()), "2 keywords are all valid");
  EXPECT_TRUE(r.deleted);
}

// Any other file named by /t is read but never deleted.
TEST_F(KeywordTest, AFileTheLauncherDidNotMakeStays) {
  std::ofstream(path("mine.kpxkeys"), std::ios::binary) << "alpha\r\n";
  KeywordTestResult r = keyword_test_run(navigator, wide_string(wpath(u"mine.kpxkeys")));
  EXPECT_TRUE(r.read);
  EXPECT_FALSE(r.deleted);
  EXPECT_TRUE(std::filesystem::exists(path("mine.kpxkeys")));

  r = keyword_test_run(navigator, wide_string(wpath(u"gone.kpxkeys")));
  EXPECT_FALSE(r.read);
  // Searching backwards from position 0 can match just at the start, so the first line is fixed
  // while the text after it stays open.
  EXPECT_EQ(utf8(std::u16string(r.text.w_str(), static_cast<size_t>(r.text.length_wide()))).rfind(
                "Failed to open \"" + path("gone.kpxkeys") + "\"\r\n", 0),
            0u);
}

}  // namespace
