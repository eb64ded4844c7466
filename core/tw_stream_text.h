// The forward text search that the scanner and search queries run over a
// buffer. Internal to the core library.
#pragma once

#include <climits>
#include <cstdint>

namespace stream_text {

// Index of pattern in text[0, length) from start, -1 when none. Flags
// (core/tw_find_flags.h): kFindNoCase (ASCII case), kFindWholeWord,
// kFindSkipQuotes, kFindReturnEnd, kFindSet (any one byte of the pattern
// matches). A pattern length of INT_MAX measures the pattern.
int find_text(const char* text, int length, const char* pattern, int pattern_length, int start, uint32_t flags);

}  // namespace stream_text
