// The editbox's search engine on a text and a search text from the input
// (8-bit or UTF-16, any mode, any options, any start, either direction):
// a hit lies inside the text and nothing hangs (regular expressions run
// under their match limit). Then the text tools' pieces that read a tool's
// result: its lines for a block selection come out whole and in order, and
// a UTF-16 text reversed twice by characters is itself again when its
// surrogates are paired.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/editbox/tw_edit_search.h"
#include "controls/editbox/tw_edit_text.h"
#include "controls/editbox/tw_text_tools.h"
#include "core/fuzz/fuzz_input.h"
#include "core/tw_chars.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t how = input.byte();
  const uint8_t where = input.byte();
  const bool wide = how & 0x1;
  std::string pattern = input.text();
  std::string body = input.text();
  if (pattern.size() > 256) pattern.resize(256);
  if (body.size() > 8192) body.resize(8192);

  PlainEditText text;
  text.text_replace_whole(wide ? fuzz_wide(body) : fuzz_string(body), wide ? TextWidth::Wide : TextWidth::Narrow);
  SearchState state;
  state.text = fuzz_wide(pattern);
  static const SearchMode kModes[] = {SearchMode::Plain, SearchMode::Wildcards, SearchMode::WildcardsAcrossLines,
                                      SearchMode::RegularExpression};
  state.mode = kModes[(how >> 1) & 3];
  state.options.word_set((how >> 3) & 0x3);
  int32_t n = text.text_units();
  int32_t from = n > 0 ? where % (n + 1) : 0;
  int32_t start = -1, length = -1;
  if (edit_search_find(text, state, from, how & 0x20, &start, &length) == SearchResult::Found) {
    if (start < 0 || length < 0 || start + length > n) std::abort();
  }

  // A tool's result cut into lines gives back every unit but the breaks.
  const String& result = text.text;
  int32_t position = 0, lines = 0, units = 0;
  while (position < n && lines <= n) {
    String line = tool_result_next_line(result, wide, position);
    units += wide ? line.length_wide() : line.length;
    ++lines;
  }
  if (position != n || units > n) std::abort();

  if (wide) {
    String twice = text.text;
    // Reversing twice gives the text back when every character is whole:
    // surrogates in pairs, and every combining mark after a letter of its
    // own (a mark at the start, or after a pair, stays a character alone
    // and then joins the letter that the reversal puts before it).
    bool paired = true;
    const char16_t* p = twice.wdata();
    for (int32_t i = 0; i < n; ++i) {
      bool high = p[i] >= 0xD800 && p[i] <= 0xDBFF, low = p[i] >= 0xDC00 && p[i] <= 0xDFFF;
      if (high && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
        ++i;
        if (i + 1 < n && wchar_is_combining_mark(p[i + 1])) paired = false;
      } else if (high || low || (i == 0 && wchar_is_combining_mark(p[i]))) {
        paired = false;
      }
    }
    text_reverse_characters_wide(twice);
    text_reverse_characters_wide(twice);
    if (paired && !twice.equals(text.text)) std::abort();
  }
  return 0;
}
