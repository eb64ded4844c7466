// The help viewer's start: the program with "/help", the document made
// absolute against the program's folder and the topic, as separate
// arguments.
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

TEST(HelpViewer, TheStartPassesTheDocumentAndTopicAsArguments) {
  String program;
  ASSERT_TRUE(program_path_get_w(&program));
  String folder = program;
  path_file_name_remove_w(&folder);
  std::string folder_text = help_test_narrow(folder);
  if (!folder_text.empty() && folder_text.back() != '\\') folder_text += '\\';
  struct Case {
    const char* file;
    const char* topic;
    std::string document;
    std::string topic_argument;
  } cases[] = {
      {"help.kpx", "Interface gap", folder_text + "help.kpx", "/tInterface gap"},
      {"C:\\docs\\my \"help\".kpx", "a\" /x", "C:\\docs\\my \"help\".kpx", "/ta\" /x"},
      {"/srv/help.kpx", "", "/srv/help.kpx", "/t"},
      {"C:\\caf\xE9.kpx", nullptr, "C:\\caf\xC3\xA9.kpx", "/t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<String> arguments;
    ASSERT_TRUE(help_viewer_arguments(c.file, c.topic, &arguments));
    ASSERT_EQ(arguments.size(), 4u);
    EXPECT_EQ(help_test_narrow(arguments[0]), help_test_narrow(program));
    EXPECT_EQ(help_test_narrow(arguments[1]), "/help");
    EXPECT_EQ(help_test_narrow(arguments[2]), c.document);
    EXPECT_EQ(help_test_narrow(arguments[3]), c.topic_argument);
  }
  std::vector<String> none;
  EXPECT_FALSE(help_viewer_arguments("", "x", &none));
  EXPECT_FALSE(help_viewer_arguments(nullptr, "x", &none));
  EXPECT_TRUE(none.empty());
}

}  // namespace
