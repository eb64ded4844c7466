// The default settings files compiled into the program: each is found by its
// bare name with the bytes of its file in resources/settings/ and a zero byte
// after them; other names are not found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/tests/source_tree.h"
#include "storage/tw_settings_resources.h"

namespace {

TEST(SettingsResources, FilesAreFoundByTheirBareNameWithTheirBytes) {
  const std::string source = test_source_tree();
  for (const char* name : {"tarnwick.ini", "globals.ini", "default.skin"}) {
    SCOPED_TRACE(name);
    std::ifstream f(std::string(source) + "/resources/settings/" + name, std::ios::binary);
    std::string want((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const char* data = nullptr;
    int size = -1;
    ASSERT_TRUE(settings_resource_find(name, &data, &size));
    ASSERT_EQ(size, static_cast<int>(want.size()));
    EXPECT_EQ(std::string(data, size), want);
    EXPECT_EQ(data[size], '\0');
  }
  for (const char* name : {"", "settings/globals.ini", "GLOBALS.INI", "globals.ini ", "settings.ini"}) {
    SCOPED_TRACE(name);
    const char* data = nullptr;
    int size = -1;
    EXPECT_FALSE(settings_resource_find(name, &data, &size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, -1);
    EXPECT_TRUE(settings_resource_text(name).is_empty());
  }
}

}  // namespace
