// CSS minifier: removes comments and needless whitespace from style sheets
// and from the declaration lists of style attributes. It knows rules,
// at-rules, declarations, strings and parentheses and leaves everything else
// as written. Whitespace means space, tab, CR and LF.
#pragma once

#include <cstdint>

#include "core/tw_collection.h"
#include "core/tw_stream.h"
#include "core/tw_string.h"

// Minifies a whole style sheet (the content of a style block) in place.
void css_minify(String& css);
// Minifies a list of declarations (a style attribute's value, a rule's body).
void css_minify_inline(String& declarations);
// Shrinks the whitespace of a selector: runs become one blank, both ends are
// trimmed and the blanks around commas go.
void css_selector_minify(String& selector);
// Moves *position to the ";" that ends the declaration value starting there
// (outside quotes and parentheses), or to the end of the text.
void css_value_end(const String& text, int32_t* position);
// Appends a declaration to a style text, separated by "; ".
void css_declaration_append(String& style, const char* declaration);

// Skips whitespace and comments. False when a comment has no end; the
// stream then stands at the end (the rest of the text is dropped).
bool css_space_and_comments_skip(Streng& stream);
// Reads the next rule: its selector and its body, both trimmed (the braces
// are consumed, not kept; braces inside the body are not counted). An
// at-rule comes whole as the selector, up to and including its ";" or the
// "}" that closes it, with an empty body. False when no complete rule
// follows.
bool css_rule_read(Streng& stream, String* selector, String* body);

// Token readers: each reads one token from the stream and copies it to out
// when out is not null; on failure the stream stays where it was.
// A letter, "_", or a byte of 128 and above.
bool css_name_start_char_is(uint8_t c);
// A letter, a digit, "_", "-", or a byte of 128 and above.
bool css_name_char_is(uint8_t c);
// An identifier: an optional "-" followed by a name-start character, another
// "-" or an escape, or a name-start character; then name characters and
// escapes (of an escape only the escaped character is copied).
bool css_identifier_read(Streng& stream, OutputStream* out);
// A name: a letter, "_" or "-", then letters, digits, "-", "." and "_", and
// escapes (copied with their backslash).
bool css_name_read(Streng& stream, OutputStream* out);
// css_name_read that must end the input.
bool css_name_read_whole(Streng& stream, OutputStream* out);
// A word: a letter, then letters, digits and "-".
bool css_word_read(Streng& stream, OutputStream* out);

// Flag of css_value_split: once an item ends with "," (or a "," follows the
// blanks after it), the rest of the value joins that item.
constexpr unsigned kCssSplitRestAfterComma = 1;
// Cuts a property value into items at top level (outside '...', "..." and
// parentheses): an item ends after a "," (which it keeps) or at a run of
// whitespace. Items are trimmed and empty ones dropped; the list is cleared
// first. True when quotes and parentheses are balanced and an item was found.
bool css_value_split(const String& value, Collection<String>& items, unsigned flags);

// Removes every comment ("/*" up to and including the next "*/"; an
// unterminated one runs to the end). Strings are not respected.
void css_comments_remove(String& text);
// Encloses the text in double quotes, or in apostrophes when it contains a
// double quote.
void css_text_quote(String& text);
// True when text[position] is a backslash followed by a byte other than CR
// or LF (a CSS escape).
bool css_escape_is(const char* text, int32_t length, int32_t position);
