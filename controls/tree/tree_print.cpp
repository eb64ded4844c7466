// TreeControl: what printing needs of the tree. The tree is laid out on the
// print canvas with the print font, its rows are handed out for the pages,
// and a band of rows is painted at a point of the page; the focus and hover
// looks stay off while it prints, and everything comes back afterwards.
#include <algorithm>
#include <cmath>

#include "controls/tree/tw_tree.h"
#include "draw/tw_canvas_units.h"

bool TreeControl::print_layout(Canvas& canvas, const FontDescriptor* font, std::vector<std::pair<int, int>>* rows,
                               double line_spacing) {
  rows->clear();
  if (!canvas.hdc_get() || !has_branches()) return false;
  if (!print_saved_.active) {
    print_saved_.active = true;
    print_saved_.focus = focus_;
    print_saved_.hot = hot_;
    print_saved_.line_gap = line_gap_;
    print_saved_.inner_margins = inner_margins;
    font_spec_get(print_saved_.font);
    print_saved_.h_scroll = h_scroll_;
    print_saved_.v_scroll = v_scroll_;
    print_saved_.inner = inner_rect_get();
  }
  focus_ = nullptr;
  hot_ = nullptr;
  inner_margins = Margins{0, 0, 0, 0};
  line_gap_ = 0.0;
  if (font) font_spec_apply(*font);
  h_scroll_ = 0;
  v_scroll_ = 0;
  tree_state_.remove(TreeState::LayoutValid);
  if (!layout(&canvas, TreeLayoutFlag::NoReveal)) return false;
  // The gap between rows makes a row's pitch the factor of its height; the
  // gap is kept in interface units, so the pixels wanted on this canvas are
  // converted (rounded away from zero, as the layout truncates them back).
  const double unit = font_units_to_pixels_real(1.0, &canvas);
  if (first_line_ && std::isfinite(line_spacing) && line_spacing != 1.0 && unit > 0) {
    const int height = std::max(1, static_cast<int>(first_line_->line_height));
    const int gap = std::max(1 - height, static_cast<int>(std::lround((line_spacing - 1.0) * height)));
    if (gap != 0) {
      line_gap_ = (gap + (gap > 0 ? 0.5 : -0.5)) / unit;
      tree_state_.remove(TreeState::LayoutValid);
      if (!layout(&canvas, TreeLayoutFlag::NoReveal)) return false;
    }
  }
  for (TreeControlBranch* b = first_line_; b; b = b->next_line)
    rows->emplace_back(b->line_rect.top, b->line_rect.bottom);
  return true;
}

void TreeControl::print_rows_paint(Canvas& canvas, int content_top, int content_bottom, Point at) {
  if (!print_saved_.active || !font_select(canvas)) return;
  // The painting puts content row y at inner.top + y: the inner rectangle
  // is moved so that content_top lands on the point.
  Rect page(at.x, at.y - content_top, at.x + std::max(metrics_.content_width, 1) + 100000, at.y + content_bottom);
  inner_rect_set(page);
  h_scroll_ = 0;
  v_scroll_ = 0;
  tree_text_color_ = Color::from_rgb(0, 0, 0);
  paint_focus_look_ = false;
  paint_pressed_ = false;
  Rect visible(at.x, at.y, page.right, at.y + (content_bottom - content_top));
  canvas.transparent_set(true);
  branches_paint(canvas, LookState(), visible);
  canvas.font_pop();
}

void TreeControl::print_end() {
  if (!print_saved_.active) return;
  print_saved_.active = false;
  focus_ = print_saved_.focus;
  hot_ = print_saved_.hot;
  line_gap_ = print_saved_.line_gap;
  inner_margins = print_saved_.inner_margins;
  font_spec_apply(print_saved_.font);
  h_scroll_ = print_saved_.h_scroll;
  v_scroll_ = print_saved_.v_scroll;
  inner_rect_set(print_saved_.inner);
  paint_printing_ = false;
  layout_invalidate();
  layout_ensure();
  invalidate();
}
