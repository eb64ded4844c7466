// WindowTimerHooks: the window's own timers (the framework's timer ids
// are taken before) and how long its fades run.
//
// WindowBase inherits it protected: a window class overrides the hooks
// among its own protected members, and the window procedure and the
// framework (friends of WindowBase) call them through a WindowBase*. Each
// does nothing and answers the neutral value until a class overrides it.
#pragma once

#include <cstdint>

class WindowTimerHooks {
 public:
  virtual ~WindowTimerHooks() = default;

 protected:
  virtual void timer(uint32_t id) {}
  // Milliseconds of the fade in and out; 0 shows and hides at once.
  virtual int fade_in_duration() { return 0; }
  virtual int fade_out_duration() { return 0; }
};
