// What the skin-surface text fuzz target does with one input, shared by the
// libFuzzer target (draw/fuzz/surface_text_fuzz.cpp) and the mutation loop
// of draw/tests/surface_text_fuzz_test.cpp.
//
// surface_text_fuzz_one reads the bytes as a surface's text form, writes the
// surface out and reads that back: the second reading must write the same
// text again (a text the writer makes reads back as itself). It also asks
// the surface's sizes and averages. It returns 0, or 1 when the text does
// not come back; a crash, a leak or a read out of bounds shows under the
// sanitizers. Everything here has internal linkage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "draw/tw_skin_surface.h"

namespace {

inline int surface_text_fuzz_one(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  Surface first;
  first.parse_text(String(reinterpret_cast<const char*>(data), static_cast<int>(size)));
  first.average_color();
  first.image_size(Size(static_cast<int>(size) + 1, 97));
  String written;
  first.format(&written);
  Surface second;
  second.parse_text(written);
  String again;
  second.format(&again);
  return again == written ? 0 : 1;
}

}  // namespace
