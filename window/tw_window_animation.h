// Window animations: objects that own a rectangle of a window, paint it and
// step their state at their own interval, all driven by one window timer
// (11521) on the message clock. A window keeps its animations in a registry
// by id (ids in registration order); a click on one that carries a command
// sends that command to the window.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>

#include "core/tw_geometry.h"

class Canvas;
class WindowBase;

constexpr uint32_t kTimerWindowAnimations = 11521;
// The fastest the registry's timer runs.
constexpr int kAnimationTimerMinimumMs = 50;
constexpr int kAnimationNoCommand = 11000;

class WindowAnimation {
 public:
  WindowAnimation() = default;
  virtual ~WindowAnimation();
  WindowAnimation(const WindowAnimation&) = delete;
  WindowAnimation& operator=(const WindowAnimation&) = delete;

  // Stops first; with a window: registers there, clears the last step,
  // takes the start and paint ticks and invalidates the rectangle.
  void start(WindowBase* window);
  // Closes its own window, if any, and leaves its window's registry.
  void stop();
  // Its own window, when it has one, follows the rectangle.
  void rect_set(const Rect& rect);
  void invalidate();

  // Calls draw with the milliseconds since the last paint, then records
  // the paint.
  virtual void paint(Canvas& canvas);
  virtual void draw(uint32_t elapsed_ms, Canvas& canvas, const Rect& rect) {}
  virtual void step(uint32_t elapsed_ms) {}
  // Steps when it never stepped or its interval has passed since the last
  // step (elapsed 0 the first time).
  virtual void tick(uint32_t now);

  WindowBase* window() const { return window_; }
  const Rect& rect() const { return rect_; }
  int32_t id() const { return id_; }
  int32_t interval = 0;  // milliseconds between steps; 0 never steps
  int32_t command = kAnimationNoCommand;  // sent to the window when clicked
  int32_t value = 0;                      // the command's argument
  uint32_t last_step = 0;                 // 0: never stepped
  uint32_t start_tick = 0;
  uint32_t last_paint = 0;
  // A window of its own that shows the animation; closed when it stops.
  std::unique_ptr<WindowBase> own_window;

 private:
  friend class WindowBase;
  WindowBase* window_ = nullptr;
  Rect rect_{INT_MIN, INT_MIN, INT_MIN, INT_MIN};
  int32_t id_ = 0;
};
