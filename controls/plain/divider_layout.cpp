// The divider's and the spacer's metrics and layout: the divider's
// default margins, the rectangle of its line and its natural sizes; the
// splitter bar's orientation; the spacer's inner rectangle.
#include <climits>

#include "controls/host/tw_control_host.h"
#include "controls/layout/tw_interface_units.h"
#include "controls/plain/tw_plain.h"

namespace {

// Works out where a divider draws its line and how much room it asks for, and sets the inner
// rectangles of divider and spacer. Across the line the margins count twice: as pixel gaps in the
// natural size, and as a ratio that shares out the space really given. Along the line they simply
// shorten it.
Canvas* divider_canvas(const Control* c) { return c->window() ? c->window()->host_canvas() : nullptr; }

}  // namespace

void DividerControl::margins_default() {
  if (vertical) {
    margins.clear();
  } else {
    margins = Margins{0.0, 0.4, 0.0, 0.4};
  }
}

Rect& DividerControl::line_rect(Rect& out) {
  out = rect_get();
  Canvas* canvas = divider_canvas(this);
  if (vertical) {
    int free = (out.right - out.left + 1) - thickness;
    // With 12 rows, thickness 2 and equal margins, 10 rows are free and the line starts 5 below
    // the top. Without free space the rectangle keeps its full height, and margins summing to 0
    // centre the line.
    if (free > 0) {
      double sum = margins.left + margins.right;
      double ratio = sum > 0 ? margins.left / sum : 0.5;
      out.left += double_round(free * ratio);
      out.right = out.left + thickness - 1;
    }
    out.top += margins_gap_top(margins, canvas);
    out.bottom -= margins_gap_bottom(margins, canvas);
  } else {
    int free = (out.bottom - out.top + 1) - thickness;
    if (free > 0) {
      double sum = margins.top + margins.bottom;
      double ratio = sum > 0 ? margins.top / sum : 0.5;
      out.top += double_round(free * ratio);
      out.bottom = out.top + thickness - 1;
    }
    out.left += margins_gap_left(margins, canvas);
    out.right -= margins_gap_right(margins, canvas);
  }
  return out;
}

int DividerControl::do_natural_width_get() {
  if (!vertical) return 0;
  return margins_gap_horizontal(margins, divider_canvas(this)) + thickness;
}

int DividerControl::do_natural_height_get(int width) {
  if (vertical) return 1;
  return margins_gap_vertical(margins, divider_canvas(this)) + thickness;
}

// A vertical divider may not grow past its natural width, while a horizontal one stretches without
// limit.
int DividerControl::do_width_max_get() { return vertical ? natural_width_get() : INT32_MAX; }

void DividerControl::do_relayout() { inner_rect_set(rect_get()); }

void SplitterBar::vertical_set(bool on) {
  vertical = on;
  // Switching the orientation replaces margins set earlier with the defaults, so custom margins
  // must be set afterwards.
  margins_default();
}

void SplitterBar::orientation_set(bool vertical_bar) {
  vertical_set(vertical_bar);
  cursor_set(vertical_bar ? ControlCursor::SizeWestEast : ControlCursor::SizeNorthSouth);
}

void SpacerControl::do_relayout() { inner_rect_set(rect_get()); }
