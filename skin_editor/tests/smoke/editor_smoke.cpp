// A framework program for the interface editor under X: a window with a
// group box (a label and an editbox in it) laid out by the control font.
// Once painted it reports "ready <left> <top> <right> <bottom>" (its frame)
// and "group <width> <height> <font size>"; F2 opens the editor by its
// framework command (11126). With the editor open on the font page it
// reports "editor <left> <top> <right> <bottom> <x> <y>": its frame and the
// screen point of the control font size's editbox. Each time the font size
// is stored the window lays itself out again and reports "group ..." once
// more; the second such report closes the editor (without asking), and the
// window reports "closed" when it is in front again. F3 closes the window.
// "done <exit code>" comes last; the program ends by itself after the time
// given as its argument (ms).
#include <cstdio>
#include <cstdlib>

#include "controls/editbox/tw_editbox.h"
#include "controls/plain/tw_plain.h"
#include "controls/window/tw_window.h"
#include "skin_editor/editor/tw_interface_editor.h"
#include "skin_editor/tw_skin_editor.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "tools/treepage/tw_tree_page.h"
#include "tools/tw_tools.h"
#include "window/tw_framework.h"
#include "window/tw_framework_commands.h"
#include "window/tw_keys.h"

namespace {

constexpr uint32_t kEditorSmokeReportTimer = 2;
constexpr uint32_t kEditorSmokeCloseTimer = 3;
constexpr int kEditorSmokeCommandClose = 1;

int g_hold_ms = 60000;

class EditorSmokeWindow : public Window {
 public:
  Groupbox group;
  TextControl label;
  Editbox field;
  bool reported = false;
  int group_reports = 0;

  EditorSmokeWindow() {
    group.text_set("Sample group");
    label.text_set("Input Folder:");
    field.text_set("/home/user/site");
    group.controls_add({{&label, LayoutFlag::NewRow}, {&field, LayoutFlag::None}, {nullptr, LayoutFlag::None}});
    layout_edit().entries_add({{&group, LayoutFlag::NewRow}, {nullptr, LayoutFlag::None}});
  }

  void group_report() {
    const Rect r = group.rect_get();
    std::printf("group %d %d %g\n", r.width(), r.height(), setting_double_get(kSettingControlFontSize));
    std::fflush(stdout);
  }

  void paint(Canvas* canvas, const Rect& rect) override {
    Window::paint(canvas, rect);
    if (reported) return;
    reported = true;
    RECT frame;
    GetWindowRect(hwnd(), &frame);
    std::printf("ready %d %d %d %d\n", static_cast<int>(frame.left), static_cast<int>(frame.top),
                static_cast<int>(frame.right - 1), static_cast<int>(frame.bottom - 1));
    group_report();
    SetTimer(hwnd(), kEditorSmokeCloseTimer, static_cast<UINT>(g_hold_ms), nullptr);
  }

  // A stored font size: the layout follows at once; the report comes
  // after the window's pending work.
  void broadcast(uint32_t code, int32_t argument) override {
    Window::broadcast(code, argument);
    if (code == kBroadcastSettingChanged && argument == kSettingControlFontSize && hwnd())
      SetTimer(hwnd(), kEditorSmokeReportTimer, 300, nullptr);
  }

  void command(int id) override {
    if (id == kEditorSmokeCommandClose) {
      close(CloseFlag::Forced);
      return;
    }
    Window::command(id);
    if (id == kCommandInterfaceEditor && WindowBase::is_alive(this)) {
      invalidate();
      UpdateWindow(hwnd());
      std::printf("closed\n");
      std::fflush(stdout);
    }
  }

  void timer(uint32_t id) override {
    KillTimer(hwnd(), id);
    if (id == kEditorSmokeReportTimer) {
      group_report();
      if (++group_reports >= 2) {
        if (InterfaceEditorWindow* editor = interface_editor_open_get()) editor->close(CloseFlag::Forced);
      }
      return;
    }
    if (id == kEditorSmokeCloseTimer) {
      if (InterfaceEditorWindow* editor = interface_editor_open_get()) editor->close(CloseFlag::Forced);
      close(CloseFlag::Forced);
    }
  }
};

int editor_smoke_main() {
  if (!framework_startup(0)) return 2;
  tools_install();
  skin_editor_install();
  interface_editor_hook_set([](InterfaceEditorWindow& w) {
    Control* size = w.setting_control_get(kSettingControlFontSize);
    if (!size) return;
    w.tree_pages()->focus_control(size);
    RECT r;
    GetWindowRect(w.hwnd(), &r);
    const Rect b = size->rect_screen_get();
    std::printf("editor %d %d %d %d %d %d\n", static_cast<int>(r.left), static_cast<int>(r.top),
                static_cast<int>(r.right - 1), static_cast<int>(r.bottom - 1), (b.left + b.right) / 2,
                (b.top + b.bottom) / 2);
    std::fflush(stdout);
  });
  EditorSmokeWindow window;
  window.window_identity().exit_code = 5;
  window.title_set("Pravix interface editor test");
  window.size_set(60, 12);
  window.hotkey_add(static_cast<uint32_t>(kKeyF1 + 1), KeyModifier::None, kCommandInterfaceEditor);
  window.hotkey_add(static_cast<uint32_t>(kKeyF1 + 2), KeyModifier::None, kEditorSmokeCommandClose);
  if (!window.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show)) return 3;
  window.invalidate();
  int code = window.message_loop_run();
  skin_editor_uninstall();
  tools_uninstall();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_hold_ms = std::atoi(argv[1]);
  int code = framework_program_run(editor_smoke_main, SW_SHOWNORMAL);
  std::printf("done %d\n", code);
  return code == 5 ? 0 : 1;
}
