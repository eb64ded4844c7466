/*
 * Checks how Windows-style security calls act on Linux file permissions, using real files in a
 * temporary folder. Tests set modes with chmod, call through Windows paths and then read the modes
 * back. Failing calls must return the matching Windows error code.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/tests/test_support.h"
#include "platform/file_names.h"
#include "platform/kernel.h"
#include "system/tw_security.h"

namespace {

class Security : public ::testing::Test {
 protected:
  void SetUp() override {
    // The blanks are deliberate: each path made from this folder has to survive the conversion
    // with them in it.
    char tmpl[] = "/tmp/tw sec XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder_ = tmpl;
  }
  void TearDown() override {
    // Gives the owner full access again so that the folder's contents can be deleted. In tests
    // without that folder the call fails and is ignored.
    chmod((folder_ + "/shared").c_str(), 0700);
    std::filesystem::remove_all(folder_);
  }
  std::u16string windows(const std::string& name) { return linux_path_to_windows(folder_ + "/" + name); }
  // Keeps the set-user, set-group and sticky bits along with the permissions and drops the file
  // type, so a set-user bit that was copied would show.
  mode_t mode(const std::string& name) {
    struct stat st;
    EXPECT_EQ(stat((folder_ + "/" + name).c_str(), &st), 0) << name;
    return st.st_mode & 07777;
  }
  std::string folder_;
};

TEST_F(Security, PermissionsAreCopiedNeverWidened) {
  std::ofstream(folder_ + "/source") << "s";
  std::ofstream(folder_ + "/target") << "t";
  chmod((folder_ + "/source").c_str(), 0640);
  chmod((folder_ + "/target").c_str(), 0600);
  EXPECT_EQ(file_dacl_copy(windows("source").c_str(), windows("target").c_str()), 0u);
  EXPECT_EQ(mode("target"), 0640u);
  // Set-user and set-group bits do not travel.
  chmod((folder_ + "/source").c_str(), 04750);
  EXPECT_EQ(file_dacl_copy(windows("source").c_str(), windows("target").c_str()), 0u);
  EXPECT_EQ(mode("target"), 0750u);

  // Empty names are bad parameters, while a missing file on either side is reported as not found.
  struct {
    std::u16string source, target;
    uint32_t result;
  } failures[] = {
      {u"", windows("target"), ERROR_INVALID_PARAMETER},
      {windows("source"), u"", ERROR_INVALID_PARAMETER},
      {windows("missing"), windows("target"), ERROR_FILE_NOT_FOUND},
      {windows("source"), windows("missing"), ERROR_FILE_NOT_FOUND},
  };
  for (const auto& f : failures)
    EXPECT_EQ(security_dacl_copy(f.source.c_str(), f.target.c_str(), kSecurityFileObject), f.result);
  // None of the failed copies may have touched the target, so it keeps the mode of the last good
  // copy.
  EXPECT_EQ(mode("target"), 0750u);
  // Registry keys share their store's protection.
  EXPECT_EQ(security_dacl_copy(u"Software\\A", u"Software\\B", kSecurityRegistryKey), 0u);

  EXPECT_EQ(security_owner_take(windows("target").c_str(), kSecurityFileObject), 0u);
  EXPECT_EQ(security_owner_take(windows("missing").c_str(), kSecurityFileObject), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
  // Privileges are not imitated: the call fails and says that it is not implemented.
  EXPECT_FALSE(privilege_set("SeTakeOwnershipPrivilege", true, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
}

TEST_F(Security, OpeningToEveryoneKeepsThePermissions) {
  std::filesystem::create_directory(folder_ + "/shared");
  std::ofstream(folder_ + "/shared/file") << "x";
  chmod((folder_ + "/shared/file").c_str(), 0400);
  chmod((folder_ + "/shared").c_str(), 0700);

  EXPECT_EQ(folder_open_to_everyone_w(windows("shared").c_str()), 0u);
  EXPECT_EQ(mode("shared"), 0700u);
  // At most the file's read-only attribute is cleared for its owner (root
  // never sees one); nobody else gains anything.
  EXPECT_EQ(file_open_to_everyone(("|" + folder_ + "/shared/file").c_str()), 0u);
  // Masks out the owner's write bit, so both 0400 and 0600 pass, but a bit gained by group or
  // others fails.
  EXPECT_EQ(mode("shared/file") & ~0200u, 0400u);

  // The calls run while this table is being filled; the loop only compares. An object of the wrong
  // kind gets the same error as a missing one: path not found for folders, file not found for
  // files. The error for an empty name depends on the function.
  struct {
    uint32_t got, want;
  } cases[] = {
      {folder_open_to_everyone(""), ERROR_BAD_PATHNAME},
      {folder_open_to_everyone_w(windows("missing").c_str()), ERROR_PATH_NOT_FOUND},
      {folder_open_to_everyone_w(windows("shared/file").c_str()), ERROR_PATH_NOT_FOUND},
      {file_open_to_everyone(""), ERROR_INVALID_NAME},
      {file_open_to_everyone_w(windows("missing").c_str()), ERROR_FILE_NOT_FOUND},
      {file_open_to_everyone_w(windows("shared").c_str()), ERROR_FILE_NOT_FOUND},
      {security_open_to_everyone(u"", kSecurityFileObject), ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
