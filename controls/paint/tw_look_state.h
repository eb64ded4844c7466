// The look of a control at the moment it paints: the few facts about its
// state that choose its colours and shapes. A control fills it from its
// flags (Control::look_state_get) and hands it with the canvas to its
// paint operation, which turns it into pixels through the helpers of
// controls/paint/; painting never reads the control's flag words itself.
#pragma once

struct LookState {
  bool pressed = false;
  bool hot = false;          // the mouse is over it
  bool focused = false;      // it shows the focus look (the focus skin pair)
  bool enabled = true;
  bool is_default = false;   // the window's default button
  bool checked = false;
  bool highlighted = false;
  bool keyboard_focus = false;  // it holds the window's keyboard focus (the focus mark)
  bool transparent = false;     // the background shows through: no background of its own
  double brightness = 1.0;      // the focus brightness factor

  bool operator==(const LookState& other) const = default;
};
