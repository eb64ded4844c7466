// Two small queries of controls in a window.
#include <vector>

#include "controls/window/tw_window.h"
#include "draw/tw_canvas_units.h"

bool Window::control_in_list(const std::vector<Control*>& list, const Control* control) {
  for (const Control* c : list) {
    if (c && c->subtree_contains(control)) return true;
  }
  return false;
}

int Window::control_frame_extra() { return 2 * border_thickness_get() + font_units_to_pixels(1.18, this); }
