// The tree's balloon over a branch whose label the tree's visible area cuts
// off (a deep branch, a long name, the tree scrolled sideways): the balloon
// shows the whole label (in the tree's font, at once), and follows the
// pointer from branch to branch.
// Tests: controls/tests/item_balloon_test.cpp
#include "controls/balloon/tw_balloon_help.h"
#include "controls/tree/tw_tree.h"

bool TreeControl::branch_label_clipped(const TreeControlBranch* branch, Rect* line) {
  if (!branch || !branch->is_displayed() || !layout_ensure()) return false;
  Rect row = branch->line_rect;
  row.add_point(scroll_origin_get());
  const Rect visible = inner_rect_visible_get();
  if (row.left >= visible.left && row.right <= visible.right) return false;
  if (line) *line = row;
  return true;
}

bool TreeControl::balloon_request_fill(BalloonRequest& request, Point point) {
  balloon_branch_ = nullptr;
  if (request.control != this || is_renaming() || !window()) return false;
  if (!inner_rect_visible_get().contains_point(point)) return false;
  TreeControlBranch* branch = branch_at_point(point, nullptr);
  Rect line;
  if (!branch_label_clipped(branch, &line)) return false;
  const String label = branch_display_text_get(branch);
  if (label.length_wide() <= 0) return false;
  String text("\xFF\xFE", 2);
  text.append_string(label);
  // The row across the tree's visible area.
  Rect row = line;
  const Rect visible = inner_rect_visible_get();
  row.left = visible.left;
  row.right = visible.right;
  balloon_request_item_set(request, *this, text, row);
  balloon_branch_ = branch;
  return false;
}

void TreeControl::balloon_branch_track(Point point) {
  TreeControlBranch* branch = is_renaming() ? nullptr : branch_at_point(point, nullptr);
  if (branch == balloon_hover_) return;
  balloon_hover_ = branch;
  if (balloon_branch_ || branch_label_clipped(branch, nullptr)) balloon_refresh(point);
}
