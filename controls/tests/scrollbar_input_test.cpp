// The scrollbar through its window's routes: the thumb dragged with the
// pointer, also far outside the window, and the hot look's fade.
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/tests/input_test_support.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

class ScrollbarInputTest : public InputTest {};

TEST_F(ScrollbarInputTest, ThumbDragKeepsTheCaptureOutsideTheWindow) {
  Scrollbar bar;
  bar.name_set("bar");
  bar.vertical_set(false);
  place(&bar, 15);
  bar.state_set(0, 100, 10, 0);
  bar.relayout();
  Rect thumb = bar.thumb_rect_get(bar.track_get());
  ASSERT_FALSE(thumb.is_empty());
  Point grab((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
  button(true, grab, 1000);
  EXPECT_EQ(w.capture_control(), &bar);
  // Dragged far past the window's right edge: the last thumb position.
  move_message(Point(5000, grab.y), MK_LBUTTON);
  EXPECT_EQ(bar.position, 91);
  move_message(Point(-5000, grab.y + 400), MK_LBUTTON);
  EXPECT_EQ(bar.position, 0);
  // A move without the button (its release went elsewhere) ends the drag.
  move_message(Point(5000, grab.y), 0);
  EXPECT_EQ(w.capture_control(), nullptr);
  EXPECT_EQ(bar.position, 0);
}

TEST_F(ScrollbarInputTest, TheHotLookFadesInOver180MsAndOutOver250Ms) {
  Var separate;
  separate.set_bool(true);
  setting_store(kSettingSeparateHot, separate, 0);
  Scrollbar bar;
  bar.name_set("bar");
  place(&bar, 15);
  bar.state_set(0, 100, 10, 0);
  const Point off(300, 500);
  pointer_to(off);
  const DWORD start = input_test_now();
  struct Step {
    DWORD at;
    int on;  // 1 the pointer onto the bar, 0 off it, -1 stays
    double fraction;
    int32_t state;
  };
  const Step steps[] = {{0, 1, 0.0, 2},     {90, -1, 0.5, 2},    {180, -1, 1.0, 1},  {300, -1, 1.0, 1},
                        {1000, 0, 1.0, 3}, {1125, -1, 0.5, 3}, {1250, -1, 0.0, 0}};
  for (const Step& s : steps) {
    advance_to(start + s.at);
    if (s.on >= 0) pointer_to(s.on == 1 ? centre_of(bar) : off);
    EXPECT_NEAR(bar.hot_fraction_now(), s.fraction, 1e-9) << s.at;
    EXPECT_EQ(bar.hot_state, s.state) << s.at;
    EXPECT_EQ((bar.tick_reasons_get() & 0x4) != 0, s.state == 2 || s.state == 3) << s.at;
  }
  separate.set_bool(false);
  setting_store(kSettingSeparateHot, separate, 0);
}

}  // namespace
