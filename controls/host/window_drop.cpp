// Files dropped on a window from other programs (XDND, or a drag inside
// the program): the window's drop target finds the editbox that takes
// files under the point and hands it the names, with the drop caret where
// they were dropped. The window registers it only while one of its
// editboxes takes files, so a window with a drop target of its own (a
// project window's caption) keeps it.
// Tests: controls/tests/editbox_drop_test.cpp, controls/tests/drop_x11_test.cpp
#include <vector>

#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_window.h"
#include "controls/host/window_drop_target.h"
#include "draw/tw_picture_globals.h"
#include "system/tw_clipboard.h"
#include "system/tw_com.h"
#include "system/tw_drag.h"

void Window::host_files_drop_want() {
  if (!hwnd || control_drop_hwnd_ || is_closing()) return;
  bool wanted = false;
  for (Control* c = first_control(); c && !wanted; c = c->next()) {
    auto* box = dynamic_cast<Editbox*>(c);
    wanted = box && box->files_accepted();
  }
  if (!wanted) return;
  if (!control_drop_) control_drop_ = std::make_unique<ControlDropTarget>(this);
  // Another target already there (the window's own) stays in charge.
  if (RegisterDragDrop(hwnd, control_drop_.get()) == S_OK) control_drop_hwnd_ = hwnd;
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
  ControlRef ref(box);
  box->drop_caret = box->position_at_point(point, nullptr, true);
  String intro;
  intro.format_wide(u"You have dropped %d file%s into an editbox.", static_cast<int>(wide_paths.size()),
                    wide_paths.size() == 1 ? u"" : u"s");
  bool taken = box->files_drop(wide_paths, u"Drop Files", intro.w_str(), &g_picture_drop, DropFlag::None);
  if (ref.alive() && taken) box->focus_request();
  return taken;
}
