// Animations drawn over a window while it is busy: the busy dots (ten
// coloured dots chasing each other along a figure-eight) and a picture
// overlay. Each is one of the window's animations: placing it registers it
// with the window, whose paint then draws it over the window's content
// (inside its rectangle) and whose animation timer ticks it; a step only
// invalidates the rectangle, so frames follow the window's repaint.
// Destroying it (or unplace) takes it off the window again.
#pragma once

#include <cstdint>

#include "core/tw_geometry.h"
#include "window/tw_window_animation.h"

class Canvas;
class Picture;
class WindowBase;

class OverlayAnimation : public WindowAnimation {
 public:
  // Whether it is registered with a window.
  bool registered() const { return id() != 0; }
  // Takes it off its window; the rectangle is repainted without it.
  void unplace() { stop(); }
  // Invalidates the rectangle in the window: the next paint draws the
  // next frame.
  void step(uint32_t elapsed_ms) override;
};

// The ten dots along a lemniscate of Bernoulli.
class BusyDots : public OverlayAnimation {
 public:
  double total = 0;  // the running phase

  // The rectangle: a square of 8 interface units in the middle of the
  // window's client area; the interval 50 ms; then it is registered with
  // the window. Nothing without a live window.
  void place(WindowBase* target);
  // Advances the phase by the time given and draws the dots into the
  // rectangle.
  void draw(uint32_t elapsed_ms, Canvas& canvas, const Rect& rect) override;
  // Where dot k stands at the current phase in the rectangle (the drawing
  // and the tests use it).
  Point dot_center(int k) const;
  double dot_diameter(int k) const;
};

// One picture drawn into the rectangle; the caller sets the picture, the
// transparency, the rectangle (rect_set) and the command, then starts it
// on a window.
class PictureOverlay : public OverlayAnimation {
 public:
  Picture* picture = nullptr;
  bool transparent = false;  // drawn with its transparent colour

  void draw(uint32_t elapsed_ms, Canvas& canvas, const Rect& rect) override;
};

// The dots' colours as RRGGBB, dot 0 first.
extern const uint32_t kBusyDotColors[10];
