// Stock glyphs: the framework's small symbols (caption buttons, scroll and
// list arrows, sort marks, media arrows) drawn as vectors by id into a
// rectangle in one colour, so that they scale and take any colour.
#pragma once

#include "core/tw_geometry.h"
#include "draw/tw_color.h"

class Canvas;

// Ids 1 to 79; 0 is no glyph.
constexpr unsigned kGlyphCount = 80;

// Nothing for id 0, an id of 80 or more, or an empty rectangle.
void glyph_draw(Canvas& canvas, unsigned id, const Rect& rect, Color color);

// Whether the last triangle_draw came from the stock triangle picture (a
// drawing fact the tests read).
bool triangle_last_from_picture();
