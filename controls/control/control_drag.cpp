// Control: the root's answer to a drag over it (files, when the control
// accepts them), and where a drag's point is on the window's canvas.
// Tests: controls/tests/drag_controls_test.cpp
#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "window/tw_drag_drop.h"

bool Control::drag_over(DropEvent& event) {
  if (!is_usable() || !state_has(ControlState::AcceptsFiles) || !event.offers_format(kDragFormatFiles)) return false;
  event.effect_set(DROPEFFECT_COPY);
  return true;
}

Point Control::drop_point_get(const DropEvent& event) const {
  Point point(event.x, event.y);
  if (window_) window_->host_point_from_screen(point);
  return point;
}
