// The tree's look: the skin background scrolled with the lines and the
// caption; per displayed branch the linkage line to its parent, the furl
// box (minus, and plus while furled), the focused branch's highlight (the
// whole row with the focus outline while the tree has the keyboard focus,
// a framed rounded row otherwise), the hot branch's dotted or marching
// outline, the icon and the text; then the children and the vertical
// linkage line down to the last one shown.
#include <algorithm>

#include "controls/host/tw_control_host.h"
#include "controls/paint/tw_control_paint.h"
#include "controls/paint/tw_skin_colors.h"
#include "controls/tree/tw_tree.h"
#include "draw/tw_canvas.h"
#include "draw/tw_picture.h"
#include "draw/tw_skin_table.h"
#include "draw/tw_surface_objects.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_elements.h"

namespace {

// Paints the background, the caption and then the branches, by recursion from the main ones down.
// The paint entry settles the layout and scrollbars first and stores the look, text colour,
// linkage colour and print state in members, which the branch methods read; those methods are
// therefore only valid within a paint. Each branch draws its own row, then its children, then the
// vertical line that joins them, and hands its line position down so that children can connect to
// it.
constexpr double kTreeHighlightCorner = 0.17;

// An axis-aligned line of the thickness as a filled rectangle (exact
// pixels at every thickness).
void tree_line_fill(Canvas& canvas, int x0, int y0, int x1, int y1, int thickness, Color color) {
  if (color.is_none()) return;
  if (y0 == y1) {
    // Edges are inclusive, hence the -1, and the thickness grows downward here and to the right
    // below: y0 of 3 with thickness 2 fills rows 3 and 4.
    canvas.rect_fill(Rect(std::min(x0, x1), y0, std::max(x0, x1), y0 + thickness - 1), color);
  } else {
    canvas.rect_fill(Rect(x0, std::min(y0, y1), x0 + thickness - 1, std::max(y0, y1)), color);
  }
}

}  // namespace

void TreeControl::paint(Canvas& canvas, const LookState& look) {
  // The layout is measured on the window's canvas, not on the one painted to.
  if (!layout_is_valid()) layout(window() ? window()->host_canvas() : nullptr, TreeLayoutFlag::NoReveal);
  if (!layout_is_valid()) return;
  ControlRef self(this);
  scrollbars_sync();
  // The early return comes before the clip is pushed, and the font selected here is matched by the
  // font_pop at the end.
  if (!self.alive() || !font_select(canvas)) return;
  // The frame goes around the lines and the scrollbars, below the caption
  // and above the feature buttons.
  Rect area = rect_get();
  area.top += caption.height_get(*this);
  area.bottom -= feature_band_height();
  if (!look.transparent) {
    paint_element(canvas, area, look_elements_get(skin(), look).background, border_px(), PaintFlag::None, look.brightness,
                  Point(h_needed_ ? h_scroll_ : 0, v_scroll_));
  }
  if (caption.height_get(*this) > 0) caption.paint(*this, canvas, caption.rect_get(*this), look.brightness);
  // Kept for the branch methods, which don't get all of the look passed down.
  paint_focus_look_ = look.keyboard_focus;
  paint_pressed_ = look.pressed;
  tree_text_color_ = text_color_get();
  Rect visible = inner_rect_get();
  canvas.clip_push_rect(visible);
  canvas.transparent_set(true);
  branches_paint(canvas, look, visible);
  canvas.clip_pop();
  canvas.font_pop();
}

// Adds the area this control fills completely. A transparent tree adds nothing, and the feature
// band is left out; a band taller than the control leaves an empty rectangle that is dropped.
void TreeControl::covered_region_add(Region& region) {
  if (!is_shown() || state_has(ControlState::Transparent) || options_has(ControlOption::WindowCoordinates)) return;
  Rect covered = rect_get();
  covered.bottom -= feature_band_height();
  if (covered.bottom >= covered.top) region_rect_add(region, covered);
}

void TreeControl::branches_paint(Canvas& canvas, const LookState& look, const Rect& visible) {
  const Color from = background_color_get();
  // Without a window the fade's start serves as the present time. Only fade states 2 and 3 use a
  // partial fraction; the others draw in the full text colour.
  const uint32_t now = window() ? window()->host_clock_now() : fade_start_;
  const float fraction = fade_state_ == 2 || fade_state_ == 3 ? linkage_fraction_at(now) : 1.0f;
  linkage_color_ = from.is_none() || tree_text_color_.is_none() ? tree_text_color_
                                                                : Color::blend(fraction, from, tree_text_color_);
  // Fade state 0 hides the linkage lines, and the furl boxes too except in print.
  paint_linkage_ = fade_state_ != 0 && (linkage_drawn() || collapsable_);
  paint_printing_ = canvas.is_print_target();
  // The main branches in display order.
  for (TreeControlBranch* b = first_all_; b; b = b->next_sibling) branch_paint(canvas, b, 0, visible);
}

void TreeControl::branch_furler_paint(Canvas& canvas, TreeControlBranch* branch, const Rect& box) {
  const int thin = metrics_.thin_line;
  const Color frame = furler_frame.is_none() ? tree_text_color_ : furler_frame;
  if (!paint_printing_) {
    const bool separate_focus = paint_focus_look_ && setting_bool_get(kSettingSeparateFocus);
    if (!paint_pressed_ && !separate_focus) {
      Color fill = skin_color_get(kSkinTreeFurlerBG);
      // The fill is mixed from the skin's colour and furler_fill only if both exist; otherwise the
      // skin's colour is used as it is.
      if (!furler_fill.is_none() && !fill.is_none()) fill = Color::blend(furler_fraction, fill, furler_fill);
      if (!fill.is_none()) canvas.rect_fill(box, fill);
    }
  }
  canvas.rect_frame(box, paint_printing_ ? linkage_color_ : frame, thin);
  const bool unknown = lazy_children && branch->flags.has(BranchFlag::ChildrenUnknown);
  // A main branch without children still gets its empty box; a branch whose children aren't known
  // yet is shown with a plus.
  if (!branch->has_children() && !unknown) return;
  Rect inside = box;
  // Leaves room for the frame and an equal gap. For a box from 0 to 8 and a thin line of 1, the
  // inside runs from 2 to 6, and the strokes lie on (5 - 1) / 2 = 2 further, at 4, the exact
  // middle.
  inside.left += 2 * thin;
  inside.top += 2 * thin;
  inside.right -= 2 * thin;
  inside.bottom -= 2 * thin;
  if (inside.is_empty()) return;
  const int cy = inside.top + (inside.height() - thin) / 2;
  const int cx = inside.left + (inside.width() - thin) / 2;
  canvas.rect_fill(Rect(inside.left, cy, inside.right, cy + thin - 1), frame);
  if (!branch->is_unfurled() || unknown) canvas.rect_fill(Rect(cx, inside.top, cx + thin - 1, inside.bottom), frame);
}

// Paints a branch and its open descendants and returns the height they take, 0 if it isn't
// displayed. parent_line_x is where the parent's vertical line runs.
int TreeControl::branch_paint(Canvas& canvas, TreeControlBranch* branch, int parent_line_x, const Rect& visible) {
  if (!branch || !branch->is_displayed()) return 0;
  const TreeMetrics& m = metrics_;
  const Point origin = scroll_origin_get();
  Rect row = branch->line_rect;
  row.add_point(origin);
  // The furl box: a square at the row's left, centred in the row but never
  // above the label's top padding, shrunk by the inset.
  Rect square(row.left, row.top + (row.height() - m.furl_box) / 2, row.left + m.furl_box - 1, 0);
  square.top = std::max(square.top, row.top + m.label_padding.top);
  square.bottom = square.top + m.furl_box - 1;
  Rect box(square.left + m.box_inset, square.top + m.box_inset, square.right - m.box_inset, square.bottom - m.box_inset);
  // The x of the vertical line to this branch's children. With furl boxes it is the middle of the
  // box; without them it starts half an indent in and grows by one per level: an indent of 16
  // gives 8, then 24, from the row's left.
  int line_x = 0;
  if (collapsable_) {
    line_x = square.left + (m.furl_box - m.thin_line) / 2;
  } else if (!branch->parent) {
    line_x = row.left + m.indent / 2;
  } else {
    line_x = parent_line_x + m.indent;
  }
  const bool lines = paint_linkage_ && linkage_drawn();
  const int centre_y = row.top + row.height() / 2;

  // Only the row is skipped when it is out of view. The children are still visited, since they or
  // the line leading to them may be in view.
  if (row.bottom >= visible.top && row.top <= visible.bottom) {
    const bool unknown = lazy_children && branch->flags.has(BranchFlag::ChildrenUnknown);
    const bool leaf = collapsable_ && branch->parent && !branch->has_children() && !unknown;
    if (lines && branch->parent) {
      // A leaf has no box, so its line runs on across the empty place up to the text; otherwise it
      // ends at the box's left edge.
      const int end = leaf || m.furl_box == 0 ? box.right + 1 : box.left + 1;
      tree_line_fill(canvas, parent_line_x, centre_y, std::max(parent_line_x, end), centre_y, m.thin_line,
                     linkage_color_);
    }
    if (collapsable_) {
      if (!leaf && (paint_linkage_ || paint_printing_) && !box.is_empty()) branch_furler_paint(canvas, branch, box);
      // Leaves take the same space as branches with a box, so that the texts of siblings line up.
      row.left += m.furl_box;
    }

    Color text = branch->text_color.is_none() ? tree_text_color_ : branch->text_color;
    if (branch == focus_) {
      Color highlight_text = skin_color_get(skin().highlight_text);
      if (!highlight_text.is_none()) text = highlight_text;
      // The full row look needs the keyboard focus and no hot branch; otherwise the highlight is
      // the framed, rounded one.
      const bool whole = paint_focus_look_ && !hot_;
      const Surface* surface = skin_element_get(skin().highlight_background);
      if (surface && whole) {
        paint_element_render(canvas, row, skin().highlight_background, 1.0);
      } else if (surface) {
        canvas.surface_paint_rounded(row, *surface, 1, kTreeHighlightCorner);
      } else {
        canvas.rect_fill(row, skin_color_get(skin().highlight_background));
      }
      if (whole) paint_focus_rect(canvas, row, text);
    }
    if (branch == hot_ && !paint_printing_) {
      Pen pen;
      if (marching_hot ? pen.create_marching(text, 1) : pen.create_dotted(text, &canvas)) {
        canvas.rect_outline_pen(row, pen);
      }
    }
    if (!text.is_none()) canvas.text_color_set(text.word());

    if (show_icons_ && branch->icon && !branch->icon->is_empty()) {
      const int size = branch->icon_size;
      // Centres the icon between the paddings, never above the top one: a row of 20 with paddings
      // of 1 and an icon of 16 gives (18 - 16) / 2 = 1, so it starts 2 below the row's top.
      const int top = row.top + m.label_padding.top +
                      std::max(0, (row.height() - m.label_padding.top - m.label_padding.bottom - size) / 2);
      const Rect icon(row.left + m.label_padding.left, top, row.left + m.label_padding.left + size - 1, top + size - 1);
      canvas.picture_draw(*branch->icon, icon, Canvas::kDrawTransparent, setting_int_get(kSettingControlIconQuality),
                          1.0);
      // Moves the row's left edge past the icon, so the text, its clipping and the stored label
      // rectangle leave the icon out.
      row.left += size + m.icon_gap;
    }

    branch->label_rect = row;
    const String label = branch_display_text_get(branch);
    FontData* own = branch_font_get(canvas, branch);
    // Asked for after the branch's own font is pushed, so that it goes with the font the text is
    // drawn in.
    const int correction = font_center_correction(canvas);
    int y = row.top + m.label_padding.top +
            (row.height() - m.label_padding.top - m.label_padding.bottom - branch->text_height) / 2 - correction;
    // Text taller than the row starts at the row's top and is clipped at the bottom, so its upper
    // part stays readable.
    y = std::max(y, row.top);
    if (!text.is_none()) {
      canvas.text_out_clipped_wide(row.left + m.label_padding.left, y, label.w_str(), row, Canvas::kTextKerning,
                                   label.length_wide(), nullptr);
    }
    // Popped only if branch_font_get pushed one; an extra pop would take away the tree's font.
    if (own) canvas.font_pop();
    if (!tree_text_color_.is_none()) canvas.text_color_set(tree_text_color_.word());
  }

  int height = branch->subtree_height;
  if (!branch->is_unfurled()) return height;
  // The children in display order, from the first one with a line.
  TreeControlBranch* last = nullptr;
  // The line after an open branch is its first displayed child; if its parent is another branch
  // there are none and the loop doesn't start.
  for (TreeControlBranch* child = branch->next_line; child && child->parent == branch; child = child->next_sibling) {
    if (!child->is_displayed()) continue;
    height += branch_paint(canvas, child, line_x, visible);
    last = child;
  }
  if (lines && last) {
    // Starts below the furl box, or below the row without one. Both ends are cut to the view, so a
    // long list of children doesn't cause a line far beyond it.
    const int top = std::max(collapsable_ ? square.bottom + 1 : row.bottom + 1, visible.top);
    Rect last_row = last->line_rect;
    last_row.add_point(origin);
    // Ends at the middle of the last child's row, the height at which that child's horizontal line
    // is drawn.
    const int bottom = std::min(last_row.top + last_row.height() / 2, visible.bottom);
    if (bottom >= top) tree_line_fill(canvas, line_x, top, line_x, bottom, m.thin_line, linkage_color_);
  }
  return height;
}
