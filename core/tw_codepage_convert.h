// Text conversion between String content and code pages: 8-bit text in a
// code page to UTF-16 and back, with the framework's conventions, over the
// platform's MultiByteToWideChar and WideCharToMultiByte.
//
// Code page arguments: -1 the ANSI code page; 1200 UTF-16 little-endian (the
// bytes are copied); 1201 UTF-16 big-endian (copied with every byte pair
// swapped); 20127 US-ASCII, decoded as 1252; 65000 and 65001 UTF-7 and UTF-8;
// the pseudo code pages kCodePageAnsi .. kCodePageThreadAnsi of
// code_page_resolve; any other value is a Windows code page number. Every
// conversion returns false on failure, with its output emptied.
//
// The platform's utf8_encode (one code point as UTF-8), which this header
// passes on with the platform's code-page functions, is the program's one
// UTF-8 encoder: a conversion of its own (a lone surrogate made "?", bytes
// kept as they came) writes its characters with it.
#pragma once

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
bool wide_string_to_multibyte(const String& wide, String* out, int code_page, const char* default_char, unsigned flags);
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

// The pseudo code pages: the ANSI, OEM and Macintosh code pages of the
// system and the ANSI code page of the thread's locale.
constexpr int kCodePageAnsi = 0;
constexpr int kCodePageOem = 1;
constexpr int kCodePageMacintosh = 2;
constexpr int kCodePageThreadAnsi = 3;
// Replaces a pseudo code page by the code page it stands for (-1 is
// kCodePageAnsi too).
void code_page_resolve(int& code_page);
// The same as a value: the code page a pseudo code page stands for.
int code_page_resolved(int code_page);
bool code_page_info_get(int code_page, CPINFOEXW& info);
int mac_code_page_get();
int thread_ansi_code_page_get();
