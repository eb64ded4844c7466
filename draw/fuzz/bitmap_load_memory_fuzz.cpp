// Image bytes through the image door: decoded into a Bitmap, embedded as a
// data URI, their pages counted.
#include "draw/fuzz/draw_fuzz_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (bitmap_load_memory_fuzz_one(data, size) != 0) __builtin_trap();
  return 0;
}
