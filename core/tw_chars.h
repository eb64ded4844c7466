// Character classes and case maps on single characters.
//
// Three families live side by side:
// - ASCII: tests and maps on bytes (sign-extended) or any int; a value of 0x80
//   or more, or a negative one, is never an ASCII letter or digit.
// - Latin: Windows-1252 tests and maps on byte values 0..255, used by the
//   case-blind C-string routines that say so.
// - UTF-16: tests and maps on 0..0xFFFF that defer to the process-wide case
//   hooks when they are set, with built-in Latin-1 rules as the fallback.
#pragma once

#include <cstdint>

// ---- ASCII family ----
bool char_is_digit(int c);
bool char_is_not_digit(int c);
bool char_is_digit_or_minus(int c);
bool char_is_digit_or_point(int c);
bool char_is_hex_digit(int c);
bool char_is_alpha(int c);
bool char_is_alnum(int c);
bool char_is_lower(int c);
bool char_is_upper(int c);
bool char_is_word(int c);
// '_' and letters and digits are word characters; a value below 0 or from 128
// to 255 (a high byte, signed or not) answers the caller's high flag.
bool char_is_word_or_high(int c, bool high);
bool char_is_blank(int c);
bool char_is_space(int c);
bool char_is_newline(int c);
// One of " -;>\t/\\" or 0; only the low byte of c is looked at.
bool char_is_word_break(int c);
// 1..127 and one of ".?!\r\n\t".
bool char_is_sentence_end(int c);
bool char_is_ascii(int c);
int char_to_lower(int c);
int char_to_upper(int c);

// ---- Latin family (Windows-1252 byte values) ----
bool char_is_alpha_latin(int c);
bool char_is_lower_latin(int c);
bool char_is_upper_latin(int c);
int char_to_lower_latin(int c);
int char_to_upper_latin(int c);

// ---- UTF-16 family ----

// The five optional character functions of the system. Each hook, when set,
// decides for characters below 0x10000: a test is true when its hook returns
// non-zero; a map's result is the low 16 bits of its hook's result.
struct CaseHooks {
  int (*is_lower)(int c);
  int (*is_upper)(int c);
  int (*is_alpha)(int c);
  int (*to_lower)(int c);
  int (*to_upper)(int c);
};

// Filled before any user code runs and read without locks afterwards. On this
// platform the hooks are ICU's simple (one-to-one) Unicode properties and case
// mappings. Tests may empty them to exercise the built-in rules.
extern CaseHooks g_case_hooks;

bool wchar_is_lower(int c);
bool wchar_is_upper(int c);
bool wchar_is_alpha(int c);
int wchar_to_lower(int c);
int wchar_to_upper(int c);
bool wchar_is_word(int c);
bool wchar_is_combining_mark(int c);
