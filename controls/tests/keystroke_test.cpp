// The text form of keystrokes: modifiers, names, printable characters and
// keystrokes that have neither.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/input/tw_keystroke.h"
#include "window/tw_keys.h"

namespace {

std::string keystroke_text(const std::vector<Keystroke>& keys) {
  String out;
  Keystroke::list_text(keys, out);
  return std::string(out.c_str(), out.length);
}

}  // namespace

TEST(KeystrokeText, ListsModifiersNamesAndCharacters) {
  struct Case {
    std::vector<Keystroke> keys;
    const char* text;
  };
  const Case cases[] = {
      // A code above 255 without a name is left out with its comma.
      {{{'S', kKeyFlagCtrl}, {'a', kKeyFlagShift}, {0x12345, 0}}, "Ctrl+S,a"},
      {{{0x12345, kKeyFlagCtrl}, {'x', 0}}, "x"},
      {{{kKeyTab, kKeyFlagShift}}, "Shift+Tab"},
      {{{'A', kKeyFlagShift}}, "A"},
      {{{'A', kKeyFlagShift | kKeyFlagCtrl}}, "Shift+Ctrl+A"},
      {{{kKeyDelete, kKeyFlagCtrl | kKeyFlagAlt}}, "Ctrl+Alt+Del"},
      {{{kKeyF1, 0}, {kKeyF12, 0}, {kKeyPadDecimal, 0}}, "F1,F12,NumDecimal"},
      {{{' ', 0}, {',', 0}, {kKeyEnter, 0}, {kKeyEsc, 0}}, "Space,Comma,Enter,Esc"},
      // A blank is not printable: Shift stays.
      {{{' ', kKeyFlagShift}}, "Shift+Space"},
      {{{0xE9, kKeyFlagShift}}, "\xE9"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(keystroke_text(c.keys), c.text) << c.text;
}
