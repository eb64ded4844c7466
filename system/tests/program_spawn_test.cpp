// Starting a program with an argument vector: every argument arrives as it
// was given, blanks, quotes and shell characters included, and drive paths
// arrive as their Linux paths.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/tw_codepage_convert.h"
#include "system/tw_program_spawn.h"

namespace {

String spawn_test_wide(const std::string& utf8) {
  String wide;
  multibyte_to_wide(utf8.c_str(), INT_MAX, &wide, 65001);
  return wide;
}

std::string spawn_test_drive(const std::filesystem::path& p) {
  std::string s = "C:" + p.string();
  for (char& c : s) {
    if (c == '/') c = '\\';
  }
  return s;
}

bool spawn_test_wait_for(const std::filesystem::path& p) {
  for (int i = 0; i < 500; ++i) {
    if (std::filesystem::exists(p)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(ProgramSpawn, ArgumentsArriveAsTheyWereGiven) {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("pravix-spawn-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::vector<std::string> names = {"two words", "quote' and `tick`", "$(no shell); rm -rf x", "caf\xC3\xA9"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::filesystem::path target = folder / name;
    std::vector<String> arguments = {spawn_test_wide("/usr/bin/touch"), spawn_test_wide(spawn_test_drive(target))};
    ASSERT_TRUE(program_spawn(arguments, nullptr));
    EXPECT_TRUE(spawn_test_wait_for(target));
  }
  // A relative argument runs in the folder given.
  String where = spawn_test_wide(spawn_test_drive(folder));
  ASSERT_TRUE(program_spawn({spawn_test_wide("/usr/bin/touch"), spawn_test_wide("relative")}, &where));
  EXPECT_TRUE(spawn_test_wait_for(folder / "relative"));
  EXPECT_FALSE(program_spawn({}, nullptr));
  EXPECT_FALSE(program_spawn({spawn_test_wide("/nonexistent/pravix-no-program")}, nullptr));
  std::filesystem::remove_all(folder);
}

}  // namespace
