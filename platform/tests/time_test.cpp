/*
 * Checks the zone offset at a given local time and the conversion between UTC and local file
 * times, in named time zones. ZoneScope selects the zone through the process-wide TZ variable, so
 * one must be alive while the calls under test run. The cases lie around the changes of both
 * hemispheres, including the skipped and the repeated hour.
 */
#include "platform/time.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Scopes must follow one another, not nest: the destructor removes TZ and does not bring back an
// earlier value.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    std::string file = std::string("/usr/share/zoneinfo/") + zone;
    EXPECT_EQ(access(file.c_str(), R_OK), 0) << "time-zone data missing: " << file;
    setenv("TZ", zone, 1);
    // Makes the C library take up the new TZ now.
    tzset();
  }
  ~ZoneScope() {
    unsetenv("TZ");
    tzset();
  }
};

// Seconds from 1970-01-01 of a civil date and time.
int64_t seconds_of(int y, int mo, int d, int h, int mi) {
  SYSTEMTIME st = {static_cast<WORD>(y), static_cast<WORD>(mo), 0, static_cast<WORD>(d),
                   static_cast<WORD>(h), static_cast<WORD>(mi), 0, 0};
  FILETIME ft;
  EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
  // A FILETIME counts units of 100 ns, so 10,000,000 make a second; the epoch is subtracted while
  // both are in those units.
  return (filetime_to_int64(ft) - kFileTimeUnixEpoch) / 10000000;
}

TEST(PlatformTime, OffsetsAtLocalTimesAroundChanges) {
  struct Case {
    const char* zone;
    int y, mo, d, h, mi;
    int64_t offset_minutes;
  } cases[] = {
      {"Europe/Berlin", 2026, 3, 29, 1, 59, 60},
      {"Europe/Berlin", 2026, 3, 29, 2, 30, 60},  // in the gap: the offset before the change
      {"Europe/Berlin", 2026, 3, 29, 3, 0, 120},
      {"Europe/Berlin", 2026, 10, 25, 2, 30, 120},  // in the overlap: the offset before the change
      {"Europe/Berlin", 2026, 10, 25, 3, 0, 60},
      {"Australia/Sydney", 2026, 4, 5, 2, 30, 660},  // overlap when daylight time ends
      {"Australia/Sydney", 2026, 4, 5, 3, 0, 600},
      {"Australia/Sydney", 2026, 10, 4, 2, 30, 600},  // gap when it starts
      {"Australia/Sydney", 2026, 10, 4, 3, 0, 660},
      {"Australia/Sydney", 2027, 1, 10, 12, 0, 660},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.mo) + "/" + std::to_string(c.d) + " " +
                 std::to_string(c.h) + ":" + std::to_string(c.mi));
    ZoneScope zone(c.zone);
    // The local time is counted as if it were UTC. Berlin at 3:00 on 29 March must give 120 * 60 =
    // 7200.
    EXPECT_EQ(local_offset_seconds_at_local(seconds_of(c.y, c.mo, c.d, c.h, c.mi)), c.offset_minutes * 60);
  }
}

TEST(PlatformTime, LocalFileTimesRoundTrip) {
  ZoneScope zone("Australia/Sydney");
  // 2026-01-15 01:00 UTC is 12:00 daylight time in Sydney.
  FILETIME utc = filetime_from_unix(seconds_of(2026, 1, 15, 1, 0), 0);
  FILETIME local, back;
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  SYSTEMTIME st;
  ASSERT_TRUE(FileTimeToSystemTime(&local, &st));
  EXPECT_EQ(st.wHour, 12);
  EXPECT_EQ(st.wDay, 15);
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
  EXPECT_EQ(filetime_to_int64(back), filetime_to_int64(utc));
}

}  // namespace
