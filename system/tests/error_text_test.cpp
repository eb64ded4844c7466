#include <gtest/gtest.h>

#include <string>

#include "core/tests/test_support.h"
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
      {2, 0, u"The system cannot find the file specified."},
      {5, 0x0407, u"Access is denied."},  // no German table: the neutral text
      {193, 0, u"%1 is not a valid Win32 application."},
      {0x12345, 0, u"Error 0x00012345"},
      {0xE0000001u, 0, u"Error 0xE0000001"},
  };
  for (const Case& c : cases) EXPECT_EQ(wide_of(system_error_text(c.code, c.language)), c.text) << c.code;
  EXPECT_STREQ(error_code_text(5).c_str(), "Access is denied.");
  SetLastError(3);
  EXPECT_STREQ(last_error_text().c_str(), "The system cannot find the path specified.");
  EXPECT_EQ(wide_of(last_error_text_w()), u"The system cannot find the path specified.");
  EXPECT_EQ(last_error_or_set(7), 3u);
  last_error_clear();
  EXPECT_EQ(last_error_or_set(7), 0u);
  EXPECT_EQ(GetLastError(), 7u);
  EXPECT_EQ(last_error_set(9), 0);
  EXPECT_EQ(GetLastError(), 9u);
  last_error_set_invalid_parameter();
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
