// Code pages: their names and the code-page, character-set and Unicode block
// tables, UTF-16 character sequences, and the case of 8-bit text in a code
// page. The conversions of text between code pages and UTF-16 are the core
// library's (core/tw_codepage_convert.h); this header offers them too.
//
// Code page arguments are those of the conversions: -1 the ANSI code page,
// the pseudo code pages kCodePageAnsi, kCodePageOem, kCodePageMacintosh and
// kCodePageThreadAnsi of code_page_resolve, otherwise a Windows code page
// number.
#pragma once

#include <cstdint>

#include "core/tw_codepage_convert.h"
#include "core/tw_string.h"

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
// Whether the system can convert text of the code page (IsValidCodePage).
bool code_page_is_valid(int code_page);
// Whether text of the code page can be worked on one byte at a time: every
// character is one byte (MaxCharSize 1) and no byte sequence shifts the
// meaning of the bytes after it, as the escape sequences of ISO-2022 and HZ
// do. False for UTF-16, for pseudo code pages that resolve to a multi-byte
// page, and for a code page the system cannot convert.
bool code_page_is_single_byte(int code_page);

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
