// The pickers' folder tree: roots, paths of branches, listing on demand, a
// listed folder listed again when it is opened or focused (folders made or
// removed since come and go).
#include "tools/pickers/tw_folder_tree.h"

#include <algorithm>
#include <string>
#include <vector>

#include "controls/host/tw_control_host.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_folder_list.h"
#include "storage/tw_path.h"
#include "system/tw_message_pump.h"
#include "window/tw_window.h"

namespace {

// Shows the folders of the disk as a tree, reads them only as they are needed, and translates
// between branches and paths. ChildrenUnknown marks a branch whose folder has not been listed:
// branch_fill() clears the mark and lists it, while branch_refresh() compares only listed branches
// with the disk. Opening or focusing a branch goes through branch_prepare(), which uses both and
// then lists the children, so that each child shows whether it can be opened. path_of() climbs
// from a branch to its root, and path_open() walks down from the longest matching root. Calls that
// remove branches or move the focus can end the tree, hence the ControlRef tests after them.
bool folder_tree_separator(char16_t c) { return c == u'\\' || c == u'/'; }

// True when the path is the root's folder or lies below it (compared
// exactly).
bool folder_tree_under(const std::u16string& path, const std::u16string& root) {
  // Also keeps the indexing and comparing below inside the path.
  if (path.size() < root.size()) return false;
  // The drive letter of the program's form ("c:" is "C:"), then the names
  // exactly.
  const size_t drive = root.size() >= 2 && root[1] == u':' ? 1 : 0;
  // Setting bit 0x20 folds a letter to lower case: "C" (0x43) and "c" (0x63) both give 0x63.
  for (size_t i = 0; i < drive; ++i) {
    if ((path[i] | 0x20) != (root[i] | 0x20)) return false;
  }
  if (path.compare(drive, root.size() - drive, root, drive, root.size() - drive) != 0) return false;
  if (path.size() == root.size()) return true;
  // The match must end at a name's border. Below root "C:\a" the path "C:\ab" is refused, as "b"
  // is no separator; root "C:\" ends with one itself, so "C:\ab" lies below it.
  return folder_tree_separator(root.back()) || folder_tree_separator(path[root.size()]);
}

std::u16string folder_tree_wide(const String& s) { return s.length ? std::u16string(s.w_str()) : std::u16string(); }

}  // namespace

// The options are set before roots_set() creates the first branches. Names are case-sensitive, as
// in the comparisons here.
FolderTree::FolderTree() {
  tree_options.add(TreeOption::CaseSensitive);
  collapsable_set(true);
  roots_set(folder_roots_get());
}

void FolderTree::roots_set(const std::vector<FolderRoot>& roots) {
  clear();
  roots_ = roots;
  for (const FolderRoot& root : roots_) {
    TreeControlBranch* branch = branch_create(root.display, nullptr, BranchAddFlag::None, nullptr);
    if (branch) {
      // Without this mark branch_fill() would return at once and the root would look empty.
      branch->flags.add(BranchFlag::ChildrenUnknown);
      branch->icon = &g_picture_folder;
    }
  }
  // The roots show whether they can be opened.
  for (TreeBranchTable::Entry* e = main_branches().oldest; e; e = e->next) branch_fill(&e->value);
  layout_invalidate();
}

// Joins the root's path and the names down to the branch. A root shown as "Disk" with path "C:\"
// and branches "a" and "b" below it gives "C:\a\b". A null branch or an unknown root gives an
// empty string, which callers test for.
String FolderTree::path_of(const TreeControlBranch* branch) const {
  String out;
  if (!branch) return out;
  std::vector<const TreeControlBranch*> chain;
  for (const TreeControlBranch* b = branch; b; b = b->parent) chain.push_back(b);
  const TreeControlBranch* top = chain.back();
  for (const FolderRoot& root : roots_) {
    // A root is recognised by its display name, and the first match wins, so display names have to
    // differ.
    if (root.display == top->name) {
      out = root.path;
      break;
    }
  }
  if (out.is_empty()) return out;
  // The chain runs from the branch up to the root, so it is read backwards. The decrement in the
  // test skips the last element, the root, whose path is already in place.
  for (size_t i = chain.size() - 1; i-- > 0;) {
    std::u16string so_far = folder_tree_wide(out);
    if (!so_far.empty() && !folder_tree_separator(so_far.back())) out.append_wchar(u'\\');
    out.append_string(chain[i]->name);
  }
  return out;
}

// Focuses the deepest folder of the path that the tree can find. True therefore does not mean that
// the whole path exists; false means no matching root or branch, or that the tree ended on the
// way.
bool FolderTree::path_open(const String& wide_path) {
  std::u16string path = folder_tree_wide(wide_path);
  const FolderRoot* best = nullptr;
  for (const FolderRoot& root : roots_) {
    std::u16string r = folder_tree_wide(root.path);
    // The longest root wins: with "C:\" and "C:\work", the path "C:\work\x" starts from the
    // second.
    if (!r.empty() && folder_tree_under(path, r) && (!best || best->path.length < root.path.length)) best = &root;
  }
  if (!best) return false;
  TreeControlBranch* branch = child_find(best->display, nullptr);
  if (!branch) return false;
  ControlRef self(this);
  // The walk starts behind the root. For "C:\a\b" and root "C:\" it starts at 3 and finds "a" at 3
  // and "b" at 5.
  size_t at = static_cast<size_t>(best->path.length_wide());
  while (at < path.size()) {
    while (at < path.size() && folder_tree_separator(path[at])) ++at;
    size_t end = at;
    while (end < path.size() && !folder_tree_separator(path[end])) ++end;
    if (end == at) break;
    String name;
    name.assign_wide(path.substr(at, end - at).c_str());
    at = end;
    // Does nothing for a listed branch; an unlisted one has no children to search yet.
    branch_fill(branch);
    TreeControlBranch* child = child_find(name, branch);
    if (!child) {
      // A folder made since its parent was listed: listed again.
      branch_refresh(branch);
      if (!self.alive()) return false;
      child = child_find(name, branch);
    }
    if (!child) break;
    branch = child;
  }
  // Only the folders above are unfurled, enough to make the target visible while it stays furled
  // itself.
  if (branch->parent) unfurl_path(branch->parent);
  if (!self.alive()) return false;
  focus_branch_set(branch, TreeFocusFlags(), kTreeReasonKey);
  if (!self.alive()) return false;
  focus_reveal(0, RevealFlag::None);
  return true;
}

namespace {

// The names of the folders inside the folder at path (wide), as the
// finder lists them, without "." and "..".
std::vector<String> folder_tree_subfolders(String pattern) {
  std::vector<String> names;
  // The parameter is a copy, so the caller's path is not changed.
  path_append_w(&pattern, u"*.*");
  FileFinder finder;
  FileInfo info;
  for (bool found = finder.find_first_w(pattern, &info); found; found = finder.find_next_w(&info)) {
    if (!info.is_folder()) continue;
    std::u16string name = folder_tree_wide(info.name);
    if (name.empty() || name == u"." || name == u"..") continue;
    names.push_back(info.name);
  }
  return names;
}

}  // namespace

void FolderTree::branch_fill(TreeControlBranch* branch) {
  if (!branch || !branch->flags.has(BranchFlag::ChildrenUnknown)) return;
  // Cleared before listing, so a folder without subfolders counts as listed too and is not read
  // here again.
  branch->flags.remove(BranchFlag::ChildrenUnknown);
  for (const String& name : folder_tree_subfolders(path_of(branch))) {
    TreeControlBranch* child = branch_create(name, branch, BranchAddFlag::None, nullptr);
    if (!child) continue;
    // The children are left unlisted, which keeps one call to one level of the disk.
    child->flags.add(BranchFlag::ChildrenUnknown);
    child->icon = &g_picture_folder;
  }
  branch->flags.add(BranchFlag::Alphabetize);
  layout_invalidate();
}

// The parent is listed first, as a later listing would otherwise add its folders beside the new
// branch. The child is not marked ChildrenUnknown and so counts as empty; a caller that knows
// better adds the mark.
TreeControlBranch* FolderTree::child_add(TreeControlBranch* parent, const String& wide_name) {
  if (!parent) return nullptr;
  branch_fill(parent);
  TreeControlBranch* child = branch_create(wide_name, parent, BranchAddFlag::None, nullptr);
  if (child) child->icon = &g_picture_folder;
  layout_invalidate();
  return child;
}

// Adds and removes only what differs, so branches that remain keep their own children. Unlisted
// branches are left to branch_fill().
void FolderTree::branch_refresh(TreeControlBranch* branch) {
  if (!branch || branch->flags.has(BranchFlag::ChildrenUnknown)) return;
  // The folder's subfolders as they are now.
  std::vector<String> names = folder_tree_subfolders(path_of(branch));
  ControlRef self(this);
  // Branches of folders that went away leave the tree...
  std::vector<TreeControlBranch*> gone;
  if (TreeBranchTable* children = branch->children_if_any()) {
    for (TreeBranchTable::Entry* e = children->oldest; e; e = e->next) {
      const std::u16string name = folder_tree_wide(e->value.name);
      if (std::none_of(names.begin(), names.end(), [&](const String& n) { return folder_tree_wide(n) == name; })) {
        // Collected first and removed afterwards, because removing an entry during the walk would
        // pull away the link to the next.
        gone.push_back(&e->value);
      }
    }
  }
  for (TreeControlBranch* b : gone) {
    branch_remove(b);
    if (!self.alive()) return;
  }
  // ... and folders made since it was listed join it.
  bool added = false;
  for (const String& name : names) {
    if (child_find(name, branch)) continue;
    TreeControlBranch* child = branch_create(name, branch, BranchAddFlag::None, nullptr);
    if (!child) continue;
    child->flags.add(BranchFlag::ChildrenUnknown);
    child->icon = &g_picture_folder;
    added = true;
  }
  if (added || !gone.empty()) layout_invalidate();
}

void FolderTree::branch_prepare(TreeControlBranch* branch) {
  if (!branch) return;
  WaitCursor wait;
  // The order matters: refresh skips an unlisted branch and fill skips a listed one, so one of
  // them reads the folder. The other way round a new branch would be read twice.
  branch_refresh(branch);
  branch_fill(branch);
  if (TreeBranchTable* children = branch->children_if_any()) {
    for (TreeBranchTable::Entry* e = children->oldest; e; e = e->next) branch_fill(&e->value);
  }
}

void FolderTree::branch_toggling(TreeControlBranch* branch) {
  // Asked before the branch changes, so a furled one is about to open; closing reads nothing.
  if (branch && !branch->is_unfurled()) branch_prepare(branch);
}

void FolderTree::focus_changed_hook(int32_t reason, TreeControlBranch* old_branch, TreeFocusFlags flags) {
  branch_prepare(focus_get());
}

bool FolderTree::network_search(bool report_none) {
  WindowBase* owner = window() ? window()->dialog_owner() : nullptr;
  // The message needs a window with a dialog owner; without one the call stays silent.
  if (report_none && owner) {
    owner->message_box_wide(u"Sorry, no network computers could be found.", u"Network", MessageFlag::None, &g_picture_network);
  }
  return false;
}
