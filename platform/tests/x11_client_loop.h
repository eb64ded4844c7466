// The event loop of a second X client that a test runs beside the program
// (a drop target, a system tray): its events are read and handed on, with
// the client's lock held, on a thread of its own until stop(). The client
// keeps its display open; it closes it after stop().
#pragma once

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <thread>

class XClientLoop {
 public:
  XClientLoop() = default;
  XClientLoop(const XClientLoop&) = delete;
  XClientLoop& operator=(const XClientLoop&) = delete;
  ~XClientLoop() { stop(); }

  // Reads the display's events on a thread and calls handle for each with
  // lock held.
  void start(Display* display, std::mutex& lock, std::function<void(XEvent&)> handle) {
    stop();
    if (pipe2(stop_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    thread_ = std::thread([this, display, &lock, handle = std::move(handle)] {
      int fd = ConnectionNumber(display);
      for (;;) {
        {
          std::lock_guard<std::mutex> hold(lock);
          while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            handle(e);
          }
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (poll(fds, 2, 100) < 0) return;
        if (fds[1].revents) return;
      }
    });
  }

  // Ends the thread and waits for it.
  void stop() {
    if (!thread_.joinable()) return;
    (void)!write(stop_[1], "x", 1);
    thread_.join();
    close(stop_[0]);
    close(stop_[1]);
    stop_[0] = stop_[1] = -1;
  }

 private:
  std::thread thread_;
  int stop_[2] = {-1, -1};
};
