// What a window passes to all of its controls: a framework setting's change
// and re-application, and the window's texts (for the help viewer's search).
#include <vector>

#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_dialog.h"
#include "controls/services/tw_control_services.h"
#include "controls/window/tw_window.h"
#include "core/tw_stream.h"
#include "storage/tw_path.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_temp_file.h"
#include "system/tw_cmdline.h"

namespace {

// The broadcast of a setting applied again (a changed one is
// kBroadcastSettingChanged).
constexpr uint32_t kWiringSettingApplied = 0x46053175;

// Every control of the window, taken before any of them runs (a handler
// may take controls away; the dead ones are passed over).
std::vector<ControlRef> broadcast_controls(ControlHost& host) {
  std::vector<ControlRef> refs;
  for (Control* c = host.control_first(); c; c = host.control_next()) refs.emplace_back(c);
  return refs;
}

}  // namespace

void Window::controls_setting_changing(uint32_t code, int32_t index) {
  for (const ControlRef& ref : broadcast_controls(*this)) {
    Control* c = ref.get();
    if (c) c->setting_changing(code, index);
    if (!WindowBase::is_alive(this)) return;
  }
}

void Window::controls_setting_changed(uint32_t code, int32_t index) {
  if (is_closing()) return;
  // A re-applied setting reaches the controls as a changed one.
  uint32_t passed = code == kWiringSettingApplied ? kBroadcastSettingChanged : code;
  for (const ControlRef& ref : broadcast_controls(*this)) {
    Control* c = ref.get();
    if (!c) continue;
    if (index == kSettingLineSpacing) {
      // Every editbox takes the new spacing (a text keeps its own).
      if (auto* box = dynamic_cast<Editbox*>(c)) box->line_spacing_apply();
      if (!WindowBase::is_alive(this)) return;
    }
    if (!ref.alive()) continue;
    c->setting_changed(passed, index);
    if (!WindowBase::is_alive(this)) return;
  }
  if (index == 1) {
    for (const ControlRef& ref : broadcast_controls(*this)) {
      if (Control* c = ref.get()) c->layout_request();
      if (!WindowBase::is_alive(this)) return;
    }
  }
}

void Window::text_write(OutputStream& stream) {
  for (const ControlRef& ref : broadcast_controls(*this)) {
    Control* c = ref.get();
    if (c && c->is_shown()) c->text_write(stream);
  }
  for (WindowBase* owned : window_links().owned_windows) {
    if (!WindowBase::is_alive(owned)) continue;
    if (auto* dialog = dynamic_cast<Dialog*>(owned)) {
      for (Control* c : dialog->form.controls) {
        if (Control::is_alive(c)) c->text_write(stream);
      }
    }
  }
}

bool Window::help_with_texts() {
  if (help_file_.is_empty()) return false;
  Streng texts;
  text_write(texts);
  String path;
  if (!temp_file_with_extension(&path, texts.buffer, "txt")) return false;
  temp_file_register(path);
  String file = help_file_;
  // A relative document lies in the program's folder (a path from the root,
  // "\\x" or "/x", is the drive's).
  bool rooted = file.c_str()[0] == '\\' || file.c_str()[0] == '/';
  if (!rooted && !path_is_absolute(file.c_str())) {
    String program;
    if (program_path_get(&program)) {
      path_file_name_remove(&program);
      path_append(&program, file.c_str());
      file = program;
    }
  }
  return control_services().help_with_texts_show(this, file, path) == ServiceResult::Done;
}

void Window::help_set(const char* file, const char* topic) {
  help_file_ = file ? file : "";
  help_topic_ = topic ? topic : "";
  if (!help_file_.is_empty()) help_hotkey_add();
}
