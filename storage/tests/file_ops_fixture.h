// The fixture of the file-operation tests: a temporary folder with helpers
// to read files back and test for entries, and the operations' hooks reset
// after each test.
#pragma once

#include <sys/stat.h>
#include <sys/time.h>

#include <fstream>
#include <sstream>
#include <string>

#include "storage/tests/test_support.h"
#include "storage/tw_file.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_path.h"

class FileOps : public TempFolder {
 protected:
  void TearDown() override {
    file_sleep_function_set(nullptr);
    file_ops_hooks::pump_set(nullptr);
    TempFolder::TearDown();
  }
  std::string read(const std::string& name) {
    std::ifstream f(root_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  bool exists(const std::string& name) {
    struct stat st;
    return lstat((root_ + "/" + name).c_str(), &st) == 0;
  }
  void set_mtime(const std::string& name, time_t when) {
    struct timeval times[2] = {{when, 0}, {when, 0}};
    utimes((root_ + "/" + name).c_str(), times);
  }
  mode_t mode_of(const std::string& name) {
    struct stat st;
    stat((root_ + "/" + name).c_str(), &st);
    return st.st_mode & 07777;
  }
  // The 8-bit path String of a UTF-16 path.
  static String narrow(const String& wide) {
    String out;
    path_from_wide(wide, &out);
    return out;
  }
};
