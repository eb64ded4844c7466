// Keys as the framework's windows see them: key messages carry Windows
// virtual keys, which two tables built for the US layout turn into the
// framework's own key codes and key flags before any window routes them.
//
// Printable keys are their character code; Tab 9, Backspace 8, Enter 13 and
// Esc 27 are themselves; every other key is 0x10000000 + n.
#pragma once

#include <cstdint>

#include "core/tw_flag_word.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"

// Key flags. The mouse-button bits 0x8, 0x10 and 0x100 may ride along.
constexpr int32_t kKeyFlagShift = 0x1;
constexpr int32_t kKeyFlagCtrl = 0x2;
constexpr int32_t kKeyFlagAlt = 0x4;
constexpr int32_t kKeyFlagModifiers = 0x7;
constexpr int32_t kKeyFlagPrimaryButton = 0x8;
constexpr int32_t kKeyFlagSecondaryButton = 0x10;

// The modifier bits of key flags by name, for a flag word of them.
enum class KeyModifier : uint32_t {
  None = 0,
  Shift = kKeyFlagShift,
  Ctrl = kKeyFlagCtrl,
  Alt = kKeyFlagAlt,
};
template <>
struct FlagEnumTraits<KeyModifier> {
  static constexpr bool enabled = true;
};

// The modifier bits of a key-flags word (the mouse-button bits left out).
constexpr FlagWord<KeyModifier> key_modifiers_of(int32_t key_flags) {
  FlagWord<KeyModifier> modifiers;
  modifiers.word_set(static_cast<uint32_t>(key_flags & kKeyFlagModifiers));
  return modifiers;
}

constexpr int32_t kKeyBackspace = 8;
constexpr int32_t kKeyTab = 9;
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyEsc = 27;
constexpr int32_t kKeySpecial = 0x10000000;
constexpr int32_t kKeyPause = kKeySpecial;  // Pause and Break
constexpr int32_t kKeyInsert = kKeySpecial + 0x01;
constexpr int32_t kKeyDelete = kKeySpecial + 0x02;
constexpr int32_t kKeyHome = kKeySpecial + 0x03;
constexpr int32_t kKeyEnd = kKeySpecial + 0x04;
constexpr int32_t kKeyPageUp = kKeySpecial + 0x05;
constexpr int32_t kKeyPageDown = kKeySpecial + 0x06;
constexpr int32_t kKeyUp = kKeySpecial + 0x07;
constexpr int32_t kKeyDown = kKeySpecial + 0x08;
constexpr int32_t kKeyLeft = kKeySpecial + 0x09;
constexpr int32_t kKeyRight = kKeySpecial + 0x0A;
constexpr int32_t kKeyF1 = kKeySpecial + 0x0B;  // to F12 at kKeyF1 + 11
constexpr int32_t kKeyF4 = kKeyF1 + 3;
constexpr int32_t kKeyF5 = kKeyF1 + 4;
constexpr int32_t kKeyF6 = kKeyF1 + 5;
constexpr int32_t kKeyF7 = kKeyF1 + 6;
constexpr int32_t kKeyF12 = kKeyF1 + 11;
constexpr int32_t kKeyPad0 = kKeySpecial + 0x17;  // to keypad 9 at kKeyPad0 + 9
constexpr int32_t kKeyPad9 = kKeyPad0 + 9;
constexpr int32_t kKeyPadPlus = kKeySpecial + 0x21;
constexpr int32_t kKeyPadMinus = kKeySpecial + 0x22;
constexpr int32_t kKeyPadMultiply = kKeySpecial + 0x23;
constexpr int32_t kKeyPadDivide = kKeySpecial + 0x24;
constexpr int32_t kKeyPadDecimal = kKeySpecial + 0x25;
constexpr int32_t kKeyApps = kKeySpecial + 0x26;
constexpr int32_t kKeyPrintScreen = kKeySpecial + 0x27;
constexpr int32_t kKeyBrowserBack = kKeySpecial + 0x28;
constexpr int32_t kKeyBrowserForward = kKeySpecial + 0x29;
constexpr int32_t kKeyVolumeDown = kKeySpecial + 0x2A;
constexpr int32_t kKeyVolumeUp = kKeySpecial + 0x2B;
constexpr int32_t kKeyVolumeMute = kKeySpecial + 0x2C;
constexpr int32_t kKeyScrollLock = kKeySpecial + 0x2D;

// One row of a key table. In the key table: the key without and with Shift
// (keypad 0). In the keypad table: the key without Num Lock, the character
// with Num Lock, and the keypad code; always printable.
struct KeyTableEntry {
  int32_t plain = 0;
  int32_t shifted = 0;
  int32_t keypad = 0;
  bool printable = false;
};

TW_ELEMENT_TYPE_NAME(KeyTableEntry, "struct KeyTableEntry");

// Builds the two tables (the key table with 120 chains, the keypad table
// with 24) once; start-up calls it, and the look-ups make sure of it.
void key_tables_build();
// The row of a virtual key, or null.
const KeyTableEntry* key_table_find(int virtual_key);
const KeyTableEntry* key_keypad_table_find(int virtual_key);

// The keyboard state a translation reads.
struct KeyState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool num_lock = false;
};

// The state of the current key message (GetKeyState).
KeyState key_state_now();

// Turns a virtual key into a key code and flags for a press or a release.
// False when the key is not translated here: its character comes as
// WM_CHAR (a printable key or a keypad key pressed without Ctrl and Alt, a
// keypad key released with Num Lock on), or the key is unknown.
bool key_translate_in(int virtual_key, const KeyState& state, bool pressed, int32_t* key, int32_t* flags);
// The same in the state of the current key message.
bool key_translate(int virtual_key, int32_t* key, int32_t* flags, bool pressed);

inline bool key_modifiers_any(int32_t flags) { return (flags & kKeyFlagModifiers) != 0; }
// "Shift", "Ctrl", "Ctrl+Shift", "Alt", "Alt+Shift", "Ctrl+Alt",
// "Ctrl+Alt+Shift" for the modifier bits 1 to 7; empty for none.
String key_flags_name(int32_t flags);
// Shift, Ctrl and Alt as they are now, with the primary (0x8) and
// secondary (0x10) mouse buttons after the system's swapped-buttons setting.
int32_t key_flags_now();
// Whether the keystroke being routed now is the system's repeat of a key
// held down (false outside a key message).
bool key_repeat_now();

// Alt codes: from the first Alt + keypad digit (or keypad +) until Alt is
// released, the characters being typed are composed by the system, and
// Alt + letter must not open a menu-bar title meanwhile.
// Notes a routed keystroke: true when it is part of an Alt code (the flag
// is now set).
bool key_alt_code_begin(int32_t key, int32_t flags);
// A key release: Alt going up ends the Alt code.
void key_alt_code_end(int virtual_key);
bool key_alt_code_is_typing();

// The input lock: while it is held, keyboard and mouse messages are
// dropped (a window is being rendered into a canvas, servers are tested).
// False when it was already held.
bool input_lock_acquire();
void input_lock_release();
bool input_lock_is_held();
