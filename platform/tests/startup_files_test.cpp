// The texts read from the system at start-up, read apart from their files:
// user-dirs.dirs, os-release and /proc/self/cmdline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/shell_folders.h"
#include "platform/version.h"

namespace {

// The home folder passed in stands for $HOME. The first matching line decides: a relative path
// gives an empty result even though a valid line follows. An unclosed quote or an indented line
// also gives nothing, while a missing final newline does no harm.
TEST(StartupFiles, DocumentsFolderOfUserDirs) {
  struct Case {
    const char* text;
    const char* folder;
  } cases[] = {
      {"# xdg\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/home/ann/Dokumente"},
      {"XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/srv/docs"},
      {"XDG_DOCUMENTS_DIR=\"relative/docs\"\nXDG_DOCUMENTS_DIR=\"/srv/later\"\n", ""},
      {"XDG_DOCUMENTS_DIR=\"\n", ""},
      {"  XDG_DOCUMENTS_DIR=\"/srv/indented\"\n", ""},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"", "/home/ann"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(user_dirs_documents_folder(c.text, "/home/ann"), c.folder) << c.text;
}

TEST(StartupFiles, SystemNameOfOsRelease) {
  EXPECT_EQ(os_release_pretty_name("NAME=x\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
            u"Debian GNU/Linux 12 (bookworm)");
  // An empty value is passed over and the search goes on, so the second line wins.
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME=''\nPRETTY_NAME='Second'\n"), u"Second");
  // A quote without its partner is kept as part of the name.
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME=\"unclosed\n"), u"\"unclosed");
  EXPECT_EQ(os_release_pretty_name("NAME=x\n"), u"Linux");
  EXPECT_EQ(os_release_pretty_name(""), u"Linux");
}

TEST(StartupFiles, ArgumentsOfCmdline) {
  using Args = std::vector<std::string>;
  // The length is given because the text holds zero bytes. Byte 14 ends "a b" and byte 15 ends an
  // empty argument, which must be kept.
  EXPECT_EQ(proc_cmdline_split(std::string("pravix\0/ms\0a b\0\0", 16)), (Args{"pravix", "/ms", "a b", ""}));
  EXPECT_EQ(proc_cmdline_split(std::string("no-end\0last", 11)), (Args{"no-end", "last"}));
  EXPECT_EQ(proc_cmdline_split(""), Args{});
}

}  // namespace
