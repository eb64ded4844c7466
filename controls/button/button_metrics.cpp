// The push button's metrics and layout: its icon's size and gap, its
// natural sizes, and the division of its inner rectangle between the icon
// and the caption.
#include <algorithm>

#include "controls/button/tw_button.h"
#include "controls/host/tw_control_host.h"
#include "controls/layout/tw_text_measure.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"

namespace {

// Null while the control has no window; the natural-size methods pass that null on to the unit
// conversions.
Canvas* button_canvas(const Control* c) { return c->window() ? c->window()->host_canvas() : nullptr; }

// In these two arrangements the natural width is a single line height plus the borders, and the
// height comes from the caption wrapped to that width.
bool button_caption_stacked(int32_t arrangement) { return arrangement == 2 || arrangement == 4; }

}  // namespace

// Fills the text box from the caption on first need. A box that already has text keeps it, so a
// later change of caption is not picked up here. False means the caption can't be measured, and
// the callers then count one line.
bool ButtonControl::caption_prepare() {
  if (caption_box.length_get() == 0 && caption.length_wide() > 0) caption_box.text_set_wide(caption.w_str());
  return text_box_prepare(caption_box, *this);
}

// ---- Icon ----

int ButtonControl::icon_set(int glyph) {
  // Setting the glyph already in place changes nothing, so a picture stays. A different glyph, 0
  // included, drops the picture.
  if (glyph == icon) return icon;
  icon = glyph;
  picture.reset();
  if (glyph != 0) icon_gap_update();
  if (is_displayed()) {
    // The relayout may delete the button, so it is checked before it is touched again.
    ControlRef self(this);
    relayout();
    if (self.alive()) invalidate();
  }
  return 0;
}

// With a line height of 20, a font size factor of 1.5 and a width factor of 1, modes 0 and 2 give
// 30 pixels; other modes leave out the font factor and give 20.
int ButtonControl::icon_width() {
  double unit = line_height_ensure();
  if (icon_size_mode == 0 || icon_size_mode == 2) unit *= font_size_factor();
  return double_round(unit * icon_width_factor);
}

int ButtonControl::icon_height() {
  double unit = line_height_ensure();
  if (icon_size_mode == 0 || icon_size_mode == 2) unit *= font_size_factor();
  return double_round(unit * icon_height_factor);
}

// Chooses the gap, in font units, that do_natural_width_get puts between icon and caption.
// do_relayout takes its gap from the host instead. The result depends on icon, picture and the
// borderless state, so those must be set before the call.
void ButtonControl::icon_gap_update() {
  bool borderless = state_has(ControlState::Borderless);
  if (icon != 0) {
    icon_gap = borderless ? 0.24f : 0.2f;
  } else {
    icon_gap = borderless && picture.get() ? 0.1f : 0.04f;
  }
}

// ---- Natural sizes ----

int ButtonControl::do_natural_width_get() {
  int line = line_height_ensure();
  if (button_caption_stacked(caption_arrangement)) return line + 2 * border_px();
  Canvas* canvas = button_canvas(this);
  int width = 0;
  int lines = 1;
  if (caption_prepare()) {
    // The unwrapped width is asked for, so a button of its natural width has room for its longest
    // line.
    width = text_box_unwrapped_width(caption_box) + caption_box.margins.horizontal_get(canvas);
    lines = std::max(1, caption_box.line_count_get());
  }
  if (has_icon()) {
    bool beside = icon_placement == IconPlacement::Left || icon_placement == IconPlacement::Right;
    // An icon beside the caption grows with the number of lines: a line height of 20, two lines
    // and a scale of 1 give 40 pixels. Above or below, it counts one line and can widen the button
    // but adds nothing to the caption's width.
    int icon_px = double_round(line * (beside ? lines : 1) * icon_scale);
    if (!beside) {
      width = std::max(width, icon_px);
    } else {
      width += icon_px;
      if (caption_box.length_get() > 0) width += font_units_to_pixels(icon_gap, canvas);
    }
  }
  return width + 2 * border_px();
}

int ButtonControl::do_natural_height_get(int width) {
  Canvas* canvas = button_canvas(this);
  bool measured = caption_prepare();
  int margins = caption_box.margins.vertical_get(canvas);
  if (button_caption_stacked(caption_arrangement)) {
    int box = measured ? text_box_lines_height(caption_box, width - 2 * border_px()) : line_height_ensure();
    return box + Control::do_natural_height_get(width) + margins;
  }
  int lines = measured ? std::max(1, caption_box.line_count_get()) : 1;
  int height = line_height_ensure() * lines;
  int extra = 0;
  if (has_icon()) {
    if (icon_placement == IconPlacement::Left || icon_placement == IconPlacement::Right) {
      height = std::max(height, icon_height());
    } else {
      // An icon above or below adds its height to the caption's; one beside it merely sets a
      // minimum height.
      extra = icon_height();
    }
  }
  return height + margins + extra + 2 * border_px();
}

// ---- Re-layout ----

void ButtonControl::do_relayout() {
  // While the button is hidden, icon_rect and caption_rect keep their last values.
  if (!is_shown()) return;
  Control::do_relayout();
  Rect text = inner_rect_get();
  bool has_caption = caption.length_wide() > 0 || caption_box.length_get() > 0;
  int gap = 1;
  // Half the host's gap, rounded up: 5 gives 3. An icon without a caption needs no gap.
  if (window()) gap = has_caption ? (window()->host_gap_get() + 1) / 2 : 0;
  bool measured = caption_prepare();
  if (has_icon()) {
    bool beside = icon_placement == IconPlacement::Left || icon_placement == IconPlacement::Right;
    double unit = line_height_ensure();
    if (icon_size_mode == 0 || icon_size_mode == 2) unit *= font_size_factor();
    if (beside) unit *= scale_y_get();
    int w = double_round(unit * icon_width_factor);
    int h = double_round(unit * icon_height_factor);
    Rect box = inner_rect_get();
    switch (icon_placement) {
      case IconPlacement::Left:
        // Rectangles include their right and bottom edges, hence the + 1 and - 1 here. An inner
        // height of 30 (0 to 29) and an icon of 20 give rows 5 to 24.
        box.top += (box.bottom - box.top + 1 - h) / 2;
        box.bottom = box.top + h - 1;
        box.right = box.left + w - 1;
        text.left = box.left + w + gap;
        break;
      case IconPlacement::Right:
        box.top += (box.bottom - box.top + 1 - h) / 2;
        box.bottom = box.top + h - 1;
        box.left = box.right - w + 1;
        text.right = box.right - w - gap;
        break;
      case IconPlacement::Top:
        // Above or below, the icon is clipped to the inner rectangle, but the text gives up the
        // full height h, without a gap.
        box.right = std::min(box.right, box.left + w - 1);
        box.bottom = std::min(box.bottom, box.top + h - 1);
        text.top += h;
        break;
      case IconPlacement::Bottom:
        box.top = std::max(box.top, box.bottom - h + 1);
        box.right = std::min(box.right, box.left + w - 1);
        text.bottom -= h;
        break;
    }
    if (!beside) {
      // Across, the icon is centred over the text area, which still has the full inner width in
      // these placements.
      int width = box.right - box.left + 1;
      box.left = text.left + (text.right - text.left + 1 - width) / 2;
      box.right = box.left + width - 1;
    }
    // The icon is square (its smaller side), kept at the edge it stands
    // against and centred across.
    int width = box.right - box.left + 1;
    int height = box.bottom - box.top + 1;
    int side = std::min(width, height);
    switch (icon_placement) {
      case IconPlacement::Left:
        box.right = box.left + side - 1;
        box.top += (height - side) / 2;
        box.bottom = box.top + side - 1;
        break;
      case IconPlacement::Right:
        box.left = box.right - side + 1;
        box.top += (height - side) / 2;
        box.bottom = box.top + side - 1;
        break;
      case IconPlacement::Top:
        box.left += (width - side) / 2;
        box.right = box.left + side - 1;
        box.bottom = box.top + side - 1;
        break;
      case IconPlacement::Bottom:
        box.left += (width - side) / 2;
        box.right = box.left + side - 1;
        box.top = box.bottom - side + 1;
        break;
    }
    // Without an icon the old rectangle stays; paint also asks for a picture or a glyph before it
    // draws there.
    icon_rect = box;
  }
  caption_rect = text;
  // A large icon can leave the text area with a negative size, so both measures stop at 0. They
  // are set before the shift below, which measures the caption in this box.
  caption_box.wrap_width_set(std::max(0, text.right - text.left + 1));
  caption_box.box_height = std::max(0, text.bottom - text.top + 1);
  if (!has_icon() || !measured) return;
  // The icon moves toward the text so that the pair stands centred.
  int shift = 0;
  switch (icon_placement) {
    case IconPlacement::Top:
    case IconPlacement::Bottom:
      // Half of the free height, rounded up: an area of 50 with a caption of 20 moves the icon by
      // 15. A caption larger than its area gives no positive shift, and the icon stays at its
      // edge.
      shift = (text.bottom - text.top + 1 - text_box_lines_height(caption_box, text.right - text.left + 1) + 1) / 2;
      if (shift > 0) icon_rect.offset(0, icon_placement == IconPlacement::Top ? shift : -shift);
      break;
    case IconPlacement::Left:
    case IconPlacement::Right:
      // A left-aligned caption does not move to the middle, so the icon keeps its place.
      if (caption_box.alignment == TextBox::kAlignLeft) break;
      shift = (text.right - text.left + 1 - text_box_unwrapped_width(caption_box) + 1) / 2;
      if (shift > 0) icon_rect.offset(icon_placement == IconPlacement::Left ? shift : -shift, 0);
      break;
  }
}

void ButtonControl::font_apply(bool from_fit) {
  // The base call may delete the button; caption_box is touched after the check.
  ControlRef self(this);
  Control::font_apply(from_fit);
  if (!self.alive()) return;
  if (caption_box.canvas) caption_box.font_set(font_get());
  // The icon is drawn at the new size when the button paints next.
  if (is_displayed()) relayout();
}
