// The busy dots on a window, headless: placed over a window full of
// controls they are painted over the controls in the square in the middle
// of the client area, the window's animation timer steps them by
// invalidating only that square, and taken off or destroyed they leave the
// window as it was. The table's HTML export, asked for through the table
// window, shows them over that window while it writes and leaves a whole
// file.
#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "controls/control/tw_command_ids.h"
#include "controls/table/tw_table.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tests/input_test_support.h"
#include "draw/tw_canvas_units.h"
#include "system/tw_message_pump.h"
#include "system/tw_shell.h"
#include "tools/tablewin/tw_table_window.h"
#include "tools/tw_tools.h"
#include "tools/waiting/tw_button_message.h"
#include "tools/waiting/tw_overlay_animation.h"
#include "window/tests/window_test_support.h"
#include "window/tw_window_commands.h"

namespace {

COLORREF overlay_dot_colorref(uint32_t rgb) {
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// How many pixels of the window inside the rectangle show a dot's own
// colour (every second pixel each way is looked at).
int overlay_dot_pixels(HWND window, const Rect& r) {
  int found = 0;
  for (int y = r.top; y <= r.bottom; y += 2) {
    for (int x = r.left; x <= r.right; x += 2) {
      const COLORREF pixel = user_test_pixel(window, x, y);
      for (uint32_t rgb : kBusyDotColors) {
        if (pixel == overlay_dot_colorref(rgb)) {
          ++found;
          break;
        }
      }
    }
  }
  return found;
}

// The same over the rectangle outside the square.
int overlay_dot_pixels_outside(HWND window, const Rect& r, const Rect& square) {
  int found = 0;
  for (int y = r.top; y <= r.bottom; y += 2) {
    if (y < square.top || y > square.bottom) {
      found += overlay_dot_pixels(window, Rect(r.left, y, r.right, y));
      continue;
    }
    found += overlay_dot_pixels(window, Rect(r.left, y, square.left - 1, y));
    found += overlay_dot_pixels(window, Rect(square.right + 1, y, r.right, y));
  }
  return found;
}

class BusyDotsOnAWindow : public InputTest {};

TEST_F(BusyDotsOnAWindow, PaintedOverTheControlsSteppedInTheirSquareAndGoneWhenTakenOff) {
  Rect client;
  w.client_area_canvas_get(&client);
  TableControl table;
  table.column_add("Name", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  for (int i = 0; i < 40; ++i) table.cell_text_set(table.row_add(), 0, "row");
  table.window_set(&w);
  table.rect_set(client);
  table.display_set(true);
  controls_pump();
  w.update();
  ASSERT_EQ(overlay_dot_pixels(w.hwnd(), client), 0);

  {
    BusyDots dots;
    dots.place(&w);
    ASSERT_TRUE(dots.registered());
    EXPECT_EQ(dots.window(), &w);
    EXPECT_EQ(dots.interval, 50);
    // A square of 8 interface units in the middle of the client area.
    const Rect square = dots.rect();
    EXPECT_EQ(square.width(), font_units_to_pixels(8, &w));
    EXPECT_EQ(square.height(), square.width());
    EXPECT_NEAR((square.left + square.right) / 2.0, (client.left + client.right) / 2.0, 1.0);
    EXPECT_NEAR((square.top + square.bottom) / 2.0, (client.top + client.bottom) / 2.0, 1.0);

    // Placing it repaints the square: the dots lie over the table, and only
    // in their square.
    w.update();
    Point first = dots.dot_center(0);
    EXPECT_EQ(user_test_pixel(w.hwnd(), first.x, first.y), overlay_dot_colorref(kBusyDotColors[0]));
    const int shown = overlay_dot_pixels(w.hwnd(), square);
    EXPECT_GT(shown, 20);
    EXPECT_EQ(overlay_dot_pixels_outside(w.hwnd(), client, square), 0);

    // The window's animation timer steps them: only their square is to be
    // painted again, and the next paint moves the dots on by the time gone.
    ValidateRect(w.hwnd(), nullptr);
    input_test_now() += 60;
    int timers = 0;
    while (timers < 20 && message_queue_pump_one_of(w.hwnd(), WM_TIMER)) ++timers;
    RECT update{0, 0, 0, 0};
    ASSERT_TRUE(GetUpdateRect(w.hwnd(), &update, FALSE));
    EXPECT_EQ(update.left, square.left);
    EXPECT_EQ(update.top, square.top);
    EXPECT_EQ(update.right, square.right + 1);
    EXPECT_EQ(update.bottom, square.bottom + 1);
    const double phase = dots.total;
    w.update();
    EXPECT_GT(dots.total, phase);
    first = dots.dot_center(0);
    EXPECT_EQ(user_test_pixel(w.hwnd(), first.x, first.y), overlay_dot_colorref(kBusyDotColors[0]));

    // Taken off, the square shows the table again.
    dots.unplace();
    EXPECT_FALSE(dots.registered());
    w.update();
    EXPECT_EQ(overlay_dot_pixels(w.hwnd(), client), 0);
  }

  // Destroyed while placed, the same.
  {
    BusyDots dots;
    dots.place(&w);
    w.update();
    ASSERT_GT(overlay_dot_pixels(w.hwnd(), dots.rect()), 20);
  }
  w.update();
  EXPECT_EQ(overlay_dot_pixels(w.hwnd(), client), 0);
  table.window_set(nullptr);
}

// The path the save picker answers with.
String& overlay_export_path() {
  static String path;
  return path;
}
bool overlay_export_pick(const PathPromptRequest&, String* path) {
  *path = overlay_export_path();
  return true;
}
// The clock runs on a little at every look, as time passes while a long
// export works.
DWORD overlay_running_clock() { return input_test_now() += 3; }
std::u16string& overlay_report_caption() {
  static std::u16string caption;
  return caption;
}
int overlay_report_answer(const ButtonMessage& message) {
  overlay_report_caption().assign(message.title.w_str(), static_cast<size_t>(message.title.length_wide()));
  return 0;
}

// The square in the middle of the window's client area where busy dots
// lie.
Rect overlay_middle_square(WindowBase& window) {
  Rect client;
  window.client_area_canvas_get(&client);
  const int side = font_units_to_pixels(8, &window);
  const int left = client.left + (client.width() - side) / 2;
  const int top = client.top + (client.height() - side) / 2;
  return Rect(left, top, left + side - 1, top + side - 1);
}

// Notes, at each paint while the export runs, how many dot pixels the
// window showed then (the frames painted before this one).
struct WatchedTableWindow : TableWindow {
  std::function<void(TableWindow&)> act;
  bool exporting = false;
  int export_paints = 0;
  int most_dot_pixels = 0;
  void before_loop() override {
    if (act) act(*this);
    if (WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
  }
  void paint(Canvas* canvas, const Rect& rect) override {
    if (exporting) {
      ++export_paints;
      most_dot_pixels = std::max(most_dot_pixels, overlay_dot_pixels(hwnd(), overlay_middle_square(*this)));
    }
    TableWindow::paint(canvas, rect);
  }
};

class TableExportBusyDots : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    tools_install();
    FileDialogDoor door;
    door.picker = overlay_export_pick;
    file_dialog_door_set(door);
    button_message_hook_set(overlay_report_answer);
  }
  void TearDown() override {
    user_clock_set(input_test_clock);
    button_message_hook_set(nullptr);
    tools_uninstall();
    InputTest::TearDown();
  }
};

TEST_F(TableExportBusyDots, ALargeExportShowsTheDotsWhileItWritesAndTheFileIsWhole) {
  const std::string file = root_ + "/rows.htm";
  const std::u16string wide = linux_path_to_windows(file);
  overlay_export_path().assign_wide(wide.data(), static_cast<int>(wide.size()));

  WatchedTableWindow window;
  window.table_fill = TableFill::ByOwner;
  TableControl& table = *window.table;
  table.column_add("Name", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  table.column_add("Size", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  table.column_add("Note", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  // About half a megabyte of HTML: some twenty writes of the buffer.
  const int rows = 5000;
  for (int i = 0; i < rows; ++i) {
    const int32_t row = table.row_add();
    table.cell_text_set(row, 0, ("page-" + std::to_string(i) + ".html").c_str());
    table.cell_text_set(row, 1, std::to_string(i * 37).c_str());
    table.cell_text_set(row, 2, i % 2 ? "changed <b>" : "kept & old");
  }
  String expected;
  bool exported = false;
  int dots_after = -1;
  window.act = [&](TableWindow& w) {
    controls_pump();
    w.update();
    table.exports().html_write(expected, ColumnFlag::NotExported, ColumnLayoutFlag::None, 0, nullptr,
                     HtmlExportFlag::RulesRows | HtmlExportFlag::RulesColumns, 2, 2);
    user_clock_set(overlay_running_clock);
    // The table's "Export to HTML file", down the road its menu takes.
    window.exporting = true;
    exported = table.command_run(command_value(CommandId::HtmlExport), CommandRunFlag::ToWindow, 0);
    window.exporting = false;
    user_clock_set(input_test_clock);
    // Done, the dots are gone from the window.
    Rect client;
    w.client_area_canvas_get(&client);
    w.update();
    dots_after = overlay_dot_pixels(w.hwnd(), client);
  };
  ASSERT_TRUE(window.open(nullptr, "Pages"));
  window.run(0);
  EXPECT_TRUE(exported);

  // The window showed the dots between the writes.
  EXPECT_GE(window.export_paints, 2);
  EXPECT_GT(window.most_dot_pixels, 20);
  EXPECT_EQ(dots_after, 0);
  EXPECT_EQ(overlay_report_caption(), u"Export Table To HTML");
  // Whole: every row, the end of the table.
  std::ifstream in(file, std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  ASSERT_GT(expected.length, 400000);
  EXPECT_EQ(written.str().size(), static_cast<size_t>(expected.length));
  EXPECT_TRUE(written.str() == std::string(expected.c_str(), static_cast<size_t>(expected.length)));
  EXPECT_NE(written.str().find("<td>page-4999.html</td>"), std::string::npos);
}

}  // namespace
