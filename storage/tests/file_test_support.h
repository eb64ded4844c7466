// The fixture of the File tests: a temporary folder, the waits of the file
// layer recorded instead of slept, and the content of files on disk.
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "storage/tests/test_support.h"
#include "storage/tw_file.h"

class FileFixture : public TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    waits().clear();
    file_sleep_function_set(record_wait);
  }
  void TearDown() override {
    file_sleep_function_set(nullptr);
    TempFolder::TearDown();
  }

  // The waits asked for since the test began (or since the last clear).
  static std::vector<uint32_t>& waits() {
    static std::vector<uint32_t> list;
    return list;
  }
  static void record_wait(uint32_t ms) { waits().push_back(ms); }

  std::string disk(const std::string& name) {
    std::ifstream f(root_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  bool on_disk(const std::string& name) {
    struct stat st;
    return stat((root_ + "/" + name).c_str(), &st) == 0;
  }
  // Writes content to name and opens it read-write.
  void open_with(File& f, const std::string& name, const std::string& content, uint32_t extra = 0) {
    file(name, content);
    ASSERT_EQ(f.open_w(wpath(std::u16string(name.begin(), name.end())), kFileOpenExisting | extra), kFileSuccess);
  }
};
