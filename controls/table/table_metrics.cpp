// The table's natural height (its feature buttons' band included), the
// region it paints, and its scrollbars kept off until its layout shows
// them.
#include "controls/table/tw_table.h"

int TableControl::do_natural_height_get(int width) {
  if (!window()) return 80;
  return Control::do_natural_height_get(width) + feature_band_height();
}

void TableControl::covered_region_add(Region& region) {
  if (!is_shown() || state_has(ControlState::Transparent) || options_has(ControlOption::WindowCoordinates)) return;
  Rect covered = rect_get();
  covered.bottom -= feature_band_height();
  if (covered.bottom >= covered.top) region_rect_add(region, covered);
}

void TableControl::displayed_after(bool on) {
  ControlRef self(this);
  Control::displayed_after(on);
  if (!self.alive() || !on) return;
  vertical_bar.display_set(false);
  if (self.alive()) horizontal_bar.display_set(false);
}
