// The tree's natural height, and its scrollbars kept off until its layout
// shows them.
#include "controls/host/tw_control_host.h"
#include "controls/tree/tw_tree.h"
#include "draw/tw_canvas_units.h"

int TreeControl::natural_height_get(int width) {
  return font_units_to_pixels(6.0, window() ? window()->host_canvas() : nullptr);
}

void TreeControl::displayed_after(bool on) {
  ControlRef self(this);
  Control::displayed_after(on);
  if (!self.alive() || !on) return;
  vertical_bar.display_set(false);
  if (self.alive()) horizontal_bar.display_set(false);
}
