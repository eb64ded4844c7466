// Small switches of a control: the dependency master, painting pending
// changes now, and the paint of one control within its window's paint.
// (Enabling and the focusable switch live with the visibility switches in
// control_visibility.cpp.)
#include <vector>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "draw/tw_canvas.h"

void Control::dependency_master_set(Control* master) {
  dependency_edit().source = master;
  for (Control* part : subcontrols_) part->dependency_master_set(master);
}

void Control::window_update() {
  if (is_shown() && window_) window_->host_update();
}

void Control::window_paint(Canvas& canvas) {
  if (!is_shown() || unclipped_window_) return;
  ControlRef self(this);
  const bool window_units = options_has(ControlOption::WindowCoordinates);
  if (window_units) {
    // The control lives in plain window pixels, whatever the canvas maps.
    canvas.clip_push_unclipped();
    canvas.mapping_push();
    canvas.mapping_text_set();
    canvas.origin_set(Point(0, 0));
  }
  Rect box = redraw_rect_get();
  if (!canvas.rect_invisible(box)) {
    bool clipped = canvas.clip_push_rect(box);
    paint(canvas, look_state_get());
    if (clipped) canvas.clip_pop();
  }
  if (self.alive()) redraw_pending_clear();
  if (window_units) {
    canvas.origin_restore();
    canvas.mapping_pop();
    canvas.clip_pop();
  }
}
