// The text form of skin surfaces, as skin files and the interface editor
// give it.
#include "draw/fuzz/surface_text_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (surface_text_fuzz_one(data, size) != 0) __builtin_trap();
  return 0;
}
