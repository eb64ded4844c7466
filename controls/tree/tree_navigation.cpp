// Navigation over the laid-out lines: line rectangles, steps by lines and
// by pixels, the lines in view, siblings in display or insertion order,
// and the targets of the navigation steps the keys and commands use.
#include <cstdlib>

#include "controls/tree/tw_tree.h"

// Answers where lines are and where a step leads, working on the links and rectangles the layout
// leaves in each branch. Line rectangles are kept in content coordinates, and this origin, the
// inner corner less the scroll offsets, moves them into the control's place. Most methods call
// layout_ensure first and give null or an empty rectangle when it fails. The navigation steps
// return a target and leave it to the caller to move the focus.
Point TreeControl::scroll_origin_get() const {
  const Rect& inner = inner_rect_get();
  return Point(inner.left - h_scroll_, inner.top - v_scroll_);
}

// Right and bottom edges are inclusive, so (0, 0, -1, -1) is an empty rectangle; it stands for a
// branch without a displayed line.
Rect TreeControl::branch_line_rect_get(TreeControlBranch* branch) {
  if (!branch || !layout_ensure() || !branch->is_displayed()) return Rect(0, 0, -1, -1);
  Rect line = branch->line_rect;
  line.add_point(scroll_origin_get());
  return line;
}

// branch_paint stores this rectangle with the scroll origin already added, so it isn't added again
// here.
Rect TreeControl::branch_label_rect_get(TreeControlBranch* branch) {
  if (!branch || !layout_ensure()) return Rect(0, 0, -1, -1);
  return branch->label_rect;
}

// Walks count lines down, or up when negative, and stops at the first or last line instead of
// failing. A null branch means the focus.
TreeControlBranch* TreeControl::line_step(int count, TreeControlBranch* branch) {
  if (!layout_ensure()) return nullptr;
  if (!branch) branch = focus_;
  if (!branch || !branch->is_displayed()) return nullptr;
  for (; count > 0 && branch->next_line; --count) branch = branch->next_line;
  for (; count < 0 && branch->previous_line; ++count) branch = branch->previous_line;
  return branch;
}

// Goes as far as whole lines fit in the distance, the starting line included. With a distance of
// 100 and lines of 20, left begins at 80 and four steps bring it to 0, so the result is the fourth
// line on and both ends fit in one view. If not even one neighbour fits, the branch itself is
// returned.
TreeControlBranch* TreeControl::line_step_pixels(int distance, TreeControlBranch* branch) {
  if (!layout_ensure()) return nullptr;
  if (!branch) branch = focus_;
  if (!branch || !branch->is_displayed()) return nullptr;
  int left = std::abs(distance) - branch->line_height;
  for (;;) {
    TreeControlBranch* next = distance < 0 ? branch->previous_line : branch->next_line;
    if (!next || next->line_height > left) return branch;
    left -= next->line_height;
    branch = next;
  }
}

TreeControlBranch* TreeControl::page_up_from(TreeControlBranch* branch) {
  return line_step_pixels(-view_height(), branch);
}

TreeControlBranch* TreeControl::page_down_from(TreeControlBranch* branch) {
  return line_step_pixels(view_height(), branch);
}

int TreeControl::view_height() {
  if (!layout_ensure()) return 0;
  return std::max(0, inner_rect_get().height());
}

// A line cut off at the top still counts: with lines of 20 and a scroll of 30, the line from 20 to
// 39 is returned.
TreeControlBranch* TreeControl::first_visible_line() {
  if (!layout_ensure()) return nullptr;
  for (TreeControlBranch* b = first_line_; b; b = b->next_line) {
    if (b->line_rect.bottom >= v_scroll_) return b;
  }
  return nullptr;
}

// Unlike the first line, this one must end inside the view: with lines of 20, a scroll of 30 and a
// view of 100 the view ends at 129, so the line from 100 to 119 is returned, not the one cut off
// below it.
TreeControlBranch* TreeControl::last_visible_line() {
  if (!layout_ensure()) return nullptr;
  const int view_bottom = v_scroll_ + view_height() - 1;
  for (TreeControlBranch* b = last_line_; b; b = b->previous_line) {
    if (b->line_rect.bottom <= view_bottom) return b;
  }
  return nullptr;
}

bool TreeControl::branch_fully_visible(TreeControlBranch* branch) {
  if (!branch || !layout_ensure() || !branch->is_displayed()) return false;
  return branch->line_rect.top >= v_scroll_ && branch->line_rect.bottom <= v_scroll_ + view_height() - 1;
}

TreeControlBranch* TreeControl::last_line_main_get() { return top_ancestor_get(last_line()); }

// The displayed sibling comes from the layout's links, the other from table order; the two differ
// when siblings are sorted. Null may mean the last sibling or a missing layout.
TreeControlBranch* TreeControl::sibling_next(TreeControlBranch* branch, bool displayed) {
  if (!branch) return nullptr;
  if (displayed) return layout_ensure() ? branch->next_sibling : nullptr;
  TreeBranchTable::Entry* e = entry_of(branch);
  return e && e->next ? &e->next->value : nullptr;
}

TreeControlBranch* TreeControl::sibling_previous(TreeControlBranch* branch, bool displayed) {
  if (!branch) return nullptr;
  if (displayed) return layout_ensure() ? branch->previous_sibling : nullptr;
  TreeBranchTable::Entry* e = entry_of(branch);
  return e && e->previous ? &e->previous->value : nullptr;
}

// Finds the target of a step from the focus. Only FirstChild changes the tree, as it may unfurl
// branches.
TreeControlBranch* TreeControl::navigate(TreeStep step, FlagWord<TreeStepFlag> flags) {
  if (!layout_ensure()) return nullptr;
  TreeControlBranch* focus = focus_;
  switch (step) {
    case TreeStep::First: return first_line_;
    case TreeStep::Last: return last_line_;
    case TreeStep::FirstSibling: {
      if (!focus || !focus->parent) return first_line_;
      TreeControlBranch* parent = focus->parent;
      if (!parent->is_unfurled() || !parent->is_displayed()) return nullptr;
      // The line after an open parent is its first displayed child, if it has one.
      TreeControlBranch* first = parent->next_line && parent->next_line->parent == parent ? parent->next_line : nullptr;
      if (first == focus && flags.has(TreeStepFlag::Beyond)) return parent;
      return first;
    }
    case TreeStep::PageUp: {
      if (!focus) return first_line_;
      TreeControlBranch* target = first_visible_line();
      if (!target) return first_line_;
      // A first line that is cut off is passed over for the next one. Only when the focus is
      // already on that target does the step go a page further, so the first press moves within
      // the view.
      if (!branch_fully_visible(target) && target->next_line) target = target->next_line;
      return target == focus ? page_up_from(focus) : target;
    }
    case TreeStep::PageDown: {
      TreeControlBranch* target = last_visible_line();
      if (!target) return nullptr;
      if (!focus) return last_line_;
      return target == focus ? page_down_from(focus) : target;
    }
    case TreeStep::LastSibling: {
      if (!focus) return last_line_;
      if (!focus->parent) return last_line_main_get();
      TreeControlBranch* parent = focus->parent;
      if (!parent->is_unfurled() || !parent->is_displayed()) return nullptr;
      TreeControlBranch* last = nullptr;
      // Lines of deeper descendants lie between the siblings, so the walk covers the parent's
      // whole subtree and keeps the last direct child. With Beyond, a focus already there goes on
      // to the parent's next sibling.
      for (TreeControlBranch* b = parent->next_line; b && parent->has_descendant(b); b = b->next_line) {
        if (b->parent == parent) last = b;
      }
      if (last == focus && flags.has(TreeStepFlag::Beyond) && parent->next_sibling) return parent->next_sibling;
      return last;
    }
    case TreeStep::FirstChild: {
      if (!focus) return nullptr;
      ControlRef self(this);
      unfurl_path(focus);
      // Unfurling runs handlers that may destroy the tree or move the focus, and it makes the
      // layout invalid; all three are checked before next_line is read.
      if (!self.alive() || !layout_ensure() || focus_ != focus) return nullptr;
      if (!focus->is_unfurled()) return nullptr;
      return focus->next_line && focus->next_line->parent == focus ? focus->next_line : nullptr;
    }
    case TreeStep::Main: return focus ? top_ancestor_get(focus) : nullptr;
    case TreeStep::Parent: return focus ? focus->parent : nullptr;
    case TreeStep::PreviousLine: return focus ? focus->previous_line : nullptr;
    case TreeStep::NextLine: return focus ? focus->next_line : nullptr;
    case TreeStep::PreviousSibling: return focus ? focus->previous_sibling : nullptr;
    case TreeStep::NextSibling: return focus ? focus->next_sibling : nullptr;
  }
  return nullptr;
}
