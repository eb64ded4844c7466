// The helper window of an unclipped control: a window of its own, child of
// the control's window, in which the control and its shown subcontrols
// draw themselves so that they may extend beyond their window's clipping.
// It has no control list of its own; its root control is the control.
#pragma once

#include "controls/window/tw_window.h"

inline constexpr char kUnclippedControlClass[] = "Tarnwick Unclipped Control";

class UnclippedControlWindow : public Window {
 public:
  explicit UnclippedControlWindow(Control* root);

  void root_forget() { root_ = ControlRef(); }

  // The root control's invalidations are the helper's.
  void host_invalidate(const Rect& rect, bool window_coordinates) override;

 protected:
  Control* root_control_get() const override { return root_.get(); }

 private:
  ControlRef root_;
};

// Registers the helper windows' class once per process; false when it
// cannot be registered.
bool unclipped_window_class_register();
