// The table's natural height, and its scrollbars kept off until its layout
// shows them.
#include "controls/table/tw_table.h"

int TableControl::do_natural_height_get(int width) {
  if (!window()) return 80;
  return Control::do_natural_height_get(width);
}

void TableControl::displayed_after(bool on) {
  ControlRef self(this);
  Control::displayed_after(on);
  if (!self.alive() || !on) return;
  vertical_bar.display_set(false);
  if (self.alive()) horizontal_bar.display_set(false);
}
