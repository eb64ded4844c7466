// Which place of laid-out text runs a point means: the run that holds it,
// else the nearest run forward or backward in reading order, and the
// character under the point in a text run.
#include <gtest/gtest.h>

#include "draw/tw_text_runs.h"

namespace {

TextRun run(int kind, Rect rect, std::vector<int32_t> widths = {}) {
  TextRun r;
  r.kind = kind;
  r.rect = rect;
  r.widths = std::move(widths);
  return r;
}

// Two rows of runs: row 0 (y 0..9) a text run of four characters at x
// 10..29 and a picture (kind 105) at 40..49; row 1 (y 20..29) a
// text-like run at 0..9 and a text run at 20..39. A helper of kind 50
// covers everything and never counts.
TextRunList sample() {
  TextRunList list;
  list.runs.push_back(run(50, Rect{0, 0, 100, 100}));
  list.runs.push_back(run(TextRun::kText, Rect{10, 0, 29, 9}, {5, 5, 4, 6}));
  list.runs.push_back(run(105, Rect{40, 0, 49, 9}));
  list.runs.push_back(run(TextRun::kTextLike, Rect{0, 20, 9, 29}));
  list.runs.push_back(run(TextRun::kText, Rect{20, 20, 39, 29}, {10, 10}));
  return list;
}

TEST(TextRunList, PositionFromPoint) {
  const TextRunList list = sample();
  struct Case {
    const char* name;
    int x, y, direction;
    bool text_only;
    bool found;
    int run;  // index in the list
    int index, offset;
  } cases[] = {
      // Held: the character under the point; backward, the one after it.
      {"first character", 10, 5, TextRunList::kForward, false, true, 1, 0, 0},
      {"inside the second", 16, 5, TextRunList::kForward, false, true, 1, 1, 5},
      {"third, held only", 20, 5, TextRunList::kHeld, false, true, 1, 2, 10},
      {"last pixel", 29, 5, TextRunList::kForward, false, true, 1, 3, 14},
      {"backward takes the next", 16, 5, TextRunList::kBackward, false, true, 1, 2, 10},
      {"backward on the last", 29, 5, TextRunList::kBackward, false, true, 1, 4, 20},
      // A held run that is not text: its start.
      {"picture", 45, 5, TextRunList::kForward, false, true, 2, 0, 0},
      // Not held: the nearest run after the point, same rows by columns.
      {"gap forward", 35, 5, TextRunList::kForward, false, true, 2, 0, 0},
      {"gap backward", 35, 5, TextRunList::kBackward, false, true, 1, 4, 20},
      {"left of all forward", 5, 5, TextRunList::kForward, false, true, 1, 0, 0},
      {"left of all backward", 5, 5, TextRunList::kBackward, false, false, 0, 0, 0},
      {"between rows forward", 45, 15, TextRunList::kForward, false, true, 3, 0, 0},
      // Backward between rows: both row-0 runs lie 6 rows up; the last wins.
      {"between rows backward", 5, 15, TextRunList::kBackward, false, true, 2, 0, 10},
      {"below all backward", 0, 50, TextRunList::kBackward, false, true, 4, 2, 20},
      {"below all forward", 0, 50, TextRunList::kForward, false, false, 0, 0, 0},
      {"nothing held", 35, 5, TextRunList::kHeld, false, false, 0, 0, 0},
      // Text only: the picture no longer counts; a text-like run does.
      {"text only skips the picture", 45, 5, TextRunList::kForward, true, true, 3, 0, 0},
      {"text only backward", 45, 5, TextRunList::kBackward, true, true, 1, 4, 20},
      {"text-like held", 5, 25, TextRunList::kForward, true, true, 3, 0, 0},
  };
  for (const Case& c : cases) {
    TextRunPosition p;
    p.index = -7;
    ASSERT_EQ(list.position_from_point(c.x, c.y, &p, c.direction, c.text_only), c.found) << c.name;
    if (!c.found) {
      EXPECT_EQ(p.index, -7) << c.name << ": the position is left alone";
      continue;
    }
    EXPECT_EQ(p.run, &list.runs[c.run]) << c.name;
    EXPECT_EQ(p.index, c.index) << c.name;
    EXPECT_EQ(p.offset, c.offset) << c.name;
  }
}

TEST(TextRunList, EqualDistancesAndOverlaps) {
  // Two runs starting in the same column of the next row, and two ending
  // in the same column of the row before: forward keeps the first,
  // backward the last.
  TextRunList list;
  list.runs.push_back(run(TextRun::kText, Rect{0, 0, 9, 9}, {10}));
  list.runs.push_back(run(105, Rect{0, 0, 9, 9}));
  list.runs.push_back(run(TextRun::kText, Rect{10, 20, 19, 29}, {10}));
  list.runs.push_back(run(106, Rect{10, 20, 19, 29}));
  TextRunPosition p;
  ASSERT_TRUE(list.position_from_point(5, 15, &p, TextRunList::kForward, false));
  EXPECT_EQ(p.run, &list.runs[2]);
  ASSERT_TRUE(list.position_from_point(5, 15, &p, TextRunList::kBackward, false));
  EXPECT_EQ(p.run, &list.runs[1]);
  EXPECT_EQ(p.index, 0);  // no characters: its end is 0 and its width
  EXPECT_EQ(p.offset, 10);
  // Overlapping runs that both hold the point: the first in the list.
  ASSERT_TRUE(list.position_from_point(15, 25, &p, TextRunList::kBackward, false));
  EXPECT_EQ(p.run, &list.runs[2]);
  EXPECT_EQ(p.index, 1);
  // An empty list has no place.
  EXPECT_FALSE(TextRunList().position_from_point(0, 0, &p, TextRunList::kForward, false));
}

}  // namespace
