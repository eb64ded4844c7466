// Showing, hiding and redrawing controls: one request per control until the
// window painted it, nothing for hidden controls or a frozen window, and the
// window painting once for many requests.
#include "controls/tests/controls_test_support.h"

namespace {

struct Shown {
  RecordingHost host;
  RecordingControl control{nullptr, "control"};
  Shown() {
    control.window_set(&host);
    control.rect_set(Rect(10, 10, 49, 29));
    control.display_set(true);
    control.redraw_pending_clear();
    host.invalidated.clear();
  }
};

TEST(ControlRedraw, RequestsWaitForThePaintOfTheControl) {
  Shown s;
  s.control.invalidate();
  s.control.invalidate();
  EXPECT_EQ(s.host.invalidated.size(), 1u);
  EXPECT_EQ(s.host.invalidated[0], Rect(10, 10, 49, 29));
  // A part of a control whose whole is pending asks nothing more.
  s.control.invalidate_inner();
  s.control.invalidate_rect(Rect(12, 12, 20, 20));
  EXPECT_EQ(s.host.invalidated.size(), 1u);
  s.control.redraw_pending_clear();  // the window painted it
  s.control.invalidate_inner();
  EXPECT_EQ(s.control.redraw_pending_get(), RedrawPending::Inner);
  s.control.invalidate_inner();
  s.control.invalidate();  // the whole still goes out after an inner request
  EXPECT_EQ(s.host.invalidated.size(), 3u);
  EXPECT_EQ(s.control.redraw_pending_get(), RedrawPending::Whole);
}

TEST(ControlRedraw, HiddenControlsAndFrozenWindowsAskForNothing) {
  Shown s;
  s.control.hidden_set(true);
  size_t asked = s.host.invalidated.size();
  EXPECT_EQ(asked, 1u);  // its area once, while it was still visible
  s.control.invalidate();
  EXPECT_EQ(s.host.invalidated.size(), asked);
  s.control.hidden_set(false);
  EXPECT_EQ(s.host.invalidated.size(), asked + 1);
  s.control.redraw_pending_clear();
  s.host.frozen = true;
  s.control.invalidate();
  EXPECT_EQ(s.host.invalidated.size(), asked + 1);
  s.host.frozen = false;
  s.control.invalidate();  // still pending from the frozen request
  EXPECT_EQ(s.host.invalidated.size(), asked + 1);

  RecordingControl detached(nullptr, "detached");
  detached.invalidate();
  EXPECT_EQ(detached.redraw_pending_get(), RedrawPending::None);
}

TEST(ControlRedraw, AnAlwaysHiddenControlStaysHiddenAndAHiddenFocusedControlLetsGo) {
  Shown s;
  s.control.options_set(ControlOption::AlwaysHidden, true);
  EXPECT_TRUE(s.control.hidden_set(false));  // taken as a request to hide
  EXPECT_TRUE(s.control.is_hidden());
  EXPECT_FALSE(s.control.hidden_set(false));

  Shown f;
  ASSERT_TRUE(f.control.focus_request());
  EXPECT_EQ(f.host.focused_control(), &f.control);
  f.control.hidden_set(true);
  EXPECT_EQ(f.host.focused_control(), nullptr);
  EXPECT_FALSE(f.control.has_focus());
}

TEST(ControlRedraw, ShowingWithAnEmptyRectangleDoesNotLayOut) {
  struct Counting : RecordingControl {
    using RecordingControl::RecordingControl;
    int layouts = 0;
   protected:
    void do_relayout() override {
      ++layouts;
      RecordingControl::do_relayout();
    }
  };
  RecordingHost host;
  Counting c(nullptr, "c");
  c.window_set(&host);
  c.display_set(true);
  c.hidden_set(true);
  c.hidden_set(false);
  EXPECT_EQ(c.layouts, 0);
  c.rect_set(Rect(0, 0, 9, 9));
  int after_rect = c.layouts;
  c.hidden_set(true);
  c.hidden_set(false);
  EXPECT_EQ(c.layouts, after_rect + 1);
}

TEST(ControlRedraw, ClipRectanglesCutTheRedrawRectangle) {
  Shown s;
  int clipper = 0;
  s.control.region_rect_set(Rect(0, 0, 29, 100), &clipper);
  EXPECT_EQ(s.control.redraw_rect_get(), Rect(10, 10, 29, 29));
  s.control.region_rect_set(rect_unbounded(), &clipper);
  EXPECT_EQ(s.control.redraw_rect_get(), Rect(10, 10, 49, 29));
  s.control.display_set(false);
  EXPECT_EQ(s.control.visible_rect_get(), rect_nowhere());
}

class WindowRedrawTest : public WindowTest {};

TEST_F(WindowRedrawTest, HideShowAndTwoRequestsMakeOnePaint) {
  PaintLogWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  RecordingControl control(nullptr, "control");
  control.window_set(&w);
  control.rect_set(Rect(5, 5, 40, 20));
  control.display_set(true);
  controls_pump();
  w.paints.clear();
  control.paints = 0;

  control.hidden_set(true);
  control.hidden_set(false);
  control.invalidate();
  control.invalidate();
  controls_pump();
  EXPECT_EQ(w.paints.size(), 1u);
  EXPECT_EQ(control.paints, 1);
  EXPECT_EQ(control.redraw_pending_get(), RedrawPending::None);

  // Nothing asked, nothing painted.
  controls_pump();
  EXPECT_EQ(w.paints.size(), 1u);
  // A hidden control is not painted.
  control.hidden_set(true);
  controls_pump();
  EXPECT_EQ(control.paints, 1);
}

}  // namespace
