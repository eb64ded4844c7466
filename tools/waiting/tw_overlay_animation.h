// Animations drawn over a window while it is busy: the busy dots (ten
// coloured dots chasing each other along a figure-eight) and a picture
// overlay. An animation keeps its window, its rectangle and its timing; the
// window's paint calls its paint, and its tick (every interval) only
// invalidates the rectangle, so frames follow the window's repaint.
#pragma once

#include <cstdint>

#include "core/tw_geometry.h"

class Canvas;
class Picture;
class WindowBase;

class OverlayAnimation {
 public:
  WindowBase* window = nullptr;
  Rect rect{0, 0, -1, -1};  // unset until placed
  bool registered = false;
  uint32_t interval_ms = 50;
  uint32_t last_step_tick = 0;
  uint32_t start_tick = 0;
  uint32_t last_paint_tick = 0;
  int command = 11000;

  virtual ~OverlayAnimation();
  // Draws with the time since the last paint, and records the tick.
  void paint(Canvas& canvas, uint32_t now);
  virtual void draw(Canvas& canvas, uint32_t elapsed_ms) = 0;
  // Invalidates the rectangle in the window.
  virtual void step();
  // Steps when at least the interval has passed since the last step.
  void tick(uint32_t now);
  void unplace();
};

// The ten dots along a lemniscate of Bernoulli.
class BusyDots : public OverlayAnimation {
 public:
  double total = 0;  // the running phase

  // The rectangle: a square of 8 interface units in the middle of the
  // window's client area; the interval 50 ms.
  void place(WindowBase* target);
  void draw(Canvas& canvas, uint32_t elapsed_ms) override;
  // Where dot k stands at the current phase (for the drawing and tests).
  Point dot_center(int k) const;
  double dot_diameter(int k) const;
};

// One picture drawn into the rectangle.
class PictureOverlay : public OverlayAnimation {
 public:
  Picture* picture = nullptr;
  bool transparent = false;

  void draw(Canvas& canvas, uint32_t elapsed_ms) override;
};

// The dots' colours as RRGGBB, dot 0 first.
extern const uint32_t kBusyDotColors[10];
