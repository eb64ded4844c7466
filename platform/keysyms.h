// Keyboard input as the X11 presenter receives it, turned into what a
// Windows program sees: X11 keysyms become the virtual keys of WM_KEYDOWN
// and WM_KEYUP, and Alt + keypad digits compose a character.
//
// The presenter looks up the keysym of the key for the keyboard's current
// state (so the keypad gives KP_7 with Num Lock on and KP_Home with it off,
// as Windows gives VK_NUMPAD7 and VK_HOME). The table is the US layout's:
// a keysym of another layout without a US key of its own has no virtual key
// and comes as VK_PACKET with its character, which arrives as WM_CHAR.
// AltGr (ISO_Level3_Shift) is
// left without a virtual key so that the characters it makes are typed, not
// taken as Alt shortcuts.
#pragma once

#include <cstdint>

// Virtual keys the window manager's declarations do not name.
#ifndef VK_F13
#define VK_F13 0x7C
#define VK_F24 0x87
#endif
#ifndef VK_PACKET
#define VK_PACKET 0xE7
#endif
#ifndef VK_BROWSER_BACK
#define VK_BROWSER_BACK 0xA6
#define VK_BROWSER_FORWARD 0xA7
#define VK_VOLUME_MUTE 0xAD
#define VK_VOLUME_DOWN 0xAE
#define VK_VOLUME_UP 0xAF
#endif

// The virtual key of a keysym; 0 when it has none.
int keysym_virtual_key(uint32_t keysym);
// The character a keysym types (its Unicode code point), 0 for none: the
// Latin-1 keysyms, the Unicode keysyms (0x1000000 + code point) and the
// older keysym sets of other scripts (EuroSign, Cyrillic, Greek ...).
char32_t keysym_character(uint32_t keysym);
// The key messages of a key press or release as the window manager takes
// them (user_input_key's arguments). A keysym with a US key gives that key
// and the character the X server looked up (Latin-1, 0 for none). A keysym
// without one that types a character (a letter of another layout, a
// character typed by its keysym) gives VK_PACKET with its character, as
// Windows delivers characters that no key of the layout makes; a character
// beyond the Basic Multilingual Plane takes two such presses, one for each
// half of its surrogate pair. Nothing for a key that neither has a virtual
// key nor types.
struct KeyInput {
  int virtual_key;
  bool down;
  char16_t text;
};
int keysym_key_input(uint32_t keysym, char16_t looked_up, bool down, KeyInput out[4]);

// Alt codes: while Alt is held, keypad digits (Num Lock on) build a decimal
// number; releasing Alt types the character of that number modulo 256, in
// the ANSI code page (1252) when the first digit was 0, else in the OEM code
// page (437). Any other key pressed meanwhile drops the number.
class AltCodeComposer {
 public:
  // Every key press and release, with whether Alt is held. True when the
  // key was a digit of an Alt code (its press makes no character of its
  // own).
  bool key(int virtual_key, bool down, bool alt_down);
  // The character typed when Alt goes up (0: none); the number is dropped.
  char16_t alt_released();
  bool active() const { return digits_ > 0; }

 private:
  int digits_ = 0;
  bool leading_zero_ = false;
  uint32_t value_ = 0;
};
