// Plain controls and splitter bars through their window's routes: a click
// runs the plain control's command (not while disabled), the splitter shows
// the sizing cursor of its orientation, is dragged with the pointer held and
// its double click runs its command.
#include "controls/plain/tw_plain.h"
#include "controls/tests/input_test_support.h"
#include "window/tw_framework.h"

namespace {

class PlainInputTest : public InputTest {
 protected:
  // The cursor the window shows with the pointer at a canvas point.
  HCURSOR cursor_at(Point p) {
    Point screen = screen_of(p);
    SetCursorPos(screen.x, screen.y);
    SendMessageW(w.hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(w.hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
  }
};

TEST_F(PlainInputTest, AClickRunsThePlainControlsCommandWhileItIsEnabled) {
  PlainControl plain;
  plain.name_set("plain");
  plain.plain_word = 1234;
  place(&plain, 20);
  click(centre_of(plain), 1000);
  EXPECT_EQ(count_of("command 1234 from plain"), 1u);
  plain.enable(false);
  click(centre_of(plain), 3000);
  EXPECT_EQ(count_of("command 1234 from plain"), 1u);
}

TEST_F(PlainInputTest, TheSplitterFollowsThePointerWhileHeldAndADoubleClickRunsItsCommand) {
  SplitterBar bar;
  bar.name_set("splitter");
  bar.drag_command = 4321;
  place(&bar, 6);  // wider than high: it moves up and down
  bar.length = 200;
  ASSERT_DOUBLE_EQ(bar.fraction, 0.5);
  const Point grab = centre_of(bar);
  pointer_to(grab);
  pointer_button(true, grab);
  EXPECT_TRUE(bar.dragging);
  pointer_to(Point(grab.x, grab.y + 50));
  advance(kControlTickPeriodMs + 5);
  EXPECT_NEAR(bar.fraction, 0.75, 1e-9);
  pointer_button(false, Point(grab.x, grab.y + 50));
  advance(kControlTickPeriodMs + 5);
  EXPECT_FALSE(bar.dragging);
  EXPECT_EQ(w.capture_control(), nullptr);

  bar.state_set(ControlState::WantsDoubleClicks, true);
  click(centre_of(bar), 10000);
  click(centre_of(bar), 10200);
  EXPECT_EQ(count_of("command 4321 from splitter"), 1u);
}

TEST_F(PlainInputTest, TheSplitterShowsTheSizingCursorAcrossItsOrientation) {
  SplitterBar bar;
  bar.name_set("splitter");
  place(&bar, 6);
  const HCURSOR across = standard_cursor_get(StandardCursor::kSizeWe);
  const HCURSOR up_down = standard_cursor_get(StandardCursor::kSizeNs);
  // A new bar lies flat: it moves up and down.
  EXPECT_EQ(cursor_at(centre_of(bar)), up_down);
  bar.orientation_set(true);
  EXPECT_TRUE(bar.vertical);
  EXPECT_EQ(cursor_at(centre_of(bar)), across);
  bar.orientation_set(false);
  EXPECT_EQ(cursor_at(centre_of(bar)), up_down);
  // A bar that cannot be dragged shows no sizing cursor.
  bar.draggable = false;
  const HCURSOR fixed = cursor_at(centre_of(bar));
  EXPECT_NE(fixed, up_down);
  EXPECT_NE(fixed, across);
}

}  // namespace
