// A framework program for the calculator and the calendar under X: a window
// with one editbox holding the focus, with the tools installed. Once
// painted it reports "ready x y width height presenter", then "field x y"
// once the editbox has the focus. Each tool window it opens reports its
// frame (left top right bottom) and the screen point of a button: the
// calculator "calculator ... <Store>", its converter "converter ...
// <Cancel>", the calendar "calendar ... <Store>", then the regex tester
// (opened by its command after the calendar, on an evaluated example)
// "regex ... <Exit>", Search and Replace "search ... <Cancel>" and the Copy
// Files dialog "copy ... <Cancel>", then a Copy Files report with its
// banner "report ... <OK>", then the Macro Manager "macro ... <Add>"
// (after "macro_ok x y", its OK button). After each tool closed it
// reports "text <editbox text>"; after the Macro Manager it reports
// "macros <number of macros>", shows the editbox's statistics
// "statistics ... <Close>" and closes, as it does after the time given
// as its argument, in milliseconds. "done <exit code>" comes last.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/macros.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/table/tw_table.h"
#include "controls/window/tw_window.h"
#include "tools/calculator/tw_calculator.h"
#include "tools/calculator/tw_unit_converter.h"
#include "tools/calendar/tw_calendar.h"
#include "tools/copy/tw_copy_files_dialog.h"
#include "tools/copy/tw_copy_files_report.h"
#include "tools/macros/tw_macro_manager.h"
#include "tools/tablewin/tw_table_window.h"
#include "tools/regex/tw_regex_tester.h"
#include "tools/search/tw_search_window.h"
#include "tools/tw_tools.h"
#include "window/tw_framework.h"
#include "window/tw_framework_commands.h"
#include "window/tw_window_flags.h"

namespace {

constexpr uint32_t kToolSmokeCloseTimer = 1;
constexpr uint32_t kToolSmokeFocusTimer = 2;

int g_hold_ms = 10000;

void frame_report(const char* what, WindowBase& window, Control* button) {
  RECT r;
  GetWindowRect(window.hwnd(), &r);
  const Rect b = button->rect_screen_get();
  std::printf("%s %d %d %d %d %d %d\n", what, static_cast<int>(r.left), static_cast<int>(r.top),
              static_cast<int>(r.right - 1), static_cast<int>(r.bottom - 1), (b.left + b.right) / 2,
              (b.top + b.bottom) / 2);
  std::fflush(stdout);
}

class ToolSmokeWindow : public Window {
 public:
  static constexpr const char* kTitle = "Pravix tool windows test";
  Editbox field;
  String field_file;  // a file for Copy Files (the program's path)
  bool reported = false;
  int tools_closed = 0;

  ToolSmokeWindow() {
    background().set_solid_color(Color::from_word(0x00336699));
    field.edit_options2.add(EditOption2::Calendar);
  }

  void after_create_complete() override {
    Window::after_create_complete();
    field.window_set(this);
    field.rect_set(Rect(20, 20, 420, 48));
    field.display_set(true);
  }

  void paint(Canvas* canvas, const Rect& rect) override {
    Window::paint(canvas, rect);
    if (reported) return;
    reported = true;
    Rect client;
    client_rect_get(&client);
    Point origin = client_origin_screen_get();
    const char* display = std::getenv("DISPLAY");
    std::printf("ready %d %d %d %d %s\n", origin.x, origin.y, client.width(), client.height(),
                display && *display ? "x11" : "headless");
    std::fflush(stdout);
    SetTimer(hwnd(), kToolSmokeFocusTimer, 10, nullptr);
    SetTimer(hwnd(), kToolSmokeCloseTimer, static_cast<UINT>(g_hold_ms), nullptr);
  }

  // The editbox's command ran a tool that has closed again.
  void tool_closed() {
    String text;
    field.text_get(text);
    std::printf("text %s\n", text.c_str());
    std::fflush(stdout);
    if (++tools_closed < 2) return;
    // Then the regex tester from its framework command, the editbox's
    // Search and Replace, and Copy Files on one file.
    command_send(kCommandRegexTester, 0);
    field.search_open_with_selection(true);
    std::vector<String> files = {field_file};
    files_copy(this, files, nullptr, nullptr, nullptr);
    String report;
    report.assign_wide(u"/etc/hostname: COPY FAILED! (Permission denied)\r\n\r\nTotal files copied: 2\r\n");
    copy_files_report_show(this, nullptr, report, 2, 1);
    macro_manager_run(this);
    std::printf("macros %d\n", static_cast<int>(macro_count()));
    std::fflush(stdout);
    // The editbox's statistics, as its Ctrl+S shows them.
    field.statistics();
    close(CloseFlag::None);
  }

  bool control_key_route(const KeyEvent& event) override {
    const bool ran = Window::control_key_route(event);
    if (ran && event.modifiers.has(KeyModifier::Ctrl) && (event.key == 'L' || event.key == 'D')) tool_closed();
    return ran;
  }

  void timer(uint32_t id) override {
    if (id == kToolSmokeFocusTimer) {
      KillTimer(hwnd(), kToolSmokeFocusTimer);
      field.focus_request();
      Rect r = field.rect_screen_get();
      std::printf("field %d %d\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
      std::fflush(stdout);
      return;
    }
    if (id == kToolSmokeCloseTimer) {
      close(CloseFlag::None);
      return;
    }
    Window::timer(id);
  }
};

int tool_smoke_main() {
  if (!framework_startup(0)) return 2;
  tools_install();
  calculator_window_hook_set([](Calculator& c) { frame_report("calculator", c, c.buttons[0]); });
  unit_converter_hook_set([](UnitConverterDialog& d) {
    Control* cancel = d.ok;
    for (Control* control : d.form.controls) {
      if (auto* b = dynamic_cast<ButtonControl*>(control); b && b->commands.main == 11022) cancel = b;
    }
    frame_report("converter", d, cancel);
  });
  calendar_window_hook_set([](Calendar& c) { frame_report("calendar", c, c.steps[2]); });
  regex_tester_hook_set([](RegexTesterWindow& w) {
    w.expression->text_set_wide(u"(\\w+)@(\\w+)");
    w.subject->text_set_wide(u"mail x@example or zz@host");
    w.command_message(kCommandRegexEvaluate, 0);
    frame_report("regex", w, w.exit_button);
  });
  auto cancel_of = [](Dialog& d) -> Control* {
    for (Control* control : d.form.controls) {
      if (auto* b = dynamic_cast<ButtonControl*>(control); b && b->commands.main == 11022) return b;
    }
    return nullptr;
  };
  static Control* (*cancel_find)(Dialog&) = cancel_of;
  search_window_hook_set([](SearchReplaceWindow& w) {
    w.search_box->text_set_wide(u"cat");
    frame_report("search", w, cancel_find(w));
  });
  copy_files_dialog_hook_set([](CopyFilesDialog& d) { frame_report("copy", d, cancel_find(d)); });
  copy_files_report_test_hook_set([](CopyFilesReportWindow& w) { frame_report("report", w, w.buttons.front()); });
  macro_manager_hook_set([](MacroManager& m) {
    for (Control* control : m.form.controls) {
      auto* b = dynamic_cast<ButtonControl*>(control);
      if (!b || b->commands.main != kCommandOk) continue;
      const Rect r = b->rect_screen_get();
      std::printf("macro_ok %d %d\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The table's first feature button: Add.
    const std::vector<ButtonControl*>& features = m.table->feature_buttons_get();
    if (!features.empty()) frame_report("macro", m, features.front());
  });
  statistics_table_hook_set([](StatisticsTableWindow& w) {
    // Its last button: Close.
    if (!w.buttons().empty()) frame_report("statistics", w, w.buttons().back());
  });
  ToolSmokeWindow window;
  window.field_file.assign_wide(u"C:\\etc\\hostname");
  window.window_identity().exit_code = 5;
  window.title_set(ToolSmokeWindow::kTitle);
  if (!window.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show)) return 3;
  window.invalidate();
  int code = window.message_loop_run();
  tools_uninstall();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_hold_ms = std::atoi(argv[1]);
  int code = framework_program_run(tool_smoke_main, SW_SHOWNORMAL);
  std::printf("done %d\n", code);
  return code == 5 ? 0 : 1;
}
