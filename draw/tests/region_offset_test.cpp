// Moving a region: a held region moves, (0, 0) changes nothing, and a
// holder without a region refuses.
#include <gtest/gtest.h>

#include "draw/tw_surface_objects.h"

namespace {

TEST(RegionOffset, MovesHeldRegionsOnly) {
  Region none;
  EXPECT_FALSE(none.offset(Point{3, 4}));
  EXPECT_FALSE(none.offset(Point{0, 0}));
  EXPECT_EQ(none.handle, nullptr);

  struct Case {
    Point by;
    RECT box;
  } cases[] = {
      {{0, 0}, {10, 20, 15, 23}},
      {{5, -7}, {15, 13, 20, 16}},
      {{-10, -20}, {0, 0, 5, 3}},
  };
  for (const Case& c : cases) {
    Region r;
    ASSERT_TRUE(r.create_rect(Rect(10, 20, 14, 22)));
    HRGN before = r.get();
    EXPECT_TRUE(r.offset(c.by));
    EXPECT_EQ(r.get(), before);  // moved in place
    RECT box{};
    EXPECT_EQ(GetRgnBox(r.get(), &box), SIMPLEREGION);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.right, c.box.right);
    EXPECT_EQ(box.bottom, c.box.bottom);
  }
}

}  // namespace
