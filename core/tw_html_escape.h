// HTML and XML escaping: the HTML 4.01 character entity table, escapers for
// 8-bit text (Windows-1252 names), for text of any code page and for UTF-16,
// the decoding of numeric and named character references, XML escaping and
// unescaping with the five predefined entities, and the doubling of '&' in
// captions.
//
// Counted texts take the length INT_MAX to mean a zero-terminated text; an
// escaper given a length of 0 or less produces an empty result. Code pages
// are those of the platform layer; 0 (and the other pseudo code pages) mean
// the ANSI code page, 1200 means the String holds UTF-16.
#pragma once

#include <climits>
#include <cstdint>

#include "core/tw_string.h"

// One entry of the entity table.
struct HTML_EncodedChar {
  const char* name;  // case significant: "eacute", "Eacute"
  int32_t code8;     // the Windows-1252 code, 0 when 1252 lacks the character
  int32_t unicode;
};

// The 252 entities of HTML 4.01 (special, Latin-1 and symbol groups),
// followed by an entry with a null name. There is no "apos".
constexpr int kHtmlEntityCount = 252;
extern const HTML_EncodedChar html_entity_table[kHtmlEntityCount + 1];

// Escaper flags.
constexpr unsigned kHtmlKeepQuote = 0x1;       // the double quote stays
constexpr unsigned kHtmlKeepHighBytes = 0x2;   // html_escape: bytes >= 0x80 and controls stay;
                                               // xml_escape: the simple form
constexpr unsigned kHtmlLineBreaks = 0x20;     // every line break becomes "<br>\r\n"
constexpr unsigned kHtmlSentenceSpace = 0x80;  // ".  " becomes ".&nbsp; "

// ---- HTML escaping ----

// 8-bit text with the Windows-1252 names.
void html_escape(String* s, unsigned flags);
void html_escape_bytes(String* out, const char* bytes, int length, unsigned flags);
// Text of a code page; 1200 means the String holds UTF-16.
void html_escape_code_page(String* s, unsigned flags, int code_page);
void html_escape_bytes_code_page(String* out, const char* bytes, int length, unsigned flags, int code_page);
// UTF-16 text; the result is 8-bit ASCII.
void html_escape_wide(String* s, unsigned flags);
void html_escape_wide_into(String* out, const char16_t* text, int count, unsigned flags);
// The general UTF-16 escaper: units the predicate accepts are written as
// their low byte, surrogate pairs as one decimal reference, units below 256
// with a name by name, every other unit as a decimal reference. Without a
// predicate, units below 128 are plain. Returns how many characters were
// replaced (a surrogate pair counts once).
int html_escape_wide_by_predicate(String* out, const char16_t* text, int count, bool (*predicate)(int));
// Below 128 and not the double quote, '&', '<' or '>'.
bool html_char_is_plain(int c);
// Below 128 and not '&', '<' or '>'.
bool html_char_is_plain_keep_quote(int c);

// The entity name of a Unicode value, or null.
const char* html_entity_name_of_code(int unicode);
// The Unicode value of an entity name; an unknown name gives false and 63.
bool html_entity_code_of_name(const char* name, int* code);

// Every '&' doubled, so a caption shows it; the UTF-16 String is edited in
// place. Returns how many were doubled.
int menu_text_escape_ampersands(String* s);

// ---- Reference decoding ----

// Reads one reference whose '&' has just been passed: "#" optional, then
// "x" and hex digits, decimal digits, or a name of up to 8 letters and
// digits. On success the position is after the digits or the name (a ';'
// there is left to the caller).
bool html_reference_parse(const String* text, int* position, int* code);
bool html_reference_parse_wide(const String* text, int* position, int* code);

// The text with every reference decoded, as UTF-16. Code page 1200 means the
// text is UTF-16 and the length counts characters.
void html_references_decode_to_wide(String* out, const void* text, int length, int code_page);
// The same in place: the String ends up UTF-16.
void html_references_decode(String* s, int code_page);
// Decoded, then converted to the output code page ('?' for what it lacks,
// zero bytes removed); 1200 out keeps UTF-16.
void html_references_decode_to_code_page(String* out, const void* text, int length, int code_page_in,
                                         int code_page_out);
void html_references_reencode(String* s, int code_page_in, int code_page_out);

// The names the page engine uses for the two decoders above.
inline void html_entities_decode(String& s, int code_page_in, int code_page_out) {
  html_references_reencode(&s, code_page_in, code_page_out);
}
inline void html_entities_decode_to_wide(String& s, int code_page) { html_references_decode(&s, code_page); }

// ---- XML ----

// kHtmlKeepHighBytes: the simple form; otherwise xml_escape_code_page (s, -1).
// True.
bool xml_escape(String* s, unsigned flags);
// The five entities; LF, CR and bytes 32-127 copied; every other byte a
// decimal reference of its Unicode value in the code page (0 the ANSI code
// page; -1 none: the byte value). True.
bool xml_escape_code_page(String* s, int code_page);
// Numeric references and the five entities back to bytes. True.
bool xml_unescape(String* s);
