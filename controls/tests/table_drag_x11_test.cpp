// A table row dragged on an X server (Xvfb, started here), driven by
// xdotool as a user would: the primary button pressed on a row, the pointer
// moved down over another row, a screenshot taken while the drag runs (the
// drop marker and the drag image), the button let go: the row takes the
// place of the row it was dropped on. Skipped (with the reason) only when
// Xvfb or xdotool cannot run here.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "controls/table/tw_table.h"
#include "controls/tests/controls_test_support.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
#include "window/tests/window_test_access.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_drag_drop.h"

namespace {

// Runs one drag from two threads. The test's own thread builds the window and table, presses on
// the first row and pumps the messages, while a second thread waits for the drag to start, moves
// the pointer on, reads the table's drop row, writes the screenshot and lets the button go. The
// threads share two atomic flags, and these and the final row order are checked only after the
// second thread has been joined and the drag has ended.
class TableDragX11Test : public X11WindowTest {};

TEST_F(TableDragX11Test, ARowDraggedWithXdotoolShowsTheDropMarkerAndMoves) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  const std::string xdotool = "DISPLAY=" + xvfb_.display + " xdotool ";
  XObserver x(xvfb_.display);
  ASSERT_TRUE(x.connected());

  PaintLogWindow w;
  w.title_set("Pravix row drag");
  ASSERT_TRUE(w.create(kControlsTestStyle));
  w.client_size_set(Size(320, 220));
  TableControl table;
  table.window_set(&w);
  table.rect_set(Rect(10, 10, 310, 210));
  table.display_set(true);
  table.column_add("Name", ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 1.0);
  table.column_width_set(0, 200);
  for (const char* name : {"alpha", "beta", "gamma", "delta", "epsilon"}) table.cell_text_set(table.row_add(), 0, name);
  table.drag_format = static_cast<int32_t>(row_move_format());
  table.relayout();
  w.invalidate();
  x11_messages_pump();
  XObserver::Id xid = x.find("Pravix row drag", x11_messages_pump);
  ASSERT_NE(xid, 0u);
  ASSERT_TRUE(x11_wait_until([&] { return x.viewable(xid); }, kX11WaitMs, x11_messages_pump));

  // Gives the screen point at the middle of a row's first cell, because xdotool moves the pointer
  // in screen coordinates while the table's rectangles are relative to the window.
  auto screen_of = [&](int32_t row) {
    const Rect r = table.cell_rect_get(row, 0);
    Point p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    w.point_to_screen(p);
    return p;
  };
  const Point press = screen_of(0);
  const Point onto = screen_of(3);
  auto run = [&](const std::string& args) { return std::system((xdotool + args).c_str()); };
  ASSERT_EQ(run("mousemove " + std::to_string(press.x) + " " + std::to_string(press.y) + " mousedown 1"), 0);
  ASSERT_TRUE(
      x11_wait_until([&] { return WindowTestAccess::drag_pending(&w).button == 0; }, kX11WaitMs, x11_messages_pump))
      << "the press on the row armed no drag";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  const std::string shot = std::string(PRAVIX_CONTROLS_BINARY_DIR) + "/table_row_drag_x11.png";
  std::atomic<bool> shot_taken{false};
  std::atomic<bool> marker_seen{false};
  std::thread user([&] {
    // Waits at most 2000 times 10 ms, about 20 seconds. If no drag starts, the moves and the
    // release are still sent, so the join below returns and the expectations report the failure.
    for (int i = 0; i < 2000 && !drag_is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int step = 1; step <= 4; ++step) {
      // Multiplying before dividing makes the fourth step land exactly on the target: over a
      // distance of 60 pixels the steps are 15, 30, 45 and 60.
      const int y = press.y + (onto.y - press.y) * step / 4;
      run("mousemove " + std::to_string(onto.x) + " " + std::to_string(y));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // With the pointer over row 3 the expected drop row is 4, the gap after that row.
    for (int i = 0; i < 2000 && table.drop_row != 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    marker_seen = table.drop_row == 4;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int wx = 0, wy = 0, ww = 0, wh = 0;
    if (x.geometry(xid, &wx, &wy, &ww, &wh)) shot_taken = x.png_write(shot, wx, wy, ww, wh + 40);
    run("mouseup 1");
  });
  run("mousemove " + std::to_string(press.x) + " " + std::to_string(press.y + table.row_height));
  // The flag also ends the wait when the drag starts and finishes inside a single pump call, after
  // which drag_is_running() is false again.
  x11_wait_until([&] { return drag_is_running() || shot_taken; }, kX11WaitMs, x11_messages_pump);
  user.join();
  x11_wait_until([&] { return !drag_is_running(); }, kX11WaitMs, x11_messages_pump);
  x11_messages_pump();

  EXPECT_TRUE(marker_seen) << "the drop target never reached the row under the pointer";
  EXPECT_TRUE(shot_taken);
  std::vector<std::string> names;
  for (int32_t line = 0; line < table.row_count(); ++line) {
    const String text = table.cell_display_text_get(table.row_at_position(line), 0);
    std::string name;
    for (int i = 0; i < text.length_wide(); ++i) name += static_cast<char>(text.w_str()[i]);
    names.push_back(name);
  }
  // Alpha leaves position 0 and goes in before old row 4, epsilon; the three rows it passed move
  // up one, so it ends at position 3.
  EXPECT_EQ(names, (std::vector<std::string>{"beta", "gamma", "delta", "alpha", "epsilon"}));
  EXPECT_EQ(table.drop_row, -1);
  table.window_set(nullptr);
}

}  // namespace
