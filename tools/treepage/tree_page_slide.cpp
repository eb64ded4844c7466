// TreePageControl's slide: a newly selected page moves into the page area
// from below or above over 100 ms, stepped by the window's timer on its
// clock, eased slow at both ends.
#include <algorithm>

#include "controls/control/tw_scroll_reveal.h"
#include "controls/host/tw_control_host.h"
#include "tools/treepage/tw_tree_page.h"

bool TreePageControl::slide_allowed() const { return slide_mode_allows(slide_mode); }

void TreePageControl::slide_begin(TreePageSlideDirection direction) {
  const int height = page_area.rect_get().height();
  if (!window() || page_area.items.empty() || height <= 0) return;
  slide_direction_ = direction;
  slide_start_ = window()->host_clock_now();
  // The page starts a whole area away: below when it moves up.
  slide_move_to(direction == TreePageSlideDirection::Up ? height : -height);
  tick_reasons_add(kTickSlide);
}

void TreePageControl::slide_move_to(int offset) {
  const int dy = offset - slide_at_;
  if (dy == 0) return;
  for (GroupboxItem& item : page_area.items) {
    if (Control::is_alive(item.control)) item.control->rect_move(0, dy);
  }
  slide_at_ = offset;
  page_area.invalidate();
}

void TreePageControl::slide_end() {
  if (slide_direction_ == TreePageSlideDirection::None) return;
  slide_direction_ = TreePageSlideDirection::None;
  slide_move_to(0);
  tick_reasons_remove(kTickSlide);
}

void TreePageControl::tick(uint32_t now) {
  if (slide_direction_ == TreePageSlideDirection::None) {
    tick_reasons_remove(kTickSlide);
    return;
  }
  const uint32_t elapsed = now - slide_start_;
  if (elapsed >= kSlideMilliseconds) {
    slide_end();
    return;
  }
  const int height = page_area.rect_get().height();
  const double left_over = 1.0 - slide_eased(static_cast<double>(elapsed) / kSlideMilliseconds);
  const int start = slide_direction_ == TreePageSlideDirection::Up ? height : -height;
  slide_move_to(static_cast<int>(start * left_over));
}
