/*
 * Checks the Windows and temporary folder getters, in narrow and wide form.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/tests/test_support.h"
#include "platform/file.h"
#include "system/tw_system_folders.h"

namespace {

TEST(SystemFolders, WindowsAndTemporaryFolders) {
  EXPECT_STREQ(windows_folder_get().c_str(), "C:\\Windows");
  // The private temporary folder of the file layer, kept once found.
  String temp = temp_folder_get_w();
  // More than 3 characters rules out a bare root such as "C:\" and makes the index below valid.
  ASSERT_GT(temp.length_wide(), 3);
  EXPECT_NE(temp.wdata()[temp.length_wide() - 1], u'\\');
  EXPECT_NE(GetFileAttributesW(temp.w_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(wide_of(temp_folder_get_w()), wide_of(temp));
  EXPECT_EQ(temp_folder_get().length, temp.length_wide());
  EXPECT_EQ(wide_of(windows_folder_get_w()), u"C:\\Windows");
}

}  // namespace
