// The window's reports about a control's value, and two small queries of
// controls in a window.
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "controls/host/tw_window.h"
#include "draw/tw_canvas_units.h"

void HostNotices::control_error_format(const char* setting, Control* control, uint32_t flags, const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  control_error_show(setting, control, text, flags);
}

bool Window::control_in_list(const std::vector<Control*>& list, const Control* control) {
  for (const Control* c : list) {
    if (c && c->subtree_contains(control)) return true;
  }
  return false;
}

int Window::control_frame_extra() { return 2 * border_thickness_get() + font_units_to_pixels(1.18, this); }
