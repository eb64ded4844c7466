// The second process of the main window's tests: this test program started
// with PRAVIX_MAIN_WINDOW_PEER naming a request file runs the request
// through a MainWindow before any test and ends (see
// main_window_test_support.h).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_window/main_window.h"
#include "app/tests/replicate_test_support.h"
#include "app/tests/main_window_test_support.h"
#include "platform/tests/peer_process.h"
#include "window/tests/window_test_support.h"
#include "system/tw_message_pump.h"
#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "tools/paths/tw_folder_browse_editbox.h"
#include "tools/tw_tools.h"
#include "tools/waiting/tw_choice_dialog.h"
#include "tools/waiting/tw_choice_window.h"
#include "window/tw_framework.h"

namespace {

std::string main_window_peer_out_path;
std::string main_window_peer_uncheck;

void main_window_peer_line(const std::string& line) {
  std::ofstream out(main_window_peer_out_path, std::ios::app);
  out << line << "\n";
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string main_window_peer_text(Control& c) {
  String wide;
  c.text_get_wide(wide);
  return replicate_test::utf8(wide);
}

// Every bound setting and the replication state of the window.
void main_window_peer_report(MainWindow& w) {
  for (Control* c : std::initializer_list<Control*>{&w.minify_html, &w.minify_css, &w.dulm_images, &w.dulm_css,
                                                     &w.dulm_scripts, &w.redulm}) {
    main_window_peer_line(std::string(c->name().c_str()) + "=" +
                          (static_cast<CheckboxControl*>(c)->checked_get() ? "1" : "0"));
  }
  String folder;
  main_window_peer_line("SourcePath=" + replicate_test::utf8(*w.input_folder.path_get_wide(&folder)));
  main_window_peer_line("TargetPath=" + replicate_test::utf8(*w.output_folder.path_get_wide(&folder)));
  main_window_peer_line("Server=" + main_window_peer_text(w.server));
  main_window_peer_line("Port=" + main_window_peer_text(w.port));
  main_window_peer_line("User=" + main_window_peer_text(w.user));
  main_window_peer_line("Password=" + main_window_peer_text(w.password));
  main_window_peer_line("RemotePath=" + main_window_peer_text(w.remote_path));
  Var encryption;
  w.encryption.value_get(encryption);
  main_window_peer_line("Encryption=" + std::to_string(encryption.to_int()));
  for (auto* e = w.replication.table.oldest; e; e = e->next) {
    const CompactFileDate& d = e->value.date;
    char date[64];
    std::snprintf(date, sizeof date, " %d-%d-%d %d:%d:%d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    main_window_peer_line("RU=" + replicate_test::utf8(e->value.path) + date);
  }
  main_window_peer_line(std::string("RU_Date=") + (w.replication.replicated() ? "set" : "none"));
}

void main_window_peer_set(MainWindow& w, const std::string& key, const std::string& value) {
  String wide = replicate_test::wide(value);
  for (CheckboxControl* box : {&w.minify_html, &w.minify_css, &w.dulm_images, &w.dulm_css, &w.dulm_scripts,
                               &w.redulm}) {
    if (box->name().equals(key.c_str())) {
      box->checked_set(value == "1");
      return;
    }
  }
  if (key == "SourcePath") w.input_folder.path_set_from_wide(wide.w_str());
  if (key == "TargetPath") w.output_folder.path_set_from_wide(wide.w_str());
  if (key == "Server") w.server.text_set_wide(wide.w_str());
  if (key == "Port") w.port.text_set_wide(wide.w_str());
  if (key == "User") w.user.text_set_wide(wide.w_str());
  if (key == "Password") w.password.text_set_wide(wide.w_str());
  if (key == "RemotePath") w.remote_path.text_set_wide(wide.w_str());
  if (key == "Encryption") {
    Var v;
    v.set_int(std::atoi(value.c_str()));
    w.encryption.value_set(v);
  }
  if (key == "RU") {
    ReplicationEntry* e = w.replication.table.get_or_add(wide);
    e->path = wide;
    e->date.year = 2024;
    e->date.month = 1;
    e->date.day = 2;
    e->date.hour = 3;
    e->date.minute = 4;
    e->date.second = 5;
    w.replication.date = DateTime();
  }
}

// A listed file's name: the list shows Linux paths.
std::string listed_name(const String& text) {
  std::string path = replicate_test::utf8(text);
  return path.rfind('/', 0) == 0 ? path.substr(path.rfind('/') + 1) : "(not a Linux path) " + path;
}

// The choice window's answer in the peer: the list is reported, the file
// named is unchecked, OK.
bool main_window_peer_choice(ChoiceWindow& window) {
  std::string listed = "listed=";
  for (size_t i = 0; i < window.entries.size(); ++i) {
    std::string name = listed_name(window.entries[i].text);
    listed += name + " ";
    if (name == main_window_peer_uncheck) window.check_set(static_cast<int>(i), false);
  }
  main_window_peer_line(listed);
  return true;
}

// The choice window's dialog in the peer, left to the user (xdotool): the
// list is reported with the screen points of the entry named and of OK.
void main_window_peer_choice_dialog(Dialog& dialog) {
  auto& d = dynamic_cast<ChoiceDialog&>(dialog);
  auto screen = [&](const Rect& r) {
    Point p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    d.point_client_to_screen(p);
    return std::to_string(p.x) + " " + std::to_string(p.y);
  };
  std::string listed = "listed=";
  std::string entry;
  for (int32_t i = 0; i < static_cast<int32_t>(d.list->entries.size()); ++i) {
    std::string name = listed_name(d.list->display_text_get(i));
    listed += name + (d.list->entry_is_selected(i) ? " " : "(unchecked) ");
    if (name == main_window_peer_uncheck) entry = screen(d.list->entry_rect(i));
  }
  main_window_peer_line(listed);
  if (!d.extra.empty()) {
    String caption;
    d.extra[0]->text_get_wide(caption);
    main_window_peer_line("extra=" + replicate_test::utf8(caption));
  }
  main_window_peer_line("entry=" + entry);
  main_window_peer_line("ok=" + screen(d.ok->rect_get()));
}

std::string main_window_peer_utf8(const std::u16string& text) {
  String wide;
  wide.assign_wide(text.data(), static_cast<int>(text.size()));
  return replicate_test::utf8(wide);
}

int main_window_peer_box(const std::u16string& caption, const std::u16string& text, UINT type) {
  main_window_peer_line("box=" + main_window_peer_utf8(caption) + "|" + main_window_peer_utf8(text));
  return IDOK;
}

// The screen point at the centre of a rectangle of a window's canvas.
std::string main_window_peer_screen(WindowBase& w, const Rect& r) {
  Point p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  w.point_client_to_screen(p);
  return std::to_string(p.x) + " " + std::to_string(p.y);
}

// The window of the "gui" mode: it ends its loop once a Replicate ran. It
// reports where the Encryption list's "Certified" lies on the screen once
// the list opened, and each choice made in the Encryption combobox.
class MainWindowPeerWindow : public MainWindow {
 public:
  void command(int id) override {
    MainWindow::command(id);
    if (id == kCommandReplicate && WindowBase::is_alive(this)) {
      main_window_peer_line("replicated=1");
      PostQuitMessage(0);
    }
  }
  void control_drop_down_opened(Control* control) override {
    MainWindow::control_drop_down_opened(control);
    if (control != &encryption || !encryption.drop_window) return;
    WindowBase* list_window = encryption.drop_window->dialog_owner();
    if (!list_window) return;
    // The list paints at its own coordinates inside its window.
    Rect entry = encryption.list.entry_rect(encryption.list.index_of_text("Certified"));
    entry.offset(-encryption.list.rect_get().left, -encryption.list.rect_get().top);
    main_window_peer_line("certified=" + main_window_peer_screen(*list_window, entry));
  }
  // The Input Folder each time it takes the focus (a browse gives it back).
  void control_focus_changed(Control* control, bool gaining) override {
    MainWindow::control_focus_changed(control, gaining);
    if (control != &input_folder || !gaining) return;
    String folder;
    main_window_peer_line("focused SourcePath=" + replicate_test::utf8(*input_folder.path_get_wide(&folder)));
  }
  void selection_change_ends(Control* control, int32_t reason) override {
    MainWindow::selection_change_ends(control, reason);
    if (control != &encryption) return;
    Var v;
    encryption.value_get(v);
    main_window_peer_line("encryption=" + std::to_string(v.to_int()) + " " + main_window_peer_text(encryption));
  }
};

// The screen box of a rectangle of a window's canvas, "left top right
// bottom" (inclusive).
std::string main_window_peer_screen_box(WindowBase& w, const Rect& r) {
  Point a(r.left, r.top), b(r.right, r.bottom);
  w.point_client_to_screen(a);
  w.point_client_to_screen(b);
  return std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(b.x) + " " + std::to_string(b.y);
}

// Where the window's labels may draw: each shown check box from its
// caption to its right edge, each shown text label, each editbox label
// beside its field; one "label=" line each, named after the control.
void main_window_peer_labels(MainWindow& w) {
  for (Control* c = w.first_control(); c; c = c->next()) {
    if (!c->is_shown()) continue;
    const Rect r = c->rect_get();
    if (c->type() == ControlType::Checkbox) {
      auto* box = static_cast<CheckboxControl*>(c);
      if (box->caption_text_rect.is_empty()) continue;
      Rect caption(box->caption_text_rect.left, r.top, r.right, r.bottom);
      main_window_peer_line("label=" + main_window_peer_screen_box(w, caption) + " " + c->name().c_str());
    } else if (c->type() == ControlType::Text) {
      main_window_peer_line("label=" + main_window_peer_screen_box(w, r) + " " + c->name().c_str());
    } else if (c->type() == ControlType::Editbox) {
      auto* edit = static_cast<Editbox*>(c);
      const int width = edit->label_width();
      if (width <= 0 || edit->edit_options.has(EditOption::LabelOnTop)) continue;
      Rect label(r.left, r.top, r.left + width - 1, r.bottom);
      main_window_peer_line("label=" + main_window_peer_screen_box(w, label) + " " + c->name().c_str());
    }
  }
}

int main_window_peer_run(const std::string& request) {
  std::ifstream in(request);
  std::string mode, project, line;
  std::getline(in, mode);
  std::getline(in, project);
  std::vector<std::pair<std::string, std::string>> settings;
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    if (eq != std::string::npos) settings.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  main_window_peer_out_path = request + ".out";
  if (!framework_startup(0)) return 3;
  String path = replicate_test::drive_path(project);
  int code = 0;
  if (mode == "write") {
    MainWindow w;
    if (!w.project_new()) return 4;
    for (const auto& [key, value] : settings) main_window_peer_set(w, key, value);
    main_window_peer_line(std::string("saved=") + (w.project_save_to(path, ProjectFlag::NoBackup) ? "1" : "0"));
    main_window_peer_report(w);
  } else if (mode == "read") {
    MainWindow w;
    int opened = w.project_open_path(path, ProjectFlag::NoHistory);
    main_window_peer_line("opened=" + std::to_string(opened));
    main_window_peer_report(w);
    w.project_close(ProjectCloseFlag::NoHistory);
  } else if (mode == "gui") {
    bool by_hand = false, labels = false;
    for (const auto& [key, value] : settings) {
      if (key == "uncheck") main_window_peer_uncheck = value;
      if (key == "by_hand") by_hand = value == "1";
      if (key == "labels") labels = value == "1";
      // The tools as the program installs them (the framework's pickers).
      if (key == "tools" && value == "1") tools_install();
    }
    // By hand the choice window waits for the clicks of the test.
    if (by_hand) {
      choice_dialog_hook_set(main_window_peer_choice_dialog);
    } else {
      choice_answer_hook_set(main_window_peer_choice);
    }
    user_test_message_box_answer_set(main_window_peer_box);
    auto* w = new MainWindowPeerWindow();
    w->project_options |= kProjectWindowBatch;
    if (!w->window_show(false)) return 5;
    main_window_peer_line("opened=" + std::to_string(w->project_open_path(path, ProjectFlag::NoHistory)));
    message_queue_pump_without_input();
    if (ButtonControl* arrow = w->encryption.drop_button_get(); arrow && arrow->is_shown()) {
      main_window_peer_line("arrow=" + main_window_peer_screen(*w, arrow->rect_get()));
    }
    if (ButtonControl* browse = browse_button_get(w->input_folder); browse && browse->is_shown()) {
      main_window_peer_line("browse=" + main_window_peer_screen(*w, browse->rect_get()));
    }
    if (labels) main_window_peer_labels(*w);
    main_window_peer_line("ready=1");
    w->message_loop_run();
    if (WindowBase::is_alive(w)) {
      w->project_close(ProjectCloseFlag::NoHistory);
      delete w;
    }
    main_window_peer_line("done=1");
  }
  framework_shutdown();
  return code;
}

class MainWindowPeer : public ::testing::Environment {
 public:
  void SetUp() override {
    peer_play_if_asked(kMainWindowPeerVariable, main_window_peer_run);
  }
};

[[maybe_unused]] ::testing::Environment* const g_main_window_peer =
    ::testing::AddGlobalTestEnvironment(new MainWindowPeer);

}  // namespace
