// Text box text as users type it, format codes included: laid out, edited
// (the incremental layout checked against a full one) and drawn.
#include "draw/fuzz/text_box_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (text_box_fuzz_one(data, size) != 0) __builtin_trap();
  return 0;
}
