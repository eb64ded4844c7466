// The outline of a balloon help window: a rounded body with a stem that
// points at the target. The balloon window clips its painting to this
// region on our own surface (no X shape is set).
#pragma once

#include "core/tw_geometry.h"

class Region;

struct BalloonShape {
  bool shaped = false;      // false: the window keeps its rectangle
  Rect body;                // window coordinates
  Point stem[3];            // base left, base right, tip
  bool stem_below = false;  // the stem leaves the body's bottom edge
};

// The shape of mode 1 (a balloon with a stem of twice the line height) and
// mode 2 (a compact balloon: a stem 0.7 line heights long on a base one line
// height wide); other modes are not shaped. The window and the target are
// screen rectangles; unit is the framework size unit in pixels, font_size
// the BalloonHelpFontSize setting (the stem's base is round(2 x unit x
// font_size) wide in mode 1).
BalloonShape balloon_shape_compute(const Rect& window, const Rect& target, int mode, double unit, int line_height,
                                   double font_size);
// The text margin inside the body: round(0.35 x unit x font_size) plus the
// border.
int balloon_margin(double unit, double font_size, int border);
// The region of the shape: the body with 16 x 16 rounded corners and the
// stem; false for an unshaped one.
bool balloon_region_build(const BalloonShape& shape, Region& out);
