// Helpers shared by the input handlers of the controls: the refusal beep,
// wheel lines, the click tolerance, and the small press operations of
// buttons, check boxes and radio buttons that the mouse and key handlers
// run.
#pragma once

#include <cstdint>

#include "core/tw_geometry.h"

class ButtonControl;
class CheckboxControl;
class Control;
class ControlHost;

// A refused action: the system's "SystemHand" sound (silent without a
// device). Answers true: the refused key or click still counts as handled.
bool input_refused();
// The lines a wheel notch scrolls (3 where the system has no setting).
int input_wheel_lines();
// A tenth of the host's horizontal resolution: how far a release may lie
// from its press and still be a click.
int input_click_tolerance(const ControlHost* host);

// ---- Check boxes and radio buttons ----
// The user toggles the box (a radio button is checked and clears its
// group); a box that stays checked is not cleared. The focus follows the
// check as the box's options say. True when the state changed.
bool check_input_toggle(CheckboxControl& box);
