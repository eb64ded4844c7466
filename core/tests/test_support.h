// Text helpers of the tests of every folder from core up: String to and from
// the standard strings, and a readable form of String in failure messages.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>

#include "core/tw_string.h"

// The content of s as bytes (8-bit text or raw bytes).
inline std::string bytes_of(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.length)); }

// The content of s as UTF-16 characters.
inline std::u16string wide_of(const String& s) {
  return std::u16string(s.w_str(), static_cast<size_t>(s.length_wide()));
}

// The UTF-16 content of s with every character cut to its low byte: the
// plain 8-bit form of an ASCII result.
inline std::string narrow_of(const String& s) {
  std::string out;
  for (int i = 0; i < s.length_wide(); ++i) out.push_back(static_cast<char>(s.w_str()[i]));
  return out;
}

// A String holding the bytes b.
inline String string_of(const std::string& b) { return String(b.data(), static_cast<int>(b.size())); }

// A String holding the UTF-16 text w.
inline String wide_string(const std::u16string& w) {
  return String(reinterpret_cast<const char*>(w.data()), static_cast<int>(w.size() * 2));
}

// The 8-bit text s widened byte by byte (each byte is the character of the
// same number).
inline std::u16string u16(const std::string& s) {
  std::u16string w;
  w.reserve(s.size());
  for (char c : s) w.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return w;
}

// A String holding the UTF-16 form of the 8-bit text s.
inline String wide_ascii(const std::string& s) { return wide_string(u16(s)); }

// How GoogleTest prints a String: its bytes as an escaped 8-bit text, and
// when the length is even also as UTF-16 text, since the String itself does
// not record which of the two it holds.
inline void PrintTo(const String& s, std::ostream* os) {
  char buffer[16];
  *os << '"';
  for (int i = 0; i < s.length; ++i) {
    unsigned char c = static_cast<unsigned char>(s.c_str()[i]);
    if (c == '"' || c == '\\') {
      *os << '\\' << static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      *os << static_cast<char>(c);
    } else {
      snprintf(buffer, sizeof buffer, "\\x%02X", c);
      *os << buffer;
    }
  }
  *os << '"';
  if (s.length > 0 && s.length % 2 == 0) {
    *os << " u\"";
    for (int i = 0; i < s.length_wide(); ++i) {
      char16_t c = s.w_str()[i];
      if (c == u'"' || c == u'\\') {
        *os << '\\' << static_cast<char>(c);
      } else if (c >= 0x20 && c < 0x7F) {
        *os << static_cast<char>(c);
      } else {
        snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
        *os << buffer;
      }
    }
    *os << '"';
  }
}
