// A framework program for the tool dialogs' test under X: it shows one of
// them ("spell", "discard", "export" or "table", a table's own CSV export,
// the argument before a colon) and,
// once it
// waits for the user, reports "ready left top right bottom presenter" (the
// window's rectangle on the screen) and "button x y" (the centre of the
// button the test presses: Stop, Cancel, the export's action), then
// "answer <code>" with the dialog's exit code. After the milliseconds after
// the colon the dialog closes by itself (answer -99), so the program never
// hangs.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_tool_dialogs.h"
#include "controls/list/tw_listbox.h"
#include "controls/table/tw_table.h"
#include "window/tw_framework.h"

namespace {

int g_smoke_hold_ms = 10000;
constexpr uint32_t kSmokeTimer = 77;
// The report waits until the window has been laid out and drawn.
constexpr uint32_t kSmokeReportTimer = 78;
constexpr uint32_t kSmokeReportMs = 700;

void smoke_report(Dialog& d);

// Closes the dialog when the time is up.
template <class D>
class SmokeDialog : public D {
 public:
  using D::D;
  void timer(uint32_t id) override {
    if (id == kSmokeTimer) {
      this->window_identity().exit_code = -99;
      this->close(CloseFlag::None);
      return;
    }
    if (id == kSmokeReportTimer) {
      this->timer_kill(kSmokeReportTimer);
      smoke_report(*this);
      return;
    }
    D::timer(id);
  }
};

Control* g_smoke_button = nullptr;

String smoke_wide(const char16_t* text) {
  String s;
  s.assign_wide(text);
  return s;
}

void smoke_report(Dialog& d) {
  Rect frame;
  d.screen_rect_get(&frame);
  Rect button = g_smoke_button->rect_screen_get();
  const char* display = std::getenv("DISPLAY");
  std::printf("ready %d %d %d %d %s\n", frame.left, frame.top, frame.right, frame.bottom,
              display && *display ? "x11" : "headless");
  std::printf("button %d %d\n", (button.left + button.right) / 2, (button.top + button.bottom) / 2);
  std::fflush(stdout);
}

void smoke_ready(Dialog& d) {
  d.timer_set(static_cast<uint32_t>(g_smoke_hold_ms), kSmokeTimer);
  d.timer_set(kSmokeReportMs, kSmokeReportTimer);
}

// A table's own export window: its action button is the one pressed; the
// rectangles are reported at once (the test waits for the drawing), and an
// alarm ends the program should the click never come.
void smoke_table_ready(Dialog& d) {
  if (auto* t = dynamic_cast<TableExportWindow*>(&d)) g_smoke_button = t->action;
  alarm(static_cast<unsigned>(g_smoke_hold_ms / 1000 + 5));
  smoke_report(d);
}

// "table": a table of two columns exported to the file the environment
// names (PRAVIX_SMOKE_CSV), the options window offering the titles line;
// the file's bytes are printed after "csv " with each line end as '|'.
int32_t smoke_table_export() {
  TableControl table;
  table.column_add("Name", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  table.column_add("Size", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  table.cell_text_set(table.row_add(), 0, "a, b");
  table.cell_text_set(0, 1, "1");
  const char* file = std::getenv("PRAVIX_SMOKE_CSV");
  std::string program_path = std::string("C:") + (file ? file : "/tmp/pravix-smoke.csv");
  for (char& c : program_path) c = c == '/' ? '\\' : c;
  String path;
  path.assign_wide(u"");
  for (char c : program_path) path.append_wchar(static_cast<char16_t>(c));
  tool_dialog_test_hook_set(smoke_table_ready);
  const bool done = table.exports().csv_export(path, CsvExportFlag::OfferHeader | CsvExportFlag::NoReport);
  alarm(0);
  std::ifstream in(file ? file : "/tmp/pravix-smoke.csv", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string text = bytes.str();
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.replace(at, 2, "|");
  std::printf("csv %s\n", text.c_str());
  return done ? TableExportWindow::kCommandExport : Dialog::kExitCancel;
}

int smoke_main(const char* kind) {
  if (!framework_startup(0)) return 2;
  tool_dialog_test_hook_set(smoke_ready);
  int32_t answer = 0;
  if (std::strcmp(kind, "spell") == 0) {
    SmokeDialog<SpellCheckWindow> w;
    w.word_set(smoke_wide(u"Helo"), {smoke_wide(u"Hello"), smoke_wide(u"Help"), smoke_wide(u"Hole")});
    g_smoke_button = w.stop;
    answer = static_cast<int32_t>(w.ask(nullptr));
  } else if (std::strcmp(kind, "discard") == 0) {
    SmokeDialog<DiscardParagraphsDialog> d(true);
    d.text_radio->checked_set(true);
    d.longer_limit->text_set("100");
    d.shorter_limit->text_set("100");
    d.search_text->text_set_wide(u"draft");
    for (Control* c : d.form.controls) {
      if (c->type() == ControlType::Button && static_cast<ButtonControl*>(c)->commands.main == 11022) g_smoke_button = c;
    }
    answer = d.run(nullptr, "Discard Paragraphs Containing");
  } else if (std::strcmp(kind, "table") == 0) {
    answer = smoke_table_export();
  } else {
    SmokeDialog<TableExportWindow> t;
    t.columns_set({smoke_wide(u"Name"), smoke_wide(u"Size"), smoke_wide(u"Date")});
    t.action->text_set("Export");
    t.encoding->entry_select(1);
    g_smoke_button = t.action;
    answer = t.run(nullptr, "Export to CSV file");
  }
  std::printf("answer %d\n", answer);
  std::fflush(stdout);
  return 0;
}

std::string g_smoke_kind = "spell";

int smoke_run() { return smoke_main(g_smoke_kind.c_str()); }

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::string argument = argv[1];
    size_t colon = argument.find(':');
    g_smoke_kind = argument.substr(0, colon);
    if (colon != std::string::npos) g_smoke_hold_ms = std::atoi(argument.c_str() + colon + 1);
  }
  return framework_program_run(smoke_run, SW_SHOWNORMAL);
}
