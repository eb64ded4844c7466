#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "core/tests/test_support.h"
#include "platform/file_names.h"
#include "platform/kernel.h"
#include "system/tw_error_text.h"

namespace {

TEST(ErrorText, CodesAndTheLastError) {
  struct Case {
    uint32_t code;
    uint32_t language;
    std::u16string text;
  } cases[] = {
      {0, 0, u""},
      {86, 0, u"Incorrect password."},
      // Errors of the system's own are told in its words.
      {2, 0, u"No such file or directory."},
      {5, 0x0407, u"Permission denied."},
      {112, 0, u"No space left on device."},
      // The program's own conditions keep their texts.
      {32, 0, u"The process cannot access the file because it is being used by another process."},
      {193, 0, u"%1 is not a valid Win32 application."},
      {0x12345, 0, u"Error 0x00012345"},
      {0xE0000001u, 0, u"Error 0xE0000001"},
  };
  for (const Case& c : cases) EXPECT_EQ(wide_of(system_error_text(c.code, c.language)), c.text) << c.code;
  EXPECT_STREQ(error_code_text(5).c_str(), "Permission denied.");
  SetLastError(3);
  EXPECT_STREQ(last_error_text().c_str(), "No such file or directory.");
  EXPECT_EQ(wide_of(last_error_text_w()), u"No such file or directory.");
  EXPECT_EQ(last_error_or_set(7), 3u);
  last_error_clear();
  EXPECT_EQ(last_error_or_set(7), 0u);
  EXPECT_EQ(GetLastError(), 7u);
  EXPECT_EQ(last_error_set(9), 0);
  EXPECT_EQ(GetLastError(), 9u);
  last_error_set_invalid_parameter();
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// A failure that came from the system keeps its exact reason and number
// while the program keeps its error, also across calls that succeed and a
// restore of the same error; another failure forgets it.
TEST(ErrorText, TheSystemsOwnReasonGoesWithTheError) {
  EXPECT_EQ(file_error_from_errno(EROFS), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  SetLastError(0);
  SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_EQ(wide_of(error_code_text_w(ERROR_ACCESS_DENIED)), u"Read-only file system.");
  EXPECT_EQ(error_code_shown(ERROR_ACCESS_DENIED), EROFS);
  EXPECT_EQ(file_error_from_errno(ENOTDIR), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(wide_of(last_error_text_w()), u"Not a directory.");
  EXPECT_EQ(wide_of(error_code_text_w(ERROR_ACCESS_DENIED)), u"Permission denied.");
  EXPECT_EQ(error_code_shown(ERROR_ACCESS_DENIED), EACCES);
  // A file-size limit is a full disk, as the program reports it.
  file_error_from_errno(EFBIG);
  EXPECT_EQ(wide_of(last_error_text_w()), u"No space left on device.");
  // A code of the program's own shows itself.
  EXPECT_EQ(error_code_shown(ERROR_SHARING_VIOLATION), ERROR_SHARING_VIOLATION);
}

}  // namespace
