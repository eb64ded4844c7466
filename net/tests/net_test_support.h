// Small helpers the network tests share: String to and from text, the
// loopback address, a whole file read.
#pragma once

#include <climits>
#include <fstream>
#include <iterator>
#include <string>

#include "core/tw_codepage_convert.h"
#include "core/tw_string.h"
#include "net/tw_socket.h"

// The bytes of a String, as text.
inline std::string text(const String& s) { return std::string(s.data ? s.data : "", s.length); }

// A wide String from UTF-8 text.
inline String wide(const char* utf8) {
  String out;
  multibyte_to_wide(utf8, INT_MAX, &out, 65001);
  return out;
}

// 127.0.0.1.
inline IP_Address loopback() {
  IP_Address a;
  a.set(127, 0, 0, 1);
  return a;
}

// A whole file's bytes (empty when it cannot be read).
inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
