// The text scanner: expect/read/skip operations over a Streng (declared with
// the class in tw_stream.h) and the operations that try a list of texts.
//
// Each operation either consumes what it looks for and reports success, or
// reports failure and leaves the position where it was.
#pragma once

#include "core/tw_stream.h"

// Each takes a null-terminated list of texts and consumes the first that
// qualifies. The result is the 1-based number of that text in the list, 0
// when none qualifies.

// The first text that follows (Streng::expect_text).
int scanner_expect_any(Streng& s, const char* first, ...);
// The same ignoring ASCII case.
int scanner_expect_any_nocase(Streng& s, const char* first, ...);
// The first text that follows and ends the input.
int scanner_expect_keyword(Streng& s, const char* first, ...);
// The first text followed by blanks (consumed too) or the end.
int scanner_expect_word(Streng& s, const char* first, ...);
// The first text not followed by a word character.
int scanner_expect_whole_word(Streng& s, const char* first, ...);
