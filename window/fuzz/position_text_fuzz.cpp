// Saved window positions ("WindowPosition"): a mode word and four numbers,
// read back from settings files. A text that parses formats back to a text
// that parses to the same rectangle and word; a parsed rectangle is never
// inverted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/fuzz/fuzz_input.h"
#include "window/tw_window_maximize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const String text = fuzz_string(input.rest());
  Rect r;
  int word = -1;
  if (!position_text_parse(text.c_str(), &r, &word)) return 0;
  if (r.right < r.left || r.bottom < r.top || word < 0 || word > 5) std::abort();
  String again = position_text_format(r, word);
  Rect back;
  int word_back = -1;
  if (!position_text_parse(again.c_str(), &back, &word_back) || !(back == r) || word_back != word) std::abort();
  return 0;
}
