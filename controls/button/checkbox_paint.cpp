// The check box's and the radio's look: background (when it has one), the
// box with its mark, the caption beside it and the focus mark.
#include <algorithm>

#include "controls/button/tw_checkbox.h"
#include "controls/paint/tw_control_paint.h"
#include "controls/paint/tw_skin_colors.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

// Draws a check box or radio and leaves behind the two rectangles that hit testing reads. The
// check state is added here to the base control's look state, and paint later reads it to draw the
// mark. Paint works in a fixed order of background, box geometry, mark, caption and focus mark,
// because the focus mark needs the rectangle that drawing the caption fills in. Radios go through
// the same painting and replace only the two colour getters.
LookState CheckboxControl::look_state_get() const {
  LookState look = Control::look_state_get();
  look.checked = checked_get();
  return look;
}

int CheckboxControl::box_side_get(Canvas& canvas) const {
  // An explicit size never falls below 3 pixels, however small the units come out.
  if (mark_size_units != kUnsetLow) return std::max(3, font_units_to_pixels(mark_size_units, &canvas));
  FontData* font = canvas.font_data_current();
  int height = font && font->height > 0 ? font->height : line_height_get();
  // Integer division rounds the fifth down: a height of 16 gives 16 - 3 = 13. For heights below 8
  // the floor of 7 takes over.
  return std::max(7, height - height / 5);
}

Color CheckboxControl::box_fill_get(const LookState& look) const {
  Color fill = skin_color_get(kSkinCheckmarkBG);
  return look.enabled ? fill : fill.brightness_adjusted(-0.25);
}

Color CheckboxControl::box_mark_get(const LookState& look) const {
  Color mark = skin_color_get(kSkinCheckmarkFG);
  return look.enabled ? mark : mark.brightness_adjusted(-0.15);
}

Color RadioControl::box_fill_get(const LookState& look) const {
  Color fill = skin_color_get(kSkinRadioInterior);
  return look.enabled ? fill : fill.brightness_adjusted(-0.25);
}

Color RadioControl::box_mark_get(const LookState& look) const {
  Color mark = skin_color_get(kSkinRadioCheckmark);
  return look.enabled ? mark : mark.brightness_adjusted(-0.15);
}

void CheckboxControl::paint(Canvas& canvas, const LookState& look) {
  const Rect& r = rect_get();
  // Rectangle edges are inclusive, so a right and bottom of -1 make an empty one. Clearing both
  // first means that an early return, or a paint without box or caption, leaves no stale area
  // behind.
  box_rect = Rect(0, 0, -1, -1);
  caption_text_rect = Rect(0, 0, -1, -1);
  if (r.is_empty()) return;
  Color text = skin_color_get(look_elements_get(skin(), look).text);
  if (!text.is_none() && look.brightness != 1.0) text = text.lightness_scaled(look.brightness);
  // Once this succeeds the font stays selected, so every later way out has to call font_pop.
  if (!font_select(canvas)) return;
  const bool has_caption = paint_text_box_ready(caption_box, canvas, font_get(), caption);

  if (caption_only) {
    if (has_caption) paint_text_box(canvas, caption_box, r, text, true, 0, &caption_text_rect);
    if (look.keyboard_focus) paint_focus_rect(canvas, r, text);
    canvas.font_pop();
    return;
  }

  // Background, or the disabled caption colour of a box without one.
  const bool background =
      skin_element_get(look_elements_get(skin(), look).background) && (has_background || look.highlighted);
  if (background) {
    // Only the copy is made opaque; the mark and the caption below go on reading the original
    // look.
    LookState shown = look;
    shown.transparent = false;
    background_paint(canvas, shown, r, PaintFlag::None);
  } else if (!look.enabled) {
    // This replaces the colour worked out above, its brightness scaling included.
    text = skin_color_get(kSkinDisabledCheckboxFG);
  }

  // The box and the caption beside it.
  const bool boxless = check_flags.has(CheckFlag::NoMark) || box_style == 2;
  // A side of 0 also makes the gap 0, so the placement below leaves the whole area to the caption.
  // Otherwise the box is capped by the control's shorter side.
  const int side = boxless ? 0 : std::min(box_side_get(canvas), std::min(r.width(), r.height()));
  const int gap = side > 0 ? font_units_to_pixels(mark_gap_units, &canvas) : 0;
  const int line = has_caption ? std::max(1, caption_box.line_height_get()) : side;
  const int text_height = has_caption ? std::max(1, caption_box.line_count_get()) * line : 0;
  const int caption_width = has_caption ? caption_box.width_max_get() : 0;
  Rect text_area = r;
  Rect box;
  // The layout's arrangement wins: the caption under (2) or over (4) the
  // mark, or the mark centred.
  const BoxPlace place = caption_arrangement == 2   ? BoxPlace::Above
                         : caption_arrangement == 4 ? BoxPlace::Below
                         : box_style == 1           ? BoxPlace::Centred
                                                    : box_place;
  switch (place) {
    case BoxPlace::Right:
      // With r.right 99, side 13 and gap 4 the box spans 87 to 99 and the caption ends at 82,
      // which leaves 83 to 86 free.
      box = Rect(r.right - side + 1, r.top, r.right, r.top + side - 1);
      text_area.right = box.left - gap - 1;
      break;
    case BoxPlace::Centred: {
      // Box, gap and caption are centred as one group: in a width of 100, side 13, gap 4 and
      // caption 43 leave 40, so the box starts 20 in. A group too wide starts at the left edge.
      int left = r.left + std::max(0, (r.width() - side - gap - caption_width) / 2);
      box = Rect(left, r.top, left + side - 1, r.top + side - 1);
      text_area.left = box.right + gap + 1;
      break;
    }
    case BoxPlace::Above:
    case BoxPlace::Below: {
      int left = r.left + std::max(0, (r.width() - side) / 2);
      int top = place == BoxPlace::Above ? r.top : r.bottom - side + 1;
      box = Rect(left, top, left + side - 1, top + side - 1);
      if (place == BoxPlace::Above) {
        text_area.top = box.bottom + gap + 1;
      } else {
        text_area.bottom = box.top - gap - 1;
      }
      break;
    }
    case BoxPlace::Left:
      box = Rect(r.left, r.top, r.left + side - 1, r.top + side - 1);
      text_area.left = box.right + gap + 1;
      break;
  }
  const bool vertical = place == BoxPlace::Above || place == BoxPlace::Below;
  if (!vertical && side > 0) {
    // The box stands centred on the caption's first line.
    int block = std::max(text_height, side);
    int top = r.top + std::max(0, (r.height() - block) / 2);
    int first_line = has_caption ? std::min(line, text_height) : side;
    // The offset is the wanted top less the present one. In a height of 40 with two lines of 16
    // and a side of 13, the block is 32 high and starts 4 down, and the box sits (16 - 13) / 2 = 1
    // lower, at 5.
    box.offset(0, top + (first_line - side) / 2 - box.top);
  }
  if (side > 0) {
    box_rect = box;
    int flags = look.checked ? Canvas::kDrawChecked : 0;
    // The flag picks the shape alone; the colours come from the virtual getters, so they follow
    // the class.
    if (check_flags.has(CheckFlag::RoundMark)) {
      canvas.radio_draw(box, box_fill_get(look), box_mark_get(look), flags);
    } else {
      flags |= setting_bool_get(kSettingBlackControlEdge) ? 3 : 1;
      canvas.check_box_draw(box, box_fill_get(look), box_mark_get(look), flags);
    }
  }
  if (has_caption) {
    paint_text_box(canvas, caption_box, text_area, text, false, font_center_correction(canvas), &caption_text_rect);
  }

  // The focus mark around the caption, out to the box's gap.
  if (look.keyboard_focus && !(background && setting_bool_get(kSettingSeparateFocus))) {
    // Without a caption the mark goes around the box. The clip to r keeps the widened rectangle
    // inside the control.
    Rect focus = has_caption ? caption_text_rect : box;
    focus.left -= gap / 2;
    focus.right += gap / 2;
    focus.top -= 1;
    focus.bottom += 1;
    focus.intersect(r);
    paint_focus_rect(canvas, focus, text);
  }
  canvas.font_pop();
}

void CheckboxControl::covered_region_add(Region& region) {
  // These are the conditions under which paint considers a background, so the two tests have to
  // change together.
  if (!has_background && !state_has(ControlState::Highlighted)) return;
  Control::covered_region_add(region);
}
