// The tree's commands, as menus, buttons and keys run them, and its
// feature buttons: enabled by their options, placed in their row below the
// lines (the menu button in the corner between the scrollbars), removed,
// and their commands reaching the tree.
#include <gtest/gtest.h>

#include <string>

#include "controls/tests/tree_test_support.h"

namespace {

using TreeCommandsTest = TreeTest;

bool run(TreeControl& tree, CommandId id) { return tree.command_run(command_value(id), CommandRunFlag::None, 0); }

TEST_F(TreeCommandsTest, EveryTreeIdIsHandledByTheTree) {
  for (const CommandEntry* e = command_register_begin(); e != command_register_end(); ++e) {
    if (e->family != CommandFamily::Tree) continue;
    EXPECT_EQ(e->state, CommandState::Live) << e->id;
  }
}

TEST_F(TreeCommandsTest, BranchCommandsActOnTheFocusedBranch) {
  tree.collapsable_set(true);
  tree.tree_options.add(TreeOption::MoveMain | TreeOption::MoveOther | TreeOption::DeleteOther);
  tree_build(tree, {"A\\a1\\x", "A\\a2", "B"});
  tree.focus_branch_set(tree_at(tree, "A\\a1"), TreeFocusFlag::None, 0);
  // Moving among the siblings; the ends stay.
  EXPECT_TRUE(run(tree, CommandId::BranchMoveDown));
  EXPECT_EQ(tree_order(tree_at(tree, "A")->children_get()), "a2,a1");
  EXPECT_TRUE(run(tree, CommandId::BranchMoveDown));
  EXPECT_EQ(tree_order(tree_at(tree, "A")->children_get()), "a2,a1");
  // Toggling, then the subtree's commands.
  EXPECT_TRUE(run(tree, CommandId::BranchToggle));
  EXPECT_TRUE(tree_at(tree, "A\\a1")->is_unfurled());
  EXPECT_TRUE(run(tree, CommandId::BranchToggle));
  EXPECT_FALSE(tree_at(tree, "A\\a1")->is_unfurled());
  tree.focus_branch_set(tree_at(tree, "A"), TreeFocusFlag::None, 0);
  EXPECT_TRUE(run(tree, CommandId::ExpandChildren));
  EXPECT_TRUE(tree_at(tree, "A\\a1")->is_unfurled());
  EXPECT_TRUE(run(tree, CommandId::CollapseChildren));
  EXPECT_FALSE(tree_at(tree, "A\\a1")->is_unfurled());
  EXPECT_TRUE(tree_at(tree, "A")->is_unfurled());
  // Up to the parent; the name to the clipboard.
  tree.focus_branch_set(tree_at(tree, "A\\a2"), TreeFocusFlag::None, 0);
  EXPECT_TRUE(run(tree, CommandId::ParentBranch));
  EXPECT_EQ(tree_name(tree.focus_get()), "A");
  EXPECT_TRUE(run(tree, CommandId::BranchCopyName));
  String copied;
  ASSERT_TRUE(static_cast<ControlHost&>(w).host_clipboard_text_get(copied));
  EXPECT_EQ(tree_ascii(copied), "A");
  // Alphabetizing the focused branch's children, and the main branches.
  EXPECT_TRUE(run(tree, CommandId::Alphabetize));
  EXPECT_TRUE(tree_at(tree, "A")->flags.has(BranchFlag::Alphabetize));
  EXPECT_TRUE(run(tree, CommandId::AlphabetizeMain));
  EXPECT_TRUE(tree.alphabetize_main_get());
  // Delete asks about children; a leaf goes at once.
  tree.focus_branch_set(tree_at(tree, "A\\a2"), TreeFocusFlag::None, 0);
  EXPECT_TRUE(run(tree, CommandId::BranchDelete));
  EXPECT_EQ(tree_at(tree, "A\\a2"), nullptr);
}

TEST_F(TreeCommandsTest, FurlingEverythingNeedsACollapsableTreeWithBranches) {
  tree_build(tree, {"A\\a", "B\\b"});
  // Not collapsable: handled, refused, nothing changes.
  EXPECT_TRUE(run(tree, CommandId::CollapseAll));
  EXPECT_TRUE(tree_at(tree, "A")->is_unfurled());
  // The Collapsable command switches it on; collapsing furls every branch
  // and clears the focus.
  EXPECT_TRUE(run(tree, CommandId::Collapsable));
  EXPECT_TRUE(tree.collapsable_get());
  tree.focus_branch_set(tree_at(tree, "B\\b"), TreeFocusFlag::None, 0);
  EXPECT_TRUE(run(tree, CommandId::CollapseAll));
  EXPECT_EQ(tree_lines(tree), "A,B");
  EXPECT_EQ(tree.focus_get(), nullptr);
  EXPECT_TRUE(run(tree, CommandId::ExpandAll));
  EXPECT_EQ(tree_lines(tree), "A,  a,B,  b");
  // Switching Collapsable off shows every branch.
  tree.furl(tree_at(tree, "A"));
  EXPECT_TRUE(run(tree, CommandId::Collapsable));
  EXPECT_FALSE(tree.collapsable_get());
  EXPECT_EQ(tree_lines(tree), "A,  a,B,  b");
}

TEST_F(TreeCommandsTest, FeatureButtonsFollowTheFocusTheBranchesAndTheFocusedBranch) {
  ButtonControl* focus_only = tree.feature_button_add("Go", 11110, "Parent.", FeatureOption::NeedsFocus, nullptr);
  ButtonControl* content = tree.feature_button_add("Clear", 11187, "All.", FeatureOption::NeedsContent, nullptr);
  ButtonControl* branch = tree.feature_button_add("Delete", 11153, "Delete.", FeatureOption::NeedsSelection, nullptr);
  ButtonControl* never = tree.feature_button_add("No", 11193, "Never.", FeatureOption::AlwaysDisabled, nullptr);
  EXPECT_EQ(branch->owner_get(), &tree);
  EXPECT_EQ(branch->window(), &w);
  tree.feature_buttons_enable();
  EXPECT_FALSE(focus_only->is_enabled());
  EXPECT_FALSE(content->is_enabled());
  EXPECT_FALSE(branch->is_enabled());
  EXPECT_FALSE(never->is_enabled());
  tree_build(tree, {"A", "B"});
  tree.feature_buttons_enable();
  EXPECT_TRUE(content->is_enabled());
  EXPECT_FALSE(branch->is_enabled());
  tree.focus_branch_set(tree_at(tree, "A"), TreeFocusFlag::None, 0);  // the notices refresh them
  EXPECT_TRUE(branch->is_enabled());
  ASSERT_TRUE(tree.focus_request());
  EXPECT_TRUE(focus_only->is_enabled());
  // The buttons sit in a row below the lines, inside the tree.
  ASSERT_TRUE(tree.layout_ensure());
  const int band = tree.feature_band_height();
  EXPECT_EQ(band, never->natural_height_get(0));
  const Rect& r = branch->rect_get();
  EXPECT_GT(r.top, tree.inner_rect_get().bottom);
  EXPECT_LE(r.bottom, tree.rect_get().bottom);
  EXPECT_EQ(focus_only->rect_get().right + 1, content->rect_get().left);
  // A button's command reaches the tree: Delete removes the focused leaf.
  tree.tree_options.add(TreeOption::DeleteMain);
  branch->fire(0);
  EXPECT_EQ(tree_at(tree, "A"), nullptr);
  // Removing one lays the row out again; a bad index is refused.
  EXPECT_TRUE(tree.feature_button_remove(3));
  EXPECT_FALSE(tree.feature_button_remove(3));
  EXPECT_EQ(tree.feature_buttons().size(), 3u);
}

TEST_F(TreeCommandsTest, TheMenuButtonAloneSitsInTheCornerBetweenTheScrollbars) {
  ButtonControl* menu = tree.menu_button_add();
  EXPECT_EQ(menu->commands.main, command_value(CommandId::ContextMenuKeyboard));
  EXPECT_EQ(tree.feature_band_height(), 0);
  for (int i = 0; i < 30; ++i) tree.branch_add(("a long enough name to scroll sideways " + std::to_string(i)).c_str(),
                                               nullptr, BranchAddFlag::None, nullptr);
  ASSERT_TRUE(tree.layout_ensure());
  ASSERT_TRUE(tree.vertical_needed() && tree.horizontal_needed());
  const Rect& corner = menu->rect_get();
  EXPECT_EQ(corner.left, tree.vertical_bar.rect_get().left);
  EXPECT_EQ(corner.top, tree.horizontal_bar.rect_get().top);
  EXPECT_FALSE(menu->is_hidden());
}

}  // namespace
