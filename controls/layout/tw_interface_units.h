// Interface units beyond the font units of the drawing layer
// (draw/tw_canvas_units.h: font_units_to_pixels, thin_line_width_get): the
// gap unit, wheel steps, the control border width, the control font and the
// gap-unit sides of Margins. The interface zoom (commands 11121 and 11122,
// F11 and F12) is the framework command handler's (window/): it steps
// ControlFontSize by half a point within 2 to 50 points and stores it, and
// every window lays itself out again in the new size.
//
// One interface unit is ControlFontSize points: ControlFontSize x DPI / 72
// pixels, DPI being the screen's vertical resolution (the presenter's: the
// X resources' Xft.dpi under X11, 96 headless). A gap unit is GapFactor x 1.3
// interface units. The conversions read only settings kept in memory and
// the DPI kept by the framework; layouts and paints call them freely.
#pragma once

#include "core/tw_geometry.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_margins.h"
#include "system/tw_gdi_font.h"

class Canvas;

// GapFactor x 1.3.
double gap_factor_get();
// GapFactor x units x DPI x ControlFontSize x 1.3 / 72, times the canvas's
// horizontal scale when it maps anisotropically, rounded (halves away from
// zero).
int gap_units_to_pixels(double units, const Canvas* canvas);
// The pixels of `line_units` interface units for each line a wheel notch
// scrolls (the system's wheel-scroll line count, 3 when it is unknown).
int wheel_scroll_pixels(double line_units, const Canvas* canvas);
// max(1, floor(control font pixels x BorderThickness x 0.41)), the control
// font size converted on the screen canvas.
int control_border_width_get();
// The control font: ControlFontFace, bold and italics from their settings,
// ControlFontSize kept within 2 to 200 points, ControlFontCharset (a
// negative value gives the default character set).
void control_font_descriptor_fill(FontDescriptor& out);
// The height of a one-line control in the font: the font's height plus
// twice (the canvas's control border width + 0.09 units in whole pixels).
// Without a canvas the control font's height on the screen canvas is used.
int control_height_for_font(Canvas* canvas, const FontDescriptor& font, int border);

// The gap-unit sides of a Margins record, in pixels of the canvas.
int margins_gap_left(const Margins& margins, const Canvas* canvas);
int margins_gap_top(const Margins& margins, const Canvas* canvas);
int margins_gap_right(const Margins& margins, const Canvas* canvas);
int margins_gap_bottom(const Margins& margins, const Canvas* canvas);
int margins_gap_horizontal(const Margins& margins, const Canvas* canvas);
int margins_gap_vertical(const Margins& margins, const Canvas* canvas);
// The four sides as a rectangle (left, top, right, bottom).
Rect margins_gap_pixels(const Margins& margins, const Canvas* canvas);

