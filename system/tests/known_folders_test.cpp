/*
 * Checks which folders the lookups name, as Windows paths, for a given Linux environment. The
 * fixture points HOME at an empty temporary folder and clears the XDG variables, so a test starts
 * from the defaults and sets only what it needs. Teardown restores the old values and removes the
 * folder. Tests change variables between two lookups, so the answers have to follow the
 * environment as it is at each call.
 */
#include "core/tests/test_support.h"
#include "system/tw_known_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_names.h"

namespace {

// Points HOME and the XDG variables at a fresh temporary folder.
class KnownFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/pravix-known-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root_ = templ;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"}) {
      const char* value = std::getenv(name);
      // The old values are saved before anything is changed. "\x01" marks a variable that was not
      // set, which TearDown must unset again and not set to an empty text.
      saved_.emplace_back(name, value ? std::string(value) : std::string("\x01"));
    }
    setenv("HOME", root_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value == "\x01") {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    std::error_code ec;
    // The error_code form reports a failure instead of throwing out of TearDown.
    std::filesystem::remove_all(root_, ec);
    ASSERT_FALSE(ec) << root_ << ": " << ec.message();
  }
  std::u16string win(const std::string& linux_path) { return linux_path_to_windows(linux_path); }
  std::string root_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(KnownFolders, UserFoldersFollowXdg) {
  String out;
  appdata_folder_get_w(&out);
  EXPECT_EQ(wide_of(out), win(root_ + "/.config"));
  special_folder_path_get_w(0x1C, &out);
  EXPECT_EQ(wide_of(out), win(root_ + "/.local/share"));
  documents_folder_get_w(&out);
  EXPECT_EQ(wide_of(out), win(root_ + "/Documents"));
  user_profile_folder_get_w(&out);
  EXPECT_EQ(wide_of(out), win(root_));

  setenv("XDG_CONFIG_HOME", (root_ + "/cfg").c_str(), 1);
  appdata_folder_get_w(&out);
  EXPECT_EQ(wide_of(out), win(root_ + "/cfg"));
  // XDG paths have to be absolute; a relative one is ignored and the default under HOME applies.
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  appdata_folder_get_w(&out);
  EXPECT_EQ(wide_of(out), win(root_ + "/.config"));

  // The documents folder named in the user-dirs file.
  mkdir((root_ + "/.config").c_str(), 0700);
  std::ofstream(root_ + "/.config/user-dirs.dirs") << "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n";
  documents_folder_get_w(&out);
  EXPECT_EQ(wide_of(out), win(root_ + "/Docs"));
  // The variable wins over the user-dirs file, which still names Docs. A path outside the home
  // folder appears under drive C.
  setenv("XDG_DOCUMENTS_DIR", "/srv/papers", 1);
  documents_folder_get_w(&out);
  EXPECT_EQ(wide_of(out), u"C:\\srv\\papers");
}

TEST_F(KnownFolders, MakerAndProductFoldersAreCreatedPrivate) {
  // Neither "new" nor "config" exists yet, so the lookup has to create the whole chain of four
  // folders.
  setenv("XDG_CONFIG_HOME", (root_ + "/new/config").c_str(), 1);
  String out;
  product_appdata_folder_get_w(&out);
  EXPECT_EQ(wide_of(out), win(root_ + "/new/config/Vostrelin/52904"));
  for (const char* folder : {"/new/config", "/new/config/Vostrelin", "/new/config/Vostrelin/52904"}) {
    struct stat st;
    ASSERT_EQ(stat((root_ + folder).c_str(), &st), 0) << folder;
    // The mask drops the file type bits and leaves the permissions: the owner only.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
  maker_appdata_folder_get_w(&out);
  EXPECT_EQ(wide_of(out), win(root_ + "/new/config/Vostrelin"));
}

TEST_F(KnownFolders, ProgramFoldersLieBesideTheProgram) {
  std::u16string exe = program_file_path();
  // Cutting at the last backslash gives the program's folder, and cutting once more its parent:
  // C:\a\b\prog becomes C:\a\b, then C:\a.
  std::u16string program_folder = exe.substr(0, exe.rfind(u'\\'));
  std::u16string parent = program_folder.substr(0, program_folder.rfind(u'\\'));
  String out;
  for (int kind : {kFolderKind32Bit, kFolderKind64Bit, kFolderKindOwn, kFolderKindNative}) {
    program_files_folder_get_w(kind, &out);
    EXPECT_EQ(wide_of(out), parent) << kind;
    common_files_folder_get_w(kind, &out);
    EXPECT_EQ(wide_of(out), program_folder + u"\\common") << kind;
  }
  system_folder_get_w(&out);
  EXPECT_EQ(wide_of(out), u"C:\\usr\\lib");
  profiles_folder_get_w(&out);
  // The profiles folder is the parent of the home folder.
  EXPECT_EQ(wide_of(out), win(root_.substr(0, root_.rfind('/'))));
  struct Case {
    int kind, normalized;
  } cases[] = {{1, 3}, {2, 2}, {3, 3}, {4, 2}};
  // Kinds 2 and 3 stay as they are, 1 becomes 3 and 4 becomes 2.
  for (const Case& c : cases) EXPECT_EQ(folder_kind_normalize(c.kind), c.normalized);
}

}  // namespace
