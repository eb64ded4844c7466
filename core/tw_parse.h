// Number parsing: simple scanners of decimal, hexadecimal and floating-point
// text, with no locale, no exponent and no overflow detection (integers wrap).
#pragma once

#include <cstdint>

class String;

// Flags of the C-string parsers.
typedef uint32_t NumberParseFlags;
constexpr NumberParseFlags kParseSkipLeadingSpace = 0x1;  // tab, LF, CR, blank
constexpr NumberParseFlags kParseSkipTrailingSpace = 0x2;
constexpr NumberParseFlags kParseNoSign = 0x4;           // '+' or '-' ends the scan
constexpr NumberParseFlags kParseFailMarker = 0x8;       // failure gives the marker, not 0
constexpr NumberParseFlags kParseEatComma = 0x10;        // one ',' after an integer
constexpr NumberParseFlags kParseThousands = 0x20;       // ',' between digits skipped
constexpr NumberParseFlags kParseBlankAfterSign = 0x40;  // floating point

// Failure markers (with kParseFailMarker).
constexpr int kIntParseFailure = INT32_MIN;
constexpr double kDoubleParseFailure = -1.7e308;
// The 8-bit 64-bit parser gives the 32-bit marker widened, the UTF-16 one
// INT64_MIN.
constexpr int64_t kInt64ParseFailure = INT32_MIN;
constexpr int64_t kInt64ParseFailureWide = INT64_MIN;

// The advance forms leave *cursor on the first character not consumed; a
// null cursor or text is a failure.
double cstr_parse_double_advance(const char** cursor, NumberParseFlags flags);
double cstr_to_double(const char* text, NumberParseFlags flags);
int64_t cstr_parse_int64_advance(const char** cursor, NumberParseFlags flags);
int64_t cstr_to_int64(const char* text, NumberParseFlags flags);
int64_t cstr_to_int64_simple(const char* text);
int cstr_parse_int_advance(const char** cursor, NumberParseFlags flags);
int cstr_to_int(const char* text, NumberParseFlags flags);
int cstr_parse_int_at(const char* text, NumberParseFlags flags, int* position);
// Hexadecimal digits (either case, no sign, no prefix); of the flags only
// kParseSkipLeadingSpace, kParseSkipTrailingSpace and kParseFailMarker
// count; a failure gives 0, or 0xFFFFFFFF with kParseFailMarker.
uint32_t cstr_parse_hex_advance(const char** cursor, NumberParseFlags flags);
uint32_t cstr_parse_hex_at(const char* text, NumberParseFlags flags, int* position);
uint32_t cstr_hex_to_int(const char* text);

double wstr_parse_double_advance(const char16_t** cursor, NumberParseFlags flags);
double wstr_to_double(const char16_t* text, NumberParseFlags flags);
int64_t wstr_parse_int64_advance(const char16_t** cursor, NumberParseFlags flags);
int64_t wstr_to_int64(const char16_t* text, NumberParseFlags flags);
int wstr_parse_int_advance(const char16_t** cursor, NumberParseFlags flags);
int wstr_to_int(const char16_t* text, NumberParseFlags flags);

// Value of a hex digit without a check: up to '9' the code - 48, others
// upper-cased and code - 55.
int hex_digit_value(int c);
// The byte two hex digits spell (either case); -1 unless both are hex digits.
int hex_pair_to_byte(int high, int low);

// False when the text, trimmed of blanks, CR, LF and tabs, is empty or one of
// "0", "n", "no", "f", "false" in any case; true otherwise.
bool string_to_bool(String text);
bool string_to_bool_wide(String text);

// Version numbers such as "1.2.10b": the numeric components in order (a
// leading '.' counts as a 0 component) and the last letter seen (0 for
// none). Values above INT_MAX read as INT_MAX.
void version_parse_visit(const char* text, char* suffix, void (*visit)(void* list, int component), void* list);
template <class List>
void version_parse(const char* text, List& components, char* suffix) {
  version_parse_visit(
      text, suffix, [](void* list, int c) { static_cast<List*>(list)->add(c); }, &components);
}
// The difference of the first differing components; when one list ends
// first the longer one is greater (1 or -1); else the suffix letters'
// difference.
int version_compare(const char* a, const char* b);

// Big-endian values in bytes the caller guarantees.
uint32_t bytes_uint32_be_at(const void* bytes, int offset);
uint32_t bytes_uint16_be_at(const void* bytes, int offset);
