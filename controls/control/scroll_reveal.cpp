// Scrolling something into view: the shared arithmetic.
#include "controls/control/tw_scroll_reveal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

int reveal_first_item(int index, int first, int visible, int count, RevealMode mode) {
  if (visible < 1) return first;
  index = std::clamp(index, 0, std::max(0, count));
  int64_t wanted = first;
  switch (mode) {
    // With 5 visible entries, index 10 gives first 8, two entries on either side; an even page has
    // one entry fewer above than below.
    case RevealMode::Centre: wanted = int64_t{index} - (visible - 1) / 2; break;
    case RevealMode::Top: wanted = index; break;
    case RevealMode::Bottom: wanted = int64_t{index} - visible + 1; break;
    // The wish stays at the present first entry, so the final clamp moves it only as far as the
    // index needs.
    case RevealMode::Least: break;
  }
  // Never past the last full page (which wins over keeping an index past
  // the end in view), never before the first entry.
  const int64_t high = std::max<int64_t>(0, std::min<int64_t>(index, int64_t{count} - visible));
  // Capping at high keeps the clamp's bounds in order: index 10 of 10 with 4 visible gives high 6
  // and low 6, not 7.
  const int64_t low = std::min<int64_t>(high, std::max<int64_t>(0, int64_t{index} - visible + 1));
  return static_cast<int>(std::clamp(wanted, low, high));
}

int reveal_span_offset(int x, int width, int offset, int view) {
  if (x < offset) return x;
  // A span wider than the view counts as one view wide, so its left edge wins over its right.
  const int64_t shown = std::min<int64_t>(width, view);
  const int64_t end = int64_t{x} + shown - view;
  return end > offset ? static_cast<int>(end) : offset;
}

int reveal_column_offset(int l, int c, int g, int offset, int view) {
  return reveal_span_offset(l, static_cast<int>(std::min<int64_t>(int64_t{c} + g, INT32_MAX)), offset, view);
}

int reveal_text_offset(int x, int offset, int view, int widest) {
  int64_t o = std::clamp<int64_t>(offset, int64_t{x} - view, x);
  o = std::min<int64_t>(o, int64_t{widest} - view);
  return static_cast<int>(std::max<int64_t>(o, 0));
}

// Slow at both ends and fastest in the middle: 0.25 gives 0.125, 0.5 gives 0.5, 0.75 gives 0.875.
double slide_eased(double t) {
  const double s = 2 * t - 1;
  const double c = -1.5 - std::fabs(s) + 1;
  if (c == 0) return 0;
  return (s * -1.5 / c + 1) / 2;
}
