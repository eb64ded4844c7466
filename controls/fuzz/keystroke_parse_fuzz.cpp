// Keystroke text as a macro store gives it: any bytes read into keystrokes
// (never more than one per byte), and what was read written and read again
// gives the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/input/tw_keystroke.h"
#include "core/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  String text = fuzz_string(input.rest());
  std::vector<Keystroke> keys;
  Keystroke::list_parse(keys, text);
  if (keys.size() > static_cast<size_t>(text.length)) std::abort();
  String written;
  Keystroke::list_text(keys, written);
  std::vector<Keystroke> again;
  Keystroke::list_parse(again, written);
  String rewritten;
  Keystroke::list_text(again, rewritten);
  if (!(rewritten == written)) std::abort();
  return 0;
}
