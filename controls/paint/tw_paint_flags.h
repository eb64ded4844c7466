// The flags of a skin surface's border as the controls paint it.
#pragma once

#include <cstdint>

#include "core/tw_flag_word.h"

// How paint_element draws the border. The bits are the canvas's own
// surface flags for a border (Canvas::surface_paint and its kin take the
// word).
enum class PaintFlag : uint32_t {
  None = 0,
  Sunken = 0x1,     // the border sunken (pressed buttons, fields)
  BlackEdge = 0x2,  // a dark outline around the border
  Round = 0x10,     // round ends
};
template <>
struct FlagEnumTraits<PaintFlag> {
  static constexpr bool enabled = true;
};
