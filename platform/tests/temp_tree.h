// Test support of the platform tests: a fresh temporary folder removed with
// everything in it afterwards, and a printable form of UTF-16 text.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <string>

#include "platform/file_names.h"

inline std::string utf8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      char buffer[16];
      snprintf(buffer, sizeof buffer, "<U+%04X>", static_cast<unsigned>(c));
      out += buffer;
    }
  }
  return out;
}

class FileTempTree : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/pravix-file-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root_ = templ;
    wroot_ = linux_path_to_windows(root_);
  }
  void TearDown() override {
    std::string command = "chmod -R u+rwx '" + root_ + "' && rm -rf '" + root_ + "'";
    ASSERT_EQ(system(command.c_str()), 0);
  }
  std::string path(const std::string& name) const { return root_ + "/" + name; }
  std::u16string wpath(const std::u16string& name) const { return wroot_ + u"\\" + name; }

  std::string root_;
  std::u16string wroot_;
};
