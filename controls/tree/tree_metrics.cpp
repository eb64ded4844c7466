// The tree's natural sizes (six interface units high; as wide as its
// laid-out lines), its scrollbars kept off until its layout shows them, and
// what follows its focus and enabled state (the focus look, the feature
// buttons).
#include "controls/host/tw_control_host.h"
#include "controls/tree/tw_tree.h"
#include "draw/tw_canvas_units.h"

int TreeControl::do_natural_width_get() {
  if (!layout_ensure()) return Control::do_natural_width_get();
  return metrics_.content_width + 2 * border_px() + (v_needed_ ? vertical_bar.thickness_get() : 0);
}

int TreeControl::do_natural_height_get(int width) {
  return font_units_to_pixels(6.0, window() ? window()->host_canvas() : nullptr);
}

void TreeControl::displayed_after(bool on) {
  ControlRef self(this);
  Control::displayed_after(on);
  if (!self.alive() || !on) return;
  vertical_bar.display_set(false);
  if (self.alive()) horizontal_bar.display_set(false);
  if (!self.alive()) return;
  // The layout shows the scrollbars the lines need.
  tree_state_.remove(TreeState::LayoutValid);
  layout_ensure();
}

void TreeControl::focus_changed(bool gained) {
  invalidate();
  feature_buttons_enable();
}

void TreeControl::enabled_changed(bool enabled) {
  ControlRef self(this);
  Control::enabled_changed(enabled);
  if (self.alive() && enabled) feature_buttons_enable();
}
