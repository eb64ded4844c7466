// Keystrokes as recorded by keystroke macros, and their text form (the
// names shown for a recorded macro): "Ctrl+S,a,Shift+Tab".
#pragma once

#include <cstdint>
#include <vector>

#include "core/tw_string.h"

struct Keystroke {
  int32_t key = 0;    // a character, or a framework key code 0x10000000 | n
  int32_t flags = 0;  // 1 Shift, 2 Ctrl, 4 Alt

  // The keystrokes as text, separated by ",": modifiers as "Shift+",
  // "Ctrl+" and "Alt+" (Shift only where it is not part of a printable
  // character), then the key's name or its character. A keystroke that has
  // neither (a code above 255 without a name) is left out with its comma.
  static void list_text(const std::vector<Keystroke>& keystrokes, String& out);
  // Appends the keystrokes the text names: each is any number of "Shift+",
  // "Ctrl+" and "Alt+" (any order and case), then a key name (the table's
  // order, case-insensitive, so "F10" is never "F1" and "0") or a single
  // character; keystrokes are separated by ",", blanks before each are
  // skipped. Text that names no key adds nothing.
  static void list_parse(std::vector<Keystroke>& keystrokes, const String& text);
  // The name of a key in the key name table; null when it has none.
  static const char* key_name(int32_t key);
};
