// The listbox's own layout inside the rectangle its window gave it: the
// caption across the top, the strip of feature buttons along the bottom, the vertical scrollbar along
// the right edge when the entries do not fit, and the text area left over.
#include <algorithm>

#include "controls/list/tw_listbox.h"

bool Listbox::scrollbar_needed() {
  if (!is_displayed() || !has_rect()) return false;
  const int rows = rows_fitting_get();
  return rows > 0 && static_cast<int>(entries.size()) > rows;
}

void Listbox::do_relayout() {
  Control::do_relayout();
  if (!is_displayed() || !has_rect()) return;
  ControlRef self(this);
  Rect area = inner_rect_get();
  area.top += caption.height_get(*this);
  const int band = feature_band_height();
  const Rect strip(area.left, area.bottom - band + 1, area.right, area.bottom);
  area.bottom -= band;
  inner_rect_set(area);

  if (scrollbar_needed()) {
    const int width = scrollbar.thickness_get();
    scrollbar.rect_set(Rect(area.right - width + 1, area.top, area.right, area.bottom));
    if (!self.alive()) return;
    area.right -= width;
    inner_rect_set(area);
    if (!scrollbar.is_displayed()) scrollbar.display_set(true);
    if (!self.alive()) return;
    scrollbar.hidden_set(is_hidden());
    if (!self.alive()) return;
    const int count = static_cast<int>(entries.size());
    scrollbar.state_set(0, std::max(0, count - 1), std::max(1, rows_fitting_get()), top_index);
  } else {
    top_index = 0;
    scrollbar.position_set(0, false);
    if (!self.alive()) return;
    if (scrollbar.is_displayed()) scrollbar.display_set(false);
    if (!self.alive()) return;
    scrollbar.rect_set(Rect());
  }
  if (!self.alive()) return;
  feature_buttons_place(strip);
  if (self.alive()) focus_reveal_mode(0);
}

void Listbox::feature_buttons_place(const Rect& strip) {
  ControlRef self(this);
  int x = strip.left;
  for (ButtonControl* b : feature_buttons) {
    if (b->feature_options.has(FeatureOption::Hidden)) continue;
    const int width = std::min(b->natural_width_get(), std::max(0, strip.right - x + 1));
    b->rect_set(strip.height() > 0 ? Rect(x, strip.top, x + width - 1, strip.bottom) : Rect());
    if (!self.alive()) return;
    // A button added to a list already on the screen comes with it.
    if (!b->is_displayed()) b->display_set(true);
    if (!self.alive()) return;
    b->hidden_set(is_hidden() || strip.height() <= 0);
    if (!self.alive()) return;
    x += width;
  }
}
