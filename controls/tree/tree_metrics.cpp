// The tree's natural height.
#include "controls/host/tw_control_host.h"
#include "controls/tree/tw_tree.h"
#include "draw/tw_canvas_units.h"

int TreeControl::natural_height_get(int width) {
  return font_units_to_pixels(6.0, window() ? window()->host_canvas() : nullptr);
}
