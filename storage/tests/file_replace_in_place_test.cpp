// Replacing a file this process may write but could not give away (a
// project root owns in a shared folder, saved by a plain user): the new
// content goes into the file itself, which keeps its owner, group and mode.
// Run as root, the test makes the files and lets the user nobody replace
// them (platform/tests/unprivileged.h); a replacement that fails half-way
// leaves the old content whole.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/tests/test_support.h"
#include "platform/file_names.h"
#include "platform/tests/file_size_limit.h"
#include "platform/tests/unprivileged.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_temp_name.h"

namespace {

constexpr char kInPlaceRoot[] = "PRAVIX_TEST_IN_PLACE_ROOT";
constexpr gid_t kSharedGroup = 100;

struct SharedFolder {
  const char* name;
  mode_t mode;  // the folder's; root owns it and the file (0666) in it
};
const SharedFolder kFolders[] = {
    {"sticky", 01777},  // a shared folder: a file of another owner cannot be replaced
    {"closed", 0755},   // no new file can be made beside the file
    {"open", 0777},     // a new file could replace it, but not keep its owner
};

std::string in_place_read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

String in_place_wide(const std::string& linux_path) {
  std::u16string w = linux_path_to_windows(linux_path);
  String out;
  out.assign_wide(w.data(), static_cast<int>(w.size()));
  return out;
}

// As the user: a new content made where a save makes it (beside the file,
// else in the private temporary folder), then the replacement.
bool in_place_replace(const std::string& folder, const std::string& content, std::u16string* message) {
  String file = in_place_wide(folder + "/p.dulm");
  String fresh;
  if (!temp_file_name_w(&fresh, in_place_wide(folder).w_str(), nullptr, kTempNameNoOtherFolder) &&
      !temp_file_name_w(&fresh, nullptr, nullptr, 0)) {
    *message = u"no temporary file";
    return false;
  }
  std::string fresh_linux;
  windows_path_to_linux(fresh.w_str(), &fresh_linux);
  std::ofstream(fresh_linux, std::ios::binary) << content;
  String text;
  bool ok = file_replace_w(file.w_str(), fresh.w_str(), &text, kFileReplaceKeepSecurity);
  *message = wide_of(text);
  // Done or not, the new content's file is gone.
  EXPECT_FALSE(std::filesystem::exists(fresh_linux)) << fresh_linux;
  if (!ok) std::filesystem::remove(fresh_linux);
  return ok;
}

TEST(FileReplaceInPlace, AFileAnotherUserOwnsKeepsItsOwnerGroupAndMode) {
  const char* fixture = std::getenv(kInPlaceRoot);
  if (!fixture) {
    if (geteuid() != 0) GTEST_SKIP() << "files of another owner need root to make (CI runs as root)";
    char root_template[] = "/tmp/pravix-in-place-XXXXXX";
    ASSERT_NE(mkdtemp(root_template), nullptr);
    const std::string root = root_template;
    chmod(root.c_str(), 0755);
    for (const SharedFolder& f : kFolders) {
      const std::string folder = root + "/" + f.name;
      ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
      chmod(folder.c_str(), f.mode);
      const std::string file = folder + "/p.dulm";
      std::ofstream(file, std::ios::binary) << "the old content of " << f.name;
      ASSERT_EQ(chown(file.c_str(), 0, kSharedGroup), 0);
      chmod(file.c_str(), 0666);
    }
    setenv(kInPlaceRoot, root.c_str(), 1);
    test_rerun_unprivileged();
    unsetenv(kInPlaceRoot);
    for (const SharedFolder& f : kFolders) {
      SCOPED_TRACE(f.name);
      const std::string folder = root + "/" + f.name;
      struct stat st {};
      ASSERT_EQ(stat((folder + "/p.dulm").c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, 0u);
      EXPECT_EQ(st.st_gid, kSharedGroup);
      EXPECT_EQ(st.st_mode & 07777, 0666u) << std::oct << (st.st_mode & 07777);
      EXPECT_EQ(in_place_read(folder + "/p.dulm"), std::string("the new content of ") + f.name);
      // Nothing is left beside the file.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    }
    std::filesystem::remove_all(root);
    return;
  }

  // As nobody.
  const std::string root = fixture;
  for (const SharedFolder& f : kFolders) {
    SCOPED_TRACE(f.name);
    std::u16string message;
    EXPECT_TRUE(in_place_replace(root + "/" + f.name, std::string("the new content of ") + f.name, &message))
        << std::string(message.begin(), message.end());
    EXPECT_EQ(in_place_read(root + "/" + f.name + "/p.dulm"), std::string("the new content of ") + f.name);
  }

  // A write that fails half-way (a file-size limit, as a full disk) leaves
  // the content that was there, whole, and says why in the system's words.
  const std::string closed = root + "/closed";
  const std::string before = in_place_read(closed + "/p.dulm");
  const std::string larger(4096, 'x');
  String file = in_place_wide(closed + "/p.dulm");
  String fresh;
  ASSERT_TRUE(temp_file_name_w(&fresh, nullptr, nullptr, 0));
  std::string fresh_linux;
  windows_path_to_linux(fresh.w_str(), &fresh_linux);
  std::ofstream(fresh_linux, std::ios::binary) << larger;
  FileSizeLimit limit(1024);
  ASSERT_TRUE(limit.set());
  String message;
  const bool replaced = file_replace_w(file.w_str(), fresh.w_str(), &message, kFileReplaceKeepSecurity);
  limit.lift();
  EXPECT_FALSE(replaced);
  EXPECT_EQ(in_place_read(closed + "/p.dulm"), before);
  const std::u16string text = wide_of(message);
  const std::string shown = "Failed to replace file \"" + closed + "/p.dulm\", code 28: No space left on device.\r\n";
  EXPECT_EQ(std::string(text.begin(), text.end()), shown);
  std::filesystem::remove(fresh_linux);
}

}  // namespace
