// Encoded words of mail header fields ("=?charset?Q?...?=" and
// "=?charset?B?...?="): decoding them into UTF-16, encoding header phrases
// and file names, and finding and removing whole header fields in a
// rendered message.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

// Flag of encoded_words_decode: the white space between two adjacent
// encoded words stays.
constexpr uint32_t kEncodedWordsKeepSpace = 0x1;
// Texts longer than this are never decoded.
constexpr int kEncodedWordsMaxLength = 16384;

// Replaces an 8-bit text that holds encoded words by its UTF-16 form; text
// outside the words is converted from the default code page. False, text
// unchanged, when it holds no (well-formed) encoded word. The charset of
// the first word goes to charset_out.
bool encoded_words_decode(String* text, int default_code_page, String* charset_out, uint32_t flags);
// encoded_words_decode with code page 1252; a text without encoded words
// is converted from code page 1252 to UTF-16 anyway.
void encoded_words_decode_1252(String* text, uint32_t flags);
// The whole text as one encoded word (B: base64, else Q). An empty text or
// one that already contains "=?" is left alone.
void encoded_word_encode(String* text, bool base64, const char* charset);
// The UTF-8 form of a UTF-16 text ("?" for what cannot be mapped) as one
// B-encoded word with the charset "utf-8".
void encoded_word_utf8(String* out, const char16_t* text, int count);

// Asked with the position and the end of the text: false stops the work;
// the position may be moved forward (the skipped text is written plainly).
typedef bool (*HeaderPhraseStop)(const char16_t* text, int* position, int end);
// An 8-bit header value from a UTF-16 address list: addresses and
// separators plain (ANSI code page), non-ASCII phrases as encoded words.
void header_phrase_encode(const String& wide, String* out, HeaderPhraseStop stop);

// Header fields of a rendered message. A field runs from a line's start
// over the continuation lines that begin with a blank or TAB; the header
// ends at the first empty line.
// The position after the field that starts at position; -1 at an empty
// line or the end.
int header_field_end(const String& text, int position);
// The first field from *start (0 when null) named name (any case); its
// start and end (just past its last line break).
bool header_field_find(const String& text, const char* name, int* start, int* end);
bool header_field_present(const String& text, const char* name);
// Removes every field named by one of the names (a null ends the list).
void header_fields_remove(String* text, const char* const* names);
