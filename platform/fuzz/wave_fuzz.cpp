// WAVE images: chunks of any length and order. The samples found lie inside
// the image and hold whole frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WaveSound wave;
  if (wave_parse(data, size, &wave)) {
    if (wave.samples < data || wave.samples + wave.bytes > data + size) std::abort();
    if (wave.bytes % (static_cast<size_t>(wave.channels) * (wave.bits / 8)) != 0) std::abort();
  }
  return 0;
}
