// A framework program for a table's headings under X: a window with a
// table of three text columns ("Fruit", "Colour", "Taste"), wider together
// than the table, whose headings may be dragged to move their columns, and
// whose search prompt answers "err" by itself (this program has no tool
// windows). Once painted it reports "ready x y width height presenter",
// "table left top right bottom" (the table on the screen), "cell x y" and
// "last x y" (the middles of the first and the last row's first cell on the
// screen) and "heading <n> x y" for each heading's middle. Each column move
// prints "moved <from> <to>"; F12 (then "closed by key") or the time given
// as its argument, in milliseconds, close it, after "columns <names in
// order>", "scroll <the columns' sideways offset>", "focus <row> <column>"
// and "done <exit code>".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/services/tw_control_services.h"
#include "controls/table/tw_table.h"
#include "controls/tests/smoke/smoke_window.h"
#include "controls/window/tw_window.h"
#include "window/tw_framework.h"

namespace {

class TableColumnsSmokeWindow : public SmokeClosingWindow {
 public:
  static constexpr const char* kTitle = "Pravix table columns test";
  TableControl table;
  SmokePromptAnswer services{u"err"};

  TableColumnsSmokeWindow() : SmokeClosingWindow(SmokeCloseKey::F12) {
    table.name_set("Fruit");
    table.drag_options.add(TableDragOption::ColumnsMovable);
    table.selection_mode_set(TableSelection::SingleRow);
    control_services_set(&services);
  }
  ~TableColumnsSmokeWindow() override { control_services_set(nullptr); }

  void after_create_complete() override {
    SmokeClosingWindow::after_create_complete();
    table.window_set(this);
    table.rect_set(Rect(20, 20, 420, 220));
    for (const char* name : {"Fruit", "Colour", "Taste"}) {
      table.column_add(name, ColumnFlag::NoChoices | ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 1.0);
    }
    for (int32_t c = 0; c < 3; ++c) table.column_width_set(c, 160);
    const char* rows[][3] = {{"Apple", "red", "sweet"},
                             {"Banana", "yellow", "mild"},
                             {"Cherry", "dark red", "tart"},
                             {"Lemon", "yellow", "sour"}};
    for (const auto& r : rows) {
      const int32_t row = table.row_add();
      for (int32_t c = 0; c < 3; ++c) table.cell_text_set(row, c, r[c]);
    }
    table.display_set(true);
    table.relayout();
  }

  void table_column_moved(TableControl*, int32_t from, int32_t to) override {
    std::printf("moved %d %d\n", from, to);
    std::fflush(stdout);
  }

  void report() override {
    const Rect screen = table.rect_screen_get();
    std::printf("table %d %d %d %d\n", screen.left, screen.top, screen.right, screen.bottom);
    smoke_middle_print("cell", table, table.cell_rect_get(0, 0));
    smoke_middle_print("last", table, table.cell_rect_get(table.row_count() - 1, 0));
    for (int32_t c = 0; c < table.column_count(); ++c) {
      smoke_middle_print(("heading " + std::to_string(c)).c_str(), table, table.column_header_get(c)->rect_get());
    }
  }

  void finish_print() override {
    std::string names;
    for (int32_t c = 0; c < table.column_count(); ++c) {
      if (c > 0) names += ",";
      names += table.column_name_get(c).c_str();
    }
    std::printf("columns %s\nscroll %d\nfocus %d %d\n", names.c_str(), table.horizontal_scroll, table.focus_row(),
                table.focus_column());
  }
};

}  // namespace

int main(int argc, char** argv) { return smoke_window_program<TableColumnsSmokeWindow>(argc, argv); }
