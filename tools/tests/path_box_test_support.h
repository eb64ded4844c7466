// What the path box tests share: UTF-16 texts in and out of String, a Linux
// path in the program's form, and a file's whole text.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "core/tw_codepage_convert.h"
#include "core/tw_string.h"
#include "system/tw_person_paths.h"

inline String pb_wide(const std::u16string& s) {
  String out;
  out.assign_wide(s.data(), static_cast<int>(s.size()));
  return out;
}

inline std::u16string pb_units(const String& wide) {
  return std::u16string(wide.w_str() ? wide.w_str() : u"", wide.length_wide());
}

inline std::u16string pb_u16(const std::string& s) {
  String wide;
  multibyte_to_wide(s.c_str(), static_cast<int>(s.size()), &wide, 65001);
  return pb_units(wide);
}

// The program's form of a Linux path.
inline std::u16string pb_drive(const std::string& linux_path) {
  return pb_units(path_from_person(pb_wide(pb_u16(linux_path))));
}

inline std::string pb_read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
