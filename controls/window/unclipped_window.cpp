// The helper window of an unclipped control.
#include "controls/window/tw_unclipped_window.h"

namespace {

bool g_unclipped_class_registered = false;

}  // namespace

UnclippedControlWindow::UnclippedControlWindow(Control* root) : root_(root) {
  window_identity().kind = 2;
  window_identity().class_name = kUnclippedControlClass;
  erase_skip_set(true);
  frame_layout().frameless = true;
}

void UnclippedControlWindow::host_invalidate(const Rect& rect, bool window_coordinates) {
  // The root control paints at its own coordinates here (the canvas origin
  // is its top-left corner), so its rectangles need no conversion.
  Window::host_invalidate(rect, window_coordinates);
}

bool unclipped_window_class_register() {
  if (g_unclipped_class_registered) return true;
  g_unclipped_class_registered = framework_window_class_register(
      kUnclippedControlClass, nullptr, CS_VREDRAW | CS_HREDRAW | CS_OWNDC | CS_DROPSHADOW);
  return g_unclipped_class_registered;
}
