// Alt codes, apart from the keysym table: this file needs the code pages
// and only two virtual keys of the window manager's declarations.
#include "platform/keysyms.h"

#include "platform/codepage.h"

namespace {

constexpr int kVkMenu = 0x12;     // VK_MENU
constexpr int kVkNumpad0 = 0x60;  // VK_NUMPAD0

}  // namespace

bool AltCodeComposer::key(int virtual_key, bool down, bool alt_down) {
  bool digit = virtual_key >= kVkNumpad0 && virtual_key <= kVkNumpad0 + 9;
  if (!alt_down || (!digit && virtual_key != kVkMenu)) {
    // Another key (or one without Alt) drops a number being typed.
    if (down) digits_ = 0;
    return false;
  }
  if (!digit) return false;
  if (down) {
    int d = virtual_key - kVkNumpad0;
    if (digits_ == 0) {
      leading_zero_ = d == 0;
      value_ = 0;
    }
    // Only the value modulo 256 counts; keep it small however long the number.
    value_ = (value_ * 10 + static_cast<uint32_t>(d)) % 256;
    ++digits_;
  }
  return true;
}

char16_t AltCodeComposer::alt_released() {
  if (digits_ == 0) return 0;
  digits_ = 0;
  if (value_ == 0) return 0;
  char byte = static_cast<char>(value_);
  char16_t out = 0;
  UINT code_page = leading_zero_ ? 1252 : 437;
  if (MultiByteToWideChar(code_page, 0, &byte, 1, &out, 1) != 1) return 0;
  return out;
}
