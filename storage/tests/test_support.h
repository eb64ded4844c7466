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
#include "platform/tests/temp_tree.h"
#include "storage/tw_collection_sink.h"

// A collection of the tests: a deque (its elements never move) with the
// collection adapter over it.
template <class T>
struct TestList : ContainerSink<T, std::deque<T>> {
  std::deque<T> items;
  TestList() : ContainerSink<T, std::deque<T>>{&items} {}
  TestList(const TestList&) = delete;
  TestList& operator=(const TestList&) = delete;
};

inline String W(const std::u16string& text) {
  String s;
  s.assign_wide(text.data(), static_cast<int>(text.size()));
  return s;
}

inline std::u16string U(const String& s) { return std::u16string(s.w_str(), s.length_wide()); }

inline std::string A(const String& s) { return std::string(s.c_str(), s.length); }

// Printable form of UTF-16 text for failure messages.
inline std::string P(const std::u16string& s) { return utf8(s); }

// A fresh temporary folder, removed with its content afterwards.
class TempFolder : public FileTempTree {
 protected:
  void file(const std::string& name, const std::string& content) {
    std::ofstream f(root_ + "/" + name, std::ios::binary);
    f << content;
  }
  void folder(const std::string& name) { mkdir((root_ + "/" + name).c_str(), 0755); }
  // The Windows path of a name under the root.
  String wpath(const std::u16string& name) const { return W(name.empty() ? wroot_ : wroot_ + u"\\" + name); }
  std::u16string wtext(const std::u16string& name) const { return wroot_ + u"\\" + name; }
};
