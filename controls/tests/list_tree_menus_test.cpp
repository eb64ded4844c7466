// The listbox's and the tree's context menus on a test host: their items
// with and without a focused entry or branch and a selection, a list of one
// entry, a disabled list, the tools and options submenus, and an item
// carried out.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "controls/list/tw_listbox.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tests/tree_test_support.h"

namespace {

using Texts = std::vector<std::string>;

Texts list_tree_texts(const Menu& menu) {
  Texts out;
  for (int i = 0; i < menu.count(); ++i) out.push_back(menu.at(i)->is_separator() ? "-" : menu.at(i)->text_get());
  return out;
}

class MenuCaptureHost : public RecordingHost {
 public:
  using RecordingHost::RecordingHost;
  Texts shown;
  std::map<std::string, Texts> submenus;
  std::string choose;
  MenuOption* host_menu_popup(Menu* menu, Point, uint32_t, Control*) override {
    shown = list_tree_texts(*menu);
    submenus.clear();
    MenuOption* chosen = nullptr;
    for (int i = 0; i < menu->count(); ++i) {
      MenuOption* o = menu->at(i);
      if (o->submenu) submenus[o->text_get()] = list_tree_texts(*o->submenu);
      if (!choose.empty() && o->text_get() == choose) chosen = o;
    }
    return chosen;
  }
};

Texts menu_of(Control& control, MenuCaptureHost& host) {
  host.shown.clear();
  control.context_menu_popup(kUnsetInt, kUnsetInt, kUnsetInt, kUnsetInt, 0);
  return host.shown;
}

TEST(ListTreeMenus, TheListboxOffersWhatItsFocusAndSelectionAllow) {
  MenuCaptureHost host;
  Listbox list;
  list.no_capture_item_set(true);
  list.window_set(&host);
  list.display_set(true);
  list.list_flags = ListFlag::MultipleSelection | ListFlag::DeleteKey | ListFlag::InsertKey | ListFlag::UserMoves |
                    ListFlag::RenameOnEnter;
  list.entries_add_args({"alpha", "beta", "gamma"}, 0);
  list.focus_index = -1;
  EXPECT_EQ(menu_of(list, host), (Texts{"-", "Create entry\tIns", "Select all\tCtrl+A", "Listbox tools", "-"}));
  EXPECT_EQ(host.submenus["Listbox tools"], (Texts{"Copy entire list", "Search list\tCtrl+F", "Statistics"}));

  list.focus_index = 1;
  list.entries[0].flags.add(ListEntryFlag::Selected);
  list.entries[1].flags.add(ListEntryFlag::Selected);
  EXPECT_EQ(menu_of(list, host),
            (Texts{"-", "Rename entry\tEnter", "Create entry\tIns", "Delete selections\tDel", "Move selection up\tAlt+Up",
                   "Move selection down\tAlt+Down", "Select all\tCtrl+A", "Deselect all\tCtrl+D", "Top of list\tHome",
                   "Bottom of list\tEnd", "Listbox tools", "-"}));
  EXPECT_EQ(host.submenus["Listbox tools"], (Texts{"Copy entry text", "Copy entire list", "Search list\tCtrl+F", "Statistics"}));

  // The chosen keystroke item runs as the key: Alt+Down moves the entry.
  host.choose = "Move selection down\tAlt+Down";
  list.list_flags.remove(ListFlag::MultipleSelection);
  menu_of(list, host);
  EXPECT_EQ(list.focus_index, 2);
  EXPECT_STREQ(list.entries[2].text.c_str(), "beta");
  host.choose.clear();

  // One entry: neither end to go to; disabled: no menu at all.
  Listbox one;
  one.no_capture_item_set(true);
  one.window_set(&host);
  one.display_set(true);
  one.entries_add_args({"only"}, 0);
  one.focus_index = 0;
  EXPECT_EQ(menu_of(one, host), (Texts{"-", "Listbox tools", "-"}));
  one.enable(false);
  EXPECT_EQ(menu_of(one, host), Texts{});
}

TEST(ListTreeMenus, TheTreeOffersWhatItsFocusBranchAllows) {
  MenuCaptureHost host;
  TreeControl tree;
  tree.no_capture_item_set(true);
  tree.window_set(&host);
  tree.rect_set(Rect(0, 0, 199, 199));
  tree.display_set(true);
  tree_build(tree, {"A\\a1", "A\\a2", "B"});
  tree.tree_options = TreeOption::InsertChildren | TreeOption::InsertMain | TreeOption::RenameMain |
                      TreeOption::RenameOther | TreeOption::DeleteOther | TreeOption::Clipboard;
  EXPECT_EQ(menu_of(tree, host), (Texts{"Insert main branch\tAlt+Ins", "Paste clipboard onto branch\tCtrl+V",
                                        "Paste empty branch structure\tCtrl+Shift+V", "Tree options", "-"}));
  EXPECT_EQ(host.submenus["Tree options"], (Texts{"Alphabetize main branches"}));

  tree.focus_branch_set(tree_at(tree, "A"), TreeFocusFlag::None, 0);
  EXPECT_EQ(menu_of(tree, host),
            (Texts{"Copy branch to clipboard\tCtrl+C", "Cut branch to clipboard\tCtrl+X", "Insert child branch\tIns",
                   "Insert sibling branch\tShift+Ins", "Rename branch\tCtrl+R", "Branch options", "Branch tools", "-",
                   "Insert main branch\tAlt+Ins", "Paste clipboard onto branch\tCtrl+V",
                   "Paste empty branch structure\tCtrl+Shift+V", "Tree options", "-"}));
  EXPECT_EQ(host.submenus["Branch tools"], (Texts{"Collapse all children", "Copy branch name", "Expand all children"}));
  // A child branch may be deleted here, and has a parent to go to.
  tree.focus_branch_set(tree_at(tree, "A\\a1"), TreeFocusFlag::None, 0);
  const Texts child = menu_of(tree, host);
  EXPECT_NE(std::find(child.begin(), child.end(), "Delete branch\tAlt+Del"), child.end());
  EXPECT_EQ(host.submenus["Branch tools"], (Texts{"Copy branch name", "Go to parent branch"}));
  tree.enable(false);
  EXPECT_EQ(menu_of(tree, host), Texts{});
}

}  // namespace
