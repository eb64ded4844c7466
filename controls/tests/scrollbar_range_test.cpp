// The scrollbar's range, position, steps, parts and notches.
#include <vector>

#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/tests/controls_test_support.h"

namespace {

// An owner that hears the scrollbar's changes and may take its steps.
class ScrollOwner : public Control {
 public:
  int changes = 0;
  // Holds the actions the owner turned down as well as those it took.
  std::vector<int32_t> offered;
  int32_t takes = 0;  // the action it performs itself
 protected:
  // True tells the bar that the owner has done the step, and the bar then leaves its position
  // alone. The default of 0 for takes matches none of the actions 2 to 7 that the steps send.
  bool query_scrollbar_action(Scrollbar*, int32_t action) override {
    offered.push_back(action);
    return action == takes;
  }
  void notice_scrollbar_changed(Scrollbar*) override { ++changes; }
};

// Wires a bar below an owner on a recording host, so that the bar's queries and notices reach the
// owner. Members are destroyed in reverse order: the bar goes first and the host last.
struct OwnedBar {
  RecordingHost host;
  ScrollOwner owner;
  Scrollbar bar;
  OwnedBar() {
    owner.window_set(&host);
    owner.subcontrol_add(&bar);
    bar.window_set(&host);
  }
};

TEST(ScrollbarNotches, FourNotchesOnARangeOfAHundred) {
  Scrollbar bar;
  bar.state_set(0, 100, 1, 0);
  // Written to the field because state_set raises a page of 0 to 1.
  bar.page = 0;  // a slider shows no page
  bar.notches_set(4);
  std::vector<int32_t> positions;
  for (int k = 0; k <= 5; ++k) positions.push_back(bar.position_of_notch(k));
  // Four notches cut 0 to 100 into five parts of 20. Numbers 0 and 5 are the two ends of the
  // range, not notches.
  EXPECT_EQ(positions, (std::vector<int32_t>{0, 20, 40, 60, 80, 100}));
  EXPECT_EQ(bar.line_step, 21);
  EXPECT_EQ(bar.page_step, 42);
  EXPECT_TRUE(bar.is_transparent()) << "a notched track does not cover its rectangle";
  // 37 lies between the notches at 20 and 40 and snaps to the nearer one.
  bar.position_set(37, false);
  EXPECT_EQ(bar.position, 40);
  EXPECT_EQ(bar.notch_current(), 2);
  // Adding the line step of 21 to 40 would give 61; the bar lands on the notch at 60 instead.
  bar.line_down();
  EXPECT_EQ(bar.position, 60) << "a line step goes to the next notch";
  // From notch 3 at 60, three back is number 0, the low end.
  bar.notch_step(-3);
  EXPECT_EQ(bar.position, 0);

  // No notches: the plain steps again, and opaque.
  bar.notches_set(0);
  EXPECT_EQ(bar.page_step, 10) << "a tenth of the range without a page";
  EXPECT_EQ(bar.line_step, 1);
  EXPECT_FALSE(bar.is_transparent());
  bar.page = 21;
  // Writing the page field does not refresh the steps, so they are recomputed by hand. The page
  // step is one less than the page, 21 - 1 = 20, and the line step a tenth of that.
  bar.steps_recompute();
  EXPECT_EQ(bar.page_step, 20);
  EXPECT_EQ(bar.line_step, 2);
}

TEST(ScrollbarNotches, TheMiddleNotchOfAnOddCountIsTwiceAsDeep) {
  Scrollbar bar;
  bar.vertical_set(false);
  const Rect track(0, 0, 199, 11);  // thickness 12: notches 2 deep
  // Sets the notch count on the shared bar and leaves it there, then reads each notch's depth from
  // the outline.
  auto depths = [&](int count) {
    bar.notches_set(count);
    std::vector<Point> points = bar.notch_outline(track);
    std::vector<int> out;
    // Along the top edge each notch adds (c - d, top), (c, top + depth), (c + d, top).
    for (int i = 0; i < count; ++i) out.push_back(points[2 + 3 * i].y - track.top);
    return out;
  };
  EXPECT_EQ(depths(3), (std::vector<int>{2, 4, 2}));
  // An even count has no middle notch, so none is deeper.
  EXPECT_EQ(depths(4), (std::vector<int>{2, 2, 2, 2}));
  // The centres are spread evenly, the first one part in from half the
  // thickness: (200 - 12 + 1) / 5 = 37.8.
  bar.notches_set(4);
  std::vector<Point> points = bar.notch_outline(track);
  EXPECT_EQ(points[2].x, 6 + 37);
  // The second centre is 6 + 75.6, cut to 81, and 81 - 43 = 38. The fraction is carried along;
  // adding a rounded 37 each time would drift.
  EXPECT_EQ(points[5].x - points[2].x, 38);
  EXPECT_EQ(points.front(), Point(0, 0));
  EXPECT_EQ(points.back(), Point(0, 11));
  // Without notches the outline is the rectangle.
  bar.notches_set(0);
  EXPECT_EQ(bar.notch_outline(track).size(), 4u);
}

TEST(ScrollbarRange, StateRangeAndPositionClamp) {
  Scrollbar bar;
  // In a reversed range the minimum stands and the maximum is raised to it. The page of 0 becomes
  // 1 and the position 99 is pulled back to 10.
  EXPECT_TRUE(bar.state_set(10, 5, 0, 99));
  EXPECT_EQ(bar.minimum, 10);
  EXPECT_EQ(bar.maximum, 10);
  EXPECT_EQ(bar.page, 1);
  EXPECT_EQ(bar.position, 10);
  EXPECT_FALSE(bar.state_set(10, 5, 0, 99)) << "nothing changed";

  // With the same arguments range_set ends at 5, where state_set ended at 10.
  bar.range_set(10, 5);
  EXPECT_EQ(bar.minimum, 5);
  EXPECT_EQ(bar.maximum, 5);

  bar.state_set(0, 100, 10, 0);
  // The last position at which a whole page still fits: 100 - 10 + 1 = 91.
  EXPECT_EQ(bar.thumb_last(), 91);
  bar.position_set(95, false);
  EXPECT_EQ(bar.position, 91) << "the thumb stays inside the track";
  bar.range_set(0, 4);
  // 0 to 4 holds five positions, so the page of 10 shrinks to 5.
  EXPECT_EQ(bar.page, 5) << "the page is never more than the range";
  bar.page = 50;  // a viewport larger than the range
  // The last thumb position would be 4 - 50 + 1 = -45, below the minimum. The minimum has to win,
  // whatever position goes in.
  for (int32_t p : {-3, 0, 2, 4, 100}) {
    int32_t v = p;
    bar.position_clamp(v);
    EXPECT_EQ(v, 0) << p;
  }
  // Extreme ranges do not overflow.
  bar.page = 0;
  // This range holds 2^32 positions, more than an int32_t can count, so the page step below would
  // come out wrong if its sum were done in 32 bits.
  bar.range_set(INT32_MIN, INT32_MAX);
  bar.position_set(INT32_MAX, false);
  EXPECT_EQ(bar.position, INT32_MAX);
  bar.steps_recompute();
  EXPECT_GT(bar.page_step, 0);
}

TEST(ScrollbarRange, NoticesOnlyForChanges) {
  OwnedBar o;
  o.bar.state_set(0, 100, 10, 0);
  // The result tells whether the position moved; the second argument decides whether the owner
  // hears of it.
  EXPECT_TRUE(o.bar.position_set(30, true));
  EXPECT_EQ(o.owner.changes, 1);
  EXPECT_FALSE(o.bar.position_set(30, true)) << "the same position again";
  EXPECT_EQ(o.owner.changes, 1);
  EXPECT_TRUE(o.bar.position_set(40, false));
  EXPECT_EQ(o.owner.changes, 1) << "without notify";
  // 40 lies below the span 50 to 60, so the bar moves just to the near end, and it notifies the
  // owner without being asked to.
  EXPECT_TRUE(o.bar.position_within(50, 60));
  EXPECT_EQ(o.bar.position, 50);
  EXPECT_EQ(o.owner.changes, 2);
  o.bar.state_set(0, 100, 10, 20);
  EXPECT_EQ(o.owner.changes, 3) << "a state change that moves the position";
  o.bar.state_set(0, 200, 10, 20);
  EXPECT_EQ(o.owner.changes, 3) << "a state change that keeps it";
}

TEST(ScrollbarRange, StepsAreOfferedToTheOwnerFirst) {
  OwnedBar o;
  o.bar.state_set(0, 100, 11, 50);
  o.bar.steps_recompute();  // page step 10, line step 1
  struct Case {
    // A member pointer lets one loop run all six steps.
    bool (Scrollbar::*step)();
    int32_t action;
    int32_t expected;
  } cases[] = {
      {&Scrollbar::line_up, 2, 49},  {&Scrollbar::line_down, 3, 51},  {&Scrollbar::page_up, 4, 40},
      {&Scrollbar::page_down, 5, 60}, {&Scrollbar::pages_up, 6, 0},    {&Scrollbar::pages_down, 7, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    o.bar.position_set(50, false);
    o.owner.offered.clear();
    o.owner.takes = 0;
    (o.bar.*c.step)();
    // One offer per step: the long steps are not made up of page steps that would each ask the
    // owner.
    EXPECT_EQ(o.owner.offered, (std::vector<int32_t>{c.action}));
    // pages_down stops at 90, the last thumb position for a page of 11: 100 - 11 + 1.
    EXPECT_EQ(o.bar.position, c.expected);
    // An owner that performs the action itself leaves the position alone.
    o.bar.position_set(50, false);
    o.owner.takes = c.action;
    // The step still returns true when the owner did the work and the bar stayed where it was.
    EXPECT_TRUE((o.bar.*c.step)());
    EXPECT_EQ(o.bar.position, 50);
  }
}

TEST(ScrollbarRange, PointsAndParts) {
  Scrollbar bar;
  bar.vertical_set(true);
  bar.rect_set(Rect(0, 0, 15, 115));
  // The arrows and the thumb are placed by hand, so the expected values do not hang on the layout
  // code.
  bar.low_arrow_rect = Rect(0, 0, 15, 15);
  bar.high_arrow_rect = Rect(0, 100, 15, 115);
  bar.thumb_rect = Rect(0, 40, 15, 59);
  bar.state_set(0, 99, 1, 0);
  // Rectangles include their last pixel: the arrows end at 15 and begin at 100, which leaves 16 to
  // 99.
  EXPECT_EQ(bar.track_get(), Rect(0, 16, 15, 99));
  // A vertical bar counts upward from its lower end.
  EXPECT_EQ(bar.position_at_point(5, 99), 0);
  EXPECT_EQ(bar.position_at_point(5, 16), 98);
  EXPECT_EQ(bar.position_at_point(5, 500), 0) << "clamped";
  struct Case {
    Point point;
    // The flags change which part the same point gives: the upper arrow is 2, 4 or 8, and the
    // track above the thumb 4 or 6. Parts 2 to 7 carry the same numbers as the actions in the step
    // test.
    int flags;
    int part;
  } cases[] = {
      {Point(5, 5), 0, 2},  {Point(5, 5), 1, 4},  {Point(5, 5), 2, 8},   {Point(5, 110), 0, 3},
      {Point(5, 110), 1, 5}, {Point(5, 110), 2, 9}, {Point(5, 50), 0, 1},  {Point(5, 20), 0, 4},
      {Point(5, 20), 1, 6},  {Point(5, 80), 0, 5},  {Point(5, 80), 1, 7},  {Point(30, 80), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bar.part_at_point(c.point, c.flags), c.part) << c.point.x << "," << c.point.y << " flags " << c.flags;
  }
  Rect before, after;
  bar.zone_before_thumb(before);
  bar.zone_after_thumb(after);
  // The thumb covers 40 to 59, so the zones end at 39 and begin at 60, with no pixel shared or
  // left out.
  EXPECT_EQ(before, Rect(0, 16, 15, 39));
  EXPECT_EQ(after, Rect(0, 60, 15, 99));

  bar.vertical_set(false);
  EXPECT_TRUE(bar.is_horizontal());
  // Turning the bar horizontal must also drop this state.
  EXPECT_FALSE(bar.state_has(ControlState::FillsRowHeight));
}

}  // namespace
