// The tree's layout pass: the metrics from the font, one line per
// displayed branch (indented by depth, siblings in insertion or name
// order), the links of the lines, of every branch and of the siblings in
// display order, the content's size, the scrollbars it needs, the inner
// rectangle, and the row of feature buttons.
#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/host/tw_control_host.h"
#include "controls/tree/tw_tree.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"

namespace {

// Adds a half away from zero and truncates.
int tree_round(double value) { return static_cast<int>(value < 0 ? value - 0.5 : value + 0.5); }

}  // namespace

// Yields false when no layout can be made, for example without a window, since layout() refuses a
// null canvas. Callers must then leave the metrics and line rectangles alone.
bool TreeControl::layout_ensure() {
  if (layout_is_valid()) return true;
  return layout(window() ? window()->host_canvas() : nullptr, TreeLayoutFlag::None);
}

// A layout already marked stale returns early, so a run of changes asks for one repaint, not one
// per change.
void TreeControl::layout_invalidate() {
  if (!layout_is_valid()) return;
  tree_state_.remove(TreeState::LayoutValid);
  invalidate();
}

// Unlike layout_invalidate(), this repaints even if the layout was already stale. A tree that is
// not displayed stays stale until a later layout_ensure().
void TreeControl::do_relayout() {
  Control::do_relayout();
  tree_state_.remove(TreeState::LayoutValid);
  invalidate();
  if (is_displayed()) layout_ensure();
}

bool TreeControl::layout(Canvas* canvas, FlagWord<TreeLayoutFlag> flags) {
  if (layout_is_valid()) return true;
  if (!canvas || !canvas->hdc_get() || !is_displayed()) return false;
  FontData* font = font_select(*canvas);
  if (!font) return false;
  // Marked valid before the work starts, so a layout_ensure() reached from within this pass
  // returns at once instead of starting the pass again.
  tree_state_.add(TreeState::LayoutValid);
  layout_canvas_ = canvas;

  TreeMetrics& m = metrics_;
  // The counts, the deepest level and the content width only grow during the pass, so they must
  // start afresh here.
  m = TreeMetrics();
  m.margins = inner_margins.pixels_get(canvas);
  m.label_padding = label_padding.pixels_get(canvas);
  m.line_gap = font_units_to_pixels(line_gap_, canvas);
  m.main_gap = font_units_to_pixels(main_gap_, canvas);
  const int h = std::max(1, font->height);
  m.font_height = h;
  m.icon_gap = std::max(1, tree_round(h * icon_gap_factor));
  m.indent = collapsable_ ? tree_round(h * 0.67) : h;
  m.thin_line = std::max(1, static_cast<int>(h * 0.09));
  m.furl_box = collapsable_ ? h : 0;
  m.box_inset = static_cast<int>(m.furl_box * 0.16);
  // Box and line must differ by an even number of pixels for the line to run through the middle.
  // With a font height of 20, thin_line is 1 and the box shrinks from 20 to 19, leaving 9 pixels
  // on either side.
  if (m.furl_box > 0 && (m.furl_box - m.thin_line) % 2 != 0) --m.furl_box;
  first_line_ = last_line_ = first_all_ = last_all_ = nullptr;

  // y is the running top of the next line, passed by reference through the whole recursion. What
  // it has reached at the end gives the content height.
  int y = m.margins.top;
  siblings_lay_out(*canvas, main_, 0, nullptr, true, y);
  m.content_height = y + m.margins.bottom;
  canvas->font_pop();

  scrollbars_place(*canvas);
  if (!flags.has(TreeLayoutFlag::NoReveal)) {
    ControlRef self(this);
    // With no focused branch, or when branch_reveal() returns false, the bars are synchronized and
    // the repaint requested here instead.
    if (!(focus_ && branch_reveal(focus_, 0, RevealFlag::None)) && self.alive()) {
      scrollbars_sync();
      invalidate();
    }
  }
  return true;
}

// Lays out one level and recurses through branch_lay_out(), so a branch's descendants are placed
// before its next sibling. A null parent means the main branches, which take their sorting from
// alphabetize_main_ instead of a branch flag.
void TreeControl::siblings_lay_out(Canvas& canvas, TreeBranchTable& table, int depth, TreeControlBranch* parent,
                                   bool visible, int& y) {
  std::vector<TreeControlBranch*> order;
  order.reserve(static_cast<size_t>(table.count));
  for (TreeBranchTable::Entry* e = table.oldest; e; e = e->next) order.push_back(&e->value);
  if (parent ? parent->flags.has(BranchFlag::Alphabetize) : alphabetize_main_) {
    // The sort is stable, so names that differ only in case keep their insertion order.
    std::stable_sort(order.begin(), order.end(), [](const TreeControlBranch* a, const TreeControlBranch* b) {
      return a->name.compare_string_wide_nocase(b->name) < 0;
    });
  }
  TreeControlBranch* previous = nullptr;
  for (size_t i = 0; i < order.size(); ++i) {
    TreeControlBranch* branch = order[i];
    branch->parent = parent;
    branch->previous_sibling = previous;
    branch->next_sibling = nullptr;
    if (previous) previous->next_sibling = branch;
    previous = branch;
    const int top = y;
    branch_lay_out(canvas, *branch, depth, visible, y);
    // Covers the branch, its extra space, its displayed descendants and their line gaps, but not
    // the main gap added below. It is 0 for a branch that is not displayed, as y then stands
    // still.
    branch->subtree_height = y - top;
    if (!parent && i + 1 < order.size()) y += metrics_.main_gap;
  }
}

// Runs for hidden branches too, so that depth, parent, sibling and all-branch links are right for
// the entire tree. Only displayed ones get a line and move y; the others keep the line_rect of an
// earlier pass, so test Displayed before using it.
void TreeControl::branch_lay_out(Canvas& canvas, TreeControlBranch& branch, int depth, bool visible, int& y) {
  TreeMetrics& m = metrics_;
  ++m.branch_count;
  m.deepest = std::max(m.deepest, depth);
  branch.depth = depth;
  const bool shown = visible && !branch.flags.has(BranchFlag::NeverShown) &&
                     !(branch.flags.has(BranchFlag::NotPrinted) && canvas.is_print_target());
  branch.flags.set(BranchFlag::Displayed, shown);

  // The branch joins this chain before its children are visited, which puts each parent ahead of
  // its descendants.
  branch.previous_in_all = last_all_;
  branch.next_in_all = nullptr;
  if (last_all_) {
    last_all_->next_in_all = &branch;
  } else {
    first_all_ = &branch;
  }
  last_all_ = &branch;

  bool children_visible = false;
  if (shown) {
    ++m.displayed_count;
    branch.previous_line = last_line_;
    branch.next_line = nullptr;
    if (last_line_) {
      last_line_->next_line = &branch;
    } else {
      first_line_ = &branch;
    }
    last_line_ = &branch;

    branch.text_height = tree_round(m.font_height * branch.text_size);
    const String text = branch_display_text_get(&branch);
    FontData* own = branch_font_get(canvas, &branch);
    int width = canvas.text_width_wide(text.w_str(), text.length_wide());
    // The branch's own font must be popped after measuring, or the following branches would be
    // measured with it.
    if (own) canvas.font_pop();
    branch.icon_size = tree_round(branch.text_height * branch.icon_scale);
    const bool icon = show_icons_ && branch.icon;
    // Room for the furl box is added even for a branch without children, so labels at one depth
    // line up.
    if (collapsable_) width += m.furl_box;
    if (icon) width += branch.icon_size + m.icon_gap;
    branch.label_width = width;
    branch.extra_pixels = font_units_to_pixels(branch.extra_space, &canvas);
    y += branch.extra_pixels;
    Rect& line = branch.line_rect;
    line.left = m.indent * depth + m.margins.left;
    line.top = y;
    // Right and bottom edges are inclusive, hence the - 1. A left of 30, a width of 69 and
    // paddings of 2 and 2 give a right of 102, which is 73 pixels.
    line.right = line.left + width - 1 + m.label_padding.left + m.label_padding.right;
    line.bottom = line.top + std::max(branch.text_height, icon ? branch.icon_size : 0) - 1 + m.label_padding.top +
                  m.label_padding.bottom;
    branch.line_height = line.bottom - line.top + 1;
    m.content_width = std::max(m.content_width, line.right + m.margins.right);
    y += branch.line_height + m.line_gap;
    children_visible = branch.is_unfurled();
  } else {
    branch.next_line = branch.previous_line = nullptr;
  }
  if (TreeBranchTable* children = branch.children_if_any()) {
    siblings_lay_out(canvas, *children, depth + 1, &branch, children_visible, y);
  }
}

void TreeControl::scrollbars_place(Canvas& canvas) {
  Rect area = rect_get();
  const int border = border_px();
  area.left += border;
  area.top += border;
  area.right -= border;
  area.bottom -= border;
  area.top += caption.height_get(*this);
  const int band = feature_band_height();
  // Taken before the bars shrink the area, so the button row spans the full width below them.
  Rect row(area.left, area.bottom - band + 1, area.right, area.bottom);
  area.bottom -= band;

  const TreeMetrics& m = metrics_;
  const bool always = tree_options.has(TreeOption::VerticalBarAlways) && !tree_state_.has(TreeState::KeepVerticalBar);
  const bool h_allowed = !tree_state_.has(TreeState::NoHorizontalBar);
  const int h_size = horizontal_bar.thickness_get();
  const int v_size = vertical_bar.thickness_get();
  bool h = h_allowed && m.content_width > area.width();
  bool v = always || m.content_height > area.height();
  if (h) area.bottom -= h_size;
  if (v) area.right -= v_size;
  // A bar takes room that may make the other one necessary. Content of 195 by 300 in a 200 by 250
  // area needs the vertical bar; at 16 pixels thick it leaves a width of 184, so the horizontal
  // bar follows. One round is enough: the check below can only succeed if the horizontal bar was
  // already there.
  if (!h && h_allowed && m.content_width > area.width()) {
    h = true;
    area.bottom -= h_size;
  }
  if (!v && m.content_height > area.height()) {
    v = true;
    area.right -= v_size;
  }
  h_needed_ = h;
  v_needed_ = v;

  ControlRef self(this);
  const bool shown = is_displayed();
  Rect corner;
  if (h) {
    horizontal_bar.rect_set(Rect(area.left, area.bottom + 1, area.right, area.bottom + h_size));
  } else {
    // Without a bar the offset returns to 0, or the view would stay scrolled with no bar to bring
    // it back.
    h_scroll_ = 0;
    horizontal_bar.position_set(0, false);
  }
  if (v) {
    vertical_bar.rect_set(Rect(area.right + 1, area.top, area.right + v_size, area.bottom));
  } else {
    v_scroll_ = 0;
    vertical_bar.position_set(0, false);
  }
  if (h && v) corner = Rect(area.right + 1, area.bottom + 1, area.right + v_size, area.bottom + h_size);
  if (!self.alive()) return;
  for (Scrollbar* bar : {&horizontal_bar, &vertical_bar}) {
    const bool needed = bar == &horizontal_bar ? h : v;
    if (bar->is_displayed() != (needed && shown)) bar->display_set(needed && shown);
    if (!self.alive()) return;
    bar->hidden_set(!needed || is_hidden());
    if (!self.alive()) return;
  }
  inner_rect_set(area);
  // The offsets stay within what the content and the view allow.
  h_scroll_ = std::clamp(h_scroll_, 0, std::max(0, m.content_width - area.width()));
  // Content 300 high in a view of 234 allows at most 66. The inner max keeps the upper limit from
  // going below 0 when the content is smaller than the view.
  v_scroll_ = std::clamp(v_scroll_, 0, std::max(0, m.content_height - area.height()));
  feature_buttons_place(row, corner);
}

void TreeControl::feature_buttons_place(const Rect& row, const Rect& corner) {
  if (feature_buttons_.empty()) return;
  ControlRef self(this);
  size_t first = 0;
  // The corner button is the first in the list and is kept out of the row. Its rectangle is empty
  // unless both bars show, and it is then hidden.
  if (corner_button_) {
    ButtonControl* b = feature_buttons_.front();
    first = 1;
    b->rect_set(corner);
    if (!self.alive()) return;
    if (is_displayed()) b->hidden_set(is_hidden() || corner.is_empty());
    if (!self.alive()) return;
  }
  int x = row.left;
  for (size_t i = first; i < feature_buttons_.size(); ++i) {
    ButtonControl* b = feature_buttons_[i];
    // Each button gets its natural width until the row runs out. In a row of 100 pixels, buttons
    // of 60 and 50 get 60 and 40, and later ones get 0.
    const int width = std::min(b->natural_width_get(), std::max(0, row.right - x + 1));
    b->rect_set(row.height() > 0 ? Rect(x, row.top, x + width - 1, row.bottom) : Rect());
    if (!self.alive()) return;
    if (is_displayed()) b->hidden_set(is_hidden() || row.height() <= 0);
    if (!self.alive()) return;
    x += width;
  }
}
