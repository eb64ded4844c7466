#include "platform/keysyms.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <iterator>

#include "platform/user.h"

namespace {

struct KeysymKey {
  uint32_t keysym;
  int virtual_key;
};

// Keysyms outside printable ASCII, sorted by keysym.
constexpr KeysymKey kKeysymKeys[] = {
    {0xfe20, VK_TAB},                  // ISO_Left_Tab (Shift+Tab)
    {0xff08, VK_BACK},                 // BackSpace
    {0xff09, VK_TAB},                  // Tab
    {0xff0b, VK_CLEAR},                // Clear
    {0xff0d, VK_RETURN},               // Return
    {0xff13, VK_PAUSE},                // Pause
    {0xff14, VK_SCROLL},               // Scroll_Lock
    {0xff15, VK_SNAPSHOT},             // Sys_Req
    {0xff1b, VK_ESCAPE},               // Escape
    {0xff50, VK_HOME},                 // Home
    {0xff51, VK_LEFT},                 // Left
    {0xff52, VK_UP},                   // Up
    {0xff53, VK_RIGHT},                // Right
    {0xff54, VK_DOWN},                 // Down
    {0xff55, VK_PRIOR},                // Prior (Page Up)
    {0xff56, VK_NEXT},                 // Next (Page Down)
    {0xff57, VK_END},                  // End
    {0xff58, VK_CLEAR},                // Begin
    {0xff60, VK_SELECT},               // Select
    {0xff61, VK_SNAPSHOT},             // Print
    {0xff63, VK_INSERT},               // Insert
    {0xff67, VK_APPS},                 // Menu
    {0xff6a, VK_HELP},                 // Help
    {0xff6b, VK_CANCEL},               // Break
    {0xff7f, VK_NUMLOCK},              // Num_Lock
    {0xff89, VK_TAB},                  // KP_Tab
    {0xff8d, VK_RETURN},               // KP_Enter
    {0xff95, VK_HOME},                 // KP_Home
    {0xff96, VK_LEFT},                 // KP_Left
    {0xff97, VK_UP},                   // KP_Up
    {0xff98, VK_RIGHT},                // KP_Right
    {0xff99, VK_DOWN},                 // KP_Down
    {0xff9a, VK_PRIOR},                // KP_Prior
    {0xff9b, VK_NEXT},                 // KP_Next
    {0xff9c, VK_END},                  // KP_End
    {0xff9d, VK_CLEAR},                // KP_Begin (keypad 5 without Num Lock)
    {0xff9e, VK_INSERT},               // KP_Insert
    {0xff9f, VK_DELETE},               // KP_Delete
    {0xffaa, VK_MULTIPLY},             // KP_Multiply
    {0xffab, VK_ADD},                  // KP_Add
    {0xffac, VK_SEPARATOR},            // KP_Separator
    {0xffad, VK_SUBTRACT},             // KP_Subtract
    {0xffae, VK_DECIMAL},              // KP_Decimal
    {0xffaf, VK_DIVIDE},               // KP_Divide
    {0xffe1, VK_SHIFT},                // Shift_L
    {0xffe2, VK_SHIFT},                // Shift_R
    {0xffe3, VK_CONTROL},              // Control_L
    {0xffe4, VK_CONTROL},              // Control_R
    {0xffe5, VK_CAPITAL},              // Caps_Lock
    {0xffe7, VK_MENU},                 // Meta_L (Shift+Alt on many layouts)
    {0xffe8, VK_MENU},                 // Meta_R
    {0xffe9, VK_MENU},                 // Alt_L
    {0xffea, VK_MENU},                 // Alt_R
    {0xffeb, VK_LWIN},                 // Super_L
    {0xffec, VK_RWIN},                 // Super_R
    {0xffff, VK_DELETE},               // Delete
    {0x1008ff11, VK_VOLUME_DOWN},      // XF86AudioLowerVolume
    {0x1008ff12, VK_VOLUME_MUTE},      // XF86AudioMute
    {0x1008ff13, VK_VOLUME_UP},        // XF86AudioRaiseVolume
    {0x1008ff26, VK_BROWSER_BACK},     // XF86Back
    {0x1008ff27, VK_BROWSER_FORWARD},  // XF86Forward
};

// The key of each printable ASCII keysym (which equals its character) on
// the US layout: shifted characters give the key that makes them.
int ascii_virtual_key(uint32_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a' + 'A');
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<int>(c);
  switch (c) {
    case ' ': return VK_SPACE;
    case ')': return '0';
    case '!': return '1';
    case '@': return '2';
    case '#': return '3';
    case '$': return '4';
    case '%': return '5';
    case '^': return '6';
    case '&': return '7';
    case '*': return '8';
    case '(': return '9';
    case ';':
    case ':': return VK_OEM_1;
    case '=':
    case '+': return VK_OEM_PLUS;
    case ',':
    case '<': return VK_OEM_COMMA;
    case '-':
    case '_': return VK_OEM_MINUS;
    case '.':
    case '>': return VK_OEM_PERIOD;
    case '/':
    case '?': return VK_OEM_2;
    case '`':
    case '~': return VK_OEM_3;
    case '[':
    case '{': return VK_OEM_4;
    case '\\':
    case '|': return VK_OEM_5;
    case ']':
    case '}': return VK_OEM_6;
    case '\'':
    case '"': return VK_OEM_7;
    default: return 0;
  }
}

}  // namespace

int keysym_virtual_key(uint32_t keysym) {
  if (keysym >= 0x20 && keysym <= 0x7e) return ascii_virtual_key(keysym);
  if (keysym >= 0xffb0 && keysym <= 0xffb9) return VK_NUMPAD0 + static_cast<int>(keysym - 0xffb0);  // KP_0..KP_9
  if (keysym >= 0xffbe && keysym <= 0xffd5) return VK_F1 + static_cast<int>(keysym - 0xffbe);       // F1..F24
  const KeysymKey* end = std::end(kKeysymKeys);
  const KeysymKey* hit = std::lower_bound(std::begin(kKeysymKeys), end, keysym,
                                          [](const KeysymKey& k, uint32_t s) { return k.keysym < s; });
  return hit != end && hit->keysym == keysym ? hit->virtual_key : 0;
}

char32_t keysym_character(uint32_t keysym) { return xkb_keysym_to_utf32(keysym); }

int keysym_key_input(uint32_t keysym, char16_t looked_up, bool down, KeyInput out[4]) {
  if (int vk = keysym_virtual_key(keysym)) {
    out[0] = KeyInput{vk, down, looked_up};
    return 1;
  }
  char32_t c = looked_up ? looked_up : keysym_character(keysym);
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return 0;
  if (c < 0x10000) {
    out[0] = KeyInput{VK_PACKET, down, down ? static_cast<char16_t>(c) : u'\0'};
    return 1;
  }
  if (!down) {
    out[0] = KeyInput{VK_PACKET, false, 0};
    return 1;
  }
  // Two presses, one for each half; the second one's release is the key's.
  out[0] = KeyInput{VK_PACKET, true, static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10))};
  out[1] = KeyInput{VK_PACKET, false, 0};
  out[2] = KeyInput{VK_PACKET, true, static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
  return 3;
}
