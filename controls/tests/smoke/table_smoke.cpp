// A framework program for the table test under X: a window with a table
// of two columns ("Name", text; "Size", integer) and three rows (Alpha,
// Beta, Gamma), Enter and Escape closing the cell editor. Once painted it
// reports "ready x y width height presenter", "cell x y" (the middle of
// Beta's name cell on the screen) and "divider x y" (the heading divider
// after Name). Every committed change prints "changed <row> <column>
// <text>"; F12 (then "closed by key") or the time given as its argument, in milliseconds, close
// it, after "width <Name's width>", "name <Beta's name>" and "done <exit
// code>".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/table/tw_table.h"
#include "controls/tests/smoke/smoke_window.h"
#include "controls/window/tw_window.h"
#include "window/tw_framework.h"

namespace {

class TableSmokeWindow : public SmokeClosingWindow {
 public:
  static constexpr const char* kTitle = "Pravix table test";
  TableControl table;

  TableSmokeWindow() : SmokeClosingWindow(SmokeCloseKey::F12) {
    table.name_set("Files");
    table.table_options.add(TableOption::EnterEscapeCloseEditor | TableOption::EditorSelectsAll);
  }

  void after_create_complete() override {
    SmokeClosingWindow::after_create_complete();
    table.window_set(this);
    table.rect_set(Rect(20, 20, 320, 220));
    table.column_add("Name", ColumnFlag::NoChoices, ColumnLayoutFlag::None, 1.0);
    table.column_add_int("Size", ColumnFlag::None, ColumnLayoutFlag::None, 1.0, 0);
    table.column_width_set(0, 120);
    table.column_width_set(1, 80);
    const char* names[] = {"Alpha", "Beta", "Gamma"};
    for (int i = 0; i < 3; ++i) {
      const int32_t row = table.row_add();
      table.cell_text_set(row, 0, names[i]);
      table.cell_int_set(row, 1, (i + 1) * 100);
    }
    table.display_set(true);
    table.relayout();
  }

  void report() override {
    smoke_middle_print("cell", table, table.cell_rect_get(1, 0));
    const Rect screen = table.rect_screen_get();
    const Rect& own = table.rect_get();
    const Rect header = table.column_header_get(0)->rect_get();
    std::printf("divider %d %d\n", screen.left + header.right + 1 - own.left,
                screen.top + (header.top + header.bottom) / 2 - own.top);
  }

  void table_cell_changed(TableControl* changed, int32_t row, int32_t column, const String&, uint32_t) override {
    const String text = changed->cell_text_get(row, column);
    std::printf("changed %d %d %s\n", row, column, text.c_str());
    std::fflush(stdout);
  }

  void finish_print() override {
    std::printf("width %d\n", table.column_width_get(0));
    std::printf("name %s\n", table.cell_text_get(1, 0).c_str());
  }
};

}  // namespace

int main(int argc, char** argv) { return smoke_window_program<TableSmokeWindow>(argc, argv); }
