// Projects dropped on the caption of the project window.
#include "tools/project/project_caption_drop.h"

#include "draw/tw_picture_globals.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"
#include "window/tw_caption.h"

// Decides whether a drag is over the window's caption and, on a drop there, either opens one
// project file or tells the user why it can't. The drag and drop events all pass through
// on_caption, so the answer is worked out afresh each time and follows the pointer. The window is
// tested for being alive before window_ is used, because the bare pointer held here does not keep
// the window in existence.
bool ProjectWindow::CaptionDropTarget::on_caption(int32_t x, int32_t y) const {
  return WindowBase::is_alive(window_) && window_->hwnd() && window_->hit_test_screen(x, y) == kHitCaption;
}

void ProjectWindow::CaptionDropTarget::drag_entered(DropEvent& event) {
  event.effect_set(on_caption(event.x, event.y) ? DROPEFFECT_COPY : DROPEFFECT_NONE);
}

bool ProjectWindow::CaptionDropTarget::drag_over(DropEvent& event) {
  if (!on_caption(event.x, event.y)) return false;
  event.effect_set(DROPEFFECT_COPY);
  return true;
}

bool ProjectWindow::CaptionDropTarget::files_dropped(DropEvent& event, Collection<String>& names) {
  if (!on_caption(event.x, event.y)) return false;
  std::vector<String> paths(static_cast<size_t>(names.count));
  // An empty drop skips the copy and still goes on, with an empty list.
  if (names.count > 0) names.copy_to(paths.data());
  event.effect_set(DROPEFFECT_COPY);
  window_->caption_files_dropped(paths);
  return true;
}

HWND ProjectWindow::CaptionDropTarget::window_handle() {
  return WindowBase::is_alive(window_) ? window_->hwnd() : nullptr;
}

void ProjectWindow::caption_files_dropped(const std::vector<String>& wide_paths) {
  if (wide_paths.size() > 1) {
    message_box_wide(u"Only one project file can be dropped on the window caption at a time.", u"Drag And Drop", MessageFlag::None,
                     &g_picture_drop);
    return;
  }
  if (wide_paths.size() == 1) {
    const String& path = wide_paths[0];
    String extension;
    path_extension_w(path, &extension);
    // A file type is named without regard to case ("SITE.DULM" is a project
    // file too); the file itself is opened by its exact name.
    if (!folder_exists_w(path.w_str()) && !file_extension.is_empty() &&
        extension.equals_string_wide_nocase(file_extension)) {
      project_open_path(path, ProjectFlag::None);
      return;
    }
  }
  // Reached by an empty drop, by a file with another extension and by a folder, even one named
  // like a project file ("site.dulm").
  String text;
  text.assign_wide(u"Only .");
  text.append_string(file_extension);
  text.append_wide(u" project files can be dropped on the window caption.");
  message_box_wide(text.w_str(), u"Drag And Drop", MessageFlag::None, &g_picture_drop);
}
