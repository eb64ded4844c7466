// A bar drawer's bars reordered by dragging them with the platform's
// pointer and button, as a user would: the press on a bar, the move out of
// it that starts the drag, the drop mark and the horizontal-resize cursor
// while the bar is over the others, the order after the drop, the "not
// allowed" cursor where it cannot land; a drag resting on a scroll area scrolls the
// bars; a drag of a drawer that is not draggable does not start.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "controls/tests/input_test_support.h"
#include "tools/drawers/tw_drawer.h"
#include "window/tw_drag_drop.h"

namespace {

bool wait_until(const std::function<bool()>& done) {
  for (int i = 0; i < 6000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

std::string ascii_of(const String& wide) {
  std::string out;
  for (int i = 0; i < wide.length_wide(); ++i) out += static_cast<char>(wide.w_str()[i]);
  return out;
}

class BarDrawerDragTest : public InputTest {
 protected:
  BarDrawer bars;

  void SetUp() override {
    InputTest::SetUp();
    bars.drawer_flags.add(DrawerFlag::Draggable);
    bars.window_set(&w);
    for (const char16_t* name : {u"Zero", u"One", u"Two", u"Three"}) bars.folder_add_wide(name, u"", nullptr);
    bars_place(380);
  }
  void TearDown() override {
    user_input_mouse_button(0, false, 0, 0);
    controls_pump();
    bars.window_detach();
    InputTest::TearDown();
  }
  void bars_place(int width) {
    bars.rect_set(Rect(0, 0, width - 1, 199));
    bars.display_set(true);
    ASSERT_TRUE(bars.calcs());
    controls_pump();
  }
  std::string order() const {
    std::string out;
    for (int i = 0; i < bars.folder_count(); ++i) out += (i ? "," : "") + ascii_of(bars.folder_at(i)->name);
    return out;
  }
  Point middle_of(int index) const {
    const Rect& t = bars.folder_at(index)->tab_rect;
    return Point((t.left + t.right) / 2, (t.top + t.bottom) / 2);
  }
  // The primary button pressed at a canvas point; 300 ms later the pointer
  // leaves the pressed bar to `out` (which starts the drag and runs its
  // loop) while the user moves on to `to`, waits for `arrived`, runs
  // `during` and lets go there. Whether a drag ran.
  bool drag(Point from, Point out, Point to, const std::function<bool()>& arrived,
            const std::function<void()>& during = {}) {
    Point s = screen_of(from);
    user_input_mouse_move(s.x, s.y);
    user_input_mouse_button(0, true, s.x, s.y);
    controls_pump();
    input_test_now() += 300;
    const Point target = screen_of(to);
    std::atomic<bool> returned{false}, ran{false};
    std::thread user([&] {
      wait_until([&] { return drag_is_running() || returned; });
      if (returned) return;
      ran = true;
      user_input_mouse_move(target.x, target.y);
      wait_until(arrived);
      if (during) during();
      user_input_mouse_button(0, false, target.x, target.y);
    });
    const Point o = screen_of(out);
    user_input_mouse_move(o.x, o.y);
    controls_pump();
    returned = true;
    user.join();
    user_input_mouse_button(0, false, o.x, o.y);
    controls_pump();
    return ran;
  }
};

TEST_F(BarDrawerDragTest, ADraggedBarShowsWhereItLandsAndMovesThere) {
  struct Case {
    int from;
    int onto;
    bool right_half;
    int mark;  // the drop mark while the bar is over there
    const char* order;
  } cases[] = {
      // Each case starts from the order the one before left.
      {1, 3, true, 4, "Zero,Two,Three,One"},
      {1, 3, false, 3, "Zero,Three,Two,One"},
      {3, 0, false, 0, "One,Zero,Three,Two"},
      {2, 0, true, 1, "One,Three,Zero,Two"},
      {0, 0, true, 1, "One,Three,Zero,Two"},  // onto its own right half: it stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " onto " + std::to_string(c.onto));
    const std::string moved = ascii_of(bars.folder_at(c.from)->name);
    const Rect onto = bars.folder_at(c.onto)->tab_rect;
    const int y = (onto.top + onto.bottom) / 2;
    const Point drop(c.right_half ? onto.right - 2 : onto.left + 2, y);
    const Point press = middle_of(c.from);
    // Out of the pressed bar, down over the page.
    const Point out(press.x, onto.bottom + 40);
    int seen_mark = -2;
    bool resize_cursor = false;
    ASSERT_TRUE(drag(press, out, drop, [&] { return bars.drop_mark() == c.mark; }, [&] {
      seen_mark = bars.drop_mark();
      resize_cursor = wait_until([] { return GetCursor() == LoadCursorW(nullptr, IDC_SIZEWE); });
    }));
    EXPECT_EQ(seen_mark, c.mark);
    EXPECT_TRUE(resize_cursor);
    EXPECT_EQ(bars.drop_mark(), -1) << "the mark goes with the drop";
    EXPECT_FALSE(drag_is_running());
    EXPECT_EQ(order(), c.order);
    EXPECT_EQ(ascii_of(bars.folder_at(bars.current())->name), moved) << "the dragged folder is current";
  }
}

TEST_F(BarDrawerDragTest, OverThePageTheBarIsNotTakenAndNothingMoves) {
  const Point press = middle_of(1);
  const Point page(press.x, 150);
  bool refused_cursor = false;
  EXPECT_TRUE(drag(press, Point(press.x, 120), page, [&] { return true; }, [&] {
    refused_cursor = wait_until([] { return GetCursor() == LoadCursorW(nullptr, IDC_NO); });
  }));
  EXPECT_TRUE(refused_cursor);
  EXPECT_EQ(bars.drop_mark(), -1);
  EXPECT_EQ(order(), "Zero,One,Two,Three");
}

TEST_F(BarDrawerDragTest, ADragRestingOnAScrollAreaScrollsTheBars) {
  bars_place(150);
  ASSERT_TRUE(bars.is_scrollable());
  ASSERT_EQ(bars.scroll_offset(), 0);
  const Rect area = bars.right_area();
  const Point on_area((area.left + area.right) / 2, (area.top + area.bottom) / 2);
  const Point press = middle_of(0);
  // The clock moves on while the bar rests there; the bars scroll to the end.
  EXPECT_TRUE(drag(press, Point(press.x, 120), on_area, [&] {
    input_test_now() += 40;
    return bars.scroll_offset() == bars.scroll_maximum();
  }));
  EXPECT_EQ(bars.scroll_offset(), bars.scroll_maximum());
}

TEST_F(BarDrawerDragTest, ADrawerThatIsNotDraggableStartsNoDrag) {
  bars.drawer_flags.remove(DrawerFlag::Draggable);
  const Point press = middle_of(1);
  EXPECT_FALSE(drag(press, Point(press.x, 120), middle_of(3), [] { return true; }));
  EXPECT_EQ(order(), "Zero,One,Two,Three");
}

}  // namespace
