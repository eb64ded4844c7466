// FolderTree: the folder tree of the file and directory pickers. Its main
// branches are the roots of the file systems a person browses ("/", the
// home folder, the mounted file systems), shown as Linux paths; below them
// each folder's subfolders, by their names exactly as the program's paths
// hold them. A folder is listed when it is first needed: its own branch
// when it is opened or focused, and its children one level ahead, so that
// every branch shown knows whether it can be opened; opened or focused
// again, it is listed again. Names compare exactly.
#pragma once

#include <vector>

#include "controls/tree/tw_tree.h"
#include "system/tw_places.h"

class Menu;
class WindowBase;

// The folder commands of the tree's menu.
constexpr int32_t kCommandFolderCreate = 11096;
constexpr int32_t kCommandFolderDelete = 11095;
constexpr int32_t kCommandNetworkSearch = 11235;

class FolderTree : public TreeControl {
 public:
  FolderTree();

  // The roots, replaced (tests give their own).
  void roots_set(const std::vector<FolderRoot>& roots);
  const std::vector<FolderRoot>& roots_get() const { return roots_; }

  // The branch's folder in the program's form (UTF-16): a root's own path,
  // below it the branch names joined by "\"; empty for null.
  String path_of(const TreeControlBranch* branch) const;
  // The focused branch's folder; empty with nothing focused.
  String path_get() const { return path_of(focus_get()); }
  // Opens the branches down to the folder (program form, "\" or "/"
  // between names) and focuses the deepest one that exists (a folder made
  // since its parent was listed included). False, the focus left alone,
  // when no root holds the path.
  bool path_open(const String& wide_path);
  // Lists the branch's subfolders once (a listing that fails leaves it
  // without children).
  void branch_fill(TreeControlBranch* branch);
  // A listed branch's children brought up to the folder as it is now:
  // subfolders made since join it, branches of folders gone leave it.
  // Nothing for a branch not listed yet.
  void branch_refresh(TreeControlBranch* branch);
  // Adds the branch of a subfolder just made (filled: it has no children).
  TreeControlBranch* child_add(TreeControlBranch* parent, const String& wide_name);
  // Create folder: asks for a name (the prompt "Create Folder") and makes
  // the folder, with its missing parents, in the focused folder; its branch
  // joins the tree. A failure is reported and changes nothing. False
  // without a focused folder (the error sound), when cancelled or failed.
  bool folder_create_ask(WindowBase* owner);
  // Delete folder: an empty folder goes at once; one with contents only
  // after the question, into the desktop's trash or, when asked so,
  // permanently. Its branch leaves the tree; a failure is reported.
  bool folder_delete_ask(WindowBase* owner);
  // The tree's menu items: Create folder and Delete folder while a folder
  // is focused.
  void menu_items_add(Menu& menu);
  // The network's computers: none on this system; false (nothing added),
  // telling the person when report_none is set.
  bool network_search(bool report_none);

 protected:
  void branch_toggling(TreeControlBranch* branch) override;
  void focus_changed_hook(int32_t reason, TreeControlBranch* old_branch, TreeFocusFlags flags) override;

 private:
  // The branch's children filled, and theirs one level ahead.
  void branch_prepare(TreeControlBranch* branch);
  std::vector<FolderRoot> roots_;
};
