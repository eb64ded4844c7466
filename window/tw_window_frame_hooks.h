// WindowFrameHooks: the non-client input a window class takes over
// beside the frame's own (screen points; true when handled).
//
// WindowBase inherits it protected: a window class overrides the hooks
// among its own protected members, and the window procedure and the
// framework (friends of WindowBase) call them through a WindowBase*. Each
// does nothing and answers the neutral value until a class overrides it.
#pragma once

class WindowFrameHooks {
 public:
  virtual ~WindowFrameHooks() = default;

 protected:
  virtual bool nc_right_down(int x, int y) { return false; }
  virtual void nc_hover_hook() {}
};
