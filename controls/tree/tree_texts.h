// Small text helpers the tree's files share (not part of the tree's
// interface): UTF-16 literals and 8-bit texts in code page 1252 as
// Strings.
#pragma once

#include <climits>

#include "core/tw_codepage_convert.h"
#include "core/tw_string.h"

inline String tree_text(const char16_t* wide) {
  String out;
  out.assign_wide(wide);
  return out;
}

inline String tree_widen(const char* text8) {
  String out;
  if (text8 && *text8) multibyte_to_wide(text8, INT_MAX, &out, 1252);
  return out;
}

inline String tree_narrow(const String& wide) {
  String out;
  wide_string_to_multibyte(wide, &out, 1252, "?", 0);
  return out;
}
