/*
 * Checks the narrow form of folder paths, inside and outside the ANSI code page, and that folders
 * set in narrow form come back wide.
 */
#include "storage/tw_known_folder_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "storage/tests/test_support.h"

namespace {

TEST(KnownFolderPaths, NarrowFormsAndTheFrameworkFolders) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // Copied because setenv may invalidate the pointer from getenv.
  std::string keep = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", "/tmp/\xD0\xB6/config", 1);
  String out;
  appdata_folder_get(&out);
  EXPECT_EQ(bytes_of(out), "|C:\\tmp\\\xD0\xB6\\config");  // outside the ANSI code page
  setenv("XDG_CONFIG_HOME", "/tmp/caf\xC3\xA9", 1);
  appdata_folder_get(&out);
  EXPECT_EQ(bytes_of(out), "C:\\tmp\\caf\xE9");
  if (saved) {
    setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }

  EXPECT_EQ(user_folder_get().length, 0);
  // The leading bar marks UTF-8 text: D0 B6 becomes U+0436 in the wide form, which has no bar.
  user_folder_set(String("|C:\\h\\\xD0\xB6\\Tarnwick"));
  global_folder_set(String("C:\\opt\\common\\Tarnwick"));
  String wide;
  user_folder_get_w(&wide);
  EXPECT_EQ(wide_of(wide), u"C:\\h\\\u0436\\Tarnwick");
  global_folder_get_w(&wide);
  EXPECT_EQ(wide_of(wide), u"C:\\opt\\common\\Tarnwick");
  EXPECT_EQ(bytes_of(global_folder_get()), "C:\\opt\\common\\Tarnwick");
}

}  // namespace
