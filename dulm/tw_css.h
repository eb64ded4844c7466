// CSS minifier: removes comments and needless whitespace from style sheets
// and from the declaration lists of style attributes. It knows rules,
// at-rules, declarations, strings and parentheses and leaves everything else
// as written. Whitespace means space, tab, CR and LF.
#pragma once

#include <cstdint>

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

// Removes every comment ("/*" up to and including the next "*/"; an
// unterminated one runs to the end). Strings are not respected.
void css_comments_remove(String& text);
// Encloses the text in double quotes, or in apostrophes when it contains a
// double quote.
void css_text_quote(String& text);
// True when text[position] is a backslash followed by a byte other than CR
// or LF (a CSS escape).
bool css_escape_is(const char* text, int32_t length, int32_t position);
