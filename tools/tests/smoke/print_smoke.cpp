// A framework program for printing under X: a window with one multi-line
// editbox holding the focus, with the tools installed. Once the editbox has
// the focus it reports "field x y". The print options window, opened by
// the user's Ctrl+P, gets the PDF path of the first argument (the printer
// row is left to the user) and the preview cleared, then reports its frame
// "print left top right bottom". After the print it reports "printed" and
// closes; it closes anyway after a minute. "done <exit code>" comes last.
// With PRINT_SMOKE_FORM=preview the print options keep "Print Preview"
// checked: the preview reports the middles of its toolbar's items
// "item <command> x y" and its frame "preview left top right bottom"; the
// user clicks them; after the print the zoom kept in the preview's section
// follows "scale ".
// With PRINT_SMOKE_TYPED=1 the print options are left to the user: they
// report the mark of the "Print Preview" box and the middles of the PDF file
// field and the Print button ("preview x y", "pdf x y", "go x y") before
// their frame; the
// user types the path (the first argument) and prints.
// With PRINT_SMOKE_FORM=text in the environment a text window with a Print button opens
// over the window instead and reports the button's centre "button x y"; the
// user clicks it and prints; the OK button ("close x y") closes it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/messages/tw_text_window.h"
#include "controls/window/tw_window.h"
#include "storage/tw_config.h"
#include "storage/tw_ini.h"
#include "tools/print/tw_print_options.h"
#include "tools/print/tw_print_preview.h"
#include "tools/tw_tools.h"
#include "window/tw_framework.h"
#include "window/tw_window_commands.h"

namespace {

constexpr uint32_t kPrintSmokeCloseTimer = 1;
constexpr uint32_t kPrintSmokeFocusTimer = 2;

constexpr int g_hold_ms = 60000;
std::string g_pdf;
bool g_text_window = false;
bool g_preview = false;
bool g_typed = false;

// The middle of a control on the screen, as "<name> x y".
void control_report(const char* name, Control* control) {
  if (!control) return;
  const Rect r = control->rect_screen_get();
  std::printf("%s %d %d\n", name, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The preview's toolbar items and frame, on the screen.
void preview_report(PrintPreview& preview) {
  Toolbar& toolbar = preview.toolbar();
  toolbar.core().layout_if_pending();
  for (int32_t command : {kPreviewNextPage, kPreviewZoomIn, kPreviewPrintAll}) {
    const ToolItem* item = toolbar.core().item_by_command(command);
    if (!item) continue;
    Point middle((item->rect.left + item->rect.right) / 2, (item->rect.top + item->rect.bottom) / 2);
    toolbar.point_client_to_screen(middle);
    std::printf("item %d %d %d\n", static_cast<int>(command), middle.x, middle.y);
  }
  RECT r;
  GetWindowRect(preview.hwnd(), &r);
  std::printf("preview %d %d %d %d\n", static_cast<int>(r.left), static_cast<int>(r.top),
              static_cast<int>(r.right - 1), static_cast<int>(r.bottom - 1));
  std::fflush(stdout);
}

class PrintSmokeWindow : public Window {
 public:
  Editbox field;
  bool reported = false;

  void after_create_complete() override {
    Window::after_create_complete();
    field.edit_options.add(EditOption::MultiLine);
    field.window_set(this);
    field.rect_set(Rect(20, 20, 420, 200));
    field.display_set(true);
    std::string text;
    for (int i = 1; i <= 80; ++i) text += "printed line " + std::to_string(i) + "\r\n";
    field.text_set(text.c_str());
  }

  void paint(Canvas* canvas, const Rect& rect) override {
    Window::paint(canvas, rect);
    if (reported) return;
    reported = true;
    SetTimer(hwnd(), kPrintSmokeFocusTimer, 10, nullptr);
    SetTimer(hwnd(), kPrintSmokeCloseTimer, static_cast<UINT>(g_hold_ms), nullptr);
  }

  bool control_key_route(const KeyEvent& event) override {
    const bool ran = Window::control_key_route(event);
    if (ran && event.modifiers.has(KeyModifier::Ctrl) && event.key == 'P') {
      if (g_preview) {
        String scale;
        ini_string_get(&scale, "PrintPreview", "Scale", globals_ini_path_get());
        std::printf("scale %s\n", scale.c_str() ? scale.c_str() : "");
      }
      std::printf("printed\n");
      std::fflush(stdout);
      close(CloseFlag::None);
    }
    return ran;
  }

  // The text window with its Print button, run modally; the print is
  // reported when the button was pressed.
  void text_window_run() {
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "window line " + std::to_string(i) + "\r\n";
    TextWindow* shown =
        text_window_show(this, "Log", text.c_str(), nullptr, TextWindowFlag::ReturnOpen | TextWindowFlag::PrintButton);
    if (!shown) return;
    for (ButtonControl* b : shown->buttons) {
      if (b->commands.main != 11467 && b->commands.main != kCommandOk) continue;
      Rect r = b->rect_screen_get();
      std::printf("%s %d %d\n", b->commands.main == 11467 ? "button" : "close", (r.left + r.right) / 2,
                  (r.top + r.bottom) / 2);
      std::fflush(stdout);
    }
    // The window stays open after its print; its OK button closes it.
    shown->run_loop();
    if (WindowBase::is_alive(shown)) delete shown;
    if (FILE* f = std::fopen(g_pdf.c_str(), "rb")) {
      std::fclose(f);
      std::printf("printed\n");
      std::fflush(stdout);
    }
    close(CloseFlag::None);
  }

  void timer(uint32_t id) override {
    if (id == kPrintSmokeFocusTimer && g_text_window) {
      KillTimer(hwnd(), kPrintSmokeFocusTimer);
      text_window_run();
      return;
    }
    if (id == kPrintSmokeFocusTimer) {
      KillTimer(hwnd(), kPrintSmokeFocusTimer);
      field.focus_request();
      Rect r = field.rect_screen_get();
      std::printf("field %d %d\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
      std::fflush(stdout);
      return;
    }
    if (id == kPrintSmokeCloseTimer) {
      close(CloseFlag::None);
      return;
    }
    Window::timer(id);
  }
};

int print_smoke_main() {
  if (!framework_startup(0)) return 2;
  tools_install();
  print_options_hook_set([](PrintOptionsWindow& w) {
    if (g_typed) {
      // The box is clicked on its mark, at its left.
      if (w.preview) {
        const Rect r = w.preview->rect_screen_get();
        std::printf("preview %d %d\n", r.left + 6, (r.top + r.bottom) / 2);
      }
      control_report("pdf", w.pdf_path);
      for (Control* c : w.form.controls) {
        auto* b = dynamic_cast<ButtonControl*>(c);
        if (b && b->commands.main == 11021) control_report("go", b);
        if (b && b->commands.main == 11022) control_report("stop", b);
      }
    } else {
      w.pdf_path->text_set(g_pdf.c_str());
      if (w.preview) w.preview->checked_set(g_preview);
    }
    RECT r;
    GetWindowRect(w.hwnd(), &r);
    std::printf("print %d %d %d %d\n", static_cast<int>(r.left), static_cast<int>(r.top),
                static_cast<int>(r.right - 1), static_cast<int>(r.bottom - 1));
    std::fflush(stdout);
  });
  print_preview_hook_set(preview_report);
  PrintSmokeWindow window;
  window.window_identity().exit_code = 5;
  window.title_set("Pravix printing test");
  if (!window.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show)) return 3;
  window.invalidate();
  int code = window.message_loop_run();
  tools_uninstall();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_pdf = argv[1];
  const char* form = std::getenv("PRINT_SMOKE_FORM");
  g_text_window = form && std::string(form) == "text";
  g_preview = form && std::string(form) == "preview";
  const char* typed = std::getenv("PRINT_SMOKE_TYPED");
  g_typed = typed && std::string(typed) == "1";
  int code = framework_program_run(print_smoke_main, SW_SHOWNORMAL);
  std::printf("done %d\n", code);
  return code == 5 ? 0 : 1;
}
