// The tree page control in a window: a click on a branch through the
// window's mouse route shows that branch's page (an empty page shows its
// title alone), the page slides in and comes to rest on the test clock
// (or does not slide, by the mode and the setting), a control on another
// page is focused by selecting its branch without sliding, paths walk and
// add branches, a removed branch takes its page along, and "Minimize
// splitter" gives the tree the width it needs; a second tree under the
// first carries pages and takes the selection from it, and the left side
// is arranged in four steps a derived class may add to.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/window/tw_window.h"
#include "core/tw_var.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tests/fake_ticks.h"
#include "tools/tests/clock_test_support.h"
#include "tools/treepage/tw_tree_page.h"
#include "window/tests/window_test_support.h"

namespace {

// Copies by length_wide, not up to a terminator, so a title can be compared whole with a u""
// literal and a mismatch in length fails too.
std::u16string page_title_of(const String& s) { return std::u16string(s.w_str(), s.length_wide()); }

// One window with a tree page control of three branches: General holds minify_, Upload holds host_
// and keep_, Empty holds nothing. The controls are members of the fixture, declared after window_
// and so destroyed before it; TearDown detaches them first. The branches come in the order
// General, Upload, Empty, and the slide tests rely on that order for the direction of the
// movement.
class TreePageTest : public WindowTest {
 protected:
  Window window_;
  TreePageControl pages_;
  CheckboxControl minify_;
  CheckboxControl keep_;
  Editbox host_;
  TreeControlBranch* general_ = nullptr;
  TreeControlBranch* upload_ = nullptr;
  TreeControlBranch* empty_ = nullptr;

  void SetUp() override {
    WindowTest::SetUp();
    // The clock is put in place before the window exists, so whatever reads the time from then on
    // gets g_tick. It stands still until a test moves it with run_until.
    g_tick = 5000;
    tick_count_source_set(fake_tick);
    window_.title_set("Tree pages");
    ASSERT_TRUE(window_.create(WindowStyle::Caption | WindowStyle::Show));
    window_.client_size_set(Size(900, 500));
    minify_.text_set("Minify pages");
    keep_.text_set("Keep old files");
    pages_.window_set(&window_);
    general_ = pages_.branch_add(nullptr, "General", "General settings", BranchAddFlag::None, nullptr);
    upload_ = pages_.branch_add(nullptr, "Upload", "Upload settings", BranchAddFlag::None, nullptr);
    empty_ = pages_.branch_add(nullptr, "Empty", "Nothing here yet", BranchAddFlag::None, nullptr);
    ASSERT_TRUE(general_ && upload_ && empty_);
    ASSERT_TRUE(pages_.page_control_add(general_, &minify_, LayoutFlag::NewRow));
    ASSERT_TRUE(pages_.page_control_add(upload_, &host_, LayoutFlag::NewRow));
    ASSERT_TRUE(pages_.page_control_add(upload_, &keep_, LayoutFlag::NewRow));
    // Both refusals leave the pages as they were: a null branch has no page to add to, and a null
    // control is nothing to add. keep_ stays on Upload alone.
    EXPECT_FALSE(pages_.page_control_add(nullptr, &keep_, LayoutFlag::None));
    EXPECT_FALSE(pages_.page_control_add(general_, nullptr, LayoutFlag::None));
    pages_.display_set(true);
    // Ends at 409 in a client area 500 high, which leaves the strip below free for the second page
    // control of the last test.
    pages_.rect_set(Rect(10, 10, 809, 409));
  }
  void TearDown() override {
    // The casts give the list one element type; the addresses of a CheckboxControl and an Editbox
    // would not deduce to one. The controls leave the window while it is still open, and the fake
    // clock is taken out only after the window has closed.
    for (Control* c : {static_cast<Control*>(&minify_), static_cast<Control*>(&keep_), static_cast<Control*>(&host_)}) {
      c->window_detach();
    }
    pages_.window_detach();
    window_.close(CloseFlag::Forced);
    tick_count_source_set(nullptr);
    WindowTest::TearDown();
  }
  // A press and a release in the middle of the branch's line.
  void click_branch(TreeControlBranch* branch, TreeControl* in = nullptr) {
    TreeControl& tree = in ? *in : pages_.tree;
    // The line's rectangle is only worth reading once the tree is laid out, and a branch may have
    // been added since the last time. A failed ASSERT here leaves this helper only: the test goes
    // on without the click.
    ASSERT_TRUE(tree.layout_ensure());
    const Rect line = tree.branch_line_rect_get(branch);
    ASSERT_FALSE(line.is_empty());
    // Four pixels inside the right end of what can be seen: a line reaching to 300 in a tree that
    // ends at 200 is clicked at 196.
    const int x = std::min(line.right, tree.rect_get().right) - 4;
    // Packed as a mouse message carries it, y in the high 16 bits and x in the low. A line from 40
    // to 60 clicked at 196 gives y 50, so 0x003200C4. A negative x would spill into y.
    const LPARAM at = static_cast<LPARAM>((static_cast<uint32_t>((line.top + line.bottom) / 2) << 16) |
                                          static_cast<uint32_t>(x));
    window_.button_message(0, true, MK_LBUTTON, at, g_tick);
    // The release carries a time 10 ms later but g_tick itself does not move, so a slide begun by
    // the click starts at the g_tick the caller still sees.
    window_.button_message(0, false, 0, at, g_tick + 10);
  }
  // Takes a tick to stop at, not a duration; callers add to g_tick.
  void run_until(uint32_t when) { clock_run_until(when); }
  void slide_setting(bool on) {
    Var value;
    value.set_bool(on);
    // Stored with no write and no broadcast, so the page control is not told of the change: the
    // new value has to be found when the next page is selected.
    setting_store(kSettingSlideAnimation, value, kSettingStoreNoWrite | kSettingStoreNoBroadcast);
  }
};

TEST_F(TreePageTest, AClickOnABranchShowsItsPageAndTitle) {
  // Without sliding the rectangles are final as soon as the click returns.
  pages_.slide_mode = TreePageSlideMode::Never;
  const Rect tree_rect = pages_.left.rect_get();
  const Rect area = pages_.page_area.rect_get();
  EXPECT_LT(tree_rect.right, pages_.splitter.rect_get().left) << "the tree left of the splitter";
  EXPECT_LT(pages_.splitter.rect_get().right, area.left) << "the page area right of it";
  // The control ends at 809, so the page area may fall short of its right edge by at most 9.
  EXPECT_GE(area.right, 800);

  click_branch(upload_);
  EXPECT_EQ(pages_.tree.focus_get(), upload_);
  EXPECT_EQ(pages_.shown_branch(), upload_);
  EXPECT_FALSE(host_.is_hidden());
  EXPECT_FALSE(keep_.is_hidden());
  EXPECT_TRUE(minify_.is_hidden());
  EXPECT_EQ(page_title_of(pages_.page_area.title), u"Upload settings");
  // host_ and keep_ only: the title is not an item, and the control of the page shown before is
  // gone from the list.
  EXPECT_EQ(pages_.page_area.items.size(), 2u);
  // area was read before the click, so this also holds the page area to the same place whichever
  // page it shows.
  EXPECT_TRUE(area.contains_point(Point(keep_.rect_get().left, keep_.rect_get().top)));
  EXPECT_TRUE(pages_.branch_holds_control(upload_, &keep_));
  EXPECT_FALSE(pages_.branch_holds_control(general_, &keep_));

  click_branch(general_);
  EXPECT_FALSE(minify_.is_hidden());
  EXPECT_TRUE(host_.is_hidden());
  EXPECT_TRUE(keep_.is_hidden());
  EXPECT_EQ(page_title_of(pages_.page_area.title), u"General settings");

  // A page without controls: an empty area with the branch's title.
  click_branch(empty_);
  EXPECT_TRUE(pages_.page_area.items.empty());
  EXPECT_TRUE(minify_.is_hidden());
  EXPECT_EQ(page_title_of(pages_.page_area.title), u"Nothing here yet");

  // Hiding the control hides the page; showing it again brings it back.
  click_branch(upload_);
  // The selection stays on Upload while the control is hidden, which is how the second call knows
  // the page to bring back.
  pages_.hidden_set(true);
  EXPECT_TRUE(keep_.is_hidden());
  pages_.hidden_set(false);
  EXPECT_FALSE(keep_.is_hidden());
}

TEST_F(TreePageTest, ThePageSlidesByTheModeAndComesToRestOnTheClock) {
  click_branch(general_);
  pages_.slide_mode = TreePageSlideMode::Never;
  click_branch(upload_);
  // The resting place is measured with sliding off, then General is selected again so that each
  // case below starts from the same page.
  const Rect resting = keep_.rect_get();
  click_branch(general_);
  // Never and Always are each paired with the setting that says the opposite, to show that the
  // mode wins; only BySetting follows the setting, so it appears with both values.
  struct Case {
    TreePageSlideMode mode;
    bool setting;
    bool slides;
  } cases[] = {{TreePageSlideMode::Never, true, false},
               {TreePageSlideMode::BySetting, false, false},
               {TreePageSlideMode::BySetting, true, true},
               {TreePageSlideMode::Always, false, true}};
  for (const Case& c : cases) {
    // Mode and setting in one number: a mode of value 2 with the setting on is traced as 21.
    SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.setting);
    pages_.slide_mode = c.mode;
    slide_setting(c.setting);
    click_branch(upload_);
    EXPECT_EQ(pages_.slide_running(), c.slides);
    if (c.slides) {
      // Upload comes after General: the page starts below and moves up.
      EXPECT_GT(keep_.rect_get().top, resting.top);
      const uint32_t started = g_tick;
      run_until(started + 50);
      EXPECT_TRUE(pages_.slide_running()) << "halfway";
      EXPECT_GT(keep_.rect_get().top, resting.top);
      // The 60 ms beyond the slide's length leave room for the last timer tick to arrive.
      run_until(started + TreePageControl::kSlideMilliseconds + 60);
    }
    // Checked for the cases that do not slide as well: those must be in place right after the
    // click.
    EXPECT_FALSE(pages_.slide_running());
    EXPECT_EQ(keep_.rect_get(), resting) << "at rest in its place";
    // The way back to General must not slide, or its movement would run into the next case.
    pages_.slide_mode = TreePageSlideMode::Never;
    click_branch(general_);
  }
  // Back up the tree the page comes down from above.
  pages_.slide_mode = TreePageSlideMode::Always;
  click_branch(empty_);
  // Lets the slide to the empty page finish, so the one checked next is the slide to Upload alone.
  run_until(g_tick + 200);
  click_branch(upload_);
  ASSERT_TRUE(pages_.slide_running());
  EXPECT_LT(keep_.rect_get().top, resting.top);
  run_until(g_tick + 200);
  EXPECT_EQ(keep_.rect_get(), resting);
}

TEST_F(TreePageTest, FocusingAControlOnAnotherPageSelectsItsBranchWithoutSliding) {
  // With Always in force, a page that comes up at rest below can only be due to the focus call.
  pages_.slide_mode = TreePageSlideMode::Always;
  click_branch(general_);
  run_until(g_tick + 200);
  ASSERT_TRUE(keep_.is_hidden());
  EXPECT_TRUE(pages_.focus_into(&keep_));
  EXPECT_EQ(pages_.tree.focus_get(), upload_);
  EXPECT_FALSE(pages_.slide_running());
  EXPECT_FALSE(keep_.is_hidden());
  EXPECT_EQ(window_.focused_control(), &keep_);
  // In the same window but added to no page, so there is no branch to select for it.
  CheckboxControl stranger;
  stranger.window_set(&window_);
  EXPECT_FALSE(pages_.focus_control(&stranger)) << "on no page";
  stranger.window_detach();
  // Focusing the control focuses its tree.
  EXPECT_TRUE(pages_.focus_request());
  EXPECT_EQ(window_.focused_control(), &pages_.tree);
}

TEST_F(TreePageTest, AFocusControlTakesTheFocusTheFirstTimeItsPageShows) {
  pages_.slide_mode = TreePageSlideMode::Never;
  CheckboxControl first;
  first.text_set("First");
  // The last argument names the control to focus, and it is given before that control is on the
  // page; page_control_add follows.
  TreeControlBranch* servers = pages_.branch_add(nullptr, "Servers", "Servers", BranchAddFlag::None, &first);
  ASSERT_TRUE(pages_.page_control_add(servers, &first, LayoutFlag::NewRow));
  ASSERT_TRUE(pages_.path_select(u"Servers", TreePathFlag::None, kTreeReasonKey));
  EXPECT_EQ(window_.focused_control(), &first);
  EXPECT_EQ(pages_.page_get(servers)->focus_control, nullptr) << "only the first time";
  first.window_detach();
}

TEST_F(TreePageTest, PathsWalkAndAddBranchesAndRemovedBranchesTakeTheirPages) {
  // Upload is there already, so only Mirrors and Second are added, and two steps up from the
  // result is upload_ itself.
  TreeControlBranch* deep = pages_.branch_path_get(u"Upload\\Mirrors\\Second");
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(deep->parent->parent, upload_);
  EXPECT_TRUE(pages_.page_get(deep)->title.length_wide() == 0) << "an added branch has no title";
  EXPECT_EQ(pages_.branch_path_get(u"Upload\\Mirrors\\Second"), deep) << "found, not added twice";
  EXPECT_EQ(pages_.branch_path_get(u""), nullptr);

  pages_.slide_mode = TreePageSlideMode::Never;
  EXPECT_TRUE(pages_.path_select(u"Upload", TreePathFlag::None, kTreeReasonClick));
  EXPECT_EQ(pages_.shown_branch(), upload_);
  EXPECT_FALSE(keep_.is_hidden());
  // Selecting a path does not add what is missing: it fails where branch_path_get would make the
  // branches.
  EXPECT_FALSE(pages_.path_select(u"Nowhere\\Else", TreePathFlag::None, kTreeReasonClick));

  click_branch(general_);
  ASSERT_TRUE(pages_.tree.branch_remove(upload_));
  // Removing Upload takes the branches under it too. From here deep and upload_ serve only as keys
  // to look up; the test no longer reads through them.
  EXPECT_EQ(pages_.page_get(deep), nullptr);
  EXPECT_TRUE(keep_.is_hidden());
  EXPECT_FALSE(pages_.branch_holds_control(upload_, &keep_));
}

TEST_F(TreePageTest, MinimizeSplitterGivesTheTreeWhatItNeedsAndNothingWhenNarrow) {
  pages_.splitter.fraction_set(0.9);
  pages_.splitter_minimize();
  // Starting from 0.9 the tree has far more than it needs; the result must fall to half the width
  // or less, yet leave the tree some.
  EXPECT_LE(pages_.splitter.fraction, 0.5);
  EXPECT_GT(pages_.splitter.fraction, 0.0);

  pages_.rect_set(Rect(10, 10, 12, 409));
  pages_.splitter.fraction_set(0.9);
  pages_.splitter_minimize();
  EXPECT_DOUBLE_EQ(pages_.splitter.fraction, 0.9) << "too narrow: nothing";

  pages_.no_splitter = true;
  // Wide again, so that only no_splitter can be the reason the fraction stays.
  pages_.rect_set(Rect(10, 10, 809, 409));
  pages_.splitter_minimize();
  EXPECT_DOUBLE_EQ(pages_.splitter.fraction, 0.9) << "no splitter: nothing";
}

TEST_F(TreePageTest, ASecondTreeCarriesPagesAndTakesTheSelectionFromTheFirst) {
  pages_.slide_mode = TreePageSlideMode::Never;
  auto* second = new TreeControl;
  // The true goes with a tree made by new that this test never deletes: the page control takes it
  // over. The last test passes false for a tree on its own stack and detaches it itself.
  pages_.second_tree_set(second, true);
  String name;
  name.assign_wide(u"Remote");
  // Made by the tree itself and not by branch_add, so page_control_add has to cope with a branch
  // the page control did not create.
  TreeControlBranch* remote = second->branch_create(name, nullptr, BranchAddFlag::None, nullptr);
  ASSERT_NE(remote, nullptr);
  CheckboxControl passive;
  passive.text_set("Passive mode");
  ASSERT_TRUE(pages_.page_control_add(remote, &passive, LayoutFlag::NewRow));
  const Rect first = pages_.tree.rect_get();
  const Rect below = second->rect_get();
  EXPECT_GT(below.top, first.bottom) << "the second tree under the first";
  EXPECT_EQ(below.left, first.left);

  click_branch(general_);
  EXPECT_FALSE(minify_.is_hidden());
  click_branch(remote, second);
  // Only one of the two trees holds a selection at a time, so the current branch is the same
  // question for both.
  EXPECT_EQ(pages_.current_branch(), remote);
  EXPECT_EQ(pages_.shown_branch(), remote);
  EXPECT_EQ(pages_.tree.focus_get(), nullptr) << "the first tree lets its selection go";
  EXPECT_FALSE(passive.is_hidden());
  EXPECT_TRUE(minify_.is_hidden());
  click_branch(upload_);
  EXPECT_EQ(second->focus_get(), nullptr);
  EXPECT_EQ(pages_.shown_branch(), upload_);
  EXPECT_TRUE(passive.is_hidden());
  // A control on the second tree's page is focused through its branch.
  EXPECT_TRUE(pages_.focus_control(&passive));
  EXPECT_EQ(second->focus_get(), remote);
  EXPECT_FALSE(passive.is_hidden());
  EXPECT_TRUE(keep_.is_hidden());
  // Its branch removed, the page goes with it.
  ASSERT_TRUE(second->branch_remove(remote));
  EXPECT_EQ(pages_.page_get(remote), nullptr);
  EXPECT_TRUE(passive.is_hidden());
  passive.window_detach();
}

// Records the left side's steps and adds a label before the second tree.
class HookedTreePage : public TreePageControl {
 public:
  std::vector<std::string> steps;
  CheckboxControl label;

 protected:
  void left_top_before() override { steps.push_back("top"); }
  void left_tree_before() override { steps.push_back("tree"); }
  void left_second_tree_before() override {
    steps.push_back("second");
    // The step runs before the second tree is placed, so the label lands between the two trees. It
    // is added on each arrangement, and the test expects it once in the list.
    left.control_add(&label, LayoutFlag::NewRow);
  }
  void left_more_before() override { steps.push_back("more"); }
};

TEST_F(TreePageTest, TheLeftSideIsArrangedInFourStepsADerivedClassMayAddTo) {
  HookedTreePage hooked;
  TreeControl second;
  CheckboxControl above, more;
  above.text_set("Filter");
  more.text_set("Show all");
  hooked.window_set(&window_);
  hooked.left_top_set(&above);
  hooked.second_tree_set(&second, false);
  hooked.left_control_add(&more);
  hooked.branch_add(nullptr, "One", "One", BranchAddFlag::None, nullptr);
  hooked.display_set(true);
  hooked.rect_set(Rect(10, 420, 809, 490));
  // The comparison below reads four entries, so fewer must stop the test. More are allowed, since
  // the left side may be arranged again; only the first round is compared.
  ASSERT_GE(hooked.steps.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(hooked.steps.begin(), hooked.steps.begin() + 4),
            (std::vector<std::string>{"top", "tree", "second", "more"}));
  std::vector<Control*> members;
  for (const GroupboxItem& item : hooked.left.items) members.push_back(item.control);
  // Each step's own control follows its hook: above after "top", the tree after "tree", the label
  // and then the second tree after "second", more after "more". The inner brackets keep the commas
  // of the list from splitting the macro's arguments.
  EXPECT_EQ(members, (std::vector<Control*>{&above, &hooked.tree, &hooked.label, &second, &more}));
  // These belong to the test's stack and must leave the window before the block ends.
  for (Control* c : {static_cast<Control*>(&above), static_cast<Control*>(&more), static_cast<Control*>(&second)}) {
    c->window_detach();
  }
  hooked.window_detach();
}

}  // namespace
