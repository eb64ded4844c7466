// Interface units: sizes of the interface are given in multiples of the
// control font size and turned into pixels where they are used. One unit is
// the control font size in points times the screen's vertical DPI / 72,
// times the canvas's y scale when a canvas is given.
#pragma once

class Canvas;

double font_units_to_pixels_real(double units, const Canvas* canvas);
// The same, truncated to whole pixels.
int font_units_to_pixels(double units, const Canvas* canvas);
// The width of thin interface lines: max(1, 0.067 units in pixels).
int thin_line_width_get(const Canvas* canvas);

// Gives the settings what only the drawing layer knows: the screen's DPI and
// the chooser of installed font faces (storage/tw_config.h's hooks).
void drawing_config_hooks_install();
