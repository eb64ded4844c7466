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

// Turns a menu into one string per item, in menu order, so that a whole menu is compared in one
// expectation and a missing, extra or misplaced item shows up. An item with a submenu counts by
// its own text; its contents are not descended into.
Texts list_tree_texts(const Menu& menu) {
  Texts out;
  for (int i = 0; i < menu.count(); ++i) out.push_back(menu.at(i)->is_separator() ? "-" : menu.at(i)->text_get());
  return out;
}

// Takes the window's place for the controls under test. A popup request ends in host_menu_popup,
// which copies the texts, picks the item named by `choose` and returns at once, so no menu waits
// for a user.
class MenuCaptureHost : public RecordingHost {
 public:
  using RecordingHost::RecordingHost;
  // Main items of the latest popup. menu_of empties it first, so it stays empty when the control
  // opens no menu.
  Texts shown;
  // Submenu items under the text of the item that opens them. Looking up a text that was not there
  // gives an empty list, which then fails the comparison.
  std::map<std::string, Texts> submenus;
  // The full text of the item to carry out, with its tab and keystroke; empty picks none. It stays
  // in force for later popups until it is changed or cleared.
  std::string choose;
  std::u16string clipboard;  // the text the clipboard holds; empty: none
  // With no text it returns false and leaves `wide_text` as it was, which is how the list learns
  // that there is nothing to paste.
  bool host_clipboard_text_get(String& wide_text) override {
    if (clipboard.empty()) return false;
    wide_text = wide_of(clipboard);
    return true;
  }
  // What the window adds to a branch's menu, and whether it builds the tree's
  // whole menu.
  bool build_tree_menu = false;
  bool branch_item = false;
  bool tree_menu_begin(TreeControl*) override { return build_tree_menu; }
  void branch_menu_add(TreeControl*, TreeControlBranch*, Menu& menu) override {
    if (branch_item) menu.option_add("Window branch item", 30001);
  }
  // The texts are copied here, so nothing holds on to the menu after the call. Only main items can
  // be chosen; those of a submenu are just recorded.
  MenuOption* host_menu_popup(Menu* menu, Point, FlagWord<PopupFlag>, Control*) override {
    shown = list_tree_texts(*menu);
    // Without this a submenu from an earlier popup would still be found under its text.
    submenus.clear();
    MenuOption* chosen = nullptr;
    for (int i = 0; i < menu->count(); ++i) {
      MenuOption* o = menu->at(i);
      if (o->submenu) submenus[o->text_get()] = list_tree_texts(*o->submenu);
      if (!choose.empty() && o->text_get() == choose) chosen = o;
    }
    // Null stands for a menu closed without a choice.
    return chosen;
  }
};

// Opens the control's menu with no position given and returns what the host saw. `host` must be
// the window set on the control. A pending `choose` is carried out before this returns, so the
// list may already be changed when the texts are compared. The submenus are left alone if no popup
// comes.
Texts menu_of(Control& control, MenuCaptureHost& host) {
  host.shown.clear();
  control.context_menu().popup(kUnsetInt, kUnsetInt, kUnsetInt, kUnsetInt, {});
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
  list.entries_add_args({"alpha", "beta", "gamma"}, ListAddFlag::None);
  // With no entry focused, the items that act on one entry are left out, "Copy entry text" in the
  // tools among them.
  list.focus_index = -1;
  EXPECT_EQ(menu_of(list, host), (Texts{"-", "Create entry\tIns", "Select all\tCtrl+A", "Listbox tools", "-"}));
  EXPECT_EQ(host.submenus["Listbox tools"], (Texts{"Copy entire list", "Search list\tCtrl+F", "Statistics"}));

  list.focus_index = 1;
  // Entries 0 and 1 are marked directly, without clicks. The focus on 1 of 0 to 2 leaves room both
  // ways, so both the top and the bottom of the list are offered.
  list.entries[0].flags.add(ListEntryFlag::Selected);
  list.entries[1].flags.add(ListEntryFlag::Selected);
  EXPECT_EQ(menu_of(list, host),
            (Texts{"-", "Rename entry\tEnter", "Create entry\tIns", "Delete selections\tDel", "Move selection up\tAlt+Up",
                   "Move selection down\tAlt+Down", "Select all\tCtrl+A", "Deselect all\tCtrl+D", "Top of list\tHome",
                   "Bottom of list\tEnd", "Listbox tools", "-"}));
  EXPECT_EQ(host.submenus["Listbox tools"], (Texts{"Copy entry text", "Copy entire list", "Search list\tCtrl+F", "Statistics"}));

  // The chosen keystroke item runs as the key: Alt+Down moves the entry.
  host.choose = "Move selection down\tAlt+Down";
  // The item is found by its exact text, so it must still be offered without multiple selection.
  // "beta" then goes from index 1 to 2 and takes the focus along.
  list.list_flags.remove(ListFlag::MultipleSelection);
  menu_of(list, host);
  EXPECT_EQ(list.focus_index, 2);
  EXPECT_STREQ(list.entries[2].text.c_str(), "beta");
  // The second list shares this host, and a leftover choice would apply to its menus too.
  host.choose.clear();

  // One entry: neither end to go to; disabled: no menu at all.
  Listbox one;
  one.no_capture_item_set(true);
  one.window_set(&host);
  one.display_set(true);
  one.entries_add_args({"only"}, ListAddFlag::None);
  one.focus_index = 0;
  EXPECT_EQ(menu_of(one, host), (Texts{"-", "Clear selection", "Listbox tools", "-"}));
  one.enable(false);
  // The empty result is what menu_of cleared beforehand: no popup reached the host.
  EXPECT_EQ(menu_of(one, host), Texts{});
}

TEST(ListTreeMenus, TheListsOwnItemsFollowItsMenuOptionsAndTheClipboardAndRunTheirCommands) {
  MenuCaptureHost host;
  Listbox list;
  list.no_capture_item_set(true);
  list.window_set(&host);
  list.display_set(true);
  // Pasting is allowed in every row below, so it is the clipboard alone that decides whether the
  // paste item appears.
  list.list_flags = ListFlag::PasteAllowed;
  struct Case {
    const char* what;
    FlagWord<ListMenuOption> options;
    bool sorted;
    std::u16string clipboard;
    Texts main;
    Texts tools;
  };
  const Texts plain_tools = {"Copy entry text", "Copy entire list", "Search list\tCtrl+F", "Statistics"};
  const Texts paste_tools = {"Copy entry text", "Copy entire list", "Paste clipboard into list\tCtrl+V",
                             "Search list\tCtrl+F", "Statistics"};
  const Case cases[] = {
      {"nothing asked", ListMenuOption::None, false, u"", {"-", "Clear selection", "Top of list\tHome", "Listbox tools", "-"},
       plain_tools},
      {"alphabetize and delete all", ListMenuOption::Alphabetize | ListMenuOption::DeleteAll, false, u"",
       {"-", "Alphabetize list", "Clear selection", "Delete all", "Top of list\tHome", "Listbox tools", "-"}, plain_tools},
      {"kept sorted, no deselecting", ListMenuOption::Alphabetize | ListMenuOption::NoDeselect, true, u"",
       {"-", "Top of list\tHome", "Listbox tools", "-"}, plain_tools},
      {"text to paste", ListMenuOption::None, false, u"x", {"-", "Clear selection", "Top of list\tHome", "Listbox tools", "-"},
       paste_tools},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one list, so the entries are made afresh. Focus 2 is then the last of three:
    // the top is offered, the bottom is not.
    list.entries_remove_all();
    list.entries_add_args({"gamma", "alpha", "beta"}, ListAddFlag::None);
    list.focus_index = 2;
    list.menu_options = c.options;
    // Sets the flag or takes it off, so the sorted row does not leak into the one after it.
    list.list_flags.set(ListFlag::Sorted, c.sorted);
    host.clipboard = c.clipboard;
    EXPECT_EQ(menu_of(list, host), c.main);
    EXPECT_EQ(host.submenus["Listbox tools"], c.tools);
  }
  // The items carried out.
  list.list_flags.remove(ListFlag::Sorted);
  list.menu_options = ListMenuOption::Alphabetize | ListMenuOption::DeleteAll;
  host.clipboard.clear();
  host.choose = "Alphabetize list";
  menu_of(list, host);
  ASSERT_EQ(list.entries.size(), 3u);
  EXPECT_STREQ(list.entries[0].text.c_str(), "alpha");
  EXPECT_STREQ(list.entries[2].text.c_str(), "gamma");
  host.choose = "Clear selection";
  // Sorting may have moved the focus, so the entry to be cleared is focused and selected
  // explicitly.
  list.focus_index = 1;
  list.entries[1].flags.add(ListEntryFlag::Selected);
  menu_of(list, host);
  EXPECT_FALSE(list.entries[1].flags.has(ListEntryFlag::Selected));
  host.choose = "Delete all";
  menu_of(list, host);
  EXPECT_TRUE(list.entries.empty());
  host.choose.clear();
}

TEST(ListTreeMenus, TheTreeOffersWhatItsFocusBranchAllows) {
  MenuCaptureHost host;
  TreeControl tree;
  tree.no_capture_item_set(true);
  tree.window_set(&host);
  tree.rect_set(Rect(0, 0, 199, 199));
  tree.display_set(true);
  // Gives two main branches: A with the children a1 and a2, and B with none.
  tree_build(tree, {"A\\a1", "A\\a2", "B"});
  // Deleting is allowed for branches below the main ones only, so A gets no delete item while a1
  // does.
  tree.tree_options = TreeOption::InsertChildren | TreeOption::InsertMain | TreeOption::RenameMain |
                      TreeOption::RenameOther | TreeOption::DeleteOther | TreeOption::Clipboard;
  EXPECT_EQ(menu_of(tree, host), (Texts{"Insert main branch\tAlt+Ins", "Paste clipboard onto branch\tCtrl+V",
                                        "Paste empty branch structure\tCtrl+Shift+V", "Tree options", "-"}));
  EXPECT_EQ(host.submenus["Tree options"], (Texts{"Alphabetize main branches"}));

  // A has children and no parent, so its tools collapse and expand; a1 is the reverse and gets "Go
  // to parent branch" instead.
  tree.focus_branch_set(tree_at(tree, "A"), TreeFocusFlag::None, 0);
  EXPECT_EQ(menu_of(tree, host),
            (Texts{"Copy branch to clipboard\tCtrl+C", "Cut branch to clipboard\tCtrl+X", "Insert child branch\tIns",
                   "Insert sibling branch\tShift+Ins", "Rename branch\tCtrl+R", "Branch options", "Branch tools", "-",
                   "Insert main branch\tAlt+Ins", "Paste clipboard onto branch\tCtrl+V",
                   "Paste empty branch structure\tCtrl+Shift+V", "Tree options", "-"}));
  EXPECT_EQ(host.submenus["Branch tools"], (Texts{"Collapse all children", "Copy branch name", "Expand all children"}));
  // A child branch may be deleted here, and has a parent to go to.
  tree.focus_branch_set(tree_at(tree, "A\\a1"), TreeFocusFlag::None, 0);
  // This popup also refreshes `host.submenus`, which the check of the branch tools below relies
  // on.
  const Texts child = menu_of(tree, host);
  EXPECT_NE(std::find(child.begin(), child.end(), "Delete branch\tAlt+Del"), child.end());
  EXPECT_EQ(host.submenus["Branch tools"], (Texts{"Copy branch name", "Go to parent branch"}));
  // The window's branch item follows the tree's own; a window that builds
  // the whole menu leaves the tree's out.
  host.branch_item = true;
  const Texts with_window = menu_of(tree, host);
  const auto rename = std::find(with_window.begin(), with_window.end(), "Rename branch\tCtrl+R");
  // Must stop the test here, since the next line reads the item after the one found.
  ASSERT_NE(rename, with_window.end());
  EXPECT_EQ(*(rename + 1), "Window branch item");
  host.build_tree_menu = true;
  EXPECT_EQ(menu_of(tree, host), Texts{});
  // Switched back so that the empty menu below can come only from disabling the tree.
  host.build_tree_menu = false;
  tree.enable(false);
  EXPECT_EQ(menu_of(tree, host), Texts{});
}

}  // namespace
