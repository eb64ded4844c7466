// A control's nested mouse capture, held at its window (and at its own top
// window when it is drawn unclipped in a helper window).
#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"

namespace {

// Whether the control's capture-change look needs a redraw: a control that
// shows the capture (a pressed button) paints it.
void capture_redraw(Control* c) {
  if (c->is_shown()) c->invalidate();
}

}  // namespace

bool Control::mouse_capture_begin() {
  if (!window()) return false;
  if (options_has(ControlOption::HasCapture)) return true;
  ControlHost* top = top_window();
  if (top && top != window()) top->capture_push(this);
  window()->capture_push(this);
  options_set(ControlOption::HasCapture, true);
  capture_redraw(this);
  return true;
}

bool Control::mouse_capture_end() {
  if (!options_has(ControlOption::HasCapture) || !window()) return false;
  ControlHost* top = top_window();
  if (top && top != window()) top->capture_pop(this);
  window()->capture_pop(this);
  options_set(ControlOption::HasCapture, false);
  capture_redraw(this);
  return true;
}

Control* Control::capture_holder_get() {
  for (Control* c = this; c; c = c->owner_get()) {
    if (c->options_has(ControlOption::HasCapture)) return c;
  }
  return nullptr;
}

Control* Control::capture_find() {
  if (is_usable() && options_has(ControlOption::HasCapture)) return this;
  for (Control* sub : subcontrols()) {
    if (Control* found = sub->capture_find()) return found;
  }
  return nullptr;
}
