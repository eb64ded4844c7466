// A framework program for the editor's Skin branch under X: F2 opens the
// editor (command 11126) on the Skin branch and the program reports
// "editor <left> <top> <right> <bottom> <x> <y> <element>": the editor's
// frame, the screen point of the third entry of the element list and that
// entry's element. It puts "255,0,0" on the clipboard. While the editor is
// open it looks at the page every 100 ms and reports "selected <element>"
// once the list's selection is that element and "pasted" once the element
// is plain red; ten seconds after "pasted" the editor and the program
// close. "done <exit code>" comes last; the program ends by itself after
// the time given as its argument (ms).
#include <cstdio>
#include <cstdlib>

#include "controls/window/tw_window.h"
#include "draw/tw_skin_table.h"
#include "skin_editor/editor/tw_interface_editor.h"
#include "skin_editor/elements/tw_skin_element_controls.h"
#include "skin_editor/tw_skin_editor.h"
#include "tools/tw_tools.h"
#include "window/tw_framework.h"
#include "window/tw_framework_commands.h"
#include "window/tw_keys.h"
#include "window/tw_window_flags.h"

namespace {

constexpr uint32_t kLookTimer = 2;
constexpr uint32_t kCloseTimer = 3;

int g_hold_ms = 60000;
int g_element = -1;

class ElementSmokeWindow : public Window {
 public:
  bool selected = false;
  bool pasted = false;
  int looks_after_paste = 0;

  void paint(Canvas* canvas, const Rect& rect) override {
    Window::paint(canvas, rect);
    static bool started = false;
    if (started) return;
    started = true;
    std::printf("ready\n");
    std::fflush(stdout);
    SetTimer(hwnd(), kCloseTimer, static_cast<UINT>(g_hold_ms), nullptr);
  }

  void timer(uint32_t id) override {
    if (id == kCloseTimer) {
      KillTimer(hwnd(), id);
      if (InterfaceEditorWindow* editor = interface_editor_open_get()) editor->close(CloseFlag::Forced);
      close(CloseFlag::Forced);
      return;
    }
    InterfaceEditorWindow* editor = interface_editor_open_get();
    if (!editor) return;
    if (!selected && g_element >= 0 && editor->element_selected() == g_element) {
      selected = true;
      std::printf("selected %d\n", g_element);
      std::fflush(stdout);
    }
    const Surface* s = skin_element_get(g_element);
    if (selected && !pasted && s && s->is_solid_color(Color::from_rgb(255, 0, 0)) &&
        editor->element_sample()->surface().is_solid_color(Color::from_rgb(255, 0, 0))) {
      pasted = true;
      std::printf("pasted\n");
      std::fflush(stdout);
      // Time for the test's photograph, then the editor closes.
      SetTimer(hwnd(), kCloseTimer, 10000, nullptr);
    }
  }
};

ElementSmokeWindow* g_window = nullptr;

int element_smoke_main() {
  if (!framework_startup(0)) return 2;
  tools_install();
  skin_editor_install();
  interface_editor_hook_set([](InterfaceEditorWindow& w) {
    SkinElementList* list = w.element_list();
    if (!list || list->entries.size() < 3) return;
    String red_wide;
    red_wide.assign_wide(u"255,0,0");
    static_cast<ControlHost&>(w).host_clipboard_text_set(red_wide);
    g_element = list->entries[2].data;
    const Rect row = list->entry_rect(2);
    const Rect client = list->rect_get();
    const Rect screen = list->rect_screen_get();
    RECT r;
    GetWindowRect(w.hwnd(), &r);
    std::printf("editor %d %d %d %d %d %d %d\n", static_cast<int>(r.left), static_cast<int>(r.top),
                static_cast<int>(r.right - 1), static_cast<int>(r.bottom - 1),
                screen.left + (row.left + row.right) / 2 - client.left,
                screen.top + (row.top + row.bottom) / 2 - client.top, g_element);
    std::fflush(stdout);
    SetTimer(g_window->hwnd(), kLookTimer, 100, nullptr);
  });
  ElementSmokeWindow window;
  g_window = &window;
  window.window_identity().exit_code = 5;
  window.title_set("Pravix skin element test");
  window.size_set(40, 8);
  window.hotkey_add(static_cast<uint32_t>(kKeyF1 + 1), KeyModifier::None, kCommandInterfaceEditor);
  if (!window.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show)) return 3;
  window.invalidate();
  window.command_send(kCommandInterfaceEditor, 0);
  // The editor closed: the program ends.
  if (WindowBase::is_alive(&window)) window.close(CloseFlag::Forced);
  int code = 5;
  skin_editor_uninstall();
  tools_uninstall();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_hold_ms = std::atoi(argv[1]);
  int code = framework_program_run(element_smoke_main, SW_SHOWNORMAL);
  std::printf("done %d\n", code);
  return code == 5 ? 0 : 1;
}
