// Looks into pixels: the skin elements and colours a look state chooses
// from a control's skin pairs, and the shapes every family paints with
// (skin surfaces over a rectangle, focus marks, captions held in text
// boxes, hints). These helpers read no control flags; the look state, the
// skin pairs and the settings say everything.
#pragma once

#include "controls/control/tw_control_records.h"
#include "controls/paint/tw_look_state.h"
#include "controls/paint/tw_paint_flags.h"
#include "core/tw_geometry.h"
#include "core/tw_string.h"
#include "draw/tw_color.h"

class Canvas;
class TextBox;
struct FontDescriptor;

// The pair of skin elements a look chooses: highlight, disabled, focus,
// hot, normal, in that order.
struct LookElements {
  int background;
  int text;
};
LookElements look_elements_get(const SkinPairs& skin, const LookState& look);

struct LookColors {
  Color background;
  Color text;
};

// The colours of the pair the look chooses; the text's lightness scaled by
// the brightness unless it is 1.
LookColors look_colors_get(const SkinPairs& skin, const LookState& look, double brightness);

// A filled rectangle framed in the text colour by the border width (no
// frame for 0); nothing for an empty rectangle or a background without a
// colour, whose frame alone is drawn.
void paint_plain_box(Canvas& canvas, const Rect& rect, const LookColors& colors, int border);

// The skin element's surface over the rectangle with its border (none for
// 0) at the brightness; the scroll offset moves a tiled image with the
// content. PaintFlag::BlackEdge is added when the setting BlackControlEdge
// is on and the border is drawn. False for an element outside the table or
// an empty rectangle.
bool paint_element(Canvas& canvas, const Rect& rect, int element, int border, FlagWord<PaintFlag> flags,
                   double brightness, Point scroll = Point());
// The surface alone, no border.
bool paint_element_render(Canvas& canvas, const Rect& rect, int element, double brightness);

// The thin dotted outline of the focus mark around the rectangle.
void paint_focus_rect(Canvas& canvas, const Rect& rect, Color color);

// The colour of a black edge around a surface of the colour: the same hue,
// darker and less saturated; false (colour unchanged) for a colour too dark
// to have one.
bool edge_color_make(Color* color);

// The colour a hint is drawn in: the text colour moved 66 % of the way
// toward the background's.
Color hint_color_get(Color text, Color background);
// A hint centred both ways in the rectangle, in the font made italic.
void paint_hint(Canvas& canvas, const Rect& rect, const String& wide_hint, const FontDescriptor& font, Color color);

// Makes a caption's text box ready to draw on the canvas in the font: its
// canvas and font set, and the text taken from the caption (UTF-16) while
// the box holds none. False when there is nothing to draw.
bool paint_text_box_ready(TextBox& box, Canvas& canvas, const FontDescriptor& font, const String& wide_caption);
// Draws a text box in a rectangle: its lines from the rectangle's left
// (centred or right-aligned by the box's alignment when the box has no
// wrap width of its own), vertically centred unless top_aligned, raised by
// the raise in pixels (never above the top), in the colour. The rectangle
// the text takes is answered through `used` when given.
void paint_text_box(Canvas& canvas, TextBox& box, const Rect& rect, Color color, bool top_aligned, int raise,
                    Rect* used = nullptr);
// The font's centre correction on the canvas: a third of its ascent.
int font_center_correction(Canvas& canvas);
