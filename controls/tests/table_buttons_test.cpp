// The table's feature buttons in a real (headless) window, reached only
// through the window's routes: enabled by the rows, the focused row and the
// focused cell; Move Up and Move Down clicked where the table's layout puts
// them to move the focused row; the row button's look and command, and
// where the layout places the row button and the feature buttons. The check mark's metrics a check cell
// measures with.
#include <string>
#include <vector>

#include "controls/button/tw_checkbox.h"
#include "controls/table/tw_table.h"
#include "controls/tests/input_test_support.h"

namespace {

class TableButtons : public InputTest {
 protected:
  TableControl table;

  void SetUp() override {
    InputTest::SetUp();
    table.name_set("table");
    table.window_set(&w);
    table.rect_set(Rect(2, 2, 300, 200));
    table.display_set(true);
    for (const char* name : {"A", "B"}) table.column_add(name, ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  }
  void TearDown() override {
    table.window_set(nullptr);
    InputTest::TearDown();
  }
  void rows_add(std::initializer_list<const char*> texts) {
    for (const char* text : texts) table.cell_text_set(table.row_add(), 0, text);
  }
  // The table laid out again, as its window does after buttons are added.
  void buttons_place() { table.relayout(); }
  std::vector<std::string> first_column() const {
    std::vector<std::string> out;
    for (int32_t line = 0; line < table.row_count(); ++line) {
      out.emplace_back(table.cell_text_get(table.row_at_position(line), 0).c_str());
    }
    return out;
  }
};

TEST_F(TableButtons, MoveButtonsFollowTheFocusedRowAndMoveItWhenClicked) {
  table.move_buttons_add(0, FeatureOption::None);
  ButtonControl* content =
      table.feature_button_add("Clear", 11097, "Clear the table.", "table-clear", FeatureOption::NeedsContent,
                               nullptr, nullptr);
  ButtonControl* cell = table.feature_button_add("Edit", 11098, "Edit the cell.", nullptr,
                                                 FeatureOption::NeedsCell | FeatureOption::Borderless, nullptr,
                                                 nullptr);
  ASSERT_EQ(table.feature_buttons_get().size(), 4u);
  ButtonControl* up = table.feature_buttons_get()[0];
  ButtonControl* down = table.feature_buttons_get()[1];
  EXPECT_TRUE(table.table_options.has(TableOption::RowsMovable));
  EXPECT_EQ(up->commands.main, 11299);
  EXPECT_EQ(down->commands.main, 11300);
  EXPECT_EQ(content->help().topic, "table-clear");
  EXPECT_EQ(up->owner_get(), &table);
  EXPECT_EQ(up->window(), &w);
  buttons_place();

  struct Step {
    const char* name;
    bool rows;
    int32_t focus_row;
    bool move_on, content_on, cell_on;
  };
  for (const Step& s : std::vector<Step>{{"empty", false, -1, false, false, false},
                                         {"rows, none focused", true, -1, false, true, false},
                                         {"a focused cell", true, 1, true, true, true}}) {
    SCOPED_TRACE(s.name);
    if (s.rows && table.row_count() == 0) rows_add({"r0", "r1", "r2"});
    if (s.focus_row >= 0) {
      ASSERT_TRUE(table.cell_edit(s.focus_row, 0, CellEditFlag::FocusOnly));
    }
    table.feature_buttons_enable();
    EXPECT_EQ(up->is_enabled(), s.move_on);
    EXPECT_EQ(down->is_enabled(), s.move_on);
    EXPECT_EQ(content->is_enabled(), s.content_on);
    EXPECT_EQ(cell->is_enabled(), s.cell_on);
  }

  // Clicked through the window: the focused row moves and keeps the focus.
  click(centre_of(*up), 2000);
  EXPECT_EQ(first_column(), (std::vector<std::string>{"r1", "r0", "r2"}));
  EXPECT_EQ(table.row_at_position(0), table.focus_row());
  click(centre_of(*down), 3000);
  click(centre_of(*down), 4000);
  EXPECT_EQ(first_column(), (std::vector<std::string>{"r0", "r2", "r1"}));
  // At the end nothing moves.
  click(centre_of(*down), 5000);
  EXPECT_EQ(first_column(), (std::vector<std::string>{"r0", "r2", "r1"}));

  // A disabled table leaves its buttons as they are.
  table.enable(false);
  const bool up_before = up->is_enabled();
  table.rows_remove(0, table.row_count() - 1, RowRemoveFlag::None, 0);
  table.feature_buttons_enable();
  EXPECT_EQ(up->is_enabled(), up_before);
  table.enable(true);
  table.feature_buttons_enable();
  EXPECT_FALSE(content->is_enabled());
}

TEST_F(TableButtons, TheRowButtonIsMadeOnceAndFollowsTheTable) {
  ButtonControl* row = table.row_button_add();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(table.row_button_add(), row) << "made once";
  EXPECT_EQ(row->icon, 77);
  EXPECT_EQ(row->commands.main, 11214);
  EXPECT_EQ(row->window(), &w);
  EXPECT_TRUE(row->is_displayed());
  EXPECT_FALSE(table.feature_buttons_get().size());
  table.row_button_remove();
  EXPECT_EQ(table.row_button_get(), nullptr);
  // A hidden table makes a hidden button.
  table.hidden_set(true);
  EXPECT_TRUE(table.row_button_add()->is_hidden());
}

// Its layout shows the buttons a table is given: the row button in the top
// left corner before the first heading, the feature buttons side by side
// in a band along the bottom, inside the table and below its rows, each as
// wide as it needs; none of them over the headings or the rows.
TEST_F(TableButtons, TheRowButtonStandsInTheCornerAndTheFeatureButtonsAlongTheBottom) {
  rows_add({"r0", "r1", "r2"});
  ButtonControl* add = table.feature_button_add("Add", 11097, "Add a row.", nullptr, FeatureOption::None, nullptr, nullptr);
  ButtonControl* play =
      table.feature_button_add("Play", 11098, "Play it.", nullptr, FeatureOption::NeedsSelection, nullptr, nullptr);
  ButtonControl* row = table.row_button_add();
  table.relayout();
  const Rect box = table.rect_get();
  const Rect inner = table.inner_rect_get();
  const Rect heading = table.column_header_get(0)->rect_get();
  const Rect corner = row->rect_get();
  EXPECT_FALSE(row->is_hidden());
  EXPECT_EQ(corner.top, box.top);
  EXPECT_EQ(corner.height(), heading.height());
  EXPECT_EQ(corner.width(), corner.height()) << "a square as high as the headings";
  EXPECT_LT(corner.right, heading.left) << "the first heading starts right of the row button";
  EXPECT_LE(corner.right, inner.left) << "the rows start right of the row button";
  int32_t left = box.left;
  for (ButtonControl* b : {add, play}) {
    const Rect r = b->rect_get();
    SCOPED_TRACE(b == add ? "Add" : "Play");
    EXPECT_TRUE(b->is_displayed());
    EXPECT_FALSE(b->is_hidden());
    EXPECT_GT(r.width(), 10);
    EXPECT_GT(r.height(), 10);
    EXPECT_EQ(r.left, left) << "side by side from the left edge";
    EXPECT_EQ(r.bottom, box.bottom) << "along the table's bottom";
    EXPECT_GT(r.top, inner.bottom) << "below the rows";
    left = r.right + 1;
  }
  // Clicked where the layout put it, a button sends its command to the
  // window; a click on a row's cell is the table's.
  w.log.clear();
  click(centre_of(*add), 2000);
  bool sent = false;
  for (const std::string& line : w.log) sent = sent || line.rfind("command 11097 ", 0) == 0;
  EXPECT_TRUE(sent) << "the Add button's command did not reach the window";
  // A hidden table hides them all.
  table.hidden_set(true);
  table.relayout();
  EXPECT_TRUE(row->is_hidden());
  EXPECT_TRUE(add->is_hidden());
}

TEST_F(TableButtons, TheCheckMarkMetricsOfABoxAndOfATableCell) {
  CheckboxControl box;
  box.name_set("box");
  box.text_set_wide(u"Done");
  place(&box, 30);
  const int line = box.line_height_get();
  ASSERT_GT(line, 0);
  EXPECT_EQ(box.mark_size(), line);
  EXPECT_EQ(box.mark_inner_size(), line - 2 * (line / 10));
  const int gap_unit = static_cast<ControlHost&>(w).host_gap_get();
  // A bordered box has its gap before the mark; the table's look has none.
  box.appearance = 0;
  EXPECT_EQ(box.mark_gap(), static_cast<int>(0.5 * gap_unit));
  box.mark_gap_factor = 1.0;
  EXPECT_EQ(box.mark_gap(), gap_unit);
  EXPECT_EQ(box.caption_gap(), static_cast<int>(0.2 * gap_unit));
  EXPECT_EQ(box.mark_width_total(), box.mark_size() + box.mark_gap() + box.caption_gap());
  // Outside a table the box is the control.
  EXPECT_EQ(box.mark_box_height(), box.rect_get().height());
  EXPECT_EQ(box.cell_rect_get(), box.rect_get());
  // Inside a table cell it is one line high and only as wide as it needs.
  box.table_cell = true;
  EXPECT_EQ(box.mark_gap(), 0);
  EXPECT_EQ(box.mark_box_height(), line);
  const Rect cell = box.cell_rect_get();
  EXPECT_EQ(cell.top, box.rect_get().top);
  EXPECT_EQ(cell.bottom - cell.top + 1, box.line_height_ensure());
  EXPECT_GT(cell.right - cell.left + 1, box.mark_width_total());
  EXPECT_LT(cell.right, box.rect_get().right);
  // Without a mark nothing is measured for it.
  box.check_flags.add(CheckFlag::NoMark);
  EXPECT_EQ(box.mark_size(), 0);
  box.table_cell = false;
}

}  // namespace
