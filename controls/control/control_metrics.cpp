// The root's share of measuring and re-laying out: the line height on the
// window's canvas, the font-change handler, and the subcontrols following
// the displayed state. (The root's natural sizes are with its other
// answers in control_hooks.cpp.)
#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "draw/tw_canvas.h"

int Control::line_height_ensure() {
  if (line_measured_ || !window_) return line_height_;
  Canvas* canvas = window_->host_canvas();
  if (!canvas || !canvas->hdc) return line_height_;
  line_height_measure(*canvas);
  line_measured_ = true;
  return line_height_;
}

void Control::font_apply(bool from_fit) {
  line_measured_ = false;
  if (options_has(ControlOption::FontLocked) || !window_) return;
  if (!from_fit && state_has(ControlState::FontFollowsHeight) && is_displayed()) {
    // The fit stores the size for the present height and comes back here
    // with from_fit set when the size changed.
    double before = font_.size;
    ControlRef self(this);
    font_size_from_height();
    if (!self.alive() || font_.size != before) return;
  }
  line_height_ensure();
  invalidate();
}

void Control::displayed_before(bool on) {
  if (!on) subcontrols_display_set(false);
}

void Control::displayed_after(bool on) {
  if (on) {
    subcontrols_display_set(true);
  } else {
    idle_look_set(false);
  }
}
