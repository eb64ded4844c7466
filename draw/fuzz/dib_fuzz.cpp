// The program's own readers of BMP files, packed DIBs and icon directories.
#include "draw/fuzz/draw_fuzz_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (dib_fuzz_one(data, size) != 0) __builtin_trap();
  return 0;
}
