// DrawerControl's slide: on a change of folder the old page moves out to
// one side while the new one comes in from the other over 100 ms, stepped
// by the window's timer on its clock, eased slow at both ends. A larger
// index comes in from the right.
#include "controls/control/tw_scroll_reveal.h"
#include "controls/host/tw_control_host.h"
#include "tools/drawers/tw_drawer.h"

namespace {

void page_members_move(Groupbox& page, int dx) {
  if (dx == 0) return;
  for (GroupboxItem& item : page.items) {
    if (Control::is_alive(item.control)) item.control->rect_move(dx, 0);
  }
  page.invalidate();
}

}  // namespace

void DrawerControl::slide_begin(int from, DrawerSlideDirection direction) {
  DrawerFolder* old = folder_at(from);
  DrawerFolder* next = folder_at(current_);
  if (!window() || !old || !next || old == next) return;
  const int width = next->page.rect_get().width();
  if (width <= 0 || (next->page.items.empty() && old->page.items.empty())) return;
  slide_direction_ = direction;
  slide_from_ = from;
  slide_start_ = window()->host_clock_now();
  // The old page stays shown until it has left.
  old->page.hidden_set(false);
  // The new page starts a whole width away; from then on both move alike.
  slide_at_ = slide_start_offset();
  page_members_move(next->page, slide_at_);
  tick_reasons_add(kTickSlide);
}

int DrawerControl::slide_start_offset() const {
  const DrawerFolder* next = folder_at(current_);
  const int width = next ? next->page.rect_get().width() : 0;
  return slide_direction_ == DrawerSlideDirection::FromRight ? width : -width;
}

// The new page's members `offset` pixels from their place; the old page's
// a whole page width nearer the side they leave to.
void DrawerControl::slide_move_to(int offset) {
  const int dx = offset - slide_at_;
  if (dx == 0) return;
  DrawerFolder* next = folder_at(current_);
  DrawerFolder* old = folder_at(slide_from_);
  if (next) page_members_move(next->page, dx);
  if (old && old != next) page_members_move(old->page, dx);
  slide_at_ = offset;
}

void DrawerControl::slide_end() {
  if (slide_direction_ == DrawerSlideDirection::None) return;
  const int start = slide_start_offset();
  slide_direction_ = DrawerSlideDirection::None;
  tick_reasons_remove(kTickSlide);
  // Both pages back to their places; the old one hidden.
  DrawerFolder* old = folder_at(slide_from_);
  DrawerFolder* next = folder_at(current_);
  if (next) page_members_move(next->page, -slide_at_);
  if (old && old != next) page_members_move(old->page, start - slide_at_);
  slide_at_ = 0;
  slide_from_ = -1;
  pages_show();
  invalidate();
}

void DrawerControl::tick(uint32_t now) {
  if (slide_direction_ == DrawerSlideDirection::None) {
    tick_reasons_remove(kTickSlide);
    return;
  }
  const uint32_t elapsed = now - slide_start_;
  if (elapsed >= kSlideMilliseconds) {
    slide_end();
    return;
  }
  const double left_over = 1.0 - slide_eased(static_cast<double>(elapsed) / kSlideMilliseconds);
  slide_move_to(static_cast<int>(slide_start_offset() * left_over));
}
