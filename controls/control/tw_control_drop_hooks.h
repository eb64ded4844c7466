// ControlDropHooks: a control's part in drag and drop. As a target it
// says whether it takes drops at all and at a point, and takes the data
// (its own formats, files or text) or hears that the drag left it; as a
// source it may begin a drag from a press on it and cleans up after its
// data was dropped elsewhere. The window's side lives in
// window/window_drop.cpp, the loop in window/tw_drag_drop.h. Control
// inherits them protected and answers the first two from its own state;
// a family overrides them among its protected hooks (and reaches the
// root's answer as Control::drag_over(...)); the window reaches them
// through a Control*. The others take nothing until a class overrides them.
#pragma once

#include <cstdint>
#include <vector>

#include "core/tw_geometry.h"
#include "core/tw_string.h"

class DragData;
class DropEvent;

class ControlDropHooks {
 public:
  virtual ~ControlDropHooks() = default;

 protected:
  // Whether the control may take drops at all: its window is a drop target
  // while one of its controls does.
  virtual bool accepts_drop() const = 0;
  // Whether the data may be dropped at the event's point; sets the effect
  // and the drop feedback.
  virtual bool drag_over(DropEvent& event) = 0;
  // The drag the window began from a press on the control (canvas point,
  // button 0 primary, 1 secondary): true when the control took it.
  virtual bool drag_start(Point press, int32_t button) { return false; }
  // The source's clean-up after its data was dropped on another place.
  virtual void drag_finished(const DragData& data) {}
  // Data of the control's own formats dropped on it; true when taken.
  virtual bool drop(DropEvent& event) { return false; }
  // Files (UTF-16 paths, checked as a clipboard's file list) or text
  // (8-bit and UTF-16) dropped on it; true when taken.
  virtual bool files_drop_event(DropEvent& event, const std::vector<String>& wide_paths) { return false; }
  virtual bool text_drop(DropEvent& event, const String& text, const String& wide) { return false; }
  // A drag over the control left it (drop feedback goes).
  virtual void drag_left() {}
};
