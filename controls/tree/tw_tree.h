// TreeControl: named branches in a hierarchy. This file holds what a tree
// is before its branch model exists (its type, look and scrollbars) and its
// reports to owners and window; branches, layout, navigation, editing and
// the clipboard come with the tree concerns (controls/README.md).
#pragma once

#include "controls/control/tw_control.h"
#include "controls/scrollbar/tw_scrollbar.h"

struct TreeControlBranch;

class TreeControl : public Control {
 public:
  Scrollbar horizontal_bar;
  Scrollbar vertical_bar;

  TreeControl();
  TreeControl(const TreeControl& other);

  void subcontrols_register() override;
  int window_attach_after(ControlHost* host) override;
  bool command_dispatch(int32_t id) override;

  // A branch was added with the notify flag, or a branch with data was
  // added or changed: offered to the owners, then the window.
  bool branch_added_notice(TreeControlBranch* branch);
  bool branch_data_notice(TreeControlBranch* branch);

  // ---- Scrolling into view ----
  // Until the tree lays out branches there is nothing to reveal: these
  // answer false and leave the view alone.
  bool branch_reveal(TreeControlBranch* branch, int32_t mode, int32_t flags) { return false; }
  bool branch_and_children_reveal(TreeControlBranch* branch) { return false; }

  // ======== Metrics (tree/tree_metrics.cpp) ========
  // Six interface units high; as wide as its laid-out branches once the
  // tree model lays them out (0 until then).
  int natural_height_get(int width) override;
  // The root switches the scrollbars on with the control; they stay off
  // until the control's own layout shows them.
  void displayed_after(bool on) override;

  // ---- Value and saved state (tree/tree_values.cpp) ----
  // A tree is at its default while it has no branches; its saved record of
  // branches comes with the tree model.
  bool value_is_default() const override;
  bool value_exchange(VarStore& store) override;
  using Control::value_exchange;
};
