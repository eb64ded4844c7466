/*
 * Checks points, sizes, rectangles, whole-number helpers and the stepper that divides a distance.
 * The rectangles include both end coordinates, so a width is right - left + 1, and y grows
 * downwards; the expected values in the tests rest on these two conventions.
 */
#include <gtest/gtest.h>

#include "core/tw_geometry.h"

namespace {

TEST(Geometry, RectIncludesItsRightAndBottomEdges) {
  Rect a(0, 0, 9, 9);
  EXPECT_EQ(a.width(), 10);
  EXPECT_TRUE(a.contains_point(Point(9, 9)));
  EXPECT_FALSE(a.contains_point(Point(10, 9)));
  Rect b(9, 9, 20, 20);
  EXPECT_TRUE(a.overlaps(b));
  EXPECT_EQ(a.overlap_area(b), 1);
  Rect c(0, 0, 9, 9);
  // Two rectangles that do not meet leave an empty one. Their overlap is -10 in both directions,
  // and the plain product of 100 would be wrong; the area below must be 0.
  c.intersect(Rect(20, 20, 30, 30));
  EXPECT_TRUE(c.is_empty());
  EXPECT_EQ(Rect(0, 0, 9, 9).overlap_area(Rect(20, 20, 30, 30)), 0);
}

// The two centring calls differ by one for the same input: center_width halves the spare 10 - 4 =
// 6 and starts at 3, center_size starts at 2. Deflating by 6 would move the edges past each other
// to 6 and 3, so both end on 4.
TEST(Geometry, CentringUsesShiftOrTruncationAsStated) {
  Rect r(0, 0, 9, 0);
  r.center_width(4);
  EXPECT_EQ(r, Rect(3, 0, 6, 0));
  Rect s(0, 0, 9, 0);
  s.center_size(Size(4, 1));
  EXPECT_EQ(s.left, 2);
  EXPECT_EQ(s.right, 5);
  Rect d(0, 0, 9, 0);
  d.deflate_x(6);
  EXPECT_EQ(d.left, 4);
  EXPECT_EQ(d.right, 4);
}

// Code 9 gives the same point as kAnchorCenter.
TEST(Geometry, AnchorPointsGoRoundFromTheTop) {
  const Rect r(10, 20, 31, 41);  // centre (20, 30), halves rounded down
  struct Case {
    int code;
    Point point;
  } cases[] = {
      {kAnchorCenter, Point(20, 30)},      {kAnchorTop, Point(20, 20)},
      {kAnchorTopRight, Point(31, 20)},    {kAnchorRight, Point(31, 30)},
      {kAnchorBottomRight, Point(31, 41)}, {kAnchorBottom, Point(20, 41)},
      {kAnchorBottomLeft, Point(10, 41)},  {kAnchorLeft, Point(10, 30)},
      {kAnchorTopLeft, Point(10, 20)},     {9, Point(20, 30)},
  };
  for (const Case& c : cases) EXPECT_EQ(r.anchor_point(c.code), c.point) << c.code;
}

TEST(Geometry, CutAwayMovesTheCheapestEdge) {
  Rect r(0, 0, 99, 99);
  // Moving the right edge from 99 to 89 costs ten columns, less than any other edge would.
  r.cut_away(Rect(90, 0, 120, 99));
  EXPECT_EQ(r, Rect(0, 0, 89, 99));
  Rect e(0, 0, 99, 99);
  // A rectangle that is covered completely stays unchanged.
  e.cut_away(Rect(-10, -10, 110, 110));
  EXPECT_EQ(e, Rect(0, 0, 99, 99));
  // Equal costs prefer the bottom edge.
  Rect t(0, 0, 99, 99);
  t.cut_away(Rect(50, 50, 99, 99));
  EXPECT_EQ(t, Rect(0, 0, 99, 49));
}

// 0 degrees points up, to smaller y, and the angle grows clockwise. Two equal points have no
// direction and give 90.
TEST(Geometry, BearingsAreCompassDegrees) {
  struct {
    Point to;
    double bearing;
  } cases[] = {{{1, -1}, 45}, {{1, 1}, 135},  {{-1, 1}, 225}, {{-1, -1}, 315},
               {{0, 0}, 90},  {{-5, 0}, 270}, {{0, -3}, 0},   {{0, 3}, 180}};
  for (const auto& k : cases) EXPECT_NEAR(Point(0, 0).bearing_to(k.to), k.bearing, 1e-6) << k.to.x << "," << k.to.y;
  Point p(0, 0);
  EXPECT_EQ(p.move_by_bearing(90, 10), 0);
  EXPECT_EQ(p, Point(10, 0));
}

// Halves round away from zero, and the step -2 means two decimals. Stepping from 3 by 4 passes 7
// and stops at 11, the first value not below 10. Scaling uses the smaller of the two ratios, a
// quarter here, which keeps the proportions.
TEST(Geometry, NumericHelpers) {
  EXPECT_EQ(double_round(2.5), 3);
  EXPECT_EQ(double_round(-2.5), -3);
  EXPECT_NEAR(double_round_to_step(3.14159, -2), 3.14, 1e-9);
  EXPECT_EQ(int_round_up_to_multiple(10, 4), 12);
  EXPECT_EQ(int_round_up_to_multiple(12, 4), 12);
  EXPECT_EQ(int_round_down_to_multiple(10, 4), 8);
  EXPECT_EQ(int_div_ceil(7, 2), 4);
  EXPECT_EQ(int_div_ceil(7, 0), INT_MAX);
  int v = 3;
  int_step_up_to(v, 10, 4);
  EXPECT_EQ(v, 11);
  Size sz(400, 200);
  sz.scale_to_fit(Size(100, 100));
  EXPECT_EQ(sz, Size(100, 50));
  Rect parsed;
  // Text and blanks around the numbers are skipped, but four numbers are required.
  EXPECT_TRUE(parsed.parse("rect: -1, 2,30 ,4"));
  EXPECT_EQ(parsed, Rect(-1, 2, 30, 4));
  EXPECT_FALSE(parsed.parse("5,6"));
}

// The steps add up to the total exactly: 10 in 3 parts gives 3, 3 and then 4 with the remainder.
// Negative totals mirror this.
TEST(Geometry, DivisionStepperSpreadsTheRemainder) {
  struct {
    int total, n;
    int steps[3];
  } cases[] = {{10, 3, {3, 3, 4}}, {-10, 3, {-3, -3, -4}}, {9, 3, {3, 3, 3}}};
  for (const auto& k : cases) {
    DivisionStepper d;
    d.start(k.total, k.n);
    int sum = 0;
    for (int i = 0; i < 3; ++i) {
      int s = d.next();
      EXPECT_EQ(s, k.steps[i]);
      sum += s;
    }
    EXPECT_EQ(sum, k.total);
  }
}

TEST(GeometryDeathTest, DivisionStepperByZeroIsAnInternalError) {
  DivisionStepper d;
  // Zero parts end in the program's own fatal error instead of a division fault.
  EXPECT_EXIT(d.start(7, 0), testing::ExitedWithCode(255), "Internal Fatal Error\r\nModule: tw_core\r\nLine: 37467");
}

}  // namespace
