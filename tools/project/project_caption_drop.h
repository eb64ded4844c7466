// The project window's drop target: files dragged over the caption are
// taken as a copy and, dropped there, go to caption_files_dropped; a drag
// anywhere else is refused (the window's controls take no drops yet).
#pragma once

#include "system/tw_drag.h"
#include "tools/project/tw_project_window.h"

class ProjectWindow::CaptionDropTarget : public DropTarget {
 public:
  explicit CaptionDropTarget(ProjectWindow* window) : window_(window) {}

  // True when the screen point is on the window's caption.
  bool on_caption(int32_t x, int32_t y) const;

  void drag_entered(DropEvent& event) override;
  bool drag_over(DropEvent& event) override;
  bool files_dropped(DropEvent& event, Collection<String>& names) override;
  HWND window_handle() override;

 private:
  ProjectWindow* window_;
};
