// The help window's tests on an X server of their own: the framework's X
// fixture, xdotool driving the display, and a wait that pumps the window's
// messages while a driven step runs.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/tests/x11_desktop.h"
#include "window/tests/x11_window_test_support.h"

class HelpX11Test : public X11WindowTest {
 protected:
  // Runs xdotool with the arguments on the display; true when it succeeded.
  bool xdo(const std::string& args) {
    return std::system(("DISPLAY=" + xvfb_.display + " xdotool " + args).c_str()) == 0;
  }

  // Pumps the window's messages until the condition holds (tens of seconds
  // at most) while the action (xdotool driving the display, say) runs on a
  // thread of its own; whether the action succeeded and the condition held.
  bool until(const std::function<bool()>& action, const std::function<bool()>& done) {
    std::atomic<bool> finished{false}, ok{false};
    std::thread t([&] {
      ok = action();
      finished = true;
    });
    bool reached = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
      x11_messages_pump();
      if (finished && done()) {
        reached = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    t.join();
    return ok && reached;
  }
};
