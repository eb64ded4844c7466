// WindowPaintHooks: what a window adds to its painting: the regions and
// rectangles painted and erased, painting while frozen, the steps around a
// rendering, and the notice that the skin or an appearance setting
// changed.
//
// WindowBase inherits it protected: a window class overrides the hooks
// among its own protected members, and the window procedure and the
// framework (friends of WindowBase) call them through a WindowBase*. Each
// does nothing and answers the neutral value until a class overrides it.
#pragma once

#include "platform/user.h"
#include "window/tw_window_flags.h"

class Canvas;
struct Rect;

class WindowPaintHooks {
 public:
  virtual ~WindowPaintHooks() = default;

 protected:
  virtual void paint_region_adjust(HRGN region) {}
  virtual void erase_area_adjust(Rect* rect) {}
  virtual void erase_region_adjust(HRGN region) {}
  virtual void paint_while_frozen() {}
  virtual void render_before(Canvas* canvas, FlagWord<RenderFlag> flags) {}
  virtual void render_after(Canvas* canvas) {}
  // The skin or an appearance setting changed (after the window refreshed
  // its frame and caption).
  virtual void appearance_changed() {}
};
