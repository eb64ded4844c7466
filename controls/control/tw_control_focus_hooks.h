// ControlFocusHooks: what a control hears about the keyboard focus and
// how it steers it: its own focus changed, a check box's focus move or a
// Tab step gave it the focus, it passes a focus it is given on to a
// subcontrol, a subcontrol gained or lost the focus, the window's focused
// control is about to change, and whether gaining the focus needs the
// system's keyboard focus. Control inherits them protected: the window,
// the host and the focus services of the root reach them through a
// Control*, and a family overrides them among its protected hooks. Each
// does nothing and answers false until a control class overrides it.
#pragma once

class Control;

class ControlFocusHooks {
 public:
  virtual ~ControlFocusHooks() = default;

 protected:
  // The control's focus changed (after the flags).
  virtual void focus_changed(bool gained) {}
  // A checkbox's focus move gave this control the focus; Tab stepping
  // calls it too on the control it gave the focus to.
  virtual void focus_given_by_checkbox() {}
  // True when the control passes the focus to the subcontrol it is given.
  virtual bool focus_routes() const { return false; }
  // A subcontrol (at any depth) gained or lost the focus.
  virtual void subcontrol_focus_notice(Control* control, bool gained) {}
  // The window's focused control is about to change (every control hears
  // it).
  virtual void focus_hook() {}
  // True when the control gains the focus without the window taking the
  // system's keyboard focus.
  virtual bool system_focus_unneeded() const { return false; }
};
