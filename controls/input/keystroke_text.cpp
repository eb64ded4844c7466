// The text form of keystrokes: the key name table and the list text.
#include "controls/input/tw_keystroke.h"

#include <cctype>
#include <cstring>

#include "window/tw_keys.h"

namespace {

// One table serves both directions: list_text writes these names and list_parse reads them, so
// renaming a row also changes which texts can be read back.
struct KeystrokeNameRow {
  int32_t code;
  const char* name;
};

// Searched in this order (F1 after F12).
constexpr KeystrokeNameRow kKeystrokeNames[] = {
    {0x10000001, "Ins"},     {0x10000002, "Del"},    {0x10000005, "PgUp"},      {0x10000006, "PgDn"},
    {0x10000003, "Home"},    {0x10000004, "End"},    {0x10000007, "Up"},        {0x10000008, "Down"},
    {0x10000009, "Left"},    {0x1000000A, "Right"},  {0x9, "Tab"},              {0x8, "Bkspc"},
    {0x20, "Space"},         {0x2C, "Comma"},        {0x10000000, "Pause"},     {0x1B, "Esc"},
    {0xD, "Enter"},          {0x1000000C, "F2"},     {0x1000000D, "F3"},        {0x1000000E, "F4"},
    {0x1000000F, "F5"},      {0x10000010, "F6"},     {0x10000011, "F7"},        {0x10000012, "F8"},
    {0x10000013, "F9"},      {0x10000014, "F10"},    {0x10000015, "F11"},       {0x10000016, "F12"},
    {0x1000000B, "F1"},      {0x10000027, "PrtScr"}, {0x10000021, "NumAdd"},    {0x10000022, "NumSub"},
    {0x10000023, "NumMult"}, {0x10000024, "NumDiv"}, {0x10000025, "NumDecimal"},
};

// Space (32) lies outside the range and is written through its table name.
bool keystroke_printable(int32_t key) { return key >= 33 && key <= 255; }

// The text at p (n bytes left) starts with the word, case-insensitively.
bool starts_with_word(const char* p, int n, const char* word) {
  const int length = static_cast<int>(std::strlen(word));
  if (n < length) return false;
  for (int i = 0; i < length; ++i) {
    // The casts matter because tolower is undefined for negative values, which a plain char above
    // 127 may have.
    if (std::tolower(static_cast<unsigned char>(p[i])) != std::tolower(static_cast<unsigned char>(word[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

const char* Keystroke::key_name(int32_t key) {
  for (const KeystrokeNameRow& row : kKeystrokeNames) {
    if (row.code == key) return row.name;
  }
  return nullptr;
}

void Keystroke::list_text(const std::vector<Keystroke>& keystrokes, String& out) {
  out.free();
  for (const Keystroke& k : keystrokes) {
    // The mark is taken before the comma, so dropping a keystroke removes its comma and modifiers
    // too. After "a", a Ctrl keystroke with code 0x10000050 makes "a,Ctrl+", finds no name, and is
    // cut back to length 1.
    int32_t mark = out.length;
    if (out.length > 0) out.append(",");
    bool ctrl = (k.flags & kKeyFlagCtrl) != 0;
    bool alt = (k.flags & kKeyFlagAlt) != 0;
    // Shift with 'A' alone gives "A", since the character already shows it; with Ctrl as well it
    // gives "Shift+Ctrl+A", and with Tab "Shift+Tab".
    if ((k.flags & kKeyFlagShift) && (ctrl || alt || !keystroke_printable(k.key))) out.append("Shift+");
    if (ctrl) out.append("Ctrl+");
    if (alt) out.append("Alt+");
    // Names come before characters, so a comma key is written "Comma" and cannot be mistaken for
    // the separator.
    if (const char* name = key_name(k.key)) {
      out.append(name);
    } else if (keystroke_printable(k.key)) {
      out.append_char(static_cast<char>(k.key));
    } else {
      // Neither a name nor a character: the keystroke is left out.
      out.set_length(mark);
    }
  }
}

void Keystroke::list_parse(std::vector<Keystroke>& keystrokes, const String& text) {
  static const struct {
    const char* prefix;
    int32_t flag;
  } kModifiers[] = {{"Shift+", kKeyFlagShift}, {"Ctrl+", kKeyFlagCtrl}, {"Alt+", kKeyFlagAlt}};
  const char* p = text.c_str();
  int n = text.length;
  while (n > 0) {
    while (n > 0 && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) {
      ++p;
      --n;
    }
    Keystroke k;
    // Passes repeat until one finds no prefix, which allows any order: "Ctrl+Shift+" takes Ctrl in
    // the first pass, Shift in the second, and ends with the third.
    for (bool found = true; found;) {
      found = false;
      for (const auto& m : kModifiers) {
        if (starts_with_word(p, n, m.prefix)) {
          k.flags |= m.flag;
          const int length = static_cast<int>(std::strlen(m.prefix));
          p += length;
          n -= length;
          found = true;
        }
      }
    }
    if (n <= 0) return;
    int taken = 0;
    // The first matching row wins, so a name that begins with another name must stand before it in
    // the table.
    for (const KeystrokeNameRow& row : kKeystrokeNames) {
      if (starts_with_word(p, n, row.name)) {
        k.key = row.code;
        taken = static_cast<int>(std::strlen(row.name));
        break;
      }
    }
    if (taken == 0) {
      // The unsigned cast keeps bytes above 127 within 128 to 255, the range keystroke_printable
      // accepts. Letter case is kept.
      k.key = static_cast<unsigned char>(*p);
      taken = 1;
    }
    p += taken;
    n -= taken;
    keystrokes.push_back(k);
    // The comma is optional: "ab" is read as two keystrokes, the same as "a,b".
    if (n > 0 && *p == ',') {
      ++p;
      --n;
    }
  }
}
