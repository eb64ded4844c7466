// The viewer's contents tree: a branch for each table-of-contents entry,
// its text taken as a path (levels separated by backslashes); selecting a
// branch shows that entry's place, and the topic shown is located in it.
#pragma once

#include "controls/tree/tw_tree.h"
#include "help/viewer/tw_help_navigator.h"

class HelpContentsTree : public TreeControl {
 public:
  explicit HelpContentsTree(HelpNavigator* navigator) : navigator_(navigator) {}

  // Rebuilt from the document's contents table, in its order.
  void contents_fill();
  // Selects the branch whose path is the title of the topic shown; false
  // when there is none (or no title).
  bool topic_locate();

 protected:
  void focus_changed_hook(int32_t reason, TreeControlBranch* old_branch, TreeFocusFlags flags) override;

 private:
  HelpNavigator* navigator_;
  bool locating_ = false;  // the viewer selects: the selection is no request
};
