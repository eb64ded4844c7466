// Branches addressed by a path of names (anchored at the main branches by
// a leading separator, once or doubled; otherwise relative to them or to
// the focused branch), selected along the path as a chain of focus
// changes, deleted by path; and the branch, its furl box and the ancestor
// whose connector line lie under a point.
#include <algorithm>

#include "controls/host/tw_control_host.h"
#include "controls/tree/tree_texts.h"
#include "controls/tree/tw_tree.h"

namespace {

// Null, empty and whitespace-only paths all count as blank: path_find and path_select refuse them,
// while path_is_top_level answers true.
bool tree_path_blank(const char16_t* path) {
  if (!path) return true;
  for (const char16_t* p = path; *p; ++p) {
    if (*p != u' ' && *p != u'\t' && *p != u'\r' && *p != u'\n') return false;
  }
  return true;
}

}  // namespace

String TreeControl::focus_branch_name_get() const { return focus_ ? focus_->name : String(); }

String TreeControl::branch_path_get(int leading) const { return focus_ ? branch_path_build(focus_, leading) : String(); }

// Looks each name up below the branch found before it, starting among the main branches when there
// is none. With / as the separator, //A/B finds A and then B under it, and A/ finds A. An empty
// name in the middle, as in A//B, is looked up like any other.
TreeControlBranch* TreeControl::path_find(const char16_t* path, FlagWord<TreePathFlag> flags) const {
  if (tree_path_blank(path)) return nullptr;
  const char16_t* p = path;
  TreeControlBranch* branch = flags.has(TreePathFlag::FromFocus) ? focus_ : nullptr;
  // A leading separator overrides FromFocus; a path of nothing more finds no branch.
  if (*p == separator) {
    branch = nullptr;
    ++p;
    if (*p == separator) ++p;
  }
  if (!*p) return nullptr;
  while (*p) {
    const char16_t* end = p;
    while (*end && *end != separator) ++end;
    String name;
    name.assign_wide(p, static_cast<int>(end - p));
    branch = child_find(name, branch);
    if (!branch) return nullptr;
    // The last name ends at the terminating zero, and stepping over it would read past the string.
    if (!*end) break;
    p = end + 1;
  }
  return branch;
}

TreeControlBranch* TreeControl::path_find_narrow(const char* path8, FlagWord<TreePathFlag> flags) const {
  return path_find(tree_widen(path8).w_str(), flags);
}

// OneStep resolves the whole path first and changes the focus once. Otherwise every branch on the
// way takes the focus in turn, and handlers run by these changes may destroy the tree, hence the
// repeated checks of self.
bool TreeControl::path_select(const char16_t* path, FlagWord<TreePathFlag> flags, int32_t reason) {
  if (tree_path_blank(path)) return false;
  ControlRef self(this);
  if (flags.has(TreePathFlag::OneStep)) {
    TreeControlBranch* branch = path_find(path, flags);
    return branch && focus_branch_set(branch, TreeFocusFlag::None, reason);
  }
  if (!flags.has(TreePathFlag::Quiet) && (!item_event_query(reason, nullptr, 0) || !self.alive())) return false;
  const char16_t* p = path;
  TreeControlBranch* branch = flags.has(TreePathFlag::FromFocus) ? focus_ : nullptr;
  if (*p == separator) {
    branch = nullptr;
    ++p;
    if (*p == separator) ++p;
  }
  // Without ClearOnFailure the focus stays on the last branch reached.
  auto failed = [&] {
    if (self.alive() && flags.has(TreePathFlag::ClearOnFailure)) focus_clear();
    return false;
  };
  while (*p) {
    const char16_t* end = p;
    while (*end && *end != separator) ++end;
    String name;
    name.assign_wide(p, static_cast<int>(end - p));
    TreeControlBranch* child = child_find(name, branch);
    if (!child) return failed();
    if (child != focus_ && !focus_branch_set(child, TreeFocusFlag::None, reason)) return failed();
    if (!self.alive()) return false;
    branch = child;
    if (!*end) break;
    p = end + 1;
  }
  // The branch is null for a path of separators alone, and differs from the focus when the focus
  // was moved elsewhere during the walk.
  if (!branch || branch != focus_) return failed();
  if (flags.has(TreePathFlag::UnfurlReached) && branch->has_children() && !branch->is_unfurled()) {
    branch->flags.add(BranchFlag::Unfurled);
    // The reveal below lays the tree out again, so it already counts the unfurled children.
    layout_invalidate();
  }
  focus_reveal_by_flags(flags);
  if (!self.alive()) return false;
  // Comes after the reveal, which may itself have scrolled sideways.
  if (flags.has(TreePathFlag::LeftEdge)) horizontal_offset_set(0);
  if (!self.alive()) return false;
  if (!flags.has(TreePathFlag::Quiet)) item_event_notice(reason, branch, 0);
  return true;
}

bool TreeControl::path_select_narrow(const char* path8, FlagWord<TreePathFlag> flags, int32_t reason) {
  return path_select(tree_widen(path8).w_str(), flags, reason);
}

bool TreeControl::path_delete(const char16_t* path) { return branch_remove(path_find(path, TreePathFlag::None)); }

// True for /A and //A, but not for A, /A/B or /A/, since a separator behind the name already
// counts as a second level.
bool TreeControl::path_is_top_level(const char16_t* path) const {
  if (tree_path_blank(path)) return true;
  const char16_t* p = path;
  if (*p != separator) return false;
  ++p;
  if (*p == separator) ++p;
  if (!*p) return false;
  for (; *p; ++p) {
    if (*p == separator) return false;
  }
  return true;
}

Rect TreeControl::furl_box_rect_get(TreeControlBranch* branch) {
  if (!collapsable_ || !branch || !layout_ensure() || !branch->is_displayed()) return Rect(0, 0, -1, -1);
  const Rect line = branch_line_rect_get(branch);
  const int size = metrics_.furl_box;
  int top = line.top + (line.height() - size) / 2;
  // A box taller than the row would be centred above it, so the top padding is the upper limit.
  top = std::max(top, line.top + metrics_.label_padding.top);
  return Rect(line.left, top, line.left + size - 1, top + size - 1);
}

TreeControlBranch* TreeControl::branch_at_point(Point point, bool* on_text) {
  if (on_text) *on_text = false;
  if (!layout_ensure() || !inner_rect_get().contains_point(point)) return nullptr;
  const Point origin = scroll_origin_get();
  const int y = point.y - origin.y;
  for (TreeControlBranch* b = first_line_; b; b = b->next_line) {
    // Rows run from top to bottom, so a point above this row lies in a gap or over the first row.
    if (y < b->line_rect.top) return nullptr;
    if (y <= b->line_rect.bottom) {
      if (on_text) {
        int text_left = b->line_rect.left + (collapsable_ ? metrics_.furl_box : 0);
        if (show_icons_ && b->icon) text_left += b->icon_size + metrics_.icon_gap;
        *on_text = point.x - origin.x >= text_left;
      }
      return b;
    }
  }
  return nullptr;
}

TreeControlBranch* TreeControl::connector_at_point(Point point) {
  TreeControlBranch* branch = branch_at_point(point, nullptr);
  if (!branch || metrics_.indent <= 0) return nullptr;
  const int x = point.x - scroll_origin_get().x;
  if (x >= branch->line_rect.left) return nullptr;
  // Each indent step to the left is one ancestor. With the row starting at 60 and an indent of 20,
  // x from 40 to 59 gives 1, the parent, and x = 39 gives 2. Running out of ancestors gives null.
  int levels = (branch->line_rect.left - x - 1) / metrics_.indent + 1;
  for (; branch && levels > 0; --levels) branch = branch->parent;
  return branch;
}
