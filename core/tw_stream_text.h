// Small text helpers shared by the streams, the scanner, search queries and
// dates: ASCII character classes, counted comparisons, a character and a text
// search with the options these callers use, integer and decimal readers,
// printf-style appends, English number words and the Windows-1252 code page.
// Internal to the core library.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "core/tw_string.h"

namespace stream_text {

inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
// Tab, LF, CR or space.
inline bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_word(int c) { return is_alpha(c) || is_digit(c) || c == '_'; }
inline bool is_hex(int c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
inline int to_upper(int c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

// The first n bytes as unsigned values; 0 for null pointers or n <= 0.
int bytes_compare(const char* a, const char* b, int n);
// The same with ASCII letters folded.
int bytes_compare_nocase(const char* a, const char* b, int n);

// Index of c in text[start, length): flag 1 ignores ASCII case, 0x10 skips
// double-quoted parts, 0x2000 returns the length instead of -1.
int find_char(const char* text, int length, char c, int start, unsigned flags);
// Index of pattern in text from start: flag 1 ignores ASCII case, 0x4000
// makes the pattern a set of which any one byte matches, 0x2000 returns the
// end of the match. -1 when none.
int find_text(const char* text, int length, const char* pattern, int pattern_length, int start,
              unsigned flags);

// An optional sign and decimal digits at the cursor, accumulating with
// wrap-around; the cursor moves past what was read. No digit: 0.
int parse_int_advance(const char** cursor);
// A decimal number (optional blanks and sign, digits, '.', fraction digits).
double parse_double(const char* text);

void append_vformat(String& out, const char* format, va_list args);
void append_format(String& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// English number words with capitals: "Twenty One", "One Hundred Five".
void cardinal_words(String& out, int value);
// Year style: "Nineteen Eighty Four", "Nineteen Oh Five", "Twenty Ten".
void year_words(String& out, int year);
// "First", "Twelfth", "Twenty First".
void ordinal_words(String& out, int value);
// "1st", "2nd", "11th".
void ordinal_digits(String& out, int value);

// Windows-1252 bytes to UTF-16 and back; a character outside the page
// becomes the given replacement byte and makes the narrowing report false.
void ansi_to_wide(String& out, const char* text, int n);
bool wide_to_ansi(String& out, const char16_t* text, int n, char replacement);

}  // namespace stream_text
