// Looks into pixels: the colours a look state chooses from a control's skin
// pairs, and the plain shapes every control can be drawn with until its
// family paints its own skin. These helpers read no control flags; the
// look state and the skin pairs say everything.
#pragma once

#include "controls/control/tw_control_records.h"
#include "controls/paint/tw_look_state.h"
#include "core/tw_geometry.h"
#include "draw/tw_color.h"

class Canvas;

struct LookColors {
  Color background;
  Color text;
};

// The pair the look chooses: highlight, disabled, focus, hot, normal, in
// that order; the text's lightness scaled by the brightness unless it is 1.
LookColors look_colors_get(const SkinPairs& skin, const LookState& look, double brightness);

// A filled rectangle framed in the text colour by the border width (no
// frame for 0); nothing for an empty rectangle or a background without a
// colour, whose frame alone is drawn.
void paint_plain_box(Canvas& canvas, const Rect& rect, const LookColors& colors, int border);
