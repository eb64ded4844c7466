// Code pages and text conversion: UTF-16 to and from 8-bit code pages with
// the framework's conventions, and the code-page, character-set and Unicode
// block tables.
//
// Code page arguments: -1 the ANSI code page; 1200 UTF-16 little-endian (the
// bytes are copied); 1201 UTF-16 big-endian (copied with every byte pair
// swapped); 20127 US-ASCII, decoded as 1252; 65000 and 65001 UTF-7 and UTF-8;
// the pseudo code pages 0 to 3 of code_page_resolve; any other value is a
// Windows code page number. Every conversion returns false on failure, with
// its output emptied.
#pragma once

#include <cstdint>

#include "core/tw_string.h"
#include "platform/codepage.h"

// 8-bit text (length INT_MAX: zero-terminated) to UTF-16 in out.
bool multibyte_to_wide(const char* text, int length, String* out, int code_page);
// The same on a String's bytes; in and out may be the same String.
bool string_to_wide(const String& in, String* out, int code_page);
// The same in place.
bool string_widen(String& s, int code_page);
// Reads a byte-order mark first: FF FE UTF-16 little-endian, FE FF
// big-endian, EF BB BF UTF-8; otherwise the given code page.
bool bom_text_to_wide(const char* text, int length, String* out, int code_page);
bool bom_string_to_wide(const String& in, String* out, int code_page);

// UTF-16 (count INT_MAX: zero-terminated) to a code page. A character the
// page lacks becomes the default character (null: '?'); flag bit 0 forbids
// best-fit replacements. UTF-7 and UTF-8 take no default character.
bool wide_to_multibyte(const char16_t* text, int count, String* out, int code_page, const char* default_char,
                       unsigned flags);
bool wide_string_to_multibyte(const String& wide, String* out, int code_page, const char* default_char,
                              unsigned flags);
bool string_narrow(String& s, int code_page, const char* default_char, unsigned flags);

// Text by its byte-order mark (UTF-16 either way, UTF-8) converted to the
// code page; text without a mark is copied unchanged.
bool any_text_to_code_page(const String& in, String* out, int code_page, const char* default_char, unsigned flags);
// UTF-8 content converted to the code page in place.
bool utf8_string_to_code_page(String& s, int code_page, const char* default_char);

// One 8-bit character to one UTF-16 unit: below 0x80 as it is; otherwise
// converted alone; anything but exactly one unit stores '?' and gives false.
bool char_to_wide_cp(char byte, char16_t* out, int code_page);
inline bool char_to_wide(char byte, char16_t* out, int code_page) { return char_to_wide_cp(byte, out, code_page); }
// One UTF-16 unit to one byte: up to 0x7F as it is; anything but exactly one
// byte without a default character stores '?' and gives false.
bool wchar_to_char(char16_t c, char* out, int code_page);

// Replaces a pseudo code page: 0 and -1 the ANSI code page, 1 the OEM code
// page, 2 the Macintosh code page, 3 the thread's ANSI code page.
void code_page_resolve(int& code_page);
bool code_page_info_get(int code_page, CPINFOEXW& info);
int mac_code_page_get();
int thread_ansi_code_page_get();
// The system's name of a code page; "Unicode LE" / "Unicode BE" for 1200 and
// 1201 when the system has none.
String code_page_display_name_get_w(int code_page);
String code_page_display_name_get(int code_page);

struct CodePageRow {
  int code_page;
  const char* name;
};
constexpr int kCodePageTableSize = 141;
const CodePageRow* code_page_table_at(int index);
const CodePageRow* code_page_table_find(int code_page);
const char* code_page_name_get(int code_page);
const char* ansi_code_page_name_get();

struct CharsetRecord {
  const char* name;
  const char* display_name;
  int gdi_charset;
  uint32_t code_page;  // 0xFFFFFFFF: none
  int kind;            // 1 Windows font character sets, 2 16-bit Unicode names, 0 others
};
constexpr int kCharsetTableSize = 83;
// Walks the character-set records in table order: first with *cursor set to
// the start, next until null.
const CharsetRecord* charset_table_first(int* cursor);
const CharsetRecord* charset_table_next(int* cursor);

// The default ANSI code page of a locale (LCID); 0 when the locale has none.
int locale_ansi_code_page_get(uint32_t locale);

// GDI character set to code page and back; -1 when unknown.
int charset_code_page_get(int gdi_charset);
int code_page_charset_get(int code_page);

struct UnicodeBlock {
  uint32_t first;
  uint32_t last;
  const char* name;
};
constexpr int kUnicodeBlockCount = 148;
const UnicodeBlock* unicode_block_at(int index);

// Units of the character at the start of a UTF-16 text: a surrogate pair is
// 2, a letter with the combining marks that follow it is one character.
int wchar_sequence_length(const char16_t* text);
// The characters of UTF-16 content in reverse order, in place; every
// character keeps its units in their order. Returns 0.
int wide_string_reverse(String& s);

// Case of 8-bit text in a code page: each character is converted to UTF-16
// alone, tested or mapped there and converted back; a character whose
// mapping does not come back is left as it was. The text forms return the
// number of characters changed (length INT_MAX: zero-terminated).
bool char_is_alpha_cp(char c, int code_page);
bool char_is_lower_cp(char c, int code_page);
bool char_is_upper_cp(char c, int code_page);
char char_to_lower_cp(char c, int code_page);
char char_to_upper_cp(char c, int code_page);
int text_to_lower_cp(char* text, int length, int code_page);
int text_to_upper_cp(char* text, int length, int code_page);
int text_toggle_case_cp(char* text, int length, int code_page);
// First letter of every word upper case, the others lower. A word starts
// after a character from 0x20 to 0x7F that is neither a letter nor an
// apostrophe, and after CR or LF.
int text_title_case_cp(char* text, int length, int code_page);
// First letter of each sentence upper case, other upper-case letters lower.
// A sentence starts at the beginning, after a tab, CR or LF, and after '.',
// '?' or '!' followed by a blank, tab, CR or LF.
int text_sentence_case_cp(char* text, int length, int code_page);
int string_to_lower_cp(String& s, int code_page);
int string_to_upper_cp(String& s, int code_page);
int string_toggle_case_cp(String& s, int code_page);
int string_title_case_cp(String& s, int code_page);
int string_sentence_case_cp(String& s, int code_page);
