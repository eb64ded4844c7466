/*
 * Turns Windows virtual keys into the framework's key codes and flags through two hash tables, one
 * for the keypad and one for the other keys. Both tables are filled once, on first use, and only
 * read after that. A translation tries the keypad table first, and it returns false when the
 * character is left to WM_CHAR or the key is unknown. Two process-wide flags also live here, one
 * for an Alt code being typed and one for the input lock; neither counts nesting.
 */
#include "window/tw_keys.h"

#include "core/tw_hashtable.h"
#include "platform/keysyms.h"
#include "platform/user.h"

template class HashTable<KeyTableEntry, int>;

namespace {

struct KeyTables {
  HashTable<KeyTableEntry, int> keys;
  HashTable<KeyTableEntry, int> keypad;
  KeyTables();
};

void key_add(HashTable<KeyTableEntry, int>& table, int virtual_key, int32_t plain, int32_t shifted, int32_t keypad,
             bool printable) {
  KeyTableEntry entry;
  entry.plain = plain;
  entry.shifted = shifted;
  entry.keypad = keypad;
  entry.printable = printable;
  table.set(virtual_key, entry);
}

KeyTables::KeyTables() {
  keys.reset_buckets(120);
  keypad.reset_buckets(24);

  key_add(keys, VK_SPACE, ' ', ' ', 0, true);
  struct Special {
    int virtual_key;
    int32_t key;
  };
  const Special specials[] = {
      {VK_INSERT, kKeyInsert},
      {VK_DELETE, kKeyDelete},
      {VK_PRIOR, kKeyPageUp},
      {VK_NEXT, kKeyPageDown},
      {VK_HOME, kKeyHome},
      {VK_END, kKeyEnd},
      {VK_UP, kKeyUp},
      {VK_DOWN, kKeyDown},
      {VK_LEFT, kKeyLeft},
      {VK_RIGHT, kKeyRight},
      {VK_TAB, kKeyTab},
      {VK_BACK, kKeyBackspace},
      {VK_CANCEL, kKeyPause},
      {VK_ESCAPE, kKeyEsc},
      {VK_RETURN, kKeyEnter},
      {VK_APPS, kKeyApps},
      {VK_BROWSER_BACK, kKeyBrowserBack},
      {VK_BROWSER_FORWARD, kKeyBrowserForward},
      {VK_VOLUME_DOWN, kKeyVolumeDown},
      {VK_VOLUME_UP, kKeyVolumeUp},
      {VK_VOLUME_MUTE, kKeyVolumeMute},
      {VK_SCROLL, kKeyScrollLock},
      {VK_PAUSE, kKeyPause},
      {VK_SNAPSHOT, kKeyPrintScreen},
  };
  for (const Special& s : specials) key_add(keys, s.virtual_key, s.key, s.key, 0, false);
  // Works because both ranges are consecutive: i = 4 maps VK_F5 to kKeyF1 + 4, which is kKeyF5.
  for (int i = 0; i < 12; ++i) key_add(keys, VK_F1 + i, kKeyF1 + i, kKeyF1 + i, 0, false);

  // Letter virtual keys equal their uppercase ASCII codes, so 'A' gets the row plain 'a', shifted
  // 'A'.
  for (int c = 'A'; c <= 'Z'; ++c) key_add(keys, c, c - 'A' + 'a', c, 0, true);
  // Indexed by the digit itself, hence ')' first: Shift+0 gives ')', Shift+2 gives '@'.
  const char* shifted_digits = ")!@#$%^&*(";
  for (int d = 0; d < 10; ++d) key_add(keys, '0' + d, '0' + d, shifted_digits[d], 0, true);
  struct Punctuation {
    int virtual_key;
    char plain;
    char shifted;
  };
  const Punctuation punctuation[] = {
      {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
      {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
      {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},
  };
  for (const Punctuation& p : punctuation) key_add(keys, p.virtual_key, p.plain, p.shifted, 0, true);

  // The keypad: without Num Lock, with Num Lock, keypad code.
  struct Pad {
    int virtual_key;
    int32_t without_num_lock;
    int32_t with_num_lock;
    int32_t code;
  };
  // The middle key has two rows because Windows reports it as VK_CLEAR while Num Lock is off. The
  // other digit keys then arrive as VK_INSERT, VK_END and so on, which the main table serves.
  const Pad pads[] = {
      {VK_NUMPAD0 + 0, kKeyInsert, '0', kKeyPad0 + 0},
      {VK_NUMPAD0 + 1, kKeyEnd, '1', kKeyPad0 + 1},
      {VK_NUMPAD0 + 2, kKeyDown, '2', kKeyPad0 + 2},
      {VK_NUMPAD0 + 3, kKeyPageDown, '3', kKeyPad0 + 3},
      {VK_NUMPAD0 + 4, kKeyLeft, '4', kKeyPad0 + 4},
      {VK_NUMPAD0 + 5, kKeyPad0 + 5, '5', kKeyPad0 + 5},
      {VK_CLEAR, kKeyPad0 + 5, '5', kKeyPad0 + 5},
      {VK_NUMPAD0 + 6, kKeyRight, '6', kKeyPad0 + 6},
      {VK_NUMPAD0 + 7, kKeyHome, '7', kKeyPad0 + 7},
      {VK_NUMPAD0 + 8, kKeyUp, '8', kKeyPad0 + 8},
      {VK_NUMPAD0 + 9, kKeyPageUp, '9', kKeyPad0 + 9},
      {VK_ADD, '+', '+', kKeyPadPlus},
      {VK_SUBTRACT, '-', '-', kKeyPadMinus},
      {VK_MULTIPLY, '*', '*', kKeyPadMultiply},
      {VK_DIVIDE, '/', '/', kKeyPadDivide},
      {VK_DECIMAL, kKeyDelete, '.', kKeyPadDecimal},
  };
  for (const Pad& p : pads) key_add(keypad, p.virtual_key, p.without_num_lock, p.with_num_lock, p.code, true);
}

const KeyTables& key_tables() {
  static const KeyTables tables;
  return tables;
}

bool g_alt_code_typing = false;
bool g_input_lock = false;

}  // namespace

void key_tables_build() { key_tables(); }

const KeyTableEntry* key_table_find(int virtual_key) { return key_tables().keys.get(virtual_key); }

const KeyTableEntry* key_keypad_table_find(int virtual_key) { return key_tables().keypad.get(virtual_key); }

// On false, *key is left unwritten, while *flags may already hold modifier bits.
bool key_translate_in(int virtual_key, const KeyState& state, bool pressed, int32_t* key, int32_t* flags) {
  *flags = 0;
  if (state.ctrl) *flags |= kKeyFlagCtrl;
  if (state.alt) *flags |= kKeyFlagAlt;
  bool ctrl_or_alt = state.ctrl || state.alt;

  if (const KeyTableEntry* pad = key_keypad_table_find(virtual_key)) {
    // Pressed alone, the keypad types through WM_CHAR.
    if (!ctrl_or_alt && pressed) return false;
    if (state.shift) *flags |= kKeyFlagShift;
    // Reporting the keypad code here is what lets key_alt_code_begin tell Alt + keypad 5 (kKeyPad0
    // + 5) from Alt + '5'.
    if (ctrl_or_alt) {
      *key = pad->keypad;
      return true;
    }
    // Releasing keypad 7 with Num Lock on gives false; with Shift held as well it gives kKeyHome
    // and the Shift flag.
    if (!state.shift && state.num_lock) return false;
    *key = pad->plain;
    return true;
  }

  if (const KeyTableEntry* entry = key_table_find(virtual_key)) {
    if (ctrl_or_alt) {
      if (state.shift) *flags |= kKeyFlagShift;
      // Ctrl+A and Ctrl+Shift+A both give 'A' and differ only in the Shift flag. Other keys keep
      // their unshifted code, so Ctrl+Shift+1 gives '1', not '!'.
      bool letter = entry->plain >= 'a' && entry->plain <= 'z';
      *key = letter ? entry->shifted : entry->plain;
      return true;
    }
    // Only the press is left to WM_CHAR; the release of the same key is translated below.
    if (entry->printable && pressed) return false;
    if (state.shift) {
      *flags |= kKeyFlagShift;
      *key = entry->shifted;
    } else {
      *key = entry->plain;
    }
    return true;
  }
  return false;
}

String key_flags_name(int32_t flags) {
  static const char* const kNames[8] = {"",    "Shift",     "Ctrl",     "Ctrl+Shift",
                                        "Alt", "Alt+Shift", "Ctrl+Alt", "Ctrl+Alt+Shift"};
  // The mask keeps the index within 0 to 7, so mouse-button bits do no harm: 0xB becomes 3,
  // "Ctrl+Shift".
  return String(kNames[flags & kKeyFlagModifiers]);
}

bool key_alt_code_begin(int32_t key, int32_t flags) {
  // Alt must be the only modifier; Ctrl+Alt or Alt+Shift with a keypad digit starts no Alt code.
  if ((flags & kKeyFlagModifiers) != kKeyFlagAlt) return false;
  if (!((key >= kKeyPad0 && key <= kKeyPad9) || key == kKeyPadPlus)) return false;
  g_alt_code_typing = true;
  return true;
}

void key_alt_code_end(int virtual_key) {
  if (virtual_key == VK_MENU) g_alt_code_typing = false;
}

bool key_alt_code_is_typing() { return g_alt_code_typing; }

bool input_lock_acquire() {
  // A caller that gets false must not release the lock: the release clears it whoever took it.
  if (g_input_lock) return false;
  g_input_lock = true;
  return true;
}

void input_lock_release() { g_input_lock = false; }

bool input_lock_is_held() { return g_input_lock; }
