// A file or folder a person names on the command line, in every form a
// person types it, as the drive path it names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/tests/test_support.h"
#include "platform/tests/temp_tree.h"
#include "storage/tw_command_line_path.h"

namespace {

TEST(CommandLinePath, EveryFormResolves) {
  // The current folder's drive form (its name holds nothing to escape).
  std::u16string cwd = u"C:";
  for (char ch : std::filesystem::current_path().string()) cwd.push_back(ch == '/' ? u'\\' : static_cast<char16_t>(ch));
  struct Case {
    std::u16string typed, resolved;
  } cases[] = {
      {u"/home/ann/site", u"C:\\home\\ann\\site"},
      {u"//home//ann/./x/../site/", u"C:\\home\\ann\\site"},
      {u"C:\\home\\ann/site", u"C:\\home\\ann\\site"},
      {u"/", u"C:\\"},
      {u"/..", u"C:\\"},
      {u"up/sub", cwd + u"\\up\\sub"},
      {u"./up", cwd + u"\\up"},
      {u".", cwd},
      {u"-x/in", cwd + u"\\-x\\in"},
      // What Linux allows in a name and Windows does not stays the name's:
      // a quote, a blank or a dot at its end.
      {u"d q\"x", cwd + u"\\d q\uF022x"},
      {u"tb /a.", cwd + u"\\tb\uF020\\a\uF02E"},
      {u"/srv/tb ", u"C:\\srv\\tb\uF020"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(wide_of(command_line_path_resolve(wide_string(k.typed))), k.resolved) << utf8(k.typed);
}

}  // namespace
