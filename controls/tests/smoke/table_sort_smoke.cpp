// A framework program for the table test under X: a window with a table of
// two columns, "name" and "size" (numeric), four rows. The headings stand
// where the table's layout puts them: side by side over their columns, as
// high as the header. Once painted it reports "ready x y width height
// presenter" and "heading x y" (the middle of the "size" heading on the
// screen). Every sort change prints "sort <saved form> <names in display
// order>"; Escape (which the table leaves to the window) or the time given
// as its argument, in milliseconds, close it, after "done <exit code>".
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

  TableSmokeWindow() : SmokeClosingWindow(SmokeCloseKey::Escape) {
    table.name_set("Files");
    table.column_add("name", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    table.column_add("size", ColumnFlag::SortNumeric, ColumnLayoutFlag::None, 1.0);
    const char* rows[][2] = {{"b.txt", "20"}, {"a.txt", "3"}, {"d.txt", "100"}, {"c.txt", "3"}};
    for (const auto& r : rows) {
      const int32_t row = table.row_add();
      table.cell_text_set(row, 0, r[0]);
      table.cell_text_set(row, 1, r[1]);
    }
  }

  void after_create_complete() override {
    SmokeClosingWindow::after_create_complete();
    table.window_set(this);
    table.rect_set(Rect(20, 20, 300, 200));
    table.display_set(true);
    for (int32_t c = 0; c < table.column_count(); ++c) table.column_width_set(c, 120);
    table.relayout();
    table.focus_request();
  }

  void report() override {
    const Rect on_screen = table.column_header_get(1)->rect_screen_get();
    std::printf("heading %d %d\n", (on_screen.left + on_screen.right) / 2, (on_screen.top + on_screen.bottom) / 2);
  }

  void table_sort_changed(TableControl* changed) override {
    std::string names;
    for (int32_t line = 0; line < changed->row_count(); ++line) {
      if (!names.empty()) names += ",";
      names += changed->cell_text_get(changed->row_at_position(line), 0).c_str();
    }
    std::printf("sort %d %s\n", changed->sort_state_get(), names.c_str());
    std::fflush(stdout);
  }
};

}  // namespace

int main(int argc, char** argv) { return smoke_window_program<TableSmokeWindow>(argc, argv); }
