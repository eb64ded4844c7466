// The window's drop target for editboxes that take files (window_drop.cpp
// holds what it does): defined here so that every file that builds or
// destroys a Window sees the whole class its member holds.
#pragma once

#include <vector>

#include "controls/host/tw_window.h"
#include "system/tw_clipboard.h"
#include "system/tw_com.h"
#include "system/tw_drag.h"

class Window::ControlDropTarget : public DropTarget {
 public:
  explicit ControlDropTarget(Window* window) : window_(window) {}

  void drag_entered(DropEvent& event) override { drag_over(event); }
  bool drag_over(DropEvent& event) override {
    bool takes = event.offers_format(CF_HDROP) && window_->files_drop_editbox_at(canvas_point(event));
    event.effect_set(takes ? DROPEFFECT_COPY : DROPEFFECT_NONE);
    return takes;
  }
  bool files_dropped(DropEvent& event, Collection<String>& names) override {
    std::vector<String> paths(static_cast<size_t>(names.count));
    if (names.count > 0) names.copy_to(paths.data());
    if (!window_->files_dropped_at(canvas_point(event), paths)) return false;
    event.effect_set(DROPEFFECT_COPY);
    return true;
  }
  HWND window_handle() override { return WindowBase::is_alive(window_) ? window_->hwnd : nullptr; }

 private:
  Point canvas_point(const DropEvent& event) const {
    Point point(event.x, event.y);
    window_->point_from_screen(point);
    return point;
  }
  Window* window_;
};
