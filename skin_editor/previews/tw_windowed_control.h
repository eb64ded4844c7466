// WindowedControl: a control that owns a whole framework window and shows
// it as a child window (of our own window manager, painted into the
// control's window) over the control's rectangle. The hosted window is
// made on the control's first display, shown and hidden with it, moved
// with each re-layout, and closed when the control goes.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>

#include "controls/control/tw_control.h"
#include "controls/window/tw_window.h"
#include "window/tw_window_flags.h"

// The hosted window's class unless a derived class registers its own.
inline constexpr char kWindowedControlClass[] = "Tarnwick Windowed Control";

class WindowedControl : public Control {
 public:
  // "Unset" preferred height: the hosted window's own height counts.
  static constexpr int32_t kHeightUnset = INT32_MIN;

  // Takes the window over; it is created with the style when the control
  // is first displayed.
  WindowedControl(std::unique_ptr<Window> hosted, FlagWord<WindowStyle> style);
  ~WindowedControl() override;

  Window* hosted() const { return hosted_.get(); }
  FlagWord<WindowStyle> hosted_style() const { return style_; }
  int32_t preferred_height = kHeightUnset;

 protected:
  int do_natural_height_get(int width) override;
  void displayed_after(bool on) override;
  void hidden_after(bool hidden) override;
  void do_relayout() override;
  // The hosted window paints the whole rectangle.
  void paint(Canvas& canvas, const LookState& look) override {}

 private:
  std::unique_ptr<Window> hosted_;
  FlagWord<WindowStyle> style_;
  // The hosted window's height when it was made, before it was placed.
  int own_height_ = 0;
  // Makes the native window when it has none (false when it cannot).
  bool hosted_create();
  void hosted_place();
};
