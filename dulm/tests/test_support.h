// Helpers of the dulm tests: a temporary Input Folder and Output Folder,
// files written with given bytes and dates, small real images, and the log
// of a run as plain text.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/tests/test_support.h"
#include "core/tw_string.h"
#include "platform/codepage.h"
#include "platform/file_names.h"
#include "platform/tests/temp_tree.h"

// UTF-16 text of a String as UTF-8 (the tests' texts are ASCII or carry
// their own UTF-8 names).
inline std::string U8(const String& wide) {
  std::string out;
  const char16_t* p = wide.w_str();
  int n = wide.length_wide();
  for (int i = 0; i < n; ++i) {
    uint32_t c = p[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n) c = 0x10000 + ((c - 0xD800) << 10) + (p[++i] - 0xDC00);
    char unit[4];
    out.append(unit, static_cast<size_t>(utf8_encode(c, unit)));
  }
  return out;
}

// A 1 x 1 PNG (67 bytes) and a 1 x 1 GIF (35 bytes), both real images.
inline std::string tiny_png() {
  static const unsigned char kBytes[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
      0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00,
      0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01,
      0x0D, 0x0A, 0x2D, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  return std::string(reinterpret_cast<const char*>(kBytes), sizeof(kBytes));
}
inline std::string tiny_gif() {
  static const unsigned char kBytes[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                         0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00,
                                         0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                                         0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
  return std::string(reinterpret_cast<const char*>(kBytes), sizeof(kBytes));
}

// The base64 form of bytes, for expected data URIs.
inline std::string base64(const std::string& bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                 static_cast<uint8_t>(bytes[i + 2]);
    for (int k = 18; k >= 0; k -= 6) out += kAlphabet[(v >> k) & 63];
  }
  if (i + 1 == bytes.size()) {
    uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

// A temporary folder with an Input Folder "in" and an Output Folder "out".
class DulmFolders : public FileTempTree {
 protected:
  void SetUp() override {
    FileTempTree::SetUp();
    std::filesystem::create_directory(path("in"));
    std::filesystem::create_directory(path("out"));
    input_ = wide_string(wpath(u"in"));
    output_ = wide_string(wpath(u"out"));
    // What runs remember between them stays in the test's own folder.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    had_cache_ = cache != nullptr;
    if (cache) cache_ = cache;
    setenv("XDG_CACHE_HOME", path("cache").c_str(), 1);
  }
  void TearDown() override {
    if (had_cache_)
      setenv("XDG_CACHE_HOME", cache_.c_str(), 1);
    else
      unsetenv("XDG_CACHE_HOME");
    FileTempTree::TearDown();
  }

  // Writes a file below the temporary folder, making its folders; with a
  // date, the file's modification time is set that many seconds in the past.
  void put(const std::string& name, const std::string& content, int seconds_ago = 0) {
    std::filesystem::path p = path(name);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    if (seconds_ago) age(name, seconds_ago);
  }
  void age(const std::string& name, int seconds_ago) {
    std::filesystem::last_write_time(path(name), std::filesystem::file_time_type::clock::now() -
                                                     std::chrono::seconds(seconds_ago));
  }
  std::string get(const std::string& name) {
    std::ifstream f(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  bool exists(const std::string& name) {
    struct stat st;
    return lstat(path(name).c_str(), &st) == 0;
  }
  // The modification time in nanoseconds.
  int64_t mtime(const std::string& name) {
    struct stat st;
    if (stat(path(name).c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
  // The Windows path of a name below the temporary folder.
  String wide(const std::string& name) {
    std::u16string w;
    for (char c : name) w += c == '/' ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c));
    return wide_string(wpath(w));
  }

  String input_, output_;

 private:
  bool had_cache_ = false;
  std::string cache_;
};
