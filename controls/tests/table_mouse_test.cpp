// The table's mouse in a real (headless) window, through the window's
// routes: a heading divider dragged (never below one pixel) and
// double-clicked to fit its column; check marks toggled and a locked row
// refused; clicks in a table of several selected rows, with and without
// the option that opens the only selected row; double clicks running the
// table's command, or counting as a click on another row; Shift+clicks
// picking from the nearest picked row; Alt+clicks marking a cell, then the
// rectangle from it, and clearing the marks.
#include <algorithm>
#include <string>
#include <vector>

#include "controls/services/tw_control_services.h"
#include "controls/table/tw_table.h"
#include "controls/tests/input_test_support.h"

namespace {

class TableMouse : public InputTest {
 protected:
  TableControl table;

  void SetUp() override {
    InputTest::SetUp();
    table.name_set("table");
    table.window_set(&w);
    table.rect_set(Rect(2, 2, 380, 300));
    table.column_add_plain("Name", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    table.column_add_check("Done", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    table.column_add_check("Lock", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    table.column_width_set(0, 120);
    table.column_width_set(1, 50);
    table.column_width_set(2, 50);
    for (const char* name : {"one", "two", "three", "four"}) table.cell_text_set(table.row_add(), 0, name);
    table.display_set(true);
    table.relayout();
    controls_pump();
  }
  void TearDown() override {
    table.window_set(nullptr);
    InputTest::TearDown();
  }
  Point cell_point(int32_t row, int32_t column) {
    const Rect r = table.cell_rect_get(row, column);
    return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // The divider after a column, in the heading band.
  Point divider_point(int32_t column) {
    const Rect& h = table.column_header_get(column)->rect_get();
    return Point(h.right + 1, (h.top + h.bottom) / 2);
  }
  uint32_t next_time() { return input_test_now() += 1000; }
  std::vector<int32_t> selected() const {
    std::vector<int32_t> out;
    for (int32_t r = 0; r < table.row_count(); ++r) {
      if (table.row_selected(r)) out.push_back(r);
    }
    return out;
  }
};

TEST_F(TableMouse, ADraggedDividerResizesItsColumnNeverBelowOnePixelAndADoubleClickFitsIt) {
  ASSERT_EQ(table.heading_divider_at_point(divider_point(0)), 0);
  struct Drag {
    const char* name;
    int dx;
    int32_t width;
  };
  for (const Drag& d : std::vector<Drag>{{"right", 30, 150}, {"left", -40, 110}, {"far left", -500, 1}}) {
    SCOPED_TRACE(d.name);
    const Point start = divider_point(0);
    const uint32_t t = next_time();
    button(true, start, t);
    EXPECT_TRUE(table.column_resizing());
    // In steps, the button held, then let go.
    for (int step = 1; step <= 2; ++step) move_message(Point(start.x + d.dx * step / 2, start.y), MK_LBUTTON);
    // Let go over the table (a release off the window reaches no control).
    button(false, Point(std::max(start.x + d.dx, 4), start.y), t + 200);
    EXPECT_FALSE(table.column_resizing());
    EXPECT_EQ(table.column_width_get(0), d.width);
    // The next column follows the resized one.
    EXPECT_EQ(table.cell_rect_get(0, 1).left,
              table.cell_rect_get(0, 0).left + d.width + table.divider_width_get());
  }
  // A double click on the divider fits the column to its content.
  table.column_width_set(0, 300);
  table.relayout();
  const uint32_t t = next_time();
  click(divider_point(0), t);
  click(divider_point(0), t + 100);
  const int32_t fitted = table.column_width_get(0);
  EXPECT_LT(fitted, 300);
  table.column_fit(0, ColumnWidthFlag::None);
  EXPECT_EQ(table.column_width_get(0), fitted);
  // A hidden column has no divider to take.
  const Point after_done = divider_point(1);
  ASSERT_EQ(table.heading_divider_at_point(after_done), 1);
  table.column_hidden_set(1, true);
  table.relayout();
  EXPECT_NE(table.heading_divider_at_point(after_done), 1);
}

TEST_F(TableMouse, CheckMarksToggleByClickAndALockedRowRefusesTheClick) {
  table.table_options.add(TableOption::FocusAnyCell);
  click(cell_point(1, 1), next_time());
  EXPECT_TRUE(table.cell_checked(1, 1));
  EXPECT_EQ(table.focus_row(), 1);
  EXPECT_EQ(table.focus_column(), 1);
  click(cell_point(1, 1), next_time());
  EXPECT_FALSE(table.cell_checked(1, 1));
  table.row_lock_column = 2;
  table.cell_check_set(3, 2, true);
  click(cell_point(3, 1), next_time());
  EXPECT_FALSE(table.cell_checked(3, 1));
  EXPECT_EQ(table.focus_row(), 1);
}

// The colour picker's answer, and where it was asked to open.
class PickerServices : public ControlServices {
 public:
  ServiceResult result = ServiceResult::Done;
  bool accept = true;
  uint32_t chosen = 0;
  int asked = 0;
  uint32_t started_at = 0;
  Rect at;
  ServiceResult color_pick(Control*, const Rect& screen_rect, uint32_t& color, bool& accepted) override {
    ++asked;
    started_at = color;
    at = screen_rect;
    accepted = accept;
    if (accept) color = chosen;
    return result;
  }
};

TEST_F(TableMouse, AClickOnAColourCellOpensThePickerAtTheCellAndKeepsAnAcceptedColour) {
  TableColumn* colours = table.column_add_plain("Colour", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  colours->type = TableColumnType::Colour;
  table.column_width_set(3, 50);
  table.relayout();
  const uint32_t red = 0x0000FF;
  const uint32_t blue = 0xFF0000;
  struct Case {
    const char* what;
    ServiceResult result;
    bool accept;
    bool read_only;
    int asked;
    uint32_t stored;
  };
  const Case cases[] = {
      {"accepted", ServiceResult::Done, true, false, 1, blue},
      {"cancelled", ServiceResult::Done, false, false, 1, red},
      {"no picker", ServiceResult::NotAvailable, true, false, 1, red},
      {"read-only column", ServiceResult::Done, true, true, 0, red},
  };
  PickerServices services;
  control_services_set(&services);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table.cell_get(2, 3)->slot = static_cast<int32_t>(red);
    ASSERT_EQ(static_cast<uint32_t>(table.cell_get(2, 3)->slot), red);
    colours->flags.set(ColumnFlag::ReadOnly, c.read_only);
    services = PickerServices{};
    services.result = c.result;
    services.accept = c.accept;
    services.chosen = blue;
    table.options_set(ControlOption::Modified, false);
    click(cell_point(2, 3), next_time());
    EXPECT_EQ(services.asked, c.asked);
    EXPECT_EQ(static_cast<uint32_t>(table.cell_get(2, 3)->slot), c.stored);
    EXPECT_EQ(table.options_has(ControlOption::Modified), c.stored != red);
    if (c.asked) {
      EXPECT_EQ(services.started_at, red);
      // At the cell, on the screen.
      const Rect cell = table.cell_rect_get(2, 3);
      EXPECT_EQ(services.at.width(), cell.width());
      EXPECT_EQ(services.at.height(), cell.height());
    }
  }
  control_services_set(nullptr);
}

TEST_F(TableMouse, AFileColumnsEditorCarriesABrowseButton) {
  table.column_add("File", ColumnFlag::NoChoices, ColumnLayoutFlag::FileBrowse, 1.0);
  table.column_add("Note", ColumnFlag::NoChoices, ColumnLayoutFlag::None, 1.0);
  table.column_width_set(3, 150);
  table.column_width_set(4, 50);
  table.relayout();
  ASSERT_TRUE(table.cell_text_set(1, 3, "/tmp/a.txt"));
  ASSERT_TRUE(table.cell_edit_open(1, 3));
  ASSERT_TRUE(table.cell_editor);
  ButtonControl* browse = table.cell_editor->feature_button_get(0);
  ASSERT_NE(browse, nullptr);
  EXPECT_EQ(std::u16string(browse->caption.w_str(), browse->caption.length_wide()), u"Browse");
  // Nobody can answer a chooser here: the path stays as typed.
  EXPECT_TRUE(table.cell_editor->command_run(kTableFileBrowseCommand, CommandRunFlag::None, 0));
  String text;
  table.cell_editor->text_get(text);
  EXPECT_EQ(std::string(text.c_str()), "/tmp/a.txt");
  // A plain column's editor has none.
  table.cell_edit_close(true);
  ASSERT_TRUE(table.cell_edit_open(1, 4));
  EXPECT_EQ(table.cell_editor->feature_button_get(0), nullptr);
}

TEST_F(TableMouse, ClicksInATableOfSelectedRowsFollowTheModifiersAndTheOption) {
  table.selection_mode_set(TableSelection::MultipleRows);
  struct Step {
    const char* name;
    int32_t row;
    int32_t mk;
    bool opens_selected;
    std::vector<int32_t> selected;
  };
  const std::vector<Step> steps = {
      {"a plain click selects", 0, 0, false, {0}},
      {"another row takes the selection", 2, 0, false, {2}},
      {"Ctrl adds", 3, MK_CONTROL, false, {2, 3}},
      {"a plain click on one of several keeps only it", 3, 0, false, {3}},
      {"a plain click on the only selected row clears it", 3, 0, false, {}},
      {"again selected", 1, 0, false, {1}},
      {"with the option it stays selected", 1, 0, true, {1}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    table.table_options.set(TableOption::ClickOpensSelectedRow, s.opens_selected);
    click(cell_point(s.row, 0), next_time(), s.mk);
    EXPECT_EQ(selected(), s.selected);
  }
  EXPECT_EQ(table.focus_row(), 1);
}

// Shift+click picks from the nearest picked row above, else below, else
// the focused row, down or up to the clicked one.
TEST_F(TableMouse, AShiftClickPicksTheRowsFromTheNearestPickedOne) {
  table.selection_mode_set(TableSelection::MultipleRows);
  struct Step {
    const char* name;
    int32_t row;
    int32_t mk;
    std::vector<int32_t> selected;
  };
  const std::vector<Step> steps = {
      {"a plain click", 1, 0, {1}},
      {"down from the picked row above", 3, MK_SHIFT, {1, 2, 3}},
      {"Ctrl takes one out", 2, MK_CONTROL, {1, 3}},
      {"up from the nearest picked row below", 0, MK_SHIFT, {0, 1, 3}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    click(cell_point(s.row, 0), next_time(), s.mk);
    EXPECT_EQ(selected(), s.selected);
  }
  EXPECT_EQ(table.focus_row(), 0);
  // Nothing picked and no focused row: the clicked row alone.
  ASSERT_TRUE(table.command_run(11539, CommandRunFlag::None, 0));
  ASSERT_TRUE(selected().empty());
  ASSERT_FALSE(table.focus_row_valid());
  click(cell_point(2, 0), next_time(), MK_SHIFT);
  EXPECT_EQ(selected(), (std::vector<int32_t>{2}));
  EXPECT_EQ(table.focus_row(), 2);
}

TEST_F(TableMouse, ADoubleClickRunsTheTableCommandOrIsAClickOnAnotherRow) {
  table.selection_mode_set(TableSelection::SingleRow);
  table.double_click_command = 11098;
  w.log.clear();
  const uint32_t t = next_time();
  click(cell_point(2, 0), t);
  click(cell_point(2, 0), t + 100);
  EXPECT_EQ(count_of("command 11098 from table"), 1u);
  // The second click of the pair on another row: a click there.
  w.log.clear();
  const uint32_t u = next_time();
  click(cell_point(0, 0), u);
  click(cell_point(1, 0), u + 100);
  EXPECT_EQ(count_of("command 11098 from table"), 0u);
  EXPECT_EQ(table.focus_row(), 1);
}

TEST_F(TableMouse, AltClicksMarkACellThenTheRectangleFromItAndElsewhereClearTheMarks) {
  table.alt_marks = true;
  for (const char* name : {"A", "B"}) {
    table.column_add(name, ColumnFlag::MultiMark, ColumnLayoutFlag::None, 1.0);
    table.column_width_set(table.column_count() - 1, 40);
  }
  table.relayout();
  auto alt_click = [&](Point p) {
    user_input_key(VK_MENU, true, 0);
    click(p, next_time());
    user_input_key(VK_MENU, false, 0);
    controls_pump();
  };
  auto marks = [&] {
    std::string out;
    for (int32_t r = 0; r < table.row_count(); ++r) {
      for (int32_t c = 3; c <= 4; ++c) out += table.cell_marked(r, c) ? "x" : ".";
      out += " ";
    }
    return out;
  };
  alt_click(cell_point(1, 3));
  EXPECT_EQ(marks(), ".. x. .. .. ");
  alt_click(cell_point(2, 4));
  EXPECT_EQ(marks(), ".. xx xx .. ");
  // On a column that takes no marks: every mark goes.
  alt_click(cell_point(0, 0));
  EXPECT_EQ(marks(), ".. .. .. .. ");
}

}  // namespace
