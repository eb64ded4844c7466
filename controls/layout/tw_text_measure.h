// Measuring the text boxes of controls (captions, labels, texts) for the
// natural sizes: the box is pointed at the window's canvas and given the
// control's font first.
#pragma once

#include "draw/tw_text_box.h"

class Control;

// Points the box at the control's window canvas and gives it the control's
// font (nothing changes when both are already so). False when the control
// has no window canvas to measure on.
bool text_box_prepare(TextBox& box, Control& control);
// The widest line of the box laid out without wrapping; 0 when it cannot
// be measured.
int text_box_unwrapped_width(TextBox& box);
// The height of the box's lines laid out at the width (0 or less: without
// wrapping).
int text_box_lines_height(TextBox& box, int width);
// The box's text has a character other than blanks and line breaks.
bool text_box_has_visible_text(const TextBox& box);
