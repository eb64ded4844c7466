#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/keysyms.h"
#include "platform/user.h"

namespace {

TEST(Keysyms, VirtualKeysOfTheUsLayout) {
  struct Case {
    uint32_t keysym;
    int virtual_key;
  };
  const Case cases[] = {
      {'a', 'A'},
      {'A', 'A'},
      {'z', 'Z'},
      {'0', '0'},
      {'9', '9'},
      {'!', '1'},
      {'(', '9'},
      {')', '0'},
      {'@', '2'},
      {' ', VK_SPACE},
      {';', VK_OEM_1},
      {':', VK_OEM_1},
      {'+', VK_OEM_PLUS},
      {'<', VK_OEM_COMMA},
      {'_', VK_OEM_MINUS},
      {'>', VK_OEM_PERIOD},
      {'?', VK_OEM_2},
      {'~', VK_OEM_3},
      {'{', VK_OEM_4},
      {'|', VK_OEM_5},
      {'}', VK_OEM_6},
      {'"', VK_OEM_7},
      {'\'', VK_OEM_7},
      {0xff08, VK_BACK},
      {0xff09, VK_TAB},
      {0xfe20, VK_TAB},
      {0xff0d, VK_RETURN},
      {0xff1b, VK_ESCAPE},
      {0xffff, VK_DELETE},
      {0xff63, VK_INSERT},
      {0xff50, VK_HOME},
      {0xff57, VK_END},
      {0xff55, VK_PRIOR},
      {0xff56, VK_NEXT},
      {0xff51, VK_LEFT},
      {0xff54, VK_DOWN},
      {0xff13, VK_PAUSE},
      {0xff6b, VK_CANCEL},
      {0xff61, VK_SNAPSHOT},
      {0xff14, VK_SCROLL},
      {0xff67, VK_APPS},
      {0xffbe, VK_F1},
      {0xffc9, VK_F12},
      {0xffd5, VK_F24},
      {0xffe1, VK_SHIFT},
      {0xffe4, VK_CONTROL},
      {0xffe9, VK_MENU},
      {0xffea, VK_MENU},
      {0xffe5, VK_CAPITAL},
      {0xff7f, VK_NUMLOCK},
      {0xffeb, VK_LWIN},
      // The keypad: digits with Num Lock on, movement keys with it off.
      {0xffb0, VK_NUMPAD0},
      {0xffb7, VK_NUMPAD0 + 7},
      {0xffb9, VK_NUMPAD0 + 9},
      {0xff95, VK_HOME},
      {0xff9d, VK_CLEAR},
      {0xff9e, VK_INSERT},
      {0xff9f, VK_DELETE},
      {0xffae, VK_DECIMAL},
      {0xffab, VK_ADD},
      {0xffad, VK_SUBTRACT},
      {0xffaa, VK_MULTIPLY},
      {0xffaf, VK_DIVIDE},
      {0xff8d, VK_RETURN},
      {0x1008ff26, VK_BROWSER_BACK},
      {0x1008ff27, VK_BROWSER_FORWARD},
      {0x1008ff11, VK_VOLUME_DOWN},
      {0x1008ff13, VK_VOLUME_UP},
      {0x1008ff12, VK_VOLUME_MUTE},
      // No US key: AltGr, a Latin-1 letter, a Cyrillic letter, nothing at all.
      {0xfe03, 0},
      {0xe9, 0},
      {0x6c1, 0},
      {0, 0},
      {0x7f, 0},
      {0xffffffff, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keysym_virtual_key(c.keysym), c.virtual_key) << std::hex << "keysym 0x" << c.keysym;
  }
}

// Keys without a US key still type: their character comes with VK_PACKET,
// from what the X server looked up or else from the keysym itself.
TEST(Keysyms, KeysWithoutAUsKeyTypeTheirCharacter) {
  struct Case {
    uint32_t keysym;
    char16_t looked_up;
    std::vector<std::pair<int, char16_t>> presses;  // (virtual key, text) of the key going down
  } cases[] = {
      {'a', u'a', {{'A', u'a'}}},                                                  // a US key: its key and its text
      {0xe9, u'\u00e9', {{VK_PACKET, u'\u00e9'}}},                                 // eacute, looked up as Latin-1
      {0xdf, u'\u00df', {{VK_PACKET, u'\u00df'}}},                                 // ssharp (German layout)
      {0xf6, 0, {{VK_PACKET, u'\u00f6'}}},                                         // odiaeresis, from the keysym
      {0x20ac, 0, {{VK_PACKET, u'\u20ac'}}},                                       // EuroSign
      {0x6c1, 0, {{VK_PACKET, u'\u0430'}}},                                        // Cyrillic_a
      {0x7e1, 0, {{VK_PACKET, u'\u03b1'}}},                                        // Greek_alpha
      {0x10065e5, 0, {{VK_PACKET, u'\u65e5'}}},                                    // a Unicode keysym: 日
      {0x101f600, 0, {{VK_PACKET, 0xD83D}, {VK_PACKET, 0}, {VK_PACKET, 0xDE00}}},  // beyond the BMP: two halves
      {0xfe03, 0, {}},                                                             // AltGr: neither key nor character
      {0xfe52, 0, {}},                                                             // dead_circumflex
  };
  for (const Case& c : cases) {
    KeyInput keys[4];
    int n = keysym_key_input(c.keysym, c.looked_up, true, keys);
    ASSERT_EQ(n, static_cast<int>(c.presses.size())) << std::hex << "keysym 0x" << c.keysym;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(keys[i].virtual_key, c.presses[i].first) << std::hex << "keysym 0x" << c.keysym;
      EXPECT_EQ(keys[i].text, c.presses[i].second) << std::hex << "keysym 0x" << c.keysym;
    }
    // The release is one key going up, without text.
    n = keysym_key_input(c.keysym, c.looked_up, false, keys);
    if (c.presses.empty()) {
      EXPECT_EQ(n, 0);
      continue;
    }
    ASSERT_EQ(n, 1);
    EXPECT_FALSE(keys[0].down);
    EXPECT_EQ(keys[0].virtual_key, c.presses[0].first);
  }
}

// Presses and releases keypad digits under Alt, then releases Alt.
char16_t alt_code(AltCodeComposer& composer, const std::vector<int>& digits) {
  composer.key(VK_MENU, true, true);
  for (int d : digits) {
    EXPECT_TRUE(composer.key(VK_NUMPAD0 + d, true, true));
    EXPECT_TRUE(composer.key(VK_NUMPAD0 + d, false, true));
  }
  composer.key(VK_MENU, false, false);
  return composer.alt_released();
}

TEST(Keysyms, AltCodesComposeInTheOemOrAnsiCodePage) {
  struct Case {
    std::vector<int> digits;
    char16_t character;
  };
  const Case cases[] = {
      {{6, 5}, u'A'},
      {{1, 3, 0}, u'\u00e9'},     // 130 in code page 437
      {{0, 2, 3, 3}, u'\u00e9'},  // 233 in code page 1252
      {{0, 1, 2, 8}, u'\u20ac'},  // the euro sign, 128 in code page 1252
      {{3, 2, 1}, u'A'},          // 321 modulo 256
      {{0}, 0},                   // 0 types nothing
      {{}, 0},                    // Alt alone types nothing
  };
  for (const Case& c : cases) {
    AltCodeComposer composer;
    EXPECT_EQ(alt_code(composer, c.digits), c.character) << c.digits.size() << " digits";
    EXPECT_FALSE(composer.active());
  }
}

TEST(Keysyms, AnotherKeyDropsTheAltCode) {
  AltCodeComposer composer;
  composer.key(VK_NUMPAD0 + 6, true, true);
  EXPECT_TRUE(composer.active());
  EXPECT_FALSE(composer.key('X', true, true));
  EXPECT_FALSE(composer.active());
  EXPECT_EQ(composer.alt_released(), 0);
  // Keypad digits without Alt are ordinary keys.
  EXPECT_FALSE(composer.key(VK_NUMPAD0 + 6, true, false));
  EXPECT_FALSE(composer.active());
}

}  // namespace
