// Helpers of the storage tests: a small collection over a deque (elements
// never move), a temporary folder tree and, through the core tests' helpers,
// the text helpers.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "core/tests/test_support.h"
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
  String wpath(const std::u16string& name) const { return wide_string(name.empty() ? wroot_ : wroot_ + u"\\" + name); }
  std::u16string wtext(const std::u16string& name) const { return wroot_ + u"\\" + name; }
  // The Linux path of a name in the folder, as messages show it (ASCII).
  std::u16string shown(const std::string& name) const {
    std::string linux_path = root_ + "/" + name;
    return std::u16string(linux_path.begin(), linux_path.end());
  }
};
