/*
 * Checks how a virtual key and the modifier state become a framework key code and flag bits, and
 * the keyboard state kept around that. The table tests pass key_translate_in a KeyState built by
 * hand, so earlier input cannot change their results. The window manager test instead feeds
 * user_input_key and reads the outcome through key_state_now, key_flags_now and key_translate.
 * That test, the Alt code test and the lock test change state that outlives a call, so each puts
 * it back before it ends.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/keysyms.h"
#include "platform/presenter.h"
#include "platform/user.h"
#include "window/tw_keys.h"

namespace {

// One call of key_translate_in with its expected outcome. The flags are a sum of 1 for Shift, 2
// for Ctrl and 4 for Alt, so Ctrl+Shift is 3. Where translated is false, key and flags hold a 0
// that is not compared.
struct TranslateCase {
  const char* what;
  int virtual_key;
  const char* modifiers;  // any of "S" Shift, "C" Ctrl, "A" Alt, "N" Num Lock on
  bool pressed;
  bool translated;
  int32_t key;
  int32_t flags;
};

// Letters may stand in any order and others are ignored: "CS" sets ctrl and shift, and "" returns
// the default state.
KeyState state_of(const char* modifiers) {
  KeyState state;
  for (const char* m = modifiers; *m; ++m) {
    if (*m == 'S') state.shift = true;
    if (*m == 'C') state.ctrl = true;
    if (*m == 'A') state.alt = true;
    if (*m == 'N') state.num_lock = true;
  }
  return state;
}

// Shift picks the shifted character unless Ctrl is held too: releasing '1' with "S" gives '!' with
// flags 1, while '1' with "CS" gives '1' with flags 3. A released keypad 7 gives Home without Num
// Lock, nothing with it, and Home again once Shift is added.
TEST(KeyTranslate, KeyTableAndKeypadTable) {
  const TranslateCase cases[] = {
      // Printable keys type through WM_CHAR; their release and shortcuts are translated.
      {"A pressed", 'A', "", true, false, 0, 0},
      {"A released", 'A', "", false, true, 'a', 0},
      {"Shift+A released", 'A', "S", false, true, 'A', 1},
      {"Ctrl+A", 'A', "C", true, true, 'A', 2},
      {"Ctrl+Shift+A", 'A', "CS", true, true, 'A', 3},
      {"Alt+F", 'F', "A", true, true, 'F', 4},
      {"Ctrl+1", '1', "C", true, true, '1', 2},
      {"Ctrl+Shift+1 keeps the digit", '1', "CS", true, true, '1', 3},
      {"Shift+1 released", '1', "S", false, true, '!', 1},
      {"Shift+0 released", '0', "S", false, true, ')', 1},
      {"Alt+/", VK_OEM_2, "A", true, true, '/', 4},
      {"Shift+' released", VK_OEM_7, "S", false, true, '"', 1},
      {"Space pressed", VK_SPACE, "", true, false, 0, 0},
      {"Alt+Space", VK_SPACE, "A", true, true, ' ', 4},
      // Special keys are translated pressed and released.
      {"Enter", VK_RETURN, "", true, true, kKeyEnter, 0},
      {"Esc", VK_ESCAPE, "", true, true, kKeyEsc, 0},
      {"Tab", VK_TAB, "S", true, true, kKeyTab, 1},
      {"Backspace", VK_BACK, "", true, true, kKeyBackspace, 0},
      {"Home", VK_HOME, "", true, true, kKeyHome, 0},
      {"Shift+Right", VK_RIGHT, "S", true, true, kKeyRight, 1},
      {"Page Down", VK_NEXT, "", true, true, kKeyPageDown, 0},
      {"Alt+F4", VK_F4, "A", true, true, kKeyF4, 4},
      {"F12", VK_F12, "", true, true, kKeyF12, 0},
      {"Print Screen released", VK_SNAPSHOT, "", false, true, kKeyPrintScreen, 0},
      {"Break", VK_CANCEL, "", true, true, kKeyPause, 0},
      {"Pause", VK_PAUSE, "", true, true, kKeyPause, 0},
      {"Applications", VK_APPS, "", true, true, kKeyApps, 0},
      {"Scroll Lock", VK_SCROLL, "", true, true, kKeyScrollLock, 0},
      {"Browser Back", VK_BROWSER_BACK, "", true, true, kKeyBrowserBack, 0},
      {"Volume Mute", VK_VOLUME_MUTE, "", true, true, kKeyVolumeMute, 0},
      // The keypad.
      {"keypad 7 pressed", VK_NUMPAD0 + 7, "", true, false, 0, 0},
      {"keypad 7 released without Num Lock", VK_NUMPAD0 + 7, "", false, true, kKeyHome, 0},
      {"keypad 7 released with Num Lock", VK_NUMPAD0 + 7, "N", false, false, 0, 0},
      {"Shift+keypad 7 released with Num Lock", VK_NUMPAD0 + 7, "SN", false, true, kKeyHome, 1},
      {"Ctrl+keypad 7", VK_NUMPAD0 + 7, "CN", true, true, kKeyPad0 + 7, 2},
      {"Alt+keypad 6", VK_NUMPAD0 + 6, "AN", true, true, kKeyPad0 + 6, 4},
      {"Ctrl+Shift+keypad 0", VK_NUMPAD0, "CS", true, true, kKeyPad0, 3},
      {"keypad 5 (Clear) released", VK_CLEAR, "", false, true, kKeyPad0 + 5, 0},
      {"keypad . released without Num Lock", VK_DECIMAL, "", false, true, kKeyDelete, 0},
      {"Ctrl+keypad +", VK_ADD, "C", true, true, kKeyPadPlus, 2},
      {"Ctrl+keypad -", VK_SUBTRACT, "C", true, true, kKeyPadMinus, 2},
      {"keypad * released", VK_MULTIPLY, "", false, true, '*', 0},
      {"Ctrl+keypad /", VK_DIVIDE, "C", true, true, kKeyPadDivide, 2},
      // Keys the tables do not hold.
      {"Shift", VK_SHIFT, "S", true, false, 0, 0},
      {"Caps Lock", VK_CAPITAL, "", true, false, 0, 0},
      {"F13", VK_F13, "", true, false, 0, 0},
  };
  for (const TranslateCase& c : cases) {
    // No row expects flags of -1, so a call that reports success without writing them fails the
    // comparison.
    int32_t key = -1;
    int32_t flags = -1;
    bool translated = key_translate_in(c.virtual_key, state_of(c.modifiers), c.pressed, &key, &flags);
    EXPECT_EQ(translated, c.translated) << c.what;
    // The outputs mean something only after a successful translation, and a wrong result has
    // already been reported above.
    if (translated && c.translated) {
      EXPECT_EQ(key, c.key) << c.what;
      EXPECT_EQ(flags, c.flags) << c.what;
    }
  }
}

// Every keysym the X11 presenter maps reaches a framework key as the tables
// say: the two layers agree.
TEST(KeyTranslate, KeysymsReachFrameworkKeys) {
  // The expected key and flags use the same numbers as the translation table, so {'q', "C"} must
  // arrive as 'Q' with 2.
  struct Case {
    uint32_t keysym;
    const char* modifiers;
    int32_t key;
    int32_t flags;
  };
  const Case cases[] = {
      {'q', "C", 'Q', 2},                // Ctrl+Q
      {'!', "CS", '1', 3},               // Ctrl+Shift+1 gives the digit key
      {0xff95, "", kKeyHome, 0},         // KP_Home: keypad 7 without Num Lock
      {0xffb7, "C", kKeyPad0 + 7, 2},    // KP_7 with Ctrl
      {0xff9f, "", kKeyDelete, 0},       // KP_Delete
      {0xffc1, "A", kKeyF4, 4},          // Alt+F4
      {0xff61, "", kKeyPrintScreen, 0},  // Print
  };
  for (const Case& c : cases) {
    int32_t key = 0;
    int32_t flags = 0;
    // Every row is a press, so the plain characters carry Ctrl: without it their press is left to
    // WM_CHAR and the call would return false. The assertion ends the test there, since key and
    // flags would hold nothing to compare.
    ASSERT_TRUE(key_translate_in(keysym_virtual_key(c.keysym), state_of(c.modifiers), true, &key, &flags))
        << std::hex << c.keysym;
    EXPECT_EQ(key, c.key) << std::hex << c.keysym;
    EXPECT_EQ(flags, c.flags) << std::hex << c.keysym;
  }
}

// The translation in the state the window manager keeps from the keys it
// was given.
TEST(KeyTranslate, ReadsTheWindowManagersKeyState) {
  int32_t key = 0;
  int32_t flags = 0;
  // The left Ctrl key has its own virtual key, yet it must show up as the general ctrl state.
  user_input_key(VK_LCONTROL, true, 0);
  EXPECT_TRUE(key_state_now().ctrl);
  EXPECT_TRUE(key_translate('A', &key, &flags, true));
  EXPECT_EQ(key, 'A');
  EXPECT_EQ(flags, kKeyFlagCtrl);
  // The mask drops bits that are not modifiers, such as those of mouse buttons.
  EXPECT_EQ(key_flags_now() & kKeyFlagModifiers, kKeyFlagCtrl);
  user_input_key(VK_LCONTROL, false, 0);
  EXPECT_FALSE(key_state_now().ctrl);
  EXPECT_EQ(key_flags_now() & kKeyFlagModifiers, 0);

  // Num Lock toggles on each press; keypad 7 released reads it.
  bool was_on = key_state_now().num_lock;
  // Two rounds visit both Num Lock states whichever one the test started in, and leave it as it
  // was found.
  for (int round = 0; round < 2; ++round) {
    user_input_key(VK_NUMLOCK, true, 0);
    user_input_key(VK_NUMLOCK, false, 0);
    bool on = key_state_now().num_lock;
    EXPECT_NE(on, was_on);
    was_on = on;
    bool translated = key_translate(VK_NUMPAD0 + 7, &key, &flags, false);
    // With Num Lock on the release belongs to a typed digit and is not translated; with it off it
    // is Home.
    EXPECT_EQ(translated, !on);
    if (translated) {
      EXPECT_EQ(key, kKeyHome);
    }
  }
}

TEST(KeyFlags, Names) {
  // The index is the flag word itself: 5 is 4 + 1, "Alt+Shift", and 6 is 4 + 2, "Ctrl+Alt".
  const char* names[] = {"", "Shift", "Ctrl", "Ctrl+Shift", "Alt", "Alt+Shift", "Ctrl+Alt", "Ctrl+Alt+Shift"};
  for (int flags = 0; flags < 8; ++flags) {
    EXPECT_EQ(key_flags_name(flags), String(names[flags])) << flags;
    // The mouse-button bits do not change the name.
    EXPECT_EQ(key_flags_name(flags | 0x8 | 0x10 | 0x100), String(names[flags])) << flags;
  }
  EXPECT_FALSE(key_modifiers_any(0x8 | 0x10 | 0x100));
  EXPECT_TRUE(key_modifiers_any(0x4));
}

TEST(KeyAltCode, LastsFromTheFirstKeypadDigitUntilAltIsReleased) {
  // The typing state is shared, so a code left open by earlier work would make the checks below
  // meaningless.
  ASSERT_FALSE(key_alt_code_is_typing());
  EXPECT_FALSE(key_alt_code_begin('F', kKeyFlagAlt));
  // Alt must be the only modifier, so Ctrl beside it refuses the start; the mouse button bit
  // further down does not.
  EXPECT_FALSE(key_alt_code_begin(kKeyPad0 + 6, kKeyFlagAlt | kKeyFlagCtrl));
  EXPECT_FALSE(key_alt_code_is_typing());
  EXPECT_TRUE(key_alt_code_begin(kKeyPad0 + 6, kKeyFlagAlt));
  EXPECT_TRUE(key_alt_code_is_typing());
  EXPECT_TRUE(key_alt_code_begin(kKeyPad0 + 5, kKeyFlagAlt | kKeyFlagPrimaryButton));
  // The end call takes the virtual key being released, while begin takes a framework key.
  // Releasing a digit keeps the code open; only the release of Alt, VK_MENU, closes it here.
  key_alt_code_end(VK_NUMPAD0 + 5);
  EXPECT_TRUE(key_alt_code_is_typing());
  key_alt_code_end(VK_MENU);
  EXPECT_FALSE(key_alt_code_is_typing());
  // The keypad plus starts a code just as a digit does.
  EXPECT_TRUE(key_alt_code_begin(kKeyPadPlus, kKeyFlagAlt));
  key_alt_code_end(VK_MENU);
  EXPECT_FALSE(key_alt_code_is_typing());
}

TEST(InputLock, IsTakenOnce) {
  ASSERT_FALSE(input_lock_is_held());
  EXPECT_TRUE(input_lock_acquire());
  // The lock does not nest: a second acquire fails even for the caller that holds it.
  EXPECT_FALSE(input_lock_acquire());
  EXPECT_TRUE(input_lock_is_held());
  input_lock_release();
  EXPECT_FALSE(input_lock_is_held());
  // Taking it again proves that the release took effect; the last release leaves it free for other
  // tests.
  EXPECT_TRUE(input_lock_acquire());
  input_lock_release();
}

}  // namespace
