// The forward text search that the scanner and search queries run over a
// buffer. Internal to the core library.
#pragma once

#include <climits>
#include <cstdint>

namespace stream_text {

// Index of pattern in text[0, length) from start, -1 when none. Flags:
// 0x1 ignore ASCII case, 0x2 whole word only, 0x10 skip double-quoted parts,
// 0x2000 return the end of the match, 0x4000 the pattern is a set of which
// any one byte matches. A pattern length of INT_MAX measures the pattern.
int find_text(const char* text, int length, const char* pattern, int pattern_length, int start, uint32_t flags);

}  // namespace stream_text
