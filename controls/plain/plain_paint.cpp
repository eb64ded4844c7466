// The group box's frame and caption, and the divider and splitter bars.
#include <algorithm>
#include <climits>

#include "controls/paint/tw_control_paint.h"
#include "controls/paint/tw_skin_colors.h"
#include "controls/plain/tw_plain.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_picture.h"
#include "draw/tw_skin_surface.h"
#include "draw/tw_surface_objects.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

// ---- Group box ----

void Groupbox::paint(Canvas& canvas, const LookState& look) {
  Rect r = rect_get();
  // Emptied before any return, so that hit_test_flags does not go by a caption from an earlier
  // paint.
  caption_rect = Rect(0, 0, -1, -1);
  if (r.is_empty()) return;
  // At least 1, because do_border_update sets 0 for a borderless group, and the frame strips and
  // corner sizes below are built on this width.
  const int border = std::max(1, border_px());
  const LookElements elements = look_elements_get(skin(), look);
  const Color frame = skin_color_get(elements.text);
  Color caption_color = skin_color_get(kSkinControlBoxText);
  if (!look.enabled) caption_color = skin_color_get(skin().disabled_text);

  // The background inside the frame.
  if (!look.transparent) {
    Color fill = skin_color_get(elements.background);
    if (!fill.is_none()) {
      if (square_frame) {
        canvas.rect_fill(r, fill);
      } else {
        Rect inside = r;
        // Inset by one pixel less than the frame's width, so the fill reaches under the frame's
        // inner edge and leaves no gap: a border of 3 insets by 2. The frame is drawn later, on
        // top.
        if (border > 1) inside.deflate(border - 1);
        Region rounded;
        rounded.create_round(inside, Size(3 * border, 3 * border));
        canvas.region_fill(rounded, fill);
      }
    }
  }

  const bool has_caption = title.length_wide() > 0;
  if (!has_caption) {
    if (square_frame) {
      canvas.rect_frame(r, frame, border);
    } else {
      canvas.round_frame_draw(r, frame, border, nullptr, 0);
    }
    return;
  }

  // A successful select is paired with the font_pop at the end of the method, so a return added in
  // between would have to pop the font too.
  if (!font_select(canvas)) return;
  const int gap = std::max(1, font_units_to_pixels(caption_gap_units, &canvas));
  const int text_width = canvas.text_width_wide(title.w_str(), title.length_wide());
  FontData* font = canvas.font_data_current();
  // Falls back to the control's line height when the canvas has no current font or the font
  // reports no height.
  const int caption_height = font && font->height > 0 ? font->height : line_height_get();
  const int icon_side = caption_icon ? caption_height : 0;
  const int caption_width = text_width + (caption_icon ? icon_side + gap : 0);
  const int corner = 3 * border;
  // The caption starts clear of the rounded corner: with r.left 10, a border of 2 (corner 6) and a
  // gap of 4, it starts at 20. Alignments other than 97 and 98, the default 96 among them, keep
  // this place.
  int left = r.left + corner + gap;
  // Centres the caption: 80 wide in a group 200 wide, it starts 60 in. The max keeps a wide
  // caption from running left over the corner.
  if (caption_alignment == 97) left = r.left + std::max(corner + gap, (r.width() - caption_width) / 2);
  // The + 1 is there because a rectangle's right edge belongs to it: with r.right 209, corner 6,
  // gap 4 and a width of 80, left is 120 and the caption ends at 199, 10 short of the edge.
  if (caption_alignment == 98) left = std::max(r.left + corner + gap, r.right - corner - gap - caption_width + 1);
  // A caption too long for the group is cut at the right corner, so the frame's opening stays
  // inside the frame.
  caption_rect = Rect(left, r.top, std::min(r.right - corner, left + caption_width - 1), r.top + caption_height - 1);

  // The frame's top edge runs through the caption's middle.
  Rect box = r;
  // With a caption 20 high and a border of 2, the edge drops by 10 pixels (10.26 truncated).
  box.top = r.top + static_cast<int>(0.57 * (caption_height - border));
  if (square_frame) {
    // Four strips, the top one split around the caption.
    canvas.rect_fill(Rect(box.left, box.top, caption_rect.left - gap - 1, box.top + border - 1), frame);
    // Starts gap + 1 past the caption, as the left strip ends gap + 1 before it, which leaves
    // exactly gap clear pixels on each side.
    canvas.rect_fill(Rect(caption_rect.right + gap + 1, box.top, box.right, box.top + border - 1), frame);
    canvas.rect_fill(Rect(box.left, box.bottom - border + 1, box.right, box.bottom), frame);
    canvas.rect_fill(Rect(box.left, box.top, box.left + border - 1, box.bottom), frame);
    canvas.rect_fill(Rect(box.right - border + 1, box.top, box.right, box.bottom), frame);
  } else {
    canvas.round_frame_draw(box, frame, border, &caption_rect, gap);
  }

  Rect text = caption_rect;
  if (caption_icon) {
    canvas.picture_draw(*caption_icon, Rect(text.left, text.top, text.left + icon_side - 1, text.bottom),
                        Canvas::kDrawTransparent, setting_int_get(kSettingControlIconQuality), 1.0);
    text.left += icon_side + gap;
  }
  canvas.transparent_set(true);
  auto draw_at = [&](int dx, int dy, Color color) {
    if (color.is_none()) return;
    Rect at = text;
    at.offset(dx, dy);
    // Keeps the text rectangle at least as wide as the text, even where caption_rect was cut
    // short.
    at.right = std::max(at.right, at.left + text_width);
    canvas.text_color_set(color.word());
    canvas.text_draw_wide(at, title.w_str(), Canvas::kTextCenterV, title.length_wide(), nullptr);
  };
  if (fancy_caption) {
    Rect boxed = caption_rect;
    // A negative inset widens the box, by 2 for a gap of 4, so the highlight stands out a little
    // beyond the text.
    boxed.deflate_x(-gap / 2);
    canvas.rect_fill(boxed, skin_color_get(skin().highlight_background));
    draw_at(0, 0, skin_color_get(skin().highlight_text));
  } else {
    // The layers go from back to front: the dark shadow at 2, the light copy at 0, then the
    // caption at 1, which must come last to lie over both.
    if (setting_bool_get(kSettingBoxTextShadow)) {
      draw_at(2, 2, Color::blend(0.75, caption_color, Color::from_rgb(0, 0, 0)));
    }
    if (setting_bool_get(kSettingBoxTextHilite)) {
      draw_at(0, 0, Color::blend(0.75, caption_color, Color::from_rgb(255, 255, 255)));
    }
    draw_at(1, 1, caption_color);
  }
  canvas.font_pop();
}

// ---- Divider and splitter ----

Rect DividerControl::bar_rect_get() {
  Rect r;
  return line_rect(r);
}

void DividerControl::paint(Canvas& canvas, const LookState& look) {
  if (!draws_line) return;
  Rect bar = bar_rect_get();
  if (bar.is_empty()) return;
  const int element = look_elements_get(skin(), look).background;
  Color color = own_color.is_none() ? skin_color_get(element) : own_color;
  const int breadth = vertical ? bar.width() : bar.height();
  // The two halves across the bar.
  Rect first = bar, second = bar;
  // An odd breadth gives the first half the extra pixel: 5 pixels from 10 split into 10 to 12 and
  // 13 to 14. A breadth of 1 leaves the second half empty.
  const int split = (breadth + 1) / 2;
  if (vertical) {
    first.right = bar.left + split - 1;
    second.left = first.right + 1;
  } else {
    first.bottom = bar.top + split - 1;
    second.top = first.bottom + 1;
  }
  // The black edge needs the setting, no suppression and at least 4 pixels both ways; only the
  // gradient and framed styles use it.
  const bool edge = setting_bool_get(kSettingBlackControlEdge) && std::min(bar.width(), bar.height()) >= 4 &&
                    !edge_suppressed;
  switch (divider_word) {
    case kEtched:
      if (color.is_none()) return;
      canvas.rect_fill(first, color.brightness_adjusted(-0.1));
      canvas.rect_fill(second, color.brightness_adjusted(0.15));
      return;
    case kGradient: {
      if (color.is_none()) return;
      Color dark = color.brightness_adjusted(-0.24);
      // Across the bar: dark to the colour, then back to dark.
      canvas.gradient_linear_draw(first, dark, color, vertical);
      canvas.gradient_linear_draw(second, color, dark, vertical);
      Color edge_color = color;
      if (edge && edge_color_make(&edge_color)) canvas.rect_frame(bar, edge_color, 1);
      return;
    }
    case kSolid:
      // A colour of its own is painted as it is; only the skin element follows the look's
      // brightness.
      if (!own_color.is_none()) {
        canvas.rect_fill(bar, own_color);
      } else {
        paint_element_render(canvas, bar, element, look.brightness);
      }
      return;
    case kFramed: {
      const int width = std::max(1, border_px());
      const int flags = static_cast<int>(flag_bits(edge ? PaintFlag::Sunken | PaintFlag::BlackEdge : PaintFlag::Sunken));
      if (!own_color.is_none()) {
        // The border drawing takes a surface, so the plain colour is wrapped in a temporary one.
        Surface plain;
        plain.set_solid_color(own_color);
        canvas.surface_border_draw(bar, plain, width, flags, 1.0);
      } else if (const Surface* surface = skin_element_get(element)) {
        canvas.surface_border_draw(bar, *surface, width, flags, look.brightness);
      }
      return;
    }
    // A divider_word outside the four styles draws nothing.
    default: return;
  }
}

void DividerControl::covered_region_add(Region& region) {
  if (!is_shown() || state_has(ControlState::Transparent) || options_has(ControlOption::WindowCoordinates)) return;
  // Uses the same rectangle as paint, so the covered area matches the drawn bar and leaves out the
  // margins around it.
  region_rect_add(region, bar_rect_get());
}
