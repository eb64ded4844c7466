// Helpers shared by the text box's sources (tw_text_box.cpp,
// tw_text_box_layout.cpp): rounding and UTF-16 surrogate tests. Not for use
// outside the text box.
#pragma once

#include <cmath>

namespace text_box_internal {

// Round half away from zero.
inline int round_away(double v) { return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

inline bool high_surrogate(int c) { return c >= 0xD800 && c < 0xDC00; }
inline bool low_surrogate(int c) { return c >= 0xDC00 && c < 0xE000; }

}  // namespace text_box_internal
