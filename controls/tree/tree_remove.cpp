// Removing branches: the vetoes of the window, the tree and its owners,
// the focus moved off the branch first, the subtree destroyed with its
// entry, the notices with the branch's path; and clearing the whole tree.
#include "controls/control/tw_control_notices.h"
#include "controls/host/tw_control_host.h"
#include "controls/tree/tw_tree.h"

namespace {

// A focus that stays inside the removed subtree after this many moves is
// cleared.
constexpr int kTreeFocusMovesMax = 255;

}  // namespace

void TreeControl::branch_pointers_forget(const TreeControlBranch* branch) {
  auto inside = [&](const TreeControlBranch* p) { return p && (p == branch || branch->has_descendant(p)); };
  if (inside(focus_)) focus_ = nullptr;
  if (inside(hot_)) hot_ = nullptr;
  if (inside(pressed_)) pressed_ = nullptr;
  if (inside(clicked_)) clicked_ = nullptr;
  if (inside(rename_candidate_)) rename_candidate_ = nullptr;
  if (inside(balloon_hover_)) balloon_hover_ = nullptr;
  if (inside(balloon_branch_)) balloon_branch_ = nullptr;
}

bool TreeControl::branch_remove(TreeControlBranch* branch) {
  if (!branch) return false;
  ControlRef self(this);
  drag_path.free();
  const uint64_t removals = removals_;
  auto gone = [&] { return !self.alive() || (removals != removals_ && !branch_is_in_tree(branch)); };
  if (ControlHost* host = window()) {
    if (host->host_notices().tree_branch_removing(this, branch) || gone()) return false;
  }
  if (notice_veto(
          this, true,
          [&](Control* c) {
            return c == this ? branch_remove_veto(branch) : c->owner_notices().veto_branch_remove(this, branch);
          },
          [&](ControlHost*) { return false; }) ||
      gone()) {
    return false;
  }
  const String path = branch_path_build(branch, 1);

  // The focus leaves the subtree: the branch's neighbours, else its parent.
  for (int moves = 0; moves < kTreeFocusMovesMax && focus_ && (focus_ == branch || branch->has_descendant(focus_));
       ++moves) {
    TreeControlBranch* target = nullptr;
    if (focus_ == branch) {
      const bool displayed = layout_ensure();
      target = sibling_next(branch, displayed);
      if (!target) target = sibling_previous(branch, displayed);
      if (!target) target = branch->parent;
    } else {
      target = focus_->parent;
    }
    if (!target || !focus_branch_set(target, TreeFocusFlag::None, kTreeReasonCleared)) {
      if (!self.alive()) return false;
      focus_ = nullptr;
    }
    if (gone()) return false;
  }
  if (is_renaming() && focus_ == nullptr) rename_editor_close();

  // The entry goes, and the subtree with it.
  branch_pointers_forget(branch);
  TreeBranchTable* table = sibling_table_get(branch);
  TreeBranchTable::Entry* entry = entry_of(branch);
  if (!entry) return false;
  table->remove_entry(entry);
  ++removals_;
  first_line_ = last_line_ = first_all_ = last_all_ = nullptr;
  if (focus_ && !focus_->has_children()) focus_->flags.remove(BranchFlag::Unfurled);
  layout_invalidate();

  if (ControlHost* host = window()) {
    host->host_notices().tree_branch_removed(this, path);
    if (!self.alive()) return true;
  }
  branch_removed_hook(path);
  if (!self.alive()) return true;
  notice_owners_first(
      this, [&](Control* o) { o->owner_notices().notice_branch_removed(this, path); }, [](ControlHost*) {});
  if (self.alive()) feature_buttons_enable();
  return true;
}

void TreeControl::do_clear() {
  ControlRef self(this);
  rename_editor_close();
  if (!self.alive()) return;
  focus_ = hot_ = pressed_ = clicked_ = rename_candidate_ = balloon_hover_ = balloon_branch_ = nullptr;
  first_line_ = last_line_ = first_all_ = last_all_ = nullptr;
  main_.clear();
  ++removals_;
  h_scroll_ = v_scroll_ = 0;
  layout_invalidate();
  feature_buttons_enable();
}
