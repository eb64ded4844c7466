// Dialog items (the child windows of a dialog, found by their id), dialog
// units, and the account's login name.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "platform/user_private.h"

namespace {

// Rounded to the nearest, as MulDiv does.
int mul_div(int value, int numerator, int denominator) {
  // The product is taken in 64 bits, since two large int factors would overflow 32 bits before the
  // division brings the value down.
  int64_t product = static_cast<int64_t>(value) * numerator;
  int64_t half = denominator / 2;
  // Integer division cuts toward zero, so the half is added away from zero on both sides: 7 * 6 /
  // 4 is (42 + 2) / 4 = 11, and -7 gives (-42 - 2) / 4 = -11.
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// The base units of a font: the average width of the 52 letters, rounded,
// and the font's height.
SIZE base_units_of(HFONT font) {
  // These units stand whenever the font cannot be measured: no DC, a failed call, or an extent or
  // height that is not positive.
  SIZE units{8, 16};
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return units;
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  static const char16_t kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{};
  TEXTMETRICW metrics{};
  if (GetTextExtentPoint32W(dc, kLetters, 52, &extent) && GetTextMetricsW(dc, &metrics) && extent.cx > 0 &&
      metrics.tmHeight > 0) {
    // Dividing by 26 leaves twice the average width, and adding 1 before halving rounds it: 390
    // pixels give 15, then 16 / 2 = 8 for an average of 7.5.
    units.cx = (extent.cx / 26 + 1) / 2;
    units.cy = metrics.tmHeight;
  }
  // The font belongs to the caller, so it is selected out again before the DC goes.
  SelectObject(dc, old);
  DeleteDC(dc);
  return units;
}

// Converts in two passes: the first call has no output and returns the length, the second fills
// the string. The length is passed explicitly, so no terminator is counted. Empty or unconvertible
// text gives an empty string.
std::u16string dialog_from_utf8(const std::string& text) {
  std::u16string out;
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return out;
  out.resize(static_cast<size_t>(n));
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

}  // namespace

// The system font is measured on the first call and the static keeps the result for the life of
// the process. The width is in the low word, the height in the high word.
LONG GetDialogBaseUnits() {
  static const SIZE units = base_units_of(nullptr);
  return MAKELONG(units.cx, units.cy);
}

// Converts in place. Horizontal units are quarters of the base width, vertical ones eighths of the
// base height: with units of 8 by 16, left 10 becomes 20 and top 10 becomes 20. A dialog that
// answers WM_GETFONT with 0 is measured by the system font.
BOOL MapDialogRect(HWND dialog, RECT* rect) {
  if (!IsWindow(dialog) || !rect) return FALSE;
  auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  SIZE units;
  if (font) {
    units = base_units_of(font);
  } else {
    LONG system = GetDialogBaseUnits();
    units = SIZE{LOWORD(system), HIWORD(system)};
  }
  rect->left = mul_div(rect->left, units.cx, 4);
  rect->right = mul_div(rect->right, units.cx, 4);
  rect->top = mul_div(rect->top, units.cy, 8);
  rect->bottom = mul_div(rect->bottom, units.cy, 8);
  return TRUE;
}

// A missing item gives 0, which the caller cannot tell from a message that itself returned 0.
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageA(item, message, wparam, lparam) : 0;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageW(item, message, wparam, lparam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item && SetWindowTextA(item, text);
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item && SetWindowTextW(item, text);
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR out, int size) {
  HWND item = GetDlgItem(dialog, id);
  // The buffer is emptied when the item is missing, so a caller that ignores the return value does
  // not read old contents.
  if (!item) {
    if (out && size > 0) out[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(item, out, size));
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR out, int size) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    if (out && size > 0) out[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(item, out, size));
}

// TRUE says that the item was found; what the item answers to BM_SETCHECK is not looked at.
BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return FALSE;
  SendMessageW(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

// On entry *size is the room in UTF-16 units, on return the length with the terminator. A
// four-letter name needs 5; with a null buffer or less room, 5 is stored and the call fails, so a
// caller can ask for the size first.
BOOL GetUserNameW(LPWSTR out, DWORD* size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  passwd entry{};
  passwd* found = nullptr;
  // The strings of the passwd entry lie in this buffer, so it must outlive the conversion of
  // pw_name.
  std::vector<char> buffer(16384);
  std::u16string name;
  // getpwuid_r also returns 0 when there is no such user and then leaves found null, so both are
  // tested.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name) {
    name = dialog_from_utf8(found->pw_name);
  } else {
    // No passwd entry (a container's numeric user): the number names it.
    name = dialog_from_utf8(std::to_string(getuid()));
  }
  DWORD needed = static_cast<DWORD>(name.size() + 1);
  if (!out || *size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::copy(name.begin(), name.end(), out);
  out[name.size()] = 0;
  *size = needed;
  return TRUE;
}
