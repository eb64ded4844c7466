// WindowDropHooks: drag and drop from and onto a window.
//
// WindowBase inherits it protected: a window class overrides the hooks
// among its own protected members, and the window procedure and the
// framework (friends of WindowBase) call them through a WindowBase*. Each
// does nothing and answers the neutral value until a class overrides it.
#pragma once

#include <cstdint>

#include "core/tw_geometry.h"

class Control;

class WindowDropHooks {
 public:
  virtual ~WindowDropHooks() = default;

 protected:
  // Whether a drag may start from the window now.
  virtual bool drag_allowed() { return true; }
  // A drag starts: the press point (canvas), its button and what was armed.
  virtual void drag_begin(Point press, int32_t button, Control* control) {}
  // A drag inside the program is about to run: a window whose drop target
  // depends on what it holds registers it now.
  virtual void drop_target_refresh() {}
};
