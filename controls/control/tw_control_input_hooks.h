// ControlInputHooks: the keyboard and mouse input a control hears, as the
// window routes it: keys offered to the control and to its owners, the
// twelve button hooks, presses outside a drop-down's helper window, the
// owners' chance at a click on a subcontrol, the pointer entering, moving
// over and leaving the control, the two wheels, and the hot mode the hover
// look follows. Control inherits them protected: the window and the host
// reach them through a Control* (their friends), a family overrides them
// among its protected hooks in its *_input.cpp, and a family's override
// reaches the root's answer as Control::left_press(...). Every hook does
// nothing and answers false (not taken) until a control class overrides it.
#pragma once

#include <cstdint>

#include "controls/control/tw_input_events.h"

class Control;

class ControlInputHooks {
 public:
  virtual ~ControlInputHooks() = default;

 protected:
  // ---- Keys ----
  // The class's own key map; true when handled (a refused key beeps and
  // counts as handled).
  virtual bool key_down(const KeyEvent& event) { return false; }
  // An owner's chance to take a key aimed at one of its subcontrols.
  virtual bool subcontrol_key(Control* sub, const KeyEvent& event) { return false; }
  // The control claims a function key or Delete (a virtual-key code) that
  // a native child window would otherwise swallow.
  virtual bool key_claim(int32_t virtual_key) { return false; }

  // ---- Mouse buttons (points in canvas coordinates, or window
  // coordinates for ControlOption::WindowCoordinates) ----
  virtual bool left_press(const MouseEvent& event) { return false; }
  virtual bool left_release(const MouseEvent& event) { return false; }
  virtual bool left_click(const MouseEvent& event) { return false; }
  virtual bool left_double_click(const MouseEvent& event) { return false; }
  // A press or release outside the helper window that hosts a subcontrol
  // (a drop-down list), and a click there.
  virtual void outside_press(const MouseEvent& event) {}
  virtual void outside_click(const MouseEvent& event) {}
  virtual bool middle_press(const MouseEvent& event) { return false; }
  virtual bool middle_release(const MouseEvent& event) { return false; }
  virtual bool middle_click(const MouseEvent& event) { return false; }
  virtual bool middle_double_click(const MouseEvent& event) { return false; }
  virtual bool right_press(const MouseEvent& event) { return false; }
  virtual bool right_release(const MouseEvent& event) { return false; }
  virtual bool right_click(const MouseEvent& event) { return false; }
  virtual bool right_double_click(const MouseEvent& event) { return false; }
  // Owner hooks, asked of each owner of the control under the mouse,
  // innermost first.
  virtual bool subcontrol_click(Control* sub, const MouseEvent& event) { return false; }
  virtual bool subcontrol_middle_click(Control* sub, const MouseEvent& event) { return false; }
  virtual bool subcontrol_right_click(Control* sub, const MouseEvent& event) { return false; }

  // ---- Hover ----
  // The pointer entered or left the control (hover_route, hover_leave).
  virtual void mouse_enter(const MouseEvent& event) {}
  virtual void mouse_leave() {}
  // The pointer moved over the control (entered or already inside), or
  // moved anywhere while the control holds the capture. True when the
  // control took the move: its subcontrols are not asked.
  virtual bool mouse_moved(const MouseEvent& event) { return false; }

  // ---- Wheels ----
  // Amounts in notches: vertical positive toward the user, horizontal
  // positive to the right.
  virtual bool hwheel(const MouseEvent& event, double amount) { return false; }
  virtual bool vwheel(const MouseEvent& event, double amount) { return false; }

  // ---- Hot look ----
  // The hot mode: 1 follows the SeparateHot setting, 2 always, 0 never.
  virtual int32_t hot_mode_get() const { return 0; }
};
