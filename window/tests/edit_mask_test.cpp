/*
 * Compares built edit masks as text, one character and one kind digit per entry, so a single
 * string shows order and kinds together.
 */
#include <gtest/gtest.h>

#include <string>

#include "window/tw_edit_mask.h"

namespace {

// The mask as text: each entry's character followed by its kind.
std::string mask_text(const EditMask& mask) {
  std::string text;
  for (int i = 0; i < mask.size(); ++i) {
    text += static_cast<char>(mask.entry(i).character);
    text += static_cast<char>('0' + mask.entry(i).kind);
  }
  return text;
}

TEST(EditMask, KindsFollowTheBuilderCalls) {
  EditMask mask;
  mask.plain_add('a', 0);
  mask.plain_add('b', 1);
  mask.counted_add('c', 0);
  EXPECT_EQ(mask.marked_index, 0);
  EditMaskEntry* marked = mask.mark_add('d');
  ASSERT_NE(marked, nullptr);
  EXPECT_EQ(marked->kind, 4);
  mask.counted_add('e', 1);
  // A second argument of 1 raises plain kind 0 to 2 and counted kind 1 to 3.
  EXPECT_EQ(mask_text(mask), "a0b2c1d4e3");
  EXPECT_EQ(mask.marked_index, 3);
  EXPECT_EQ(mask.marked_character, 'd');
  EXPECT_EQ(mask.count_value, 0);
}

TEST(EditMask, NumericMaskHasThirtyOneEntries) {
  EditMask mask;
  edit_mask_numeric_build(&mask);
  // 1 sign + 3 digits + 4 groups of 4 + 1 point + 10 zeros = 31.
  ASSERT_EQ(mask.size(), 31);
  EXPECT_EQ(mask_text(mask),
            "-4#1#1#1,2#1#1#1,2#1#1#1,2#1#1#1,2#1#1#1"
            ".0"
            "01010101010101010101");
  EXPECT_EQ(mask.count_value, 20);
  EXPECT_EQ(mask.marked_index, 0);
  EXPECT_EQ(mask.marked_character, '-');
}

}  // namespace
