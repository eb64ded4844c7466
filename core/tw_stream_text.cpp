// The forward text search used by the scanner and search queries.
#include "core/tw_stream_text.h"

#include "core/tw_chars.h"
#include "core/tw_cstr.h"
#include "core/tw_find_flags.h"
#include "core/tw_string.h"

namespace stream_text {

// Tries each position upward from start and returns the first that passes. A negative start counts
// as 0; null text or an empty pattern gives -1.
int find_text(const char* text, int length, const char* pattern, int pattern_length, int start, uint32_t flags) {
  if (!text || length <= 0 || !pattern) return -1;
  if (pattern_length == INT_MAX) pattern_length = text_length(pattern);
  if (pattern_length <= 0) return -1;
  const bool nocase = flags & kFindNoCase;
  const bool set = flags & kFindSet;
  const int m = set ? 1 : pattern_length;
  if (start < 0) start = 0;
  for (int i = start; i <= length - m; ++i) {
    // Jumps to the closing quote, or to the end when there is none. In a "b" c, i goes from 2 to 4
    // and the loop's own step then leaves it at 5.
    if ((flags & kFindSkipQuotes) && text[i] == '"') {
      ++i;
      while (i < length && text[i] != '"') ++i;
      continue;
    }
    bool hit;
    if (set) {
      const int c = nocase ? char_to_upper(text[i]) : text[i];
      hit = false;
      for (int k = 0; k < pattern_length && !hit; ++k) hit = (nocase ? char_to_upper(pattern[k]) : pattern[k]) == c;
    } else {
      hit = (nocase ? bytes_compare_n_nocase(text + i, pattern, m) : bytes_compare_n(text + i, pattern, m)) == 0;
    }
    if (!hit) continue;
    // The ends of the buffer count as word boundaries. Searching concat cat for cat fails at 3 and
    // succeeds at 7.
    if (flags & kFindWholeWord) {
      if (i > 0 && char_is_word(text[i - 1])) continue;
      if (i + m < length && char_is_word(text[i + m])) continue;
    }
    return (flags & kFindReturnEnd) ? i + m : i;
  }
  return -1;
}

}  // namespace stream_text
