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
#include "window/tw_keys.h"

namespace {

constexpr uint32_t kTableCloseTimer = 1;

class TableSmokeWindow : public Window {
 public:
  static constexpr const char* kTitle = "Pravix table test";
  TableControl table;
  bool reported = false;

  TableSmokeWindow() {
    background().set_solid_color(Color::from_word(0x00336699));
    table.name_set("Files");
    table.table_options.add(TableOption::EnterEscapeCloseEditor | TableOption::EditorSelectsAll);
  }

  void after_create_complete() override {
    Window::after_create_complete();
    smoke_close_key_bind(*this);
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

  void paint(Canvas* canvas, const Rect& rect) override {
    Window::paint(canvas, rect);
    if (reported) return;
    reported = true;
    smoke_ready_print(*this);
    const Rect screen = table.rect_screen_get();
    const Rect& own = table.rect_get();
    const Rect cell = table.cell_rect_get(1, 0);
    std::printf("cell %d %d\n", screen.left + (cell.left + cell.right) / 2 - own.left,
                screen.top + (cell.top + cell.bottom) / 2 - own.top);
    const Rect header = table.column_header_get(0)->rect_get();
    std::printf("divider %d %d\n", screen.left + header.right + 1 - own.left,
                screen.top + (header.top + header.bottom) / 2 - own.top);
    std::fflush(stdout);
    SetTimer(hwnd(), kTableCloseTimer, static_cast<UINT>(g_smoke_hold_ms), nullptr);
  }

  void table_cell_changed(TableControl* changed, int32_t row, int32_t column, const String&, uint32_t) override {
    const String text = changed->cell_text_get(row, column);
    std::printf("changed %d %d %s\n", row, column, text.c_str());
    std::fflush(stdout);
  }

  void command(int id) override {
    if (id != kSmokeCloseCommand) {
      Window::command(id);
      return;
    }
    std::printf("closed by key\n");
    finish();
  }

  void timer(uint32_t id) override {
    if (id == kTableCloseTimer) {
      finish();
      return;
    }
    Window::timer(id);
  }

  void finish() {
    std::printf("width %d\n", table.column_width_get(0));
    std::printf("name %s\n", table.cell_text_get(1, 0).c_str());
    std::fflush(stdout);
    close(CloseFlag::None);
  }
};

}  // namespace

int main(int argc, char** argv) { return smoke_window_program<TableSmokeWindow>(argc, argv); }
