// The order of siblings (a branch moved one place earlier or later in its
// table) and furling or unfurling all branches, or a branch with all its
// descendants, at once.
#include "controls/tree/tw_tree.h"

namespace {

// Every branch of the table and below: furled, or unfurled unless locked.
void tree_furl_every(TreeBranchTable& table, bool furl) {
  for (TreeBranchTable::Entry* e = table.oldest; e; e = e->next) {
    TreeControlBranch& b = e->value;
    if (furl) {
      b.flags.remove(BranchFlag::Unfurled);
    } else if (!b.is_locked()) {
      b.flags.add(BranchFlag::Unfurled);
    }
    if (TreeBranchTable* below = b.children_if_any()) tree_furl_every(*below, furl);
  }
}

}  // namespace

bool TreeControl::branch_move_up(TreeControlBranch* branch) {
  TreeBranchTable::Entry* entry = entry_of(branch);
  if (!entry || !sibling_table_get(branch)->move_earlier(entry)) return false;
  layout_invalidate();
  return true;
}

bool TreeControl::branch_move_down(TreeControlBranch* branch) {
  TreeBranchTable::Entry* entry = entry_of(branch);
  if (!entry || !sibling_table_get(branch)->move_later(entry)) return false;
  layout_invalidate();
  return true;
}

bool TreeControl::all_furl_set(bool furl) {
  if (!has_branches()) return false;
  tree_furl_every(main_, furl);
  layout_invalidate();
  ControlRef self(this);
  if (furl) {
    focus_clear();
    if (self.alive()) offsets_reset();
  } else {
    offsets_reset();
  }
  return self.alive();
}

void TreeControl::branch_furl_all(bool furl, TreeControlBranch* branch) {
  if (!branch) return;
  branch->flags.set(BranchFlag::Unfurled, !furl);
  if (TreeBranchTable* below = branch->children_if_any()) tree_furl_every(*below, furl);
  layout_invalidate();
  ControlRef self(this);
  if (furl) {
    // A focus furled out of sight comes back to the furled branch.
    if (branch->has_descendant(focus_)) focus_branch_set(branch, TreeFocusFlag::None, kTreeReasonKey);
    if (self.alive()) offsets_reset();
  } else if (focus_) {
    branch_and_children_reveal(focus_);
  }
}
