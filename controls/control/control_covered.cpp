// What a control covers of its window's background, and the helper window
// of a control that draws unclipped.
#include <algorithm>
#include <cmath>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "draw/tw_surface_objects.h"

void Control::region_rect_add(Region& region, Rect rect) {
  // Only the part left by the imposed clip rectangles may count as covered; a rectangle wholly
  // clipped away adds nothing.
  Rect visible = redraw_rect_get();
  rect = Rect(std::max(rect.left, visible.left), std::max(rect.top, visible.top), std::min(rect.right, visible.right),
              std::min(rect.bottom, visible.bottom));
  if (rect.is_empty()) return;
  rect_to_window(rect);
  // rect_to_window rounds outward, so the last column and row may be only partly covered. They are
  // given up: 10 to 21 at scale 2 becomes 5 to 11, then 5 to 10.
  if (window_ && window_->host_is_scaled()) {
    rect.right -= 1;
    rect.bottom -= 1;
    if (rect.is_empty()) return;
  }
  region.add_rect(rect);
}

// The root's answer to the covered-region hook: a shown control that is
// not transparent covers its rectangle; a round-ended one its middle.
void Control::covered_region_add(Region& region) {
  if (!is_shown() || state_has(ControlState::Transparent)) return;
  if (options_has(ControlOption::WindowCoordinates)) return;
  Rect r = rect_;
  if (options_has(ControlOption::RoundEnded)) {
    // For rows 0 to 19, half is 10 and trunc(14.14) is 14, so with a border of 1 each side gives
    // up 5 pixels.
    int half = (r.bottom - r.top + 1) / 2;
    int narrow = border_px_ + static_cast<int>(std::trunc(half * std::sqrt(2.0))) - half;
    r.left += narrow;
    r.right -= narrow;
    // A control too narrow for both cuts shrinks to its middle column instead of an inverted
    // rectangle.
    if (r.right < r.left) r.left = r.right = (r.left + r.right) / 2;
  }
  region_rect_add(region, r);
}

void Control::unclipped_set(bool on) {
  if (!window_) return;
  if (on) {
    if (unclipped_window_) return;
    // The window is told before the helper opens, and this is taken back if opening fails, so no
    // control stays registered without a helper.
    window_->unclipped_control_set(this);
    unclipped_window_ = window_->host_unclipped_open(this);
    if (!unclipped_window_) {
      window_->unclipped_control_set(nullptr);
      return;
    }
    if (is_shown()) unclipped_position();
    return;
  }
  if (!unclipped_window_) return;
  ControlHost* helper = unclipped_window_;
  // Cleared before the close, so a call that comes back during it finds no helper to close again.
  unclipped_window_ = nullptr;
  if (window_->unclipped_control() == this) window_->unclipped_control_set(nullptr);
  window_->host_unclipped_close(this, helper);
}

void Control::unclipped_position() {
  if (unclipped_window_ && window_ && is_shown()) window_->host_unclipped_place(this, unclipped_window_);
}

// A helper of any owner up the chain counts, since its parts are inside it too.
bool Control::in_unclipped() const {
  for (const Control* c = this; c; c = c->owner_) {
    if (c->unclipped_window_) return true;
  }
  return false;
}
