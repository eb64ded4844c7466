// The project window's string commands from other instances, and their
// sending side.
#include <string>

#include "storage/tw_path.h"
#include "system/tw_single_instance.h"
#include "tools/project/tw_project_messages.h"
#include "tools/project/tw_project_window.h"

namespace {

// Lets one running instance ask another whether it has a project open, or tell it to open one.
// project_string_send passes the path on, project_messages_deliver finds the receiving window and
// relays the text, and string_message_wide acts on it by id. A window that is unknown or closing
// answers 0.
int64_t project_messages_deliver(HWND hwnd, uint32_t id, const std::u16string& text) {
  WindowBase* window = window_from_hwnd(hwnd);
  if (!window || window->is_closing()) return 0;
  String wide;
  wide.assign_wide(text.data(), static_cast<int>(text.size()));
  return window->string_message_wide_relay(id, wide);
}

}  // namespace

void project_string_messages_install() { single_instance_string_handler_set(project_messages_deliver); }

bool project_string_send(const char16_t* window_class, int id, const String& path, int64_t* answer, int timeout_ms) {
  String full = path;
  // The path is made full on the sending side, because the receiver may have another current
  // folder.
  path_from_current_folder_w(&full);
  std::u16string text(full.w_str(), static_cast<size_t>(full.length_wide()));
  return single_instance_string_send(window_class, static_cast<uint32_t>(id), text, answer, timeout_ms);
}

LRESULT ProjectWindow::string_message_wide(WPARAM id, const String& text) {
  if (id == static_cast<WPARAM>(kStringProjectIsOpen)) {
    if (!loaded || project_path.is_empty() || path_is_blank_w(text.w_str())) return 0;
    String asked = text;
    // Both paths are canonicalized as copies, so two spellings of one path can match while
    // project_path stays as it is.
    path_canonicalize_w(&asked);
    String open = project_path;
    path_canonicalize_w(&open);
    // Exactly: names that differ in case are different files here.
    return asked.equals(open) ? 1 : 0;
  }
  if (id == static_cast<WPARAM>(kStringProjectOpen)) return project_open_path(text, ProjectFlag::None);
  return Window::string_message_wide(id, text);
}
