// Scrolling the tree: a branch brought into view (the least scroll, or
// centred, with or without as much of its subtree as fits), a horizontal
// span, row steps, the offsets set within what the content allows, and the
// scrollbars kept in step with them (pixel ranges, a line per step).
#include <algorithm>

#include "controls/host/tw_control_host.h"
#include "controls/tree/tw_tree.h"

namespace {

// How branch_reveal places the line (the modes the callers pass).
constexpr int32_t kRevealLeast = 0;
constexpr int32_t kRevealCentredWithChildren = 1;
constexpr int32_t kRevealLeastWithChildren = 2;
constexpr int32_t kRevealCentred = 3;

}  // namespace

// Works out both offsets first and stores them together, so the scrollbars are synchronised once.
// The result tells whether anything scrolled: false also means that the branch was already in
// place.
bool TreeControl::branch_reveal(TreeControlBranch* branch, int32_t mode, FlagWord<RevealFlag> flags) {
  if (!branch || !layout_ensure() || !branch->is_displayed()) return false;
  const Rect& inner = inner_rect_get();
  const Rect& line = branch->line_rect;
  int v = v_scroll_;
  int h = h_scroll_;
  if (!flags.has(RevealFlag::NoVertical) && v_needed_) {
    const int view = std::max(1, inner.height());
    int bottom = line.bottom;
    const bool with_children = mode == kRevealCentredWithChildren || mode == kRevealLeastWithChildren;
    if (with_children && branch != last_line_) {
      // Extends the band to be shown over the subtree, but to no more than one view from the row's
      // top, so the row itself stays visible. With top 100, a subtree of 500 and a view of 200,
      // bottom becomes 299.
      bottom = std::max(bottom, std::min(line.top + branch->subtree_height - 1, line.top + view - 1));
    }
    if (mode == kRevealCentredWithChildren || mode == kRevealCentred) {
      // A row from 100 to 119 in a view of 200 leaves 180 free, half of it above, so v becomes 10.
      v = line.top - (view - (bottom - line.top + 1)) / 2;
    } else if (line.top < v) {
      v = line.top;
    } else if (bottom > v + view - 1) {
      // Puts the bottom on the last visible pixel: a row from 300 to 319 in a view of 200 gives
      // 120. The minimum keeps the top of a band taller than the view from being scrolled out.
      v = std::min(line.top, bottom - view + 1);
    }
    // Centring near either end of the content would leave its range; content shorter than the view
    // stays at 0.
    v = std::clamp(v, 0, std::max(0, metrics_.content_height - view));
  }
  if (!flags.has(RevealFlag::NoHorizontal) && h_needed_) {
    const int view = std::max(1, inner.width());
    // Horizontally it is the point behind the furl box that counts, not the whole width of the
    // row.
    const int x = line.left + (collapsable_ ? metrics_.furl_box : 0);
    if (mode == kRevealCentredWithChildren || mode == kRevealCentred) {
      h = x - view / 2;
    } else if (x < h || x >= h + view) {
      h = x;
    }
    h = std::clamp(h, 0, std::max(0, metrics_.content_width - view));
  }
  if (v == v_scroll_ && h == h_scroll_) return false;
  v_scroll_ = v;
  h_scroll_ = h;
  ControlRef self(this);
  scrollbars_sync();
  if (self.alive() && !flags.has(RevealFlag::NoRedraw)) invalidate();
  return true;
}

bool TreeControl::focus_reveal_by_flags(FlagWord<TreePathFlag> flags) {
  const bool children = flags.has(TreePathFlag::RevealWithChildren);
  const bool none = flags.has(TreePathFlag::RevealNone);
  if (none && !children) return false;
  // The two flags together mean something of their own: RevealNone with RevealWithChildren centres
  // the row without regard to its children.
  return branch_reveal(focus_, none ? kRevealCentred : (children ? kRevealCentredWithChildren : kRevealLeast),
                       RevealFlag::None);
}

bool TreeControl::branch_and_children_reveal(TreeControlBranch* branch) {
  if (!branch) return false;
  ControlRef self(this);
  bool moved = branch_reveal(branch, kRevealLeastWithChildren, RevealFlag::NoHorizontal);
  if (!self.alive() || !branch->is_displayed()) return moved;
  const Rect& line = branch->line_rect;
  moved |= horizontal_span_reveal(line.left, line.right - line.left + 1);
  return moved;
}

// Scrolls the least that shows the span. With x = 300, a width of 50, a view of 200 and the offset
// at 0, h becomes 150. A span wider than the view is cut to the view's width, so its left end is
// the part shown.
bool TreeControl::horizontal_span_reveal(int x, int width) {
  if (!layout_ensure() || !h_needed_) return false;
  const int view = std::max(1, inner_rect_get().width());
  int h = h_scroll_;
  if (x < h) {
    h = x;
  } else {
    const int w = std::min(width, view);
    if (x + w - view > h) h = x + w - view;
  }
  return horizontal_offset_set(h);
}

bool TreeControl::row_down() {
  TreeControlBranch* first = first_visible_line();
  if (!first) return false;
  TreeControlBranch* next = first->line_rect.top < v_scroll_ ? first : first->next_line;
  return next ? vertical_offset_set(next->line_rect.top) : false;
}

bool TreeControl::row_up() {
  TreeControlBranch* first = first_visible_line();
  if (!first) return false;
  TreeControlBranch* previous = first->line_rect.top < v_scroll_ ? first : first->previous_line;
  // A row cut off at the top is first aligned, before any step to the one above it. Without a
  // previous row the content goes to its very top.
  return previous ? vertical_offset_set(previous->line_rect.top) : vertical_offset_set(0);
}

bool TreeControl::vertical_offset_set(int offset) {
  if (!layout_ensure()) return false;
  // Callers may pass any offset: with 500 of content in a view of 200, 450 becomes 300 and a
  // negative one 0.
  offset = std::clamp(offset, 0, std::max(0, metrics_.content_height - inner_rect_get().height()));
  if (offset == v_scroll_) return false;
  v_scroll_ = offset;
  ControlRef self(this);
  scrollbars_sync();
  if (self.alive()) invalidate();
  return true;
}

bool TreeControl::horizontal_offset_set(int offset) {
  if (!layout_ensure()) return false;
  offset = std::clamp(offset, 0, std::max(0, metrics_.content_width - inner_rect_get().width()));
  if (offset == h_scroll_) return false;
  h_scroll_ = offset;
  ControlRef self(this);
  scrollbars_sync();
  if (self.alive()) invalidate();
  return true;
}

void TreeControl::scroll_right_end() {
  if (layout_ensure()) horizontal_offset_set(metrics_.content_width - inner_rect_get().width());
}

// Needs no valid layout, unlike the setters above, because zero is within range for any content.
bool TreeControl::offsets_reset() {
  if (v_scroll_ == 0 && h_scroll_ == 0) return false;
  v_scroll_ = h_scroll_ = 0;
  ControlRef self(this);
  scrollbars_sync();
  if (self.alive()) invalidate();
  return true;
}

void TreeControl::scrollbars_sync() {
  // With the layout out of date the content sizes cannot be relied on, so the bars are left as
  // they are.
  if (!layout_is_valid()) return;
  const Rect& inner = inner_rect_get();
  const int line = std::max(1, metrics_.font_height);
  ControlRef self(this);
  if (v_needed_) {
    const int view = std::max(1, inner.height());
    vertical_bar.state_set(0, std::max(0, metrics_.content_height - 1), view, v_scroll_);
    if (!self.alive()) return;
    vertical_bar.line_step = line;
    // A page keeps one line of the previous one in view: 200 with a line of 16 steps by 184.
    vertical_bar.page_step = std::max(line, view - line);
  }
  if (h_needed_) {
    const int view = std::max(1, inner.width());
    horizontal_bar.state_set(0, std::max(0, metrics_.content_width - 1), view, h_scroll_);
    if (!self.alive()) return;
    horizontal_bar.line_step = line;
    horizontal_bar.page_step = std::max(line, view - line);
  }
}

// The way back from bar to offset. It stores the position directly and does not call
// scrollbars_sync, so the bar is not set again from its own change. The clamp is needed as the
// bar's range ends at the content size less one, beyond the last offset that fills the view.
void TreeControl::notice_scrollbar_changed(Scrollbar* bar) {
  if (bar == &vertical_bar && v_needed_ && vertical_bar.is_enabled()) {
    v_scroll_ = std::clamp(vertical_bar.position, 0, std::max(0, metrics_.content_height - inner_rect_get().height()));
  } else if (bar == &horizontal_bar && h_needed_ && horizontal_bar.is_enabled()) {
    h_scroll_ = std::clamp(horizontal_bar.position, 0, std::max(0, metrics_.content_width - inner_rect_get().width()));
  } else {
    return;
  }
  ControlRef self(this);
  if (state_has(ControlState::BalloonShown) && window()) window()->host_balloon_hide();
  if (self.alive()) invalidate();
}
