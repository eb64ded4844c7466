// The tree's commands, as menus, buttons and keys run them, and its
// feature buttons: enabled by their options, placed in their row below the
// lines (the menu button in the corner between the scrollbars), removed,
// and their commands reaching the tree.
#include <gtest/gtest.h>

#include <string>

#include "controls/menus/tw_popup_menu_window.h"
#include "controls/tests/tree_test_support.h"
#include "core/tw_varstore.h"
#include "window/tw_menu.h"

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

// The option an open popup carries out, by its text, as a click on it would.
std::string& tree_popup_choice() {
  static std::string text;
  return text;
}

void tree_popup_answer(MenuWindow* window) {
  auto* popup = static_cast<PopupMenuWindow*>(window);
  popup->slide_end(false);  // the menu takes no choice while it slides in
  for (int i = 0; i < window->menu->count(); ++i) {
    if (window->menu->at(i)->text_get() == tree_popup_choice() && popup->item_activate(i, {})) return;
  }
  ADD_FAILURE() << "the popup did not carry out " << tree_popup_choice();
  menu_popup_close_current();
}

// The submenu of the tree's context menu with the text, built fresh.
Menu* tree_submenu(TreeControl& tree, Menu& menu, const char* text) {
  tree.context_menu().build_all(menu, 0, Point());
  for (int i = 0; i < menu.count(); ++i) {
    MenuOption* o = menu.at(i);
    if (o->submenu && std::string(o->text_get()) == text) return o->submenu;
  }
  for (int i = 0; i < menu.count(); ++i) {
    Menu* sub = menu.at(i)->submenu;
    for (int j = 0; sub && j < sub->count(); ++j) {
      if (sub->at(j)->submenu && std::string(sub->at(j)->text_get()) == text) return sub->at(j)->submenu;
    }
  }
  return nullptr;
}

MenuOption* tree_item(Menu* menu, const char* text) {
  for (int i = 0; menu && i < menu->count(); ++i) {
    if (std::string(menu->at(i)->text_get()) == text) return menu->at(i);
  }
  return nullptr;
}

TEST_F(TreeCommandsTest, TreeOptionsChosenFromTheMenuSetTheTreesSwitches) {
  menu_popup_test_hook_set(tree_popup_answer);
  tree.collapsable_set(true);
  tree.tree_options.add(TreeOption::DragModeChoice);
  tree_build(tree, {"A\\a1", "B\\b1"});
  struct Case {
    const char* text;
    bool TreeControl::*option;
  } cases[] = {{"Auto-Collapse", &TreeControl::auto_furl},
               {"Auto-Expand", &TreeControl::auto_unfurl},
               {"Auto-Switch while dragging", &TreeControl::auto_switch}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_FALSE(tree.*c.option);
    for (bool expected : {true, false}) {
      Menu menu;
      Menu* options = tree_submenu(tree, menu, "Tree options");
      ASSERT_NE(options, nullptr);
      MenuOption* item = tree_item(options, c.text);
      ASSERT_NE(item, nullptr);
      EXPECT_TRUE(item->is_check_item());
      EXPECT_EQ(item->checked_get(), !expected);
      tree_popup_choice() = c.text;
      w.menu_popup_at(Point(10, 10), options, PopupFlag::RunChoice, &tree);
      EXPECT_EQ(tree.*c.option, expected);
    }
  }
  // The drag mode is a radio choice.
  for (const char* mode : {"Copy", "Disabled", "Move"}) {
    Menu menu;
    Menu* drag = tree_submenu(tree, menu, "Drag and drop");
    ASSERT_NE(drag, nullptr);
    tree_popup_choice() = mode;
    w.menu_popup_at(Point(10, 10), drag, PopupFlag::RunChoice, &tree);
    EXPECT_EQ(tree.drag_mode, std::string(mode) == "Copy" ? 2 : std::string(mode) == "Move" ? 1 : 0) << mode;
    Menu again;
    MenuOption* chosen = tree_item(tree_submenu(tree, again, "Drag and drop"), mode);
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->checked_get()) << mode;
  }

  // Chosen on: a branch taking the focus unfurls, the one left behind furls,
  // and the choices are saved with the tree.
  for (const char* text : {"Auto-Collapse", "Auto-Expand"}) {
    Menu menu;
    tree_popup_choice() = text;
    w.menu_popup_at(Point(10, 10), tree_submenu(tree, menu, "Tree options"), PopupFlag::RunChoice, &tree);
  }
  tree.focus_branch_set(tree_at(tree, "A"), TreeFocusFlag::None, 0);
  EXPECT_TRUE(tree_at(tree, "A")->is_unfurled());
  tree.focus_branch_set(tree_at(tree, "B"), TreeFocusFlag::None, 0);
  EXPECT_TRUE(tree_at(tree, "B")->is_unfurled());
  EXPECT_FALSE(tree_at(tree, "A")->is_unfurled());
  NameValueList saved;
  saved.writing = true;
  tree.options_exchange(saved);
  TreeControl restored;
  restored.name_set("Tree");
  restored.collapsable_set(true);
  restored.tree_options.add(TreeOption::DragModeChoice);
  restored.drag_mode = 0;
  saved.writing = false;
  restored.options_exchange(saved);
  EXPECT_TRUE(restored.auto_furl);
  EXPECT_TRUE(restored.auto_unfurl);
  EXPECT_EQ(restored.drag_mode, 1);
  menu_popup_test_hook_set(nullptr);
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
