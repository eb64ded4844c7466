// The help viewer's start: the program with "/help", the document made
// absolute against the program's folder, the title and the topic, as
// separate arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tw_codepage_convert.h"
#include "storage/tw_path.h"
#include "system/tw_cmdline.h"
#include "tools/help/tw_help_viewer.h"

namespace {

std::string help_test_narrow(const String& wide) {
  String narrow;
  wide_string_to_multibyte(wide, &narrow, 65001, "?", 0);
  return narrow.c_str();
}

TEST(HelpViewer, TheStartPassesTheDocumentTitleAndTopicAsArguments) {
  String program;
  ASSERT_TRUE(program_path_get_w(&program));
  String folder = program;
  path_file_name_remove_w(&folder);
  std::string folder_text = help_test_narrow(folder);
  if (!folder_text.empty() && folder_text.back() != '\\') folder_text += '\\';
  struct Case {
    const char* file;
    const char* topic;
    const char* title;
    std::string document;
    std::string caption_argument;
    std::string topic_argument;  // empty: no topic argument
  } cases[] = {
      {"help.kpx", "Interface gap", nullptr, folder_text + "help.kpx", "/c\"Pravix Help\"", "/k\"Interface gap\""},
      {"C:\\docs\\my \"help\".kpx", "a\" /x", "My \"own\"", "C:\\docs\\my \"help\".kpx",
       "/c\"My \"\"own\"\"\"", "/k\"a\"\" /x\""},
      {"/srv/help.kpx", "", "", "/srv/help.kpx", "/c\"Pravix Help\"", ""},
      {"C:\\caf\xE9.kpx", nullptr, nullptr, "C:\\caf\xC3\xA9.kpx", "/c\"Pravix Help\"", ""},
      {"tarnwick.kpxc", "  ", nullptr, folder_text + "tarnwick.kpxc", "/c\"Tarnwick Help\"", ""},
      // The framework's document is known by its name exactly as written.
      {"C:\\x\\Tarnwick.kpxc", "introduction", nullptr, "C:\\x\\Tarnwick.kpxc", "/c\"Pravix Help\"",
       "/k\"introduction\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<String> arguments;
    ASSERT_TRUE(help_viewer_arguments(c.file, c.topic, &arguments, c.title));
    ASSERT_EQ(arguments.size(), c.topic_argument.empty() ? 4u : 5u);
    EXPECT_EQ(help_test_narrow(arguments[0]), help_test_narrow(program));
    EXPECT_EQ(help_test_narrow(arguments[1]), "/help");
    EXPECT_EQ(help_test_narrow(arguments[2]), c.document);
    EXPECT_EQ(help_test_narrow(arguments[3]), c.caption_argument);
    if (!c.topic_argument.empty()) {
      EXPECT_EQ(help_test_narrow(arguments[4]), c.topic_argument);
    }
  }
  std::vector<String> none;
  EXPECT_FALSE(help_viewer_arguments("", "x", &none));
  EXPECT_FALSE(help_viewer_arguments(nullptr, "x", &none));
  EXPECT_TRUE(none.empty());
}

// Documents the viewer cannot show are refused without starting anything.
TEST(HelpViewer, OnlyCompiledDocumentsAreOpened) {
  EXPECT_FALSE(help_file_open(nullptr, "", "x", nullptr));
  EXPECT_FALSE(help_file_open(nullptr, "  ", "x", nullptr));
  EXPECT_FALSE(help_file_open(nullptr, "notes.txt", "x", nullptr));
  EXPECT_FALSE(help_file_open(nullptr, "OLD.HLP", "x", nullptr));
  // A compiled document that is not there starts no viewer.
  EXPECT_FALSE(help_file_open(nullptr, "C:\\nowhere\\none.kpxc", "x", nullptr));
}

}  // namespace
