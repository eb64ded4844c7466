/*
 * Formats a full date and time, a date alone and a time alone, and checks that a missing part
 * leaves out both its text and the joining space.
 */
#include <gtest/gtest.h>

#include "core/tests/test_support.h"
#include "core/tw_datetime.h"
#include "system/tw_datetime_locale.h"

namespace {

TEST(DateTimeLocale, PartsMissingFromTheDateLeaveTheirTextOut) {
  DateTime both = DateTime::none();
  both.set_date(2024, 3, 7);
  both.hour = 14;
  both.minute = 5;
  both.second = 9;
  String out;
  format_date_locale(both, out, "yyyy-MM-dd", 0);
  EXPECT_STREQ(out.c_str(), "2024-03-07");
  format_locale(both, out, "yyyy-MM-dd", "HH:mm", 0);
  EXPECT_STREQ(out.c_str(), "2024-03-07 14:05");
  // Without a pattern the time comes out in twelve-hour form with seconds: 14:05:09 becomes
  // 2:05:09 PM.
  time_format_locale(both, out, nullptr, 0);
  EXPECT_STREQ(out.c_str(), "2:05:09 PM");

  DateTime date_only = DateTime::none();
  date_only.set_date(2024, 3, 7);
  format_locale(date_only, out, "yyyy-MM-dd", "HH:mm", 0);
  EXPECT_STREQ(out.c_str(), "2024-03-07");
  time_format_locale(date_only, out, nullptr, 0);
  // The string still held the date, so zero length shows it is emptied.
  EXPECT_EQ(out.length, 0);

  DateTime time_only = DateTime::none();
  time_only.hour = 9;
  time_only.minute = 1;
  time_only.second = 2;
  format_locale(time_only, out, "yyyy-MM-dd", "HH:mm", 0);
  EXPECT_STREQ(out.c_str(), "09:01");
  format_date_locale(time_only, out, "yyyy-MM-dd", 0);
  EXPECT_EQ(out.length, 0);
}

}  // namespace
