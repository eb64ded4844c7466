// WindowCloseHooks: how a window takes part in its closing: whether it
// may close (with the close's flags), a veto, the close itself and the
// moment after it.
//
// WindowBase inherits it protected: a window class overrides the hooks
// among its own protected members, and the window procedure and the
// framework (friends of WindowBase) call them through a WindowBase*. Each
// does nothing and answers the neutral value until a class overrides it.
#pragma once

#include "window/tw_window_flags.h"

class WindowCloseHooks {
 public:
  virtual ~WindowCloseHooks() = default;

 protected:
  virtual bool may_close(FlagWord<CloseFlag> flags) { return true; }
  virtual bool close_veto() { return false; }
  virtual void close_hook() {}
  virtual void after_close() {}
};
