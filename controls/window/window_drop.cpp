// Drops on a window's controls (from other programs by XDND, or from a
// drag inside the program): the window's drop target converts the point,
// walks the controls under it and offers each the drag, the drop of data,
// of files or of text, with the window's hooks before and after; files
// dropped on an editbox that takes them go in there at the point they were
// dropped. The window is a drop target while one of its controls takes
// drops, so a window with a drop target of its own (a project window's
// caption) keeps it. A drag the window began from a press starts on the
// armed control (drag_begin).
// Tests: controls/tests/editbox_drop_test.cpp, controls/tests/drop_x11_test.cpp,
// controls/tests/drag_controls_test.cpp
#include <vector>

#include "controls/editbox/tw_editbox.h"
#include "controls/window/tw_window.h"
#include "controls/window/window_drop_target.h"
#include "draw/tw_picture_globals.h"
#include "system/tw_clipboard.h"
#include "system/tw_com.h"
#include "system/tw_drag.h"
#include "window/tw_drag_drop.h"

void Window::host_files_drop_want() {
  if (!hwnd() || control_drop_hwnd_ || is_closing()) return;
  bool wanted = false;
  for (Control* c = first_control(); c && !wanted; c = c->next()) wanted = c->accepts_drop();
  if (!wanted) return;
  if (!control_drop_) control_drop_ = std::make_unique<ControlDropTarget>(this);
  // Another target already there (the window's own) stays in charge.
  if (RegisterDragDrop(hwnd(), control_drop_.get()) == S_OK) control_drop_hwnd_ = hwnd();
}

void Window::files_drop_revoke() {
  if (!control_drop_hwnd_) return;
  RevokeDragDrop(control_drop_hwnd_);
  control_drop_hwnd_ = nullptr;
}

void Window::before_unlink() {
  files_drop_revoke();
  WindowBase::before_unlink();
}

Editbox* Window::files_drop_editbox_at(Point point) {
  for (Control* c = first_control(); c; c = c->next()) {
    auto* box = dynamic_cast<Editbox*>(c);
    if (!box || !box->files_accepted() || !box->is_displayed() || !box->is_enabled() || box->is_read_only()) {
      continue;
    }
    if (box->hit_test(point, 1)) return box;
  }
  return nullptr;
}

bool Window::files_dropped_at(Point point, const std::vector<String>& wide_paths) {
  Editbox* box = files_drop_editbox_at(point);
  if (!box) return false;
  DropEvent event;
  point_to_screen(point);
  event.x = point.x;
  event.y = point.y;
  return static_cast<Control*>(box)->files_drop_event(event, wide_paths);
}

// ---- The walk over the controls ----

Point Window::drop_point(const DropEvent& event) const {
  Point point(event.x, event.y);
  point_from_screen(point);
  return point;
}

bool Window::control_takes_drop_at(Control* c, Point point) const {
  return c->is_displayed() && c->accepts_drop() && c->hit_test(point, 1);
}

bool Window::control_drag_over(DropEvent& event) {
  if (is_disabled()) return false;
  const Point point = drop_point(event);
  Control* over = nullptr;
  bool taken = false;
  for (Control* c = first_control(); c && !taken; c = c->next()) {
    if (!control_takes_drop_at(c, point)) continue;
    ControlRef ref(c);
    over = c;
    taken = control_drop_before(c, event, DropStage::Over);
    if (!taken && ref.alive()) taken = c->drag_over(event);
    if (!WindowBase::is_alive(this)) return taken;
  }
  if (drag_over_control_.get() && drag_over_control_.get() != over) drag_over_control_.get()->drag_left();
  drag_over_control_ = ControlRef(taken ? over : nullptr);
  return taken;
}

void Window::control_drag_left() {
  if (Control* c = drag_over_control_.get()) c->drag_left();
  drag_over_control_ = ControlRef();
}

bool Window::control_drop_route(DropEvent& event, DropStage stage, const std::vector<String>* paths,
                                const String* text, const String* wide) {
  control_drag_left();
  const Point point = drop_point(event);
  const int32_t x = event.x, y = event.y;
  Control* source = drag_source_get();
  bool taken = false;
  for (Control* c = first_control(); c && !taken; c = c->next()) {
    if (!control_takes_drop_at(c, point)) continue;
    // Files are never dropped back on the control they were dragged from.
    if (stage == DropStage::Files && c == source) continue;
    ControlRef ref(c);
    taken = control_drop_before(c, event, stage);
    if (!taken && ref.alive()) {
      switch (stage) {
        case DropStage::Data: taken = c->drop(event); break;
        case DropStage::Files: taken = c->files_drop_event(event, *paths); break;
        case DropStage::Text: taken = c->text_drop(event, *text, *wide); break;
        case DropStage::Over: break;
      }
    }
    if (!WindowBase::is_alive(this)) return taken;
    if (!taken) taken = control_drop_after(ref.get(), event, stage, paths, wide);
    if (!WindowBase::is_alive(this)) return taken;
    event.x = x;
    event.y = y;
  }
  return taken;
}

void Window::drag_begin(Point press, int32_t button, Control* control) {
  if (!Control::is_alive(control) || control->window() != this || !control->is_usable()) return;
  control->drag_start(press, button);
}
