// The window's drop target for its controls (window_drop.cpp holds what
// it does): defined here so that every file that builds or
// destroys a Window sees the whole class its member holds.
#pragma once

#include <vector>

#include "controls/window/tw_window.h"
#include "system/tw_clipboard.h"
#include "system/tw_com.h"
#include "system/tw_drag.h"
#include "window/tw_drag_drop.h"

class Window::ControlDropTarget : public DropTarget {
 public:
  explicit ControlDropTarget(Window* window) : window_(window) {}

  void drag_entered(DropEvent& event) override { drag_over(event); }
  bool drag_over(DropEvent& event) override {
    DWORD offered = event.effect ? *event.effect : DROPEFFECT_NONE;
    bool takes = window_->control_drag_over(event);
    if (!takes) event.effect_set(DROPEFFECT_NONE);
    else if (event.effect && !(*event.effect & offered)) event.effect_set(DROPEFFECT_NONE);
    return takes;
  }
  void drag_left() override { window_->control_drag_left(); }
  bool dropped(DropEvent& event) override { return window_->control_drop_route(event, DropStage::Data, nullptr, nullptr, nullptr); }
  bool files_dropped(DropEvent& event, Collection<String>& names) override {
    std::vector<String> paths(static_cast<size_t>(names.count));
    if (names.count > 0) names.copy_to(paths.data());
    return window_->control_drop_route(event, DropStage::Files, &paths, nullptr, nullptr);
  }
  bool text_dropped(DropEvent& event, const String& text, const String& wide) override {
    return window_->control_drop_route(event, DropStage::Text, nullptr, &text, &wide);
  }
  HWND window_handle() override { return WindowBase::is_alive(window_) ? window_->hwnd() : nullptr; }

 private:
  Window* window_;
};
