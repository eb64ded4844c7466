// Borders and bevels: the seven border types, the bevel they are made of,
// and the border of a skin surface (Canvas members, draw/tw_canvas.h). This
// header holds the dark outline colour they share.
#pragma once

#include "draw/tw_color.h"

// Border types as the settings store them.
enum BorderType {
  kBorderSolid = 0,
  kBorderOutset = 1,
  kBorderInset = 2,
  kBorderPeak = 3,
  kBorderValley = 4,
  kBorderDome = 5,
  kBorderBowl = 6,
};

// The dark outline of a colour, in place: with l the HSL lightness (0-255)
// the target is t = 0.42 l + 7.5; when l <= t the colour stays and the
// answer is false; otherwise the colour keeps its hue, takes saturation
// min(0.77 x its own, 0.25) and lightness t.
bool outline_color_from(Color* color);
// The same with the lightness l given (the darkest of several colours).
bool outline_color_from_lightness(Color* color, int lightness);
// Whether bevels wider than 2 pixels get mitres, inner lines and corner
// diagonals (the "EnhancedBorders" setting).
bool enhanced_borders_on();
