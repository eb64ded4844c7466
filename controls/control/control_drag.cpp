// Control: the root's answer to a drag over it (files, when the control
// accepts them).
// Tests: controls/tests/drag_controls_test.cpp
#include "controls/control/tw_control.h"
#include "window/tw_drag_drop.h"

bool Control::drag_over(DropEvent& event) {
  if (!is_usable() || !state_has(ControlState::AcceptsFiles) || !event.offers_format(kDragFormatFiles)) return false;
  event.effect_set(DROPEFFECT_COPY);
  return true;
}
