// Number and text formatting: the printf engine and the small formatting
// helpers that work on C buffers.
//
// The printf engine is the framework's own, for 8-bit and UTF-16 text alike,
// with the conventions the framework's code is written for:
// - %s is a text of the format's own width, %S one of the other width (in an
//   8-bit format %S takes a UTF-16 text, in a UTF-16 format an 8-bit text);
//   h forces 8-bit, l or w forces UTF-16 (%hs, %ls, %ws). %c and %C likewise.
//   8-bit text is widened byte by byte; a UTF-16 character above 0xFF put into
//   8-bit output becomes '?'. A null text prints as "(null)".
// - Integer sizes: hh, h, l (the C++ long), ll, I64, I32, I (pointer-sized),
//   z, j, t. %d %i %u %o %x %X with the flags - + blank 0 # and width and
//   precision (also given as *).
// - %f %F %e %E %g %G %a %A for double (L: long double). Always the "C"
//   notation: '.' as the decimal point, no grouping. A value halfway between
//   two printable decimals is judged on its exact binary value, and an exact
//   tie rounds to the even digit: "%.0f" of 0.5 is "0", of 1.5 and 2.5 "2";
//   "%.2f" of 1.005 is "1.00" (1.005 is stored slightly below).
// - %p: the pointer as 16 upper-case hex digits. %%: a percent sign.
// - %n and unknown conversions are refused: the whole call fails with -1.
#pragma once

#include <cstdarg>
#include <cstdint>

class String;

// Formats into a buffer the caller has made large enough; returns the length,
// -1 for a bad format.
int cstr_format(char* buffer, const char* format, ...);
int cstr_vformat(char* buffer, const char* format, va_list args);
int wstr_format(char16_t* buffer, const char16_t* format, ...);
int wstr_vformat(char16_t* buffer, const char16_t* format, va_list args);

// Writes at most size - 1 units and a zero (a result that does not fit is
// cut); returns the length the whole result needs. A null buffer or a size
// of 0 or less only measures. -1 for a bad format.
int cstr_format_n(char* buffer, int size, const char* format, ...);
int cstr_vformat_n(char* buffer, int size, const char* format, va_list args);
int wstr_format_n(char16_t* buffer, int size, const char16_t* format, ...);
int wstr_vformat_n(char16_t* buffer, int size, const char16_t* format, va_list args);

// Integers as UTF-16 Strings.
String int_to_string_wide(int value);
String int64_to_string_wide(int64_t value);
String uint64_to_string_wide(uint64_t value);
String int_to_string_grouped_wide(int value);
String int64_to_string_grouped_wide(int64_t value);

// '0'-'9', 'A'-'F' for 0..15.
char hex_digit_char(int value);
// Writes the n lowest hex digits of *value, upper case, most significant
// first, into n bytes (no terminator); *value is shifted right by 4 bits per
// digit written.
void hex_digits_fill(uint32_t* value, char* buffer, int n);

// Decimal with the English ordinal suffix into buffer (at least 16 bytes);
// returns the length.
int ordinal_format(int value, char* buffer);

// "%.*f" with min(|decimals|, 64) decimals; negative decimals trim trailing
// zeros and then a trailing '.'.
String double_to_string(double value, int decimals);
String double_to_string_wide(double value, int decimals);
String double_to_string_grouped_wide(double value, int decimals);

// "%d bytes" below 1024, else the size in KB, MB, GB or TB with at most two
// decimals ("1.5 KB"); at most 16 characters. buffer holds at least 17 bytes.
// Returns the length.
int byte_size_format(uint32_t low, int32_t high, char* buffer);
String byte_size_to_string(uint32_t low, int32_t high);

// Digits of a value in a base (2..36), plus one for a minus sign.
int int_digit_count(int value, int base);
int uint_digit_count(uint32_t value, int base);
// n! in 64 bits, wrapping; 1 for n <= 1.
int64_t int64_factorial(int n);
// " was" for a count of 1 (unless plural is forced), "s were" otherwise.
const char* plural_was_were(int count, bool force_plural);
