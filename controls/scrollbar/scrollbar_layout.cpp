// The scrollbar's metrics and layout: its thickness, natural sizes, the
// arrows and the track, and the skin elements of its parts.
#include <algorithm>
#include <climits>

#include "controls/host/tw_control_host.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "draw/tw_canvas_units.h"

namespace {

// The skin elements of the parts, horizontal and vertical.
constexpr int32_t kScrollbarArrowX = 44;     // ScrollArrowX
constexpr int32_t kScrollbarArrowY = 47;     // ScrollArrowY
constexpr int32_t kScrollbarInteriorX = 12;  // ScrollbarInterior
constexpr int32_t kScrollbarInteriorY = 46;  // ScrollbarInteriorY
constexpr int32_t kScrollbarThumbX = 45;     // ScrollButtonX
constexpr int32_t kScrollbarThumbY = 48;     // ScrollButtonY

}  // namespace

int Scrollbar::thickness_get() {
  // The bar's own thickness_units win over the standard thickness. The conversion gets a null
  // canvas while the bar has no window.
  if (thickness_units > 0.0f) {
    return font_units_to_pixels(thickness_units, window() ? window()->host_canvas() : nullptr);
  }
  return scrollbar_thickness_get();
}

// A horizontal bar's width comes from the standard thickness even when thickness_units is set;
// only its height follows the bar's own thickness.
int Scrollbar::do_natural_width_get() { return is_horizontal() ? 3 * scrollbar_thickness_get() : thickness_get(); }

int Scrollbar::do_natural_height_get(int width) { return thickness_get(); }

int Scrollbar::do_width_max_get() { return is_horizontal() ? INT32_MAX : thickness_get(); }

void Scrollbar::do_relayout() {
  // A hidden bar keeps the rectangles of its last layout.
  if (!is_shown()) return;
  Rect r = rect_get();
  inner_rect_set(r);
  if (r.is_empty()) {
    // Right and bottom are inclusive, so this rectangle has width 0 and contains no point. The
    // position is written directly below, so nobody is notified of that change.
    Rect none(0, 0, -1, -1);
    low_arrow_rect = high_arrow_rect = track_rect = thumb_rect = none;
    position = minimum;
    return;
  }
  // Here both arrow rectangles cover the whole bar, so code that tests them has to check NoArrows
  // first, as part_at_point and track_get do.
  if (flags.has(ScrollbarFlag::NoArrows)) {
    low_arrow_rect = high_arrow_rect = track_rect = r;
    return;
  }
  bool horizontal = is_horizontal();
  int length = horizontal ? r.right - r.left + 1 : r.bottom - r.top + 1;
  int thickness = horizontal ? r.bottom - r.top + 1 : r.right - r.left + 1;
  // Small arrows are about half the thickness: 17 pixels give (17 + 2) / 2 = 9.
  int arrow = flags.has(ScrollbarFlag::SmallArrows) ? std::max(1, (thickness + 2) / 2) : thickness;
  // The arrows never overlap: each reaches the middle at most.
  int first = std::min(arrow, length / 2);
  // The second arrow takes the odd pixel. With length 15 and arrow 17 the arrows get 7 and 8, and
  // the track between them comes out empty.
  int second = std::min(arrow, length - length / 2);
  if (horizontal) {
    low_arrow_rect = Rect(r.left, r.top, r.left + first - 1, r.bottom);
    high_arrow_rect = Rect(r.right - second + 1, r.top, r.right, r.bottom);
    track_rect = Rect(low_arrow_rect.right + 1, r.top, high_arrow_rect.left - 1, r.bottom);
  } else {
    low_arrow_rect = Rect(r.left, r.top, r.right, r.top + first - 1);
    high_arrow_rect = Rect(r.left, r.bottom - second + 1, r.right, r.bottom);
    track_rect = Rect(r.left, low_arrow_rect.bottom + 1, r.right, high_arrow_rect.top - 1);
  }
}

int32_t Scrollbar::arrow_element() {
  // The order matters: highlight wins over disabled, and disabled over focus. thumb_element keeps
  // the same order.
  if (state_has(ControlState::Highlighted)) return skin().highlight_background;
  if (is_disabled()) return skin().disabled_background;
  if (focus_look_separate()) return skin().focus_background;
  return is_horizontal() ? kScrollbarArrowX : kScrollbarArrowY;
}

int32_t Scrollbar::interior_element() { return is_horizontal() ? kScrollbarInteriorX : kScrollbarInteriorY; }

int32_t Scrollbar::thumb_element() {
  // ThumbHighlighted lights the thumb alone; arrow_element does not look at it.
  if (state_has(ControlState::Highlighted) || flags.has(ScrollbarFlag::ThumbHighlighted)) {
    return skin().highlight_background;
  }
  if (is_disabled()) return skin().disabled_background;
  if (focus_look_separate()) return skin().focus_background;
  return is_horizontal() ? kScrollbarThumbX : kScrollbarThumbY;
}
