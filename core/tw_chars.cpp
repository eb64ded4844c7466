/*
 * Classifies and case-maps single characters by range comparisons, the wider tests being built
 * from the narrower ones, so a change to char_is_digit or char_is_lower reaches the word and
 * UTF-16 tests too. The UTF-16 functions ask g_case_hooks first; the hooks installed here answer
 * ASCII with the same range tests and pass the rest to ICU. Emptying one hook drops just the
 * function that uses it to its built-in rule. The String accessors at the end check their index
 * and work on the content in place.
 */
#include "core/tw_chars.h"

#include <unicode/uchar.h>

#include "core/tw_string.h"

// ---- ASCII family ----

bool char_is_digit(int c) { return c >= '0' && c <= '9'; }
bool char_is_not_digit(int c) { return !char_is_digit(c); }
bool char_is_digit_or_minus(int c) { return char_is_digit(c) || c == '-'; }
bool char_is_digit_or_point(int c) { return char_is_digit(c) || c == '.'; }
bool char_is_hex_digit(int c) { return char_is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool char_is_lower(int c) { return c >= 'a' && c <= 'z'; }
bool char_is_upper(int c) { return c >= 'A' && c <= 'Z'; }
bool char_is_alpha(int c) { return char_is_lower(c) || char_is_upper(c); }
bool char_is_alnum(int c) { return char_is_alpha(c) || char_is_digit(c); }
bool char_is_word(int c) { return c == '_' || char_is_alnum(c); }

bool char_is_word_or_high(int c, bool high) {
  // The byte 0xE9 may arrive as 233 or, sign-extended, as -23; both answer high. Values from 256
  // up go on to char_is_word, which is false for them.
  if (c < 0 || (c >= 128 && c <= 255)) return high;
  return char_is_word(c);
}

bool char_is_blank(int c) { return c == ' ' || c == '\t'; }
bool char_is_space(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool char_is_newline(int c) { return c == '\r' || c == '\n'; }

bool char_is_word_break(int c) {
  switch (static_cast<unsigned char>(c)) {
    case 0:
    case ' ':
    case '-':
    case ';':
    case '>':
    case '\t':
    case '/':
    case '\\': return true;
    default: return false;
  }
}

bool char_is_sentence_end(int c) {
  switch (c) {
    case '.':
    case '?':
    case '!':
    case '\r':
    case '\n':
    case '\t': return true;
    default: return false;
  }
}

// The cast turns a negative value into a very large one, so one comparison rejects both sides: -1
// becomes 4294967295.
bool char_is_ascii(int c) { return static_cast<unsigned>(c) <= 127; }
int char_to_lower(int c) { return char_is_upper(c) ? c + 32 : c; }
int char_to_upper(int c) { return char_is_lower(c) ? c - 32 : c; }

// ---- Latin family ----

bool char_is_alpha_latin(int c) {
  // 0x9F is a capital letter that Windows-1252 keeps apart from the block at 0xC0. 0xD7 and 0xF7
  // are the multiplication and division signs inside that block.
  if (char_is_alpha(c) || c == 0x9F) return true;
  return c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7;
}

bool char_is_lower_latin(int c) { return char_is_lower(c) || (c >= 0xE0 && c <= 0xFF && c != 0xF7); }

bool char_is_upper_latin(int c) { return char_is_upper(c) || c == 0x9F || (c >= 0xC0 && c <= 0xDE && c != 0xD7); }

int char_to_lower_latin(int c) {
  // A sign-extended byte is folded to 0..255 for the tests: -64 is 0xC0 and maps to 0xE0. A value
  // that needs no change is returned as it came, sign included.
  int b = c & 0xFF;
  if (char_is_upper(b) || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) return b + 32;
  if (b == 0x9F) return 0xFF;
  return c;
}

int char_to_upper_latin(int c) {
  if (char_is_lower(c) || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  // The partner of 0xFF is 0x9F, not the value 32 below it, so the range above stops at 0xFE.
  if (c == 0xFF) return 0x9F;
  return c;
}

// ---- UTF-16 family ----

namespace {

// ASCII, by far the most common, is answered here: ICU gives the same
// answers, and it is loaded only when text outside ASCII needs it.
int icu_is_lower(int c) { return (c < 0x80 ? char_is_lower(c) : u_islower(c)) ? 1 : 0; }
int icu_is_upper(int c) { return (c < 0x80 ? char_is_upper(c) : u_isupper(c)) ? 1 : 0; }
int icu_is_alpha(int c) { return (c < 0x80 ? char_is_alpha(c) : u_isalpha(c)) ? 1 : 0; }
int icu_to_lower(int c) { return c < 0x80 ? char_to_lower(c) : u_tolower(c); }
int icu_to_upper(int c) { return c < 0x80 ? char_to_upper(c) : u_toupper(c); }

}  // namespace

// Constant-initialised, so the hooks are in place before any static
// initialiser of another file can call the UTF-16 functions.
CaseHooks g_case_hooks = {icu_is_lower, icu_is_upper, icu_is_alpha, icu_to_lower, icu_to_upper};

bool wchar_is_lower(int c) {
  // A value outside 16 bits is false without reaching the hook. The case maps mask such a value
  // instead of refusing it.
  if (g_case_hooks.is_lower) return c >= 0 && c < 0x10000 && g_case_hooks.is_lower(c) != 0;
  return char_is_lower(c) || (c >= 0xE0 && c <= 0xFF && c != 0xF7);
}

bool wchar_is_upper(int c) {
  if (g_case_hooks.is_upper) return c >= 0 && c < 0x10000 && g_case_hooks.is_upper(c) != 0;
  return char_is_upper(c) || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x178;
}

bool wchar_is_alpha(int c) {
  if (g_case_hooks.is_alpha) return c >= 0 && c < 0x10000 && g_case_hooks.is_alpha(c) != 0;
  return char_is_alpha(c);
}

int wchar_to_lower(int c) {
  // Masking the input makes a sign-extended unit valid again (-1 becomes 0xFFFF), and masking the
  // result keeps it to one UTF-16 unit.
  if (g_case_hooks.to_lower) return g_case_hooks.to_lower(c & 0xFFFF) & 0xFFFF;
  if (char_is_upper(c) || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  if (c == 0x178) return 0xFF;
  return c;
}

int wchar_to_upper(int c) {
  if (g_case_hooks.to_upper) return g_case_hooks.to_upper(c & 0xFFFF) & 0xFFFF;
  if (char_is_lower(c) || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  if (c == 0xFF) return 0x178;
  return c;
}

bool wchar_is_word(int c) { return c == '_' || char_is_digit(c) || wchar_is_alpha(c); }

bool wchar_is_combining_mark(int c) {
  return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// ---- Character access on a String ----

int String::wchar_at(int index) const {
  // length counts bytes, so half of it is the number of units. With 5 bytes the valid indexes are
  // 0 and 1, and the odd last byte is never read as part of a unit.
  if (index < 0 || index >= length / 2) return 0;
  return reinterpret_cast<const char16_t*>(data)[index];
}

bool String::set_char_at(int index, char byte) {
  if (index < 0 || index >= length) return false;
  data[index] = byte;
  return true;
}

bool String::set_wchar_at(int index, char16_t c) {
  if (index < 0 || index >= length / 2) return false;
  reinterpret_cast<char16_t*>(data)[index] = c;
  return true;
}
