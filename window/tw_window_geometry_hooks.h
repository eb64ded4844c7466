// WindowGeometryHooks: the window's size, layout and maximize: the
// client area it keeps for itself, the steps around a relayout and a
// sizing, its layered shape, and the notices of a zoom or a minimizing.
//
// WindowBase inherits it protected: a window class overrides the hooks
// among its own protected members, and the window procedure and the
// framework (friends of WindowBase) call them through a WindowBase*. Each
// does nothing and answers the neutral value until a class overrides it.
#pragma once

struct Rect;

class WindowGeometryHooks {
 public:
  virtual ~WindowGeometryHooks() = default;

 protected:
  virtual void zoom_changed(bool maximized, int mode) {}
  virtual void minimized_changed(bool minimized, int flags) {}
  // Removes further areas from the adjusted client area.
  virtual void client_rect_adjust(Rect* rect) {}
  virtual void layout_before() {}
  virtual void arrange_before_sizing() {}
  virtual void sizing_rect_adjust(Rect* rect) {}
  virtual bool layered_shape_apply(const Rect& rect) { return false; }
  virtual void after_size() {}
};
