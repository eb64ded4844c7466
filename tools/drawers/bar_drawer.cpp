// BarDrawer: its strip's metrics, one row of bars in the strip less the
// inner margin, scrolling between two scroll areas, the
// header icon buttons at the right end, and the drawer side of reordering
// bars by dragging (where a bar lands, the move). Painting is in
// bar_drawer_paint.cpp, the scroll areas' mouse and the wheel in
// bar_drawer_input.cpp.
#include <algorithm>

#include "controls/layout/tw_interface_units.h"
#include "controls/host/tw_control_host.h"
#include "draw/tw_canvas_units.h"
#include "tools/drawers/tw_drawer.h"

// Lays out a row of bars that keep their measured widths and scroll when they do not fit beside
// the icon buttons. DrawerControl::calcs measures the tabs, then the calcs here takes the icons'
// room off the right end, decides whether to scroll and lets bars_place write the final rectangles
// and outlines. Everything that scrolls changes scroll_offset_ within 0 to scroll_maximum_ and
// calls bars_place again, so hit tests and drop positions read rectangles that already include the
// scrolling.
BarDrawer::BarDrawer() {
  tab_height_factor = 1.5;
  drawer_flags = DrawerFlag::SingleRow | DrawerFlag::HotTracking | DrawerFlag::NeverShrink;
}

BarDrawer::~BarDrawer() {
  for (BarDrawerIcon& icon : icons_) icon.button->window_detach();
}

ButtonControl* BarDrawer::icon_add(int32_t command, int32_t glyph, const char* tip) {
  BarDrawerIcon icon;
  icon.command = command;
  icon.button = std::make_unique<ButtonControl>();
  // The raw pointer stays valid after the move below, since icons_ takes over the unique_ptr and
  // the button itself does not move.
  ButtonControl* button = icon.button.get();
  button->setup("", nullptr, command, tip);
  button->icon_set(glyph);
  button->options2_set(ControlOption2::PartOfOwner, true);
  subcontrol_add(button);
  // A button added before the drawer has a window gets it later, in window_attach_after.
  if (window()) button->window_set(window());
  icons_.push_back(std::move(icon));
  arrangement_flag_set(true);
  return button;
}

int BarDrawer::window_attach_after(ControlHost* host) {
  const int result = DrawerControl::window_attach_after(host);
  for (BarDrawerIcon& icon : icons_) icon.button->window_set(host);
  return result;
}

void BarDrawer::displayed_after(bool on) {
  DrawerControl::displayed_after(on);
  for (BarDrawerIcon& icon : icons_) icon.button->display_set(on);
}

int BarDrawer::tab_row_height_measure(Canvas& canvas, double font_points, int border) const {
  // Points become pixels at 72 to the inch: 12 points at 96 dpi with a factor of 1.5 give 24
  // pixels, plus the margin above and below.
  return 2 * inner_margin_px() + static_cast<int>(tab_height_factor * font_points * canvas.dpi_y_get() / 72.0);
}

int BarDrawer::slant_measure(Canvas& canvas, int border) const { return font_units_to_pixels(0.25, &canvas); }

int BarDrawer::icons_place() {
  int x = bar_area_.right;
  // Without buttons, room or a window the bars may use the whole bar area.
  if (icons_.empty() || bar_area_.is_empty() || !window()) return x;
  const int gap = font_units_to_pixels(0.15, window()->host_canvas());
  for (BarDrawerIcon& icon : icons_) {
    ButtonControl& b = *icon.button;
    const int w = std::max(1, b.natural_width_get());
    // Buttons fill from the right, the first one added outermost. With x 300, a width of 20 and a
    // gap of 4, the button covers 281 to 300 and the next one ends at 276.
    b.rect_set(Rect(x - w + 1, bar_area_.top, x, bar_area_.bottom));
    b.display_set(is_displayed());
    x -= w + gap;
  }
  return x;
}

bool BarDrawer::calcs() {
  if (!DrawerControl::calcs()) return false;
  const Rect& r = rect_get();
  drop_mark_width_ = std::max(1, font_units_to_pixels(0.2, window()->host_canvas()));
  // The bars lie in the tab area less the inner margin on every side.
  const int margin = std::clamp(inner_margin_px(), 0, std::max(0, (tab_row_height() - 1) / 2));
  // The margin is capped at half the row, so top cannot pass bottom: a row of 20 pixels allows 9
  // at most, which leaves 2.
  bar_area_ = Rect(r.left + margin, r.top + margin, r.right - margin, r.top + tab_row_height() - 1 - margin);
  for (int i = 0; i < folder_count(); ++i) {
    DrawerFolder* f = folder_at(i);
    f->tab_rect.top = bar_area_.top;
    f->tab_rect.bottom = bar_area_.bottom;
  }
  // The icons go first, because the last pixel they leave free decides whether the bars fit.
  right_limit_ = icons_place();
  const DrawerFolder* last = folder_at(folder_count() - 1);
  const DrawerFolder* first = folder_at(0);
  // The bars as laid out from the left edge, before any scrolling.
  const int bars_width = last->tab_rect.right - first->tab_rect.left + 1;
  scrollable_ = bar_area_.left + bars_width - 1 > right_limit_;
  if (!scrollable_) {
    scroll_offset_ = 0;
    scroll_maximum_ = 0;
    left_area_ = right_area_ = Rect(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    bars_place();
    return true;
  }
  const int height = bar_area_.height();
  area_width_ = std::max(1, static_cast<int>(height * 0.85));
  left_area_ = Rect(bar_area_.left, bar_area_.top, bar_area_.left + area_width_ - 1, bar_area_.bottom);
  right_area_ = Rect(right_limit_ - area_width_ + 1, bar_area_.top, right_limit_, bar_area_.bottom);
  // Both scroll areas take room from the bars: 500 pixels of bars, areas of 20 and 300 pixels of
  // room give 500 + 40 - 300 = 240.
  scroll_maximum_ = std::max(0, bars_width + 2 * area_width_ - (right_limit_ - bar_area_.left + 1));
  // The offset survives a new layout, but a wider drawer or fewer bars may have lowered its
  // maximum.
  scroll_offset_ = std::clamp(scroll_offset_, 0, scroll_maximum_);
  bars_place();
  ensure_visible();
  return true;
}

void BarDrawer::bars_place() {
  int x = bar_area_.left + (scrollable_ ? area_width_ : 0) - scroll_offset_;
  for (int i = 0; i < folder_count(); ++i) {
    DrawerFolder* f = folder_at(i);
    // The width is read before left changes, as it depends on both edges.
    const int w = f->tab_rect.width();
    f->tab_rect.left = x;
    f->tab_rect.right = x + w - 1;
    // A bar's outline is its rectangle.
    const Rect& t = f->tab_rect;
    f->shape = {Point(t.left, t.bottom + 1), Point(t.left, t.top), Point(t.right + 1, t.top),
                Point(t.right + 1, t.bottom + 1)};
    x += w;
  }
}

// Needs the rectangles bars_place has written, as it shifts the offset by just the pixels the
// current bar is hidden.
void BarDrawer::ensure_visible() {
  const DrawerFolder* f = folder_at(current());
  if (!scrollable_ || !f) return;
  const int view_left = left_area_.right + 1;
  const int view_right = right_area_.left - 1;
  int offset = scroll_offset_;
  if (f->tab_rect.left < view_left) offset -= view_left - f->tab_rect.left;
  if (f->tab_rect.right > view_right) offset += f->tab_rect.right - view_right;
  offset = std::clamp(offset, 0, scroll_maximum_);
  if (offset == scroll_offset_) return;
  scroll_offset_ = offset;
  bars_place();
  invalidate();
}

bool BarDrawer::scroll_step(int direction) { return scroll_units(direction, 1.7); }

bool BarDrawer::scroll_units(int direction, double units) {
  if (!scrollable_ || !window()) return false;
  const int step = std::max(1, font_units_to_pixels(units, window()->host_canvas()));
  const int offset = std::clamp(scroll_offset_ + (direction < 0 ? -step : step), 0, scroll_maximum_);
  // False at either end of the range, which tells drag_scroll_tick that the drop mark need not
  // follow.
  if (offset == scroll_offset_) return false;
  scroll_offset_ = offset;
  bars_place();
  invalidate();
  return true;
}

int BarDrawer::drop_index_at(Point point) const {
  const int n = folder_count();
  if (n == 0) return 0;
  if (point.x < folder_at(0)->tab_rect.left) return 0;
  for (int i = 0; i < n; ++i) {
    const Rect& t = folder_at(i)->tab_rect;
    // The right half of a bar means the place after it: on a bar from 100 to 199, x 149 gives i
    // and x 150 gives i + 1.
    if (point.x >= t.left && point.x <= t.right) return point.x > (t.left + t.right) / 2 ? i + 1 : i;
  }
  return n;
}

bool BarDrawer::bar_drop(int source, int drop_index) {
  // A drop index equal to the folder count is valid and means after the last bar.
  if (!folder_at(source) || drop_index < 0 || drop_index > folder_count()) return false;
  // Moving rightwards, the bar leaves its own place before the insertion point.
  const int to = drop_index > source ? drop_index - 1 : drop_index;
  // Dropping bar 1 at index 3 moves it to 2; dropping it at 1 or 2 leaves it where it is, and
  // folder_move still returns true.
  return folder_move(source, to);
}

void BarDrawer::covered_region_add(Region& region) {
  if (!is_shown() || !folder_at(0)) return;
  // The whole rectangle counts as covered here, not just the tab outlines as in DrawerControl.
  region_rect_add(region, rect_get());
  page_covered_add(region);
}
