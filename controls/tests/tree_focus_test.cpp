// The tree's focused branch: the window's and the owners' say, the notices
// and their order, furling and unfurling on the way, moving by step and by
// name, type-ahead among siblings, drop targets, and notices that destroy
// the tree.
#include <gtest/gtest.h>

#include <string>

#include "controls/tests/tree_test_support.h"

namespace {

using TreeFocusTest = TreeTest;

// An owner that notes what it hears of its tree and may veto.
class TreeOwner : public RecordingControl {
 public:
  using RecordingControl::RecordingControl;
  bool veto_tree_focus(TreeControl*, TreeControlBranch* branch, int32_t) override {
    note("focus veto? " + tree_name(branch));
    return veto;
  }
  void notice_tree_focus(TreeControl* tree, TreeControlBranch*, int32_t) override {
    note("focus now " + tree_name(tree->focus_get()));
  }
  bool veto_branch_remove(TreeControl*, TreeControlBranch* branch) override {
    note("remove veto? " + tree_name(branch));
    return veto;
  }
};

TEST_F(TreeFocusTest, AFocusChangeIsAskedAndToldInOrder) {
  Log log;
  TreeOwner owner(&log, "Owner");
  owner.subcontrol_add(&tree);
  tree_build(tree, {"A", "B"});
  ASSERT_TRUE(tree.focus_branch_set(tree_at(tree, "A"), TreeFocusFlag::None, 5));
  EXPECT_EQ(log, (Log{"Owner focus veto? A", "Owner focus now A"}));
  EXPECT_EQ(w.heard, (Log{"focus veto? A", "focus (none) -> A"}));
  // The owner refuses: nothing changes and nothing is told.
  log.clear();
  w.heard.clear();
  owner.veto = true;
  EXPECT_FALSE(tree.focus_branch_set(tree_at(tree, "B"), TreeFocusFlag::None, 5));
  EXPECT_EQ(tree_name(tree.focus_get()), "A");
  EXPECT_EQ(log, (Log{"Owner focus veto? B"}));
  EXPECT_TRUE(w.heard.empty());
  // Quiet changes ask nobody and tell nobody.
  log.clear();
  EXPECT_TRUE(tree.focus_branch_set(tree_at(tree, "B"), TreeFocusFlag::Quiet, 5));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(w.heard.empty());
  // The branch already focused: the answer the caller asked for.
  EXPECT_FALSE(tree.focus_branch_set(tree_at(tree, "B"), TreeFocusFlag::None, 5));
  EXPECT_TRUE(tree.focus_branch_set(tree_at(tree, "B"), TreeFocusFlag::AlreadyTrue, 5));
  // Clearing is asked too.
  owner.veto = true;
  EXPECT_FALSE(tree.focus_clear());
  owner.veto = false;
  EXPECT_TRUE(tree.focus_clear());
  EXPECT_EQ(tree.focus_get(), nullptr);
  // The parent of the focused branch may be refused.
  tree_build(tree, {"A\\a"});
  tree.focus_branch_set(tree_at(tree, "A\\a"), TreeFocusFlag::Quiet, 0);
  EXPECT_FALSE(tree.focus_branch_set(tree_at(tree, "A"), TreeFocusFlag::NotParent, 0));
  owner.owner_unlink();
  tree.owner_unlink();
}

TEST_F(TreeFocusTest, FocusingUnfurlsTheWayAndAutoFurlFurlsWhatItLeaves) {
  tree.collapsable_set(true);
  tree_build(tree, {"A\\a\\deep", "B\\b"});
  ASSERT_TRUE(tree.focus_branch_set(tree_at(tree, "A\\a\\deep"), TreeFocusFlag::None, 0));
  EXPECT_TRUE(tree_at(tree, "A")->is_unfurled());
  EXPECT_TRUE(tree_at(tree, "A\\a")->is_unfurled());
  EXPECT_EQ(tree_lines(tree), "A,  a,    deep,B");
  // With auto-furl, leaving for another main branch furls the way back.
  tree.auto_furl = true;
  ASSERT_TRUE(tree.focus_branch_set(tree_at(tree, "B\\b"), TreeFocusFlag::None, 0));
  EXPECT_FALSE(tree_at(tree, "A")->is_unfurled());
  EXPECT_FALSE(tree_at(tree, "A\\a")->is_unfurled());
  EXPECT_EQ(tree_lines(tree), "A,B,  b");
  // With the unfurl flag (or auto-unfurl) the branch itself opens too.
  ASSERT_TRUE(tree.focus_branch_set(tree_at(tree, "A"), TreeFocusFlag::Unfurl, 0));
  EXPECT_TRUE(tree_at(tree, "A")->is_unfurled());
}

TEST_F(TreeFocusTest, StepsAndNamesMoveTheFocus) {
  tree_build(tree, {"A\\a1", "A\\a2", "B"});
  // Without a focus, the line steps start at the first line.
  ASSERT_TRUE(tree.focus_move(TreeStep::NextLine, TreeFocusFlag::ByKey, kTreeReasonKey));
  EXPECT_EQ(tree_name(tree.focus_get()), "A");
  ASSERT_TRUE(tree.focus_move(TreeStep::NextLine, TreeFocusFlag::ByKey, kTreeReasonKey));
  ASSERT_TRUE(tree.focus_move(TreeStep::NextSibling, TreeFocusFlag::ByKey, kTreeReasonKey));
  EXPECT_EQ(tree_name(tree.focus_get()), "a2");
  ASSERT_TRUE(tree.focus_move(TreeStep::Last, TreeFocusFlag::ByKey, kTreeReasonKey));
  EXPECT_EQ(tree_name(tree.focus_get()), "B");
  EXPECT_FALSE(tree.focus_move(TreeStep::NextLine, TreeFocusFlag::ByKey, kTreeReasonKey));
  EXPECT_TRUE(tree.focus_branch_by_text(u"a1", TreeFocusFlag::None, 0));
  EXPECT_EQ(tree_name(tree.focus_get()), "a1");
  EXPECT_FALSE(tree.focus_branch_by_text(u"A1", TreeFocusFlag::None, 0));  // exactly
  EXPECT_TRUE(tree.focus_branch_by_text_narrow("B", TreeFocusFlag::None, 0));
  EXPECT_EQ(tree_name(tree.focus_get()), "B");
}

TEST_F(TreeFocusTest, TypeAheadFindsTheNextSiblingByItsFirstLetterAndWraps) {
  tree_build(tree, {"P\\banana", "P\\cherry", "P\\Blueberry", "P\\apple", "bottom"});
  struct Step {
    char typed;
    const char* focus_after;
  };
  tree.focus_branch_set(tree_at(tree, "P\\banana"), TreeFocusFlag::None, 0);
  const Step steps[] = {{'b', "Blueberry"}, {'B', "banana"}, {'A', "apple"}, {'b', "banana"}, {'z', "banana"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.typed);
    tree.type_ahead(s.typed);
    EXPECT_EQ(tree_name(tree.focus_get()), s.focus_after);
  }
  EXPECT_FALSE(tree.type_ahead('z'));
  // Only siblings: the main branch "bottom" is never reached from P's
  // children; without a focus, the main branches are searched.
  tree.focus_clear();
  EXPECT_TRUE(tree.type_ahead('b'));
  EXPECT_EQ(tree_name(tree.focus_get()), "bottom");
}

TEST_F(TreeFocusTest, ADraggedBranchNeverDropsOnItselfItsInsideOrItsParent) {
  tree_build(tree, {"A\\B\\C", "A\\S", "Top"});
  struct Case {
    const char* dragged;
    const char* target;  // null: the main level
    bool allowed;
  };
  const Case cases[] = {
      {"A\\B", "A\\B", false},       {"A\\B", "A\\B\\C", false}, {"A\\B", "A", false},
      {"A\\B", "A\\S", true},        {"A\\B", "Top", true},      {"A\\B", nullptr, true},
      {"Top", nullptr, false},       {"A\\B\\C", "A", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dragged) + " on " + (c.target ? c.target : "(main)"));
    tree.drag_path = tree.branch_path_build(tree_at(tree, c.dragged), 1);
    EXPECT_EQ(tree.drop_target_allowed(c.target ? tree_at(tree, c.target) : nullptr), c.allowed);
  }
  tree.drag_path_check = false;
  EXPECT_TRUE(tree.drop_target_allowed(tree_at(tree, "A\\B")));
}

TEST_F(TreeFocusTest, ANoticeThatDestroysTheTreeEndsTheChange) {
  Log log;
  TreeOwner owner(&log, "Owner");
  owner.subcontrol_add(&tree);
  tree_build(tree, {"A", "B"});
  static std::unique_ptr<TreeControl>* holder = nullptr;
  holder = &owned;
  owner.on_notice = [](RecordingControl*) { holder->reset(); };
  TreeControl* doomed = owned.get();
  EXPECT_FALSE(doomed->focus_branch_set(tree_at(*doomed, "A"), TreeFocusFlag::None, 0));
  EXPECT_EQ(owned, nullptr);
  // A window notice of a removal that destroys the tree: the removal
  // reports it happened and touches nothing afterwards.
  owned = std::make_unique<TreeControl>();
  tree_build(*owned, {"X", "Y"});
  owned->window_set(&w);
  w.on_removed = [this] { owned.reset(); };
  EXPECT_TRUE(owned->branch_remove(tree_at(*owned, "X")));
  EXPECT_EQ(owned, nullptr);
  w.on_removed = nullptr;
  owner.owner_unlink();
}

}  // namespace
