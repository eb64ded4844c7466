// Test support of the platform tests: a fresh temporary folder removed with
// everything in it afterwards, and a printable form of UTF-16 text.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/file_names.h"

// Gives the owner full access to folder and every folder below it (links
// are not followed), so that a tree a test made read-only can be removed.
inline void tree_open_to_owner(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) tree_open_to_owner(it->path());
  }
}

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
    tree_open_to_owner(root_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    ASSERT_FALSE(ec) << root_ << ": " << ec.message();
  }
  std::string path(const std::string& name) const { return root_ + "/" + name; }
  std::u16string wpath(const std::u16string& name) const { return wroot_ + u"\\" + name; }

  std::string root_;
  std::u16string wroot_;
};
