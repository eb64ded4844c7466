// The listbox's own layout through its window: the caption across the top,
// the feature buttons' strip along the bottom (a click on "Check All"
// checks every entry), the scrollbar along the right edge only while the
// entries do not fit (its arrow scrolls the rows), and the text area left
// over; the natural height counts the caption and the strip.
#include <memory>
#include <string>

#include "controls/button/tw_button.h"
#include "controls/list/tw_listbox.h"
#include "controls/tests/input_test_support.h"
#include "draw/tw_surface_objects.h"

namespace {

class ListboxLayoutTest : public InputTest {
 protected:
  Listbox list;

  void fill(int count) {
    for (int i = 0; i < count; ++i)
      list.entry_add(("entry " + std::to_string(i)).c_str(), i, nullptr, ListAddFlag::None);
    list.entries_changed();
  }
};

TEST_F(ListboxLayoutTest, TheStripTheScrollbarAndTheCaptionTakeTheirPartsOfTheRectangle) {
  struct Case {
    int entries;
    bool buttons;
    bool caption;
    bool scrollbar;
  };
  const Case cases[] = {
      {3, false, false, false},
      {40, false, false, true},
      {3, true, false, false},
      {40, true, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.entries) + (k.buttons ? " buttons" : "") + (k.caption ? " caption" : ""));
    auto made = std::make_unique<Listbox>();
    Listbox& list = *made;
    if (k.caption) list.caption.set("Things");
    if (k.buttons) {
      list.init_check_list();
      list.check_all_button_add(1);
      list.uncheck_all_button_add(1);
    }
    for (int i = 0; i < k.entries; ++i)
      list.entry_add(("entry " + std::to_string(i)).c_str(), i, nullptr, ListAddFlag::None);
    list.entries_changed();
    top = 2;
    place(&list, 200);
    controls_pump();
    const Rect r = list.rect_get();
    const Rect inner = list.inner_rect_get();
    EXPECT_EQ(list.scrollbar.is_displayed(), k.scrollbar);
    if (k.scrollbar) {
      const Rect bar = list.scrollbar.rect_get();
      EXPECT_GT(bar.width(), 0);
      EXPECT_LE(bar.right, r.right);
      EXPECT_EQ(inner.right, bar.left - 1);
      EXPECT_GE(bar.top, inner.top);
      EXPECT_LE(bar.bottom, inner.bottom);
    } else {
      EXPECT_EQ(inner.right, r.right - list.border_px());
    }
    if (k.buttons) {
      for (ButtonControl* b : list.feature_buttons) {
        const Rect br = b->rect_get();
        EXPECT_FALSE(br.is_empty());
        EXPECT_FALSE(b->is_hidden());
        EXPECT_GT(br.top, inner.bottom);
        EXPECT_LE(br.bottom, r.bottom);
      }
    } else {
      EXPECT_EQ(inner.bottom, r.bottom - list.border_px());
    }
    if (k.caption) {
      EXPECT_GE(inner.top, r.top + list.caption.height_get(list));
      EXPECT_GT(list.caption.height_get(list), 0);
    } else {
      EXPECT_EQ(inner.top, r.top + list.border_px());
    }
    // The rows start in the text area.
    EXPECT_GE(list.entry_rect(0).top, inner.top);
    // The list covers its rectangle less the strip: the window's background
    // shows between and beside the buttons (else what was drawn there
    // before stays).
    const int strip = list.feature_band_height();
    EXPECT_EQ(strip > 0, k.buttons);
    Region covered;
    w.covered_region_build(covered);
    ASSERT_NE(covered.get(), nullptr);
    // The window's covered region (the list and its parts): the list's
    // area above the strip corner to corner; in the strip the frame's
    // corners beside the buttons are left to the background.
    EXPECT_TRUE(PtInRegion(covered.get(), r.left, r.top));
    EXPECT_TRUE(PtInRegion(covered.get(), r.right, r.bottom - strip));
    if (k.buttons) {
      EXPECT_FALSE(PtInRegion(covered.get(), r.left, r.bottom));
      EXPECT_FALSE(PtInRegion(covered.get(), r.right, r.bottom));
    } else {
      EXPECT_TRUE(PtInRegion(covered.get(), r.right, r.bottom));
    }
    list.display_set(false);
  }
}

TEST_F(ListboxLayoutTest, TheButtonsAndTheScrollbarTakeClicks) {
  list.init_check_list();
  list.check_all_button_add(1);
  list.uncheck_all_button_add(1);
  fill(40);
  place(&list, 200);
  controls_pump();
  ButtonControl* check_all = list.feature_buttons[0];
  const Rect br = check_all->rect_get();
  click(Point((br.left + br.right) / 2, (br.top + br.bottom) / 2), 20000);
  controls_pump();
  EXPECT_EQ(list.selected_count(), 40);

  // The scrollbar's lower arrow scrolls the rows.
  ASSERT_TRUE(list.scrollbar.is_displayed());
  const Rect bar = list.scrollbar.rect_get();
  EXPECT_EQ(list.top_index, 0);
  click(Point((bar.left + bar.right) / 2, bar.bottom - 2), 30000);
  controls_pump();
  EXPECT_GT(list.top_index, 0);

  // Entries that come to fit take the scrollbar away.
  while (list.entries.size() > 2)
    list.entry_remove(static_cast<int32_t>(list.entries.size()) - 1, ListRemoveFlag::None);
  controls_pump();
  EXPECT_FALSE(list.scrollbar.is_displayed());
  EXPECT_EQ(list.top_index, 0);
}

TEST_F(ListboxLayoutTest, TheNaturalHeightCountsTheCaptionAndTheStrip) {
  list.rows_visible = 5;
  place(&list, 200);
  const int plain = list.natural_height_get(100);
  list.caption.set("Things");
  const int captioned = list.natural_height_get(100);
  EXPECT_EQ(captioned - plain, list.caption.height_get(list));
  list.check_all_button_add(1);
  EXPECT_EQ(list.natural_height_get(100) - captioned, list.feature_buttons.back()->natural_height_get(0));
}

}  // namespace
