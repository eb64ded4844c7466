// The tree's focused branch: the guarded change with the window's and the
// owners' say and the notices after it, furling and unfurling on the way,
// moving by navigation step or by name, clearing; deleting the focused
// branch after asking, renaming it, its help and its name on the
// clipboard; type-ahead among its siblings; and which branches may receive
// a dragged one.
#include "controls/control/tw_control_notices.h"
#include "controls/host/tw_control_host.h"
#include "controls/tree/tw_tree.h"
#include "controls/tree/tree_texts.h"

namespace {

// How many separators a path has.
int tree_separators_count(const String& path, char16_t separator) {
  int count = 0;
  const char16_t* t = path.w_str();
  // Each comparison adds 0 or 1, so "a/b/c" with '/' gives 2.
  for (int i = 0; i < path.length_wide(); ++i) count += t[i] == separator;
  return count;
}

// Only a to z change (97 becomes 65); other characters, accented ones included, are returned as
// they are.
char16_t tree_upper_ascii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

}  // namespace

void TreeControl::branch_invalidate(TreeControlBranch* branch) {
  if (branch) invalidate();
}

void TreeControl::hot_branch_set(TreeControlBranch* branch) {
  if (hot_ == branch) return;
  hot_ = branch;
  invalidate();
}

// The hook, the owners and the window each may destroy the tree, so it is checked before its
// members are used again. The buttons come last, since their state depends on the focus that
// results.
void TreeControl::focus_changed_notices(int32_t reason, TreeControlBranch* old_branch, TreeFocusFlags flags) {
  ControlRef self(this);
  invalidate();
  focus_changed_hook(reason, old_branch, flags);
  if (!self.alive()) return;
  notice_owners_first(
      this, [&](Control* o) { o->owner_notices().notice_tree_focus(this, old_branch, reason); },
      [&](ControlHost* w) { w->host_notices().tree_focus_changed(this, old_branch, reason); });
  if (self.alive()) feature_buttons_enable();
}

// Asks first, then commits a running rename, furls and unfurls, moves the focus, reports it and
// finally scrolls the branch into view. A refusal leaves the focus where it was.
bool TreeControl::focus_branch_set(TreeControlBranch* branch, TreeFocusFlags flags, int32_t reason) {
  if (!branch) return false;
  ControlRef self(this);
  if (branch == focus_) {
    if (flags.has(TreeFocusFlag::Unfurl)) {
      for (TreeControlBranch* b = branch->parent; b; b = b->parent) b->flags.add(BranchFlag::Unfurled);
      if (branch->has_children()) branch->flags.add(BranchFlag::Unfurled);
      layout_invalidate();
    }
    // A branch that has the focus already counts as success only for callers that pass
    // AlreadyTrue.
    return flags.has(TreeFocusFlag::AlreadyTrue);
  }
  if (flags.has(TreeFocusFlag::NotParent) && focus_ && focus_->parent == branch) return false;
  ControlHost* host = window();
  // Without a host the focus simply moves: no veto, no notice, no unfurling.
  if (!host) {
    focus_ = branch;
    return true;
  }
  if (focus_guard_) return false;
  // While set, a focus_branch_set called from one of the notices below is refused instead of
  // nesting.
  focus_guard_ = true;
  auto done = [&](bool result) {
    // The guard is a member, so it must not be written once the tree is gone.
    if (self.alive()) focus_guard_ = false;
    return result;
  };
  // The host hears this even for a Quiet change; Quiet skips only the veto round and the later
  // notices.
  if (!host->host_notices().tree_focus_setting(this, branch, flags) || !self.alive()) return done(false);
  if (!flags.has(TreeFocusFlag::Quiet)) {
    // The callables answer true to refuse, hence the negation of focus_may_change.
    bool allowed = notice_query(
        this, [&](Control*) { return !focus_may_change(reason, branch, flags); },
        [&](Control* o) { return o->owner_notices().veto_tree_focus(this, branch, reason); },
        [&](ControlHost* w) { return w->host_notices().tree_focus_veto(this, branch, reason); });
    if (!allowed || !self.alive()) return done(false);
  }
  layout_ensure();
  // Compared after the rename, so the tree is searched for the branch only if something was
  // removed in between.
  const uint64_t removals = removals_;
  if (is_renaming()) {
    if (!rename_commit(false) || !self.alive()) return done(false);
    focus_request();
    if (!self.alive()) return done(false);
  }
  // Branches may have gone meanwhile (a rename to an empty name, a
  // window's notice).
  if (removals != removals_ && !branch_is_in_tree(branch)) return done(false);
  // Read after the rename commit, which may have removed branches; an earlier copy could point at
  // one that is gone.
  TreeControlBranch* old_branch = focus_;
  if (auto_furl) {
    // Furls upwards until it meets a branch that also holds the new focus. Going from A/B/C to A/D
    // takes the unfurled mark from C and B and stops at A; locked branches stay open.
    for (TreeControlBranch* b = old_branch; b && self.alive(); b = b->parent) {
      if (b == branch || b->has_descendant(branch)) break;
      if (b->is_unfurled() && !b->is_locked()) {
        b->flags.remove(BranchFlag::Unfurled);
        layout_invalidate();
      }
    }
  }
  bool unfurled = false;
  // The |= evaluates the change for every ancestor, so none stays furled because an earlier one
  // was already opened.
  for (TreeControlBranch* b = branch->parent; b; b = b->parent) unfurled |= b->flags.change(BranchFlag::Unfurled, true);
  if ((flags.has(TreeFocusFlag::Unfurl) || auto_unfurl) && branch->has_children()) {
    unfurled |= branch->flags.change(BranchFlag::Unfurled, true);
  }
  if (unfurled) layout_invalidate();
  branch_invalidate(old_branch);
  focus_ = branch;
  branch_invalidate(branch);
  if (!flags.has(TreeFocusFlag::Quiet)) {
    focus_changed_notices(reason, old_branch, flags);
    if (!self.alive()) return false;
  }
  // The guard does not hold back focus_clear, so a notice may have taken the focus away.
  if (focus_ == branch) branch_reveal(branch, 0, RevealFlag::None);
  return done(true);
}

bool TreeControl::focus_move(TreeStep step, TreeFocusFlags flags, int32_t reason) {
  // With no focus there is no line to step from, so both directions begin at the first branch.
  if (!focus_ && (step == TreeStep::PreviousLine || step == TreeStep::NextLine)) step = TreeStep::First;
  TreeControlBranch* target = navigate(step, TreeStepFlag::None);
  return target ? focus_branch_set(target, flags, reason) : false;
}

bool TreeControl::focus_branch_by_text(const char16_t* text, TreeFocusFlags flags, int32_t reason) {
  if (!text) return false;
  for (TreeControlBranch* b = branch_next_any(nullptr); b; b = branch_next_any(b)) {
    // With duplicate names the first one decides: if its change is refused, later ones are not
    // tried.
    if (b->name.equals_wide(text)) return focus_branch_set(b, flags, reason);
  }
  return false;
}

bool TreeControl::focus_branch_by_text_narrow(const char* text8, TreeFocusFlags flags, int32_t reason) {
  return focus_branch_by_text(tree_widen(text8).w_str(), flags, reason);
}

bool TreeControl::focus_clear() {
  if (!focus_) return true;
  ControlRef self(this);
  bool allowed = notice_query(
      this, [&](Control*) { return !focus_may_change(kTreeReasonCleared, nullptr, TreeFocusFlag::None); },
      [&](Control* o) { return o->owner_notices().veto_tree_focus(this, nullptr, kTreeReasonCleared); },
      [&](ControlHost* w) { return w->host_notices().tree_focus_veto(this, nullptr, kTreeReasonCleared); });
  if (!allowed || !self.alive()) return false;
  TreeControlBranch* old_branch = focus_;
  // Cleared before the notices, so listeners already see a tree without focus.
  focus_ = nullptr;
  focus_changed_notices(kTreeReasonCleared, old_branch, TreeFocusFlag::None);
  return self.alive();
}

bool TreeControl::focus_branch_delete() {
  if (!focus_ || is_renaming()) return false;
  ControlRef self(this);
  if (!branch_remove(focus_) || !self.alive()) return false;
  invalidate();
  return true;
}

bool TreeControl::focus_branch_delete_ask() {
  if (!may_delete(focus_)) return false;
  // Counts direct children only: one child with five of its own is announced as 1 child branch. A
  // branch without children is deleted unasked.
  const int children = focus_->child_count();
  if (children > 0) {
    String text;
    text.assign_wide(u"Do you want to delete the branch \"");
    text.append_string(focus_->name);
    text.append_wide(u"\" and its ");
    text.append_int_wide(children);
    text.append_wide(children >= 2 ? u" child branches?" : u" child branch?");
    ControlRef self(this);
    ControlHost* host = window();
    bool ok = !host || host->host_confirm_wide(tree_text(u"Delete Branch?"), text);
    if (!self.alive()) return true;
    // True means the command was dealt with, not that the branch was deleted.
    if (!ok) return true;
  }
  return focus_branch_delete();
}

bool TreeControl::focus_branch_rename(FlagWord<TreeRenameOption> options) {
  if (is_renaming()) return true;
  return rename_begin(focus_, options);
}

bool TreeControl::focus_branch_help() {
  if (!focus_) return false;
  String topic = focus_->help_text.length > 0 ? focus_->help_text : help_topic_get();
  if (topic.is_empty() || !window()) return false;
  String file = help().file.is_empty() ? window()->host_help_file_get() : help().file;
  window()->host_help_show(file, topic, this);
  return true;
}

bool TreeControl::type_ahead(char typed) {
  // The cast through unsigned char keeps a byte above 127 from turning negative and widening to a
  // wrong character.
  char16_t wanted = tree_upper_ascii(static_cast<unsigned char>(typed));
  auto matches = [&](const TreeControlBranch* b) {
    char16_t first = b->name.length_wide() > 0 ? b->name.w_str()[0] : 0;
    return first != 0 && first < 256 && tree_upper_ascii(first) == wanted;
  };
  // The siblings after the focused branch in display order, then from the
  // first one up to it.
  const bool displayed = layout_ensure();
  TreeControlBranch* first = nullptr;
  if (focus_) {
    first = focus_;
    while (TreeControlBranch* p = sibling_previous(first, displayed)) first = p;
  } else {
    // Without a valid layout the stored order of the main branches is used.
    first = displayed ? first_all_ : (main_.oldest ? &main_.oldest->value : nullptr);
  }
  TreeControlBranch* match = nullptr;
  for (TreeControlBranch* b = focus_ ? sibling_next(focus_, displayed) : first; b && !match;
       b = sibling_next(b, displayed)) {
    if (matches(b)) match = b;
  }
  // Wraps round. With Apple, Bar, Avocado and the focus on Avocado, typing "a" finds nothing after
  // it and lands on Apple here.
  for (TreeControlBranch* b = first; b && b != focus_ && !match; b = sibling_next(b, displayed)) {
    if (matches(b)) match = b;
  }
  return match ? focus_branch_set(match, TreeFocusFlag::TypeAhead, kTreeReasonTypeAhead) : false;
}

bool TreeControl::focus_text_copy() {
  if (!focus_ || !window()) return false;
  return window()->host_clipboard_text_set(focus_->name);
}

bool TreeControl::drop_target_allowed(TreeControlBranch* target) const {
  if (!drag_path_check) return true;
  String dragged = drag_path;
  // The closing separator makes prefixes end at whole names, so "A/B" does not match "A/BC".
  dragged.append_wchar(separator);
  if (!target) {
    // Refused when the dragged branch is a main branch already.
    const char16_t* t = drag_path.w_str();
    int n = drag_path.length_wide();
    int i = 0;
    // Up to two leading separators are skipped; one found after them means that the branch lies
    // below a main branch.
    if (i < n && t[i] == separator) ++i;
    if (i < n && t[i] == separator) ++i;
    for (; i < n; ++i) {
      if (t[i] == separator) return true;
    }
    return false;
  }
  // For a dragged A/B, the target A/B/C gives "A/B/C/", which begins with "A/B/" and is refused as
  // inside it. The target A gives "A/", one separator fewer, and is refused as its parent. For a
  // dragged R/A/B the target R is two levels up and allowed.
  String path = branch_path_build(target, 1);
  path.append_wchar(separator);
  // The dragged branch itself or a branch inside it.
  if (path.starts_with_wide(dragged.w_str(), dragged.length_wide())) return false;
  // Its parent.
  if (dragged.starts_with_wide(path.w_str(), path.length_wide()) &&
      tree_separators_count(dragged, separator) == tree_separators_count(path, separator) + 1) {
    return false;
  }
  return true;
}
