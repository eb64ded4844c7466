// The balloon of an item the control cuts off, headless, through the
// pointer on the test clock: resting on a list entry or a tree branch whose
// text the control's visible area cuts off shows the whole text at once,
// beside the control at the item's height, in the control's font; moving
// to another cut-off item shows that one's text, moving to one that fits
// lets the balloon go (or brings the control's own description back); an
// item that fits shows nothing of its own.
#include <memory>
#include <string>

#include "controls/balloon/tw_balloon_help.h"
#include "controls/list/tw_listbox.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tests/tree_test_support.h"
#include "core/tw_codepage_convert.h"
#include "platform/tests/user_test_support.h"
#include "system/tw_thread.h"

namespace {

DWORD g_item_balloon_now = 0;
DWORD item_balloon_clock() { return g_item_balloon_now; }

constexpr const char* kShort = "fig";
constexpr const char* kLong = "a list entry far too long for the narrow list to show it whole";
constexpr const char* kLonger = "another entry that the narrow list cuts off at its right edge";

std::string item_balloon_text() {
  BalloonWindow* b = balloon_window_get();
  if (!b) return "";
  String wide;
  b->text_control.text_get_wide(wide);
  String utf8;
  wide_string_to_multibyte(wide, &utf8, 65001, nullptr, 0);
  return std::string(utf8.c_str(), utf8.length);
}

class ItemBalloonTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    g_item_balloon_now = 1000000;
    user_clock_set(item_balloon_clock);
    tick_count_source_set(item_balloon_clock);
    window_ = std::make_unique<PaintLogWindow>();
    ASSERT_TRUE(window_->create(kControlsTestStyle));
    window_->frame_rect_set(Rect(100, 100, 599, 499), 1);
    window_->activate_window();
  }
  void TearDown() override {
    list_.reset();
    tree_.reset();
    window_.reset();
    WindowTest::TearDown();
    user_clock_set(nullptr);
    tick_count_source_set(nullptr);
  }
  void place(Control& c, const Rect& r) {
    c.window_set(window_.get());
    c.rect_set(r);
    c.display_set(true);
    controls_pump();
  }
  // A narrow list of a short entry between two long ones, painted once.
  Listbox& list_make() {
    list_ = std::make_unique<Listbox>();
    list_->name_set("words");
    list_->entries_add_args({kLong, kShort, kLonger}, ListAddFlag::None);
    place(*list_, Rect(10, 10, 109, 109));
    controls_pump();
    // Old enough for balloons that wait for the pointer to rest.
    advance(kBalloonYoungWindowMs + 100);
    return *list_;
  }
  void advance(DWORD ms) {
    g_item_balloon_now += ms;
    controls_pump();
  }
  // The pointer at a canvas point, then the balloon's step.
  void rest_at(Point p) {
    window_->point_client_to_screen(p);
    user_input_mouse_move(p.x, p.y);
    controls_pump();
    advance(kBalloonTimerPeriodMs + 50);
  }
  static Point entry_point(Listbox& list, int32_t index) {
    const Rect r = list.entry_rect(index);
    return Point(r.left + 10, (r.top + r.bottom) / 2);
  }
  Rect balloon_screen_rect() {
    Rect r;
    BalloonWindow* b = balloon_window_get();
    if (b && b->hwnd()) b->screen_rect_get(&r);
    return r;
  }

  std::unique_ptr<PaintLogWindow> window_;
  std::unique_ptr<Listbox> list_;
  std::unique_ptr<TreeControl> tree_;
};

TEST_F(ItemBalloonTest, ACutOffListEntryShowsItsWholeTextBelowItAndTheBalloonFollowsThePointer) {
  Listbox& list = list_make();
  ASSERT_TRUE(list.entry_text_clipped(0, nullptr));
  ASSERT_FALSE(list.entry_text_clipped(1, nullptr));
  // An entry that fits, in a list without a description: nothing.
  rest_at(entry_point(list, 1));
  EXPECT_FALSE(balloon_is_shown());
  // The cut-off entry: its whole text, plain (no title), at once.
  rest_at(entry_point(list, 0));
  ASSERT_TRUE(balloon_is_shown());
  EXPECT_EQ(item_balloon_text(), kLong);
  EXPECT_EQ(balloon_window_get()->title_part, nullptr);
  EXPECT_EQ(balloon_control_get(), &list);
  // Beside the list at the entry's height: it covers no entry.
  Rect area = list.rect_get();
  window_->rect_client_to_screen_plain(area);
  Rect row = list.entry_rect(0);
  window_->rect_client_to_screen_plain(row);
  const Rect shown = balloon_screen_rect();
  EXPECT_TRUE(shown.left > area.right || shown.right < area.left) << shown.left << " " << area.right;
  EXPECT_EQ(shown.top, row.top);
  // Moving along the entry keeps it.
  rest_at(Point(entry_point(list, 0).x + 30, entry_point(list, 0).y));
  EXPECT_TRUE(balloon_is_shown());
  EXPECT_EQ(item_balloon_text(), kLong);
  // Another cut-off entry: its text.
  rest_at(entry_point(list, 2));
  ASSERT_TRUE(balloon_is_shown());
  EXPECT_EQ(item_balloon_text(), kLonger);
  // Back to one that fits: the balloon goes.
  rest_at(entry_point(list, 1));
  EXPECT_FALSE(balloon_is_shown());
}

TEST_F(ItemBalloonTest, AListWithADescriptionShowsItAgainOnAnEntryThatFits) {
  Listbox& list = list_make();
  list.balloon_help_set("Words", "The words found.", nullptr);
  rest_at(entry_point(list, 0));
  ASSERT_TRUE(balloon_is_shown());
  EXPECT_EQ(item_balloon_text(), kLong);
  rest_at(entry_point(list, 1));
  // The description waits, as any balloon after one went, until the pointer
  // moves on and rests.
  rest_at(Point(entry_point(list, 1).x + 5, entry_point(list, 1).y));
  advance(1000);
  ASSERT_TRUE(balloon_is_shown());
  EXPECT_EQ(item_balloon_text(), "The words found.");
  ASSERT_NE(balloon_window_get()->title_part, nullptr);
}

TEST_F(ItemBalloonTest, AUtf16EntryKeepsItsCharacters) {
  list_ = std::make_unique<Listbox>();
  list_->name_set("names");
  const char16_t* name = u"\u00C5ngstr\u00F6m \u2014 a name far too long for the narrow list";
  list_->entry_add_wide(name, 0, nullptr, ListAddFlag::None);
  place(*list_, Rect(10, 10, 109, 109));
  controls_pump();
  advance(kBalloonYoungWindowMs + 100);
  rest_at(entry_point(*list_, 0));
  ASSERT_TRUE(balloon_is_shown());
  String utf8;
  String wide;
  wide.assign_wide(name);
  wide_string_to_multibyte(wide, &utf8, 65001, nullptr, 0);
  EXPECT_EQ(item_balloon_text(), std::string(utf8.c_str(), utf8.length));
}

TEST_F(ItemBalloonTest, ATreeBranchCutOffByTheVisibleAreaShowsItsLabel) {
  tree_ = std::make_unique<TreeControl>();
  tree_->name_set("topics");
  tree_build(*tree_, {"Short", "Short\\A branch whose label is far too long for the narrow tree"});
  place(*tree_, Rect(10, 10, 119, 209));
  controls_pump();
  advance(kBalloonYoungWindowMs + 100);
  TreeControlBranch* fits = tree_at(*tree_, "Short");
  TreeControlBranch* cut = tree_at(*tree_, "Short\\A branch whose label is far too long for the narrow tree");
  ASSERT_NE(cut, nullptr);
  tree_->unfurl_path(cut);
  controls_pump();
  ASSERT_FALSE(tree_->branch_label_clipped(fits, nullptr));
  ASSERT_TRUE(tree_->branch_label_clipped(cut, nullptr));
  auto point_of = [&](TreeControlBranch* b) {
    Rect line;
    line = b->line_rect;
    line.add_point(tree_->scroll_origin_get());
    return Point(std::max(line.left + 2, tree_->inner_rect_get().left + 2), (line.top + line.bottom) / 2);
  };
  rest_at(point_of(fits));
  EXPECT_FALSE(balloon_is_shown());
  rest_at(point_of(cut));
  ASSERT_TRUE(balloon_is_shown());
  EXPECT_EQ(item_balloon_text(), "A branch whose label is far too long for the narrow tree");
  rest_at(point_of(fits));
  EXPECT_FALSE(balloon_is_shown());
}

}  // namespace
