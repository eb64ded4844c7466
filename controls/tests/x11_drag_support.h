// What the drag tests under X share: a drag that xdotool drives on the
// test's own X server (a user's thread) while the test's thread runs the
// window, as its loop would.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/tw_geometry.h"
#include "platform/tests/x11_desktop.h"
#include "window/tests/window_test_access.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_drag_drop.h"

// xdotool with the arguments on the display; its exit status.
inline int x11_xdotool(const std::string& display, const std::string& args) {
  return std::system(("DISPLAY=" + display + " xdotool " + args + " >/dev/null 2>&1").c_str());
}

// The button (xdotool's 1 primary, 3 secondary) pressed at the screen
// point, which must arm a drag of the window (false when it did not); once
// the drag runs, the pointer moves through the points, `step_ms` apart,
// `over` runs on the user's side while the drag still runs, and the button
// is let go. Returns once the drag loop has ended.
inline bool x11_xdotool_drag(const std::string& display, WindowBase& w, int button, Point press,
                             const std::vector<Point>& points, int step_ms, const std::function<void()>& over) {
  const std::string b = std::to_string(button);
  if (x11_xdotool(display, "mousemove " + std::to_string(press.x) + " " + std::to_string(press.y) + " mousedown " + b) !=
      0)
    return false;
  // Buttons 1 and 3 are the window's 0 and 1.
  if (!x11_wait_until([&] { return WindowTestAccess::drag_pending(&w).button == (button == 3 ? 1 : 0); }, kX11WaitMs,
                      x11_messages_pump)) {
    x11_xdotool(display, "mouseup " + b);
    return false;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::atomic<bool> done{false};
  std::thread user([&] {
    for (int i = 0; i < 3000 && !drag_is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (const Point& p : points) {
      x11_xdotool(display, "mousemove " + std::to_string(p.x) + " " + std::to_string(p.y));
      std::this_thread::sleep_for(std::chrono::milliseconds(step_ms));
    }
    if (over) over();
    x11_xdotool(display, "mouseup " + b);
    done = true;
  });
  x11_xdotool(display, "mousemove " + std::to_string(press.x) + " " + std::to_string(press.y + 30));
  x11_wait_until([&] { return drag_is_running() || done; }, kX11WaitMs, x11_messages_pump);
  user.join();
  x11_wait_until([&] { return !drag_is_running(); }, kX11WaitMs, x11_messages_pump);
  x11_messages_pump();
  return true;
}
