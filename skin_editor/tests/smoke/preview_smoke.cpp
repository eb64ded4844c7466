// A framework program for the editor's previews under X: the editor opens
// (command 11126) and the program reports "preview <left> <top> <right>
// <bottom> <x> <y>": the editor's frame and the screen point of the second
// preview's "Regular Button" sample. It puts "255,0,0" on the clipboard.
// While the editor is open it looks every 100 ms and reports "selected"
// once the element list shows the button background (23), with the list
// focused, and "pasted" once that element is plain red; ten seconds after
// "pasted" the editor and the program close. "done <exit code>" comes
// last; the program ends by itself after the time given as its argument
// (ms).
#include <cstdio>
#include <cstdlib>

#include "controls/button/tw_button.h"
#include "controls/window/tw_window.h"
#include "draw/tw_skin_table.h"
#include "skin_editor/editor/tw_interface_editor.h"
#include "skin_editor/elements/tw_skin_element_controls.h"
#include "skin_editor/previews/tw_preview_windows.h"
#include "skin_editor/tw_skin_editor.h"
#include "tools/treepage/tw_tree_page.h"
#include "tools/tw_tools.h"
#include "window/tw_framework.h"
#include "window/tw_framework_commands.h"
#include "window/tw_window_flags.h"

namespace {

constexpr uint32_t kLookTimer = 2;
constexpr uint32_t kCloseTimer = 3;
constexpr int kButtonBackground = 23;

int g_hold_ms = 60000;

class PreviewSmokeWindow : public Window {
 public:
  bool selected = false;
  bool pasted = false;

  void timer(uint32_t id) override {
    if (id == kCloseTimer) {
      KillTimer(hwnd(), id);
      if (InterfaceEditorWindow* editor = interface_editor_open_get()) editor->close(CloseFlag::Forced);
      close(CloseFlag::Forced);
      return;
    }
    InterfaceEditorWindow* editor = interface_editor_open_get();
    if (!editor) return;
    if (!selected && editor->element_selected() == kButtonBackground) {
      selected = true;
      editor->tree_pages()->focus_control(editor->element_list());
      std::printf("selected %d\n", kButtonBackground);
      std::fflush(stdout);
    }
    const Surface* s = skin_element_get(kButtonBackground);
    if (selected && !pasted && s && s->is_solid_color(Color::from_rgb(255, 0, 0))) {
      pasted = true;
      std::printf("pasted\n");
      std::fflush(stdout);
      SetTimer(hwnd(), kCloseTimer, 10000, nullptr);
    }
  }
};

PreviewSmokeWindow* g_window = nullptr;

int preview_smoke_main() {
  if (!framework_startup(0)) return 2;
  tools_install();
  skin_editor_install();
  interface_editor_hook_set([](InterfaceEditorWindow& w) {
    InterfacePreviewWindow2* preview = w.preview2();
    if (!preview || !preview->regular_button()) return;
    String red_wide;
    red_wide.assign_wide(u"255,0,0");
    static_cast<ControlHost&>(w).host_clipboard_text_set(red_wide);
    // Away from the button's element, so that the click selects it.
    w.element_select(0);
    const Rect button = preview->regular_button()->rect_screen_get();
    RECT r;
    GetWindowRect(w.hwnd(), &r);
    std::printf("preview %d %d %d %d %d %d\n", static_cast<int>(r.left), static_cast<int>(r.top),
                static_cast<int>(r.right - 1), static_cast<int>(r.bottom - 1), (button.left + button.right) / 2,
                (button.top + button.bottom) / 2);
    std::fflush(stdout);
    SetTimer(g_window->hwnd(), kLookTimer, 100, nullptr);
    SetTimer(g_window->hwnd(), kCloseTimer, static_cast<UINT>(g_hold_ms), nullptr);
  });
  PreviewSmokeWindow window;
  g_window = &window;
  window.window_identity().exit_code = 5;
  window.title_set("Pravix preview test");
  window.size_set(40, 8);
  if (!window.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show)) return 3;
  window.command_send(kCommandInterfaceEditor, 0);
  if (WindowBase::is_alive(&window)) window.close(CloseFlag::Forced);
  skin_editor_uninstall();
  tools_uninstall();
  return 5;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_hold_ms = std::atoi(argv[1]);
  int code = framework_program_run(preview_smoke_main, SW_SHOWNORMAL);
  std::printf("done %d\n", code);
  return code == 5 ? 0 : 1;
}
