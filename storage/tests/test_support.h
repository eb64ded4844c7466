// Helpers of the storage tests: a small collection over a deque (elements
// never move), UTF-16 String building and a temporary folder tree.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "core/tw_string.h"
#include "platform/file_names.h"

template <class T>
struct TestList {
  std::deque<T> items;
  int count = 0;
  T* add_from(const T* value) {
    items.push_back(value ? *value : T());
    count = static_cast<int>(items.size());
    return &items.back();
  }
  bool remove_last() {
    if (items.empty()) return false;
    items.pop_back();
    count = static_cast<int>(items.size());
    return true;
  }
  void clear() {
    items.clear();
    count = 0;
  }
  void copy_to(T* out) const {
    for (size_t i = 0; i < items.size(); ++i) out[i] = items[i];
  }
};

inline String W(const std::u16string& text) {
  String s;
  s.assign_wide(text.data(), static_cast<int>(text.size()));
  return s;
}

inline std::u16string U(const String& s) { return std::u16string(s.w_str(), s.length_wide()); }

inline std::string A(const String& s) { return std::string(s.c_str(), s.length); }

// Printable form of UTF-16 text for failure messages.
inline std::string P(const std::u16string& s) {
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

// A fresh temporary folder, removed with its content afterwards.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/pravix-storage-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root_ = templ;
    wroot_ = linux_path_to_windows(root_);
  }
  void TearDown() override {
    std::string command = "chmod -R u+rwx '" + root_ + "' && rm -rf '" + root_ + "'";
    ASSERT_EQ(system(command.c_str()), 0);
  }
  void file(const std::string& name, const std::string& content) {
    std::ofstream f(root_ + "/" + name, std::ios::binary);
    f << content;
  }
  void folder(const std::string& name) { mkdir((root_ + "/" + name).c_str(), 0755); }
  // The Windows path of a name under the root.
  String wpath(const std::u16string& name) const {
    return W(name.empty() ? wroot_ : wroot_ + u"\\" + name);
  }
  std::u16string wtext(const std::u16string& name) const { return wroot_ + u"\\" + name; }
  std::string root_;
  std::u16string wroot_;
};
