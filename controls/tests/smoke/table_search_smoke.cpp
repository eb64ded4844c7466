// A framework program for the column search under X: a window with a table
// of fruit names (one cell red, one bold) whose prompt for the search text
// answers "mma" by itself (this program has no tool windows). Once painted
// it reports "ready x y width height presenter" and "cell x y" (the middle
// of the first row's name cell on the screen). F12 (then "closed by key") or the time given as its
// argument, in milliseconds, close it, after "found <focused row>
// <selection start> <selection end>" (-1 -1 -1 without an open editor) and
// "done <exit code>".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/services/tw_control_services.h"
#include "controls/table/tw_table.h"
#include "controls/tests/smoke/smoke_window.h"
#include "controls/window/tw_window.h"
#include "window/tw_framework.h"

namespace {

class TableSearchSmokeWindow : public SmokeClosingWindow {
 public:
  static constexpr const char* kTitle = "Pravix table search test";
  TableControl table;
  SmokePromptAnswer services{u"mma"};

  TableSearchSmokeWindow() : SmokeClosingWindow(SmokeCloseKey::F12) {
    table.name_set("Fruit");
    table.table_options.add(TableOption::EnterEscapeCloseEditor);
    control_services_set(&services);
  }
  ~TableSearchSmokeWindow() override { control_services_set(nullptr); }

  void after_create_complete() override {
    SmokeClosingWindow::after_create_complete();
    table.window_set(this);
    table.rect_set(Rect(20, 20, 320, 220));
    table.column_add("Name", ColumnFlag::NoChoices, ColumnLayoutFlag::None, 1.0);
    table.column_width_set(0, 200);
    for (const char* name : {"Apple", "Banana", "Gamma ray", "Cherry"}) table.cell_text_set(table.row_add(), 0, name);
    table.cell_color_set(1, 0, Color::from_rgb(220, 0, 0));
    table.cell_bold_set(3, 0, true);
    table.display_set(true);
    table.relayout();
  }

  void report() override { smoke_middle_print("cell", table, table.cell_rect_get(0, 0)); }

  void finish_print() override {
    if (table.cell_editor) {
      std::printf("found %d %d %d\n", table.focus_row(), table.cell_editor->selection_start(),
                  table.cell_editor->selection_end());
    } else {
      std::printf("found -1 -1 -1\n");
    }
  }
};

}  // namespace

int main(int argc, char** argv) { return smoke_window_program<TableSearchSmokeWindow>(argc, argv); }
