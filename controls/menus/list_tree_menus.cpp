// The listbox's and the tree's items of their context menus: the entry and
// branch operations their keys also run (each with its shortcut shown),
// selecting, the list's and the tree's tools, and the tree's options. The
// assembly leaves out every command whose handler is still to come (the
// register says), so an item here costs nothing until its concern arrives.
#include <string>
#include <vector>

#include "controls/control/tw_command_ids.h"
#include "controls/host/tw_control_host.h"
#include "controls/list/tw_listbox.h"
#include "controls/menus/tw_class_menus.h"
#include "controls/tree/tw_tree.h"
#include "window/tw_keys.h"

namespace {

// Fills the context menus of listboxes and trees with the commands that fit the control's options,
// focus and content at that moment. Both builders append to the menu that
// context_menu().items_edit() hands out, largely through list_tree_item, and gather the rarer
// commands in submenus. The tree's builder also lets its owners and its window add items on the
// way. Such a call can take the tree away, so the builder asks a ControlRef and looks at the
// window again before it goes on. Submenus that may end up empty are filled first and dropped by
// submenu_drop_if_empty.
MenuOption* list_tree_item(Menu& menu, const char* text, CommandId id, bool checked = false) {
  MenuOption* item = menu.option_add(text, command_value(id));
  // An option whose state is off gets no CheckItem flag and stays a plain command. With the state
  // on it is a check item, which the popup flips before its command runs.
  if (item && checked) {
    item->flags.add(MenuOptionFlag::CheckItem);
    item->checked_set(true);
  }
  return item;
}

int32_t list_selected_count(const Listbox& list) {
  int32_t count = 0;
  for (const ListboxEntry& e : list.entries) count += e.flags.has(ListEntryFlag::Selected) ? 1 : 0;
  return count;
}

// Takes an item's submenu out of the menu again when nothing went into it.
void submenu_drop_if_empty(Menu& menu, Menu* submenu) {
  if (!submenu->has_no_text()) return;
  // The submenu hangs on one option of the menu, so that option is looked up by pointer and
  // removed. If no option holds it, the menu stays as it was.
  for (int i = menu.count() - 1; i >= 0; --i) {
    if (menu.at(i)->submenu == submenu) {
      menu.remove_at(i);
      return;
    }
  }
}

}  // namespace

// Returns false on every path, whether items were added or not; in tree_menu_build true stands for
// a menu the window has claimed.
bool listbox_menu_build(Listbox& list) {
  if (!list.is_enabled() || list.is_renaming()) return false;
  Menu& menu = list.context_menu().items_edit();
  const int32_t count = static_cast<int32_t>(list.entries.size());
  // A focus index outside 0 to count - 1 counts as no focus, so an empty list offers none of the
  // commands that need a focused entry.
  const bool focused = list.focus_index >= 0 && list.focus_index < count;
  const bool multiple = list.list_flags.has(ListFlag::MultipleSelection);
  const bool check_list = list.list_flags.has(ListFlag::CheckBoxes);
  const bool deselect = !list.menu_options.has(ListMenuOption::NoDeselect);
  menu.separator_add();
  if (list.menu_options.has(ListMenuOption::Alphabetize) && count >= 2 && !list.list_flags.has(ListFlag::Sorted)) {
    list_tree_item(menu, "Alphabetize list", CommandId::AlphabetizeList);
  }
  if (focused && list.list_flags.has(ListFlag::RenameOnEnter | ListFlag::DoubleClickRenames)) {
    list_tree_item(menu, "Rename entry\tEnter", CommandId::EntryRename);
  }
  if (list.list_flags.has(ListFlag::InsertKey)) list_tree_item(menu, "Create entry\tIns", CommandId::EntryCreate);
  if (focused && !multiple && deselect) list_tree_item(menu, "Clear selection", CommandId::UncheckAll);
  if (focused && list.list_flags.has(ListFlag::DeleteKey)) {
    // With three entries selected in a multiple-selection list the label reads "Delete
    // selections"; a single-selection list keeps the singular and skips the count.
    const std::string label =
        std::string("Delete selection") + (multiple && list_selected_count(list) > 1 ? "s" : "") + "\tDel";
    list_tree_item(menu, label.c_str(), CommandId::DeleteSelection);
  }
  if (list.menu_options.has(ListMenuOption::DeleteAll)) list_tree_item(menu, "Delete all", CommandId::DeleteAllEntries);
  if (focused && list.list_flags.has(ListFlag::UserMoves)) {
    list.context_menu().key_item_add("Move selection up\tAlt+Up", kKeyUp, kKeyFlagAlt, nullptr, MenuOptionFlag::None);
    list.context_menu().key_item_add("Move selection down\tAlt+Down", kKeyDown, kKeyFlagAlt, nullptr,
                                     MenuOptionFlag::None);
  }
  if (multiple && count > 0) {
    const std::string all = std::string(check_list ? "Check all" : "Select all") + "\tCtrl+A";
    list_tree_item(menu, all.c_str(), CommandId::CheckAll);
    // The UncheckAll item further up is for single-selection lists, so the command cannot appear
    // twice. A check list gets it without a focused entry too.
    if (deselect && (focused || check_list)) {
      const std::string none = std::string(check_list ? "Uncheck all" : "Deselect all") + "\tCtrl+D";
      list_tree_item(menu, none.c_str(), CommandId::UncheckAll);
    }
  }
  if (count >= 2 && focused) {
    // In a list of five with the focus at 0 the top item is left out and the bottom one shown; at
    // 4 it is the reverse, and in between both appear.
    if (list.focus_index != 0) list_tree_item(menu, "Top of list\tHome", CommandId::ListTop);
    if (list.focus_index != count - 1) list_tree_item(menu, "Bottom of list\tEnd", CommandId::ListBottom);
  }
  if (count > 0) {
    Menu* tools = menu.submenu_add("Listbox tools", nullptr, 0);
    if (focused) list_tree_item(*tools, "Copy entry text", CommandId::CopyText);
    list_tree_item(*tools, "Copy entire list", CommandId::CopyList);
    // The clipboard is asked through the list's window, so the window has to be tested first.
    if (list.list_flags.has(ListFlag::PasteAllowed) && list.window() && list.window()->host_clipboard_has_text()) {
      tools->key_option_add("Paste clipboard into list\tCtrl+V", 'V', kKeyFlagCtrl, nullptr, MenuOptionFlag::None);
    }
    list_tree_item(*tools, "Search list\tCtrl+F", CommandId::Search);
    if (Listbox::search_text_exists()) list_tree_item(*tools, "Search/continue\tF3", CommandId::SearchContinue);
    list_tree_item(*tools, "Statistics", CommandId::Statistics);
  }
  list.hover_index = -32768;
  return false;
}

// Returns true when the window claims the menu, in tree_menu_begin or tree_menu_end. False also
// covers a build broken off because a handler removed the tree or its window, so a caller cannot
// take from it that the tree still exists.
bool tree_menu_build(TreeControl& tree) {
  if (!tree.is_enabled() || tree.is_renaming() || !tree.window()) return false;
  ControlRef self(&tree);
  if (tree.window()->host_notices().tree_menu_begin(&tree)) return true;
  // The reference is asked before the tree itself: once the handler has deleted the tree, not even
  // window() may be called on it.
  if (!self.alive() || !tree.window()) return false;
  Menu& menu = tree.context_menu().items_edit();
  // This is a copy, so a handler that changes the tree's options during the build does not change
  // which items this menu gets.
  const FlagWord<TreeOption> options = tree.tree_options;
  // The tree keeps its statistics in its tools, with their shortcut.
  const bool statistics_key = true;
  const bool statistics_in_main = false;
  if (TreeControlBranch* branch = tree.focus_get()) {
    // Depth 0 selects the Main options, deeper branches the Other ones. With MoveMain and
    // DeleteOther set, a main branch can be moved but not deleted, and a child the other way
    // round.
    const bool main = branch->depth == 0;
    if (!branch->help_text.is_empty()) list_tree_item(menu, "Branch help\tF1", CommandId::BranchHelp);
    if (options.has(TreeOption::Clipboard)) {
      list_tree_item(menu, "Copy branch to clipboard\tCtrl+C", CommandId::BranchCopy);
      list_tree_item(menu, "Cut branch to clipboard\tCtrl+X", CommandId::BranchCut);
    }
    if (options.has(main ? TreeOption::DeleteMain : TreeOption::DeleteOther)) {
      list_tree_item(menu, "Delete branch\tAlt+Del", CommandId::BranchDelete);
    }
    if (options.has(TreeOption::InsertChildren)) {
      list_tree_item(menu, "Insert child branch\tIns", CommandId::ChildInsert);
      list_tree_item(menu, "Insert sibling branch\tShift+Ins", CommandId::SiblingInsert);
    }
    if (options.has(main ? TreeOption::MoveMain : TreeOption::MoveOther)) {
      list_tree_item(menu, "Move branch up\tAlt+Up", CommandId::BranchMoveUp);
      list_tree_item(menu, "Move branch down\tAlt+Down", CommandId::BranchMoveDown);
    }
    if (options.has(main ? TreeOption::RenameMain : TreeOption::RenameOther)) {
      list_tree_item(menu, "Rename branch\tCtrl+R", CommandId::BranchRename);
    }
    // The tree and its owners, then the window, add their branch items;
    // any of them may take the tree away.
    std::vector<ControlRef> askers;
    // The owner chain is gathered before the first handler runs, since a handler may delete an
    // owner or change the chain. An owner that has gone meanwhile is skipped through its
    // reference.
    for (Control* c = &tree; c; c = c->owner_get()) askers.emplace_back(c);
    for (const ControlRef& asker : askers) {
      if (!self.alive()) return false;
      if (Control* c = asker.get()) c->owner_notices().branch_menu_add(&tree, branch, menu);
    }
    if (!self.alive()) return false;
    ControlHost* w = tree.window();
    if (!w) return false;
    w->host_notices().branch_menu_add(&tree, branch, menu);
    // The code below goes on reading the branch, so the build stops unless the tree still focuses
    // that same branch in that same window.
    if (!self.alive() || tree.window() != w || tree.focus_get() != branch) return false;
    if (!options.has(TreeOption::NoBranchOptions)) {
      Menu* branch_options = menu.submenu_add("Branch options", nullptr, 0);
      if (branch->child_count() > 1) {
        // The shortcut is named only while the tree has the focus and the key is not switched off;
        // the command itself is offered either way.
        const bool key = tree.has_focus() && !options.has(TreeOption::AlphabetizeNoKey);
        list_tree_item(*branch_options, key ? "Alphabetize\tCtrl+A" : "Alphabetize", CommandId::Alphabetize,
                       branch->flags.has(BranchFlag::Alphabetize));
      }
      w->host_notices().branch_options_add(&tree, *branch_options);
      if (!self.alive() || tree.window() != w || tree.focus_get() != branch) return false;
      // The submenu is empty when the branch has fewer than two children and the window added
      // nothing.
      submenu_drop_if_empty(menu, branch_options);
    }
    Menu* tools = menu.submenu_add("Branch tools", nullptr, 0);
    list_tree_item(*tools, "Copy branch name", CommandId::BranchCopyName);
    if (branch->has_children()) {
      list_tree_item(*tools, "Collapse all children", CommandId::CollapseChildren);
      list_tree_item(*tools, "Expand all children", CommandId::ExpandChildren);
    }
    if (branch->parent) list_tree_item(*tools, "Go to parent branch", CommandId::ParentBranch);
    w->host_notices().branch_tools_add(&tree, branch, *tools);
    // The focused branch is not compared again here, because nothing below uses it.
    if (!self.alive() || tree.window() != w) return false;
    // Sorting waits until the window has added its tools, so that these fall into order with the
    // tree's own.
    tools->sort();
    menu.separator_add();
  }
  if (options.has(TreeOption::InsertMain)) list_tree_item(menu, "Insert main branch\tAlt+Ins", CommandId::MainBranchInsert);
  if (statistics_in_main) {
    list_tree_item(menu, statistics_key ? "Statistics\tCtrl+S" : "Statistics", CommandId::TreeStatistics);
  }
  // Pasting stands outside the branch block and is therefore offered without a focused branch as
  // well.
  if (options.has(TreeOption::Clipboard)) {
    list_tree_item(menu, "Paste clipboard onto branch\tCtrl+V", CommandId::BranchPaste);
    list_tree_item(menu, "Paste empty branch structure\tCtrl+Shift+V", CommandId::PasteStructure);
  }
  Menu* tree_options = menu.submenu_add("Tree options", nullptr, 11455);
  list_tree_item(*tree_options, "Alphabetize main branches", CommandId::AlphabetizeMain, tree.alphabetize_main_get());
  // The tree's switches as items bound to them: choosing one stores it
  // before its command (which the tree then takes without more to do).
  if (tree.collapsable_get()) {
    tree_options->option_add_with_data("Auto-Collapse", command_value(CommandId::AutoCollapse), &tree.auto_furl);
    tree_options->option_add_with_data("Auto-Expand", command_value(CommandId::AutoExpand), &tree.auto_unfurl);
  }
  if (options.has(TreeOption::DragModeChoice)) {
    if (!tree.auto_switch_hidden) {
      tree_options->option_add_with_data("Auto-Switch while dragging", command_value(CommandId::AutoSwitch),
                                         &tree.auto_switch);
    }
    // The choice is kept in the tree's drag_mode: 0 for disabled, 1 for move, 2 for copy.
    tree_options->radio_submenu_add("Drag and drop", &tree.drag_mode, command_value(CommandId::DragAndDrop), nullptr,
                                    {{"Disabled", 0}, {"Move", 1}, {"Copy", 2}});
  }
  if (options.has(TreeOption::CollapsableChoice)) {
    list_tree_item(*tree_options, "Collapsable", CommandId::Collapsable, tree.collapsable_get());
  }
  // The window is fetched again because the one above belongs to the branch block, which is
  // skipped when no branch has the focus.
  ControlHost* w = tree.window();
  if (!w) return false;
  w->host_notices().tree_options_add(&tree, *tree_options);
  if (!self.alive() || tree.window() != w) return false;
  submenu_drop_if_empty(menu, tree_options);
  // A tree without a first line gets no tools, and tree_tools_add is then not called either.
  if (!options.has(TreeOption::NoTreeTools) && tree.first_line()) {
    Menu* tools = menu.submenu_add("Tree tools", nullptr, 0);
    if (tree.collapsable_get()) {
      list_tree_item(*tools, "Collapse all branches", CommandId::CollapseAll);
      list_tree_item(*tools, "Expand all branches", CommandId::ExpandAll);
    }
    if (options.has(TreeOption::Printable)) list_tree_item(*tools, "Print tree", CommandId::TreePrint);
    // This test is the opposite of the one for the main menu, so the statistics cannot be listed
    // in both places.
    if (!statistics_in_main) {
      list_tree_item(*tools, statistics_key ? "Statistics\tCtrl+S" : "Statistics", CommandId::TreeStatistics);
    }
    w->host_notices().tree_tools_add(&tree, *tools);
    if (!self.alive() || tree.window() != w) return false;
    tools->sort();
    submenu_drop_if_empty(menu, tools);
  }
  // The window may claim the menu at its end.
  if (w->host_notices().tree_menu_end(&tree)) return true;
  return false;
}
