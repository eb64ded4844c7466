// ControlCaption: the caption strip across the top of an editbox, a list or
// a tree: a line of text (and an optional picture before it) in the kind's
// skin colours, with margins above and below in interface units.
#pragma once

#include "core/tw_geometry.h"
#include "core/tw_string.h"

class Canvas;
class Control;
class Picture;

enum class CaptionKind : int { Editbox = 0, Listbox = 1, Tree = 2 };

class ControlCaption {
 public:
  CaptionKind kind = CaptionKind::Editbox;
  String text;                 // UTF-16; empty: no caption strip
  double top_margin = 0.0;     // interface units
  double bottom_margin = 0.0;
  Picture* picture = nullptr;  // borrowed; drawn before the text

  // 8-bit text in code page 1252, or UTF-16.
  void set(const char* text8);
  void set_wide(const char16_t* text16);
  void margins_set(double value) { top_margin = bottom_margin = value; }
  void top_margin_set(double value) { top_margin = value; }
  void bottom_margin_set(double value) { bottom_margin = value; }
  // The skin elements of the kind: text colour and background.
  int text_element() const;
  int background_element() const;
  // The frame around the strip: the control border width for a caption,
  // 0 without one.
  int frame_get(const Control& control) const;
  // 0 for an empty caption or a control without a window; else the text
  // height of the control's font, twice the frame and the margins.
  int height_get(Control& control) const;
  // The control's rectangle cut to the caption's height.
  Rect rect_get(Control& control) const;
  // Paints the strip into the rectangle: the background, then the picture
  // and the text (centred, but never left of the area), the text colour's
  // lightness scaled by the factor.
  void paint(Control& control, Canvas& canvas, const Rect& rect, double text_brightness) const;
  // Where paint puts the text for a text of that width (used by paint; tests
  // read it).
  Rect text_rect_get(Control& control, const Rect& rect, int text_width, int text_height) const;
};
