// The editbox family's look (editboxes, labels, the edit part of
// comboboxes): its label, its skin background with ruled lines, the focus
// box of a transparent editbox, the selection's highlight, the text or the
// hint, the overlay and the leading icon.
#include <algorithm>
#include <climits>

#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/paint/tw_control_paint.h"
#include "controls/paint/tw_skin_colors.h"
#include "draw/tw_canvas.h"
#include "draw/tw_glyph.h"
#include "draw/tw_picture.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

// Falls back to the inner rectangle while no separate text rectangle has been set.
Rect Editbox::text_area_get() const { return text_rect.is_empty() ? inner_rect_get() : text_rect; }

void Editbox::label_paint(Canvas& canvas) {
  bool visible = false;
  // A label of nothing but blanks and line breaks counts as no label; the search stops at the
  // first visible character.
  for (int i = 0; i < label.length_wide() && !visible; ++i) {
    const char16_t c = label.w_str()[i];
    visible = c != u' ' && c != u'\r' && c != u'\n' && c != u'\t';
  }
  if (!visible) return;
  Rect r = rect_get();
  r.top += caption.height_get(*this);  // the label stands below the caption strip
  int flags = Canvas::kTextKerning;
  if (edit_options.has(EditOption::LabelOnTop)) {
    // Rectangles here include their right and bottom edges, hence the -1: a label 20 high from top
    // 5 ends at 24.
    r.bottom = r.top + label_height() - 1;
  } else {
    r.right = r.left + label_width() - 1;
    flags |= Canvas::kTextCenterV;
  }
  if (label_justification == 97) flags |= Canvas::kTextCenterH;
  if (label_justification == 98) flags |= Canvas::kTextRight;
  if (r.is_empty()) return;
  const Color color = skin_color_get(kSkinWindowText);
  if (color.is_none()) return;
  canvas.text_color_set(color.word());
  canvas.transparent_set(true);
  canvas.text_draw_wide(r, label.w_str(), flags, label.length_wide(), nullptr);
}

void Editbox::leading_icon_paint(Canvas& canvas, Color text_color) {
  if (leading_rect.is_empty()) return;
  // The picture wins when both are set; the glyph is drawn only without one, and only if there is
  // a text color.
  if (leading_picture) {
    canvas.picture_draw(*leading_picture, leading_rect, Canvas::kDrawTransparent,
                        setting_int_get(kSettingControlIconQuality), 1.0);
  } else if (leading_glyph > 0 && !text_color.is_none()) {
    glyph_draw(canvas, static_cast<unsigned>(leading_glyph), leading_rect, text_color);
  }
}

bool Editbox::background_paint(Canvas& canvas, const LookState& look) {
  Rect area = inner_rect_get();
  // A negative deflate grows the rectangle, so the background also covers the border around the
  // inner rectangle.
  area.deflate(-border_px());
  const int line = std::max(0, text_box.line_height_get());
  const Point scroll(text_box.horizontal_scroll, text_box.first_visible_line * line);
  const bool framed = !edit_options2.has(EditOption2::NoFrame);
  if (!background_paint(canvas, look, area, framed ? PaintFlag::Sunken : PaintFlag::None, scroll, framed ? -1 : 0)) return false;
  // The height must be above 0, since the loop below advances by it and would otherwise never end.
  if (edit_options2.has(EditOption2::RuledLines) && line > 0) {
    Color rule = skin_color_get(look_elements_get(skin(), look).background);
    if (!rule.is_none()) {
      rule = rule.brightness_adjusted(-0.15);
      const Rect& inner = inner_rect_get();
      const Rect text = text_area_get();
      for (int y = text.top + line; y <= inner.bottom; y += line) {
        canvas.rect_fill(Rect(inner.left, y, inner.right, y), rule);
      }
    }
  }
  return true;
}

bool Editbox::child_background_get(const Control* child, int* element, Point* offset, double* brightness) const {
  LookState look = look_state_get();
  *element = look_elements_get(skin(), look).background;
  // On false the element has already been written but the offset and the brightness have not, so a
  // caller must not use them.
  if (!skin_element_get(*element)) return false;
  // The owner's texture continues under the part.
  const Rect& r = child->rect_get();
  *offset = Point(-r.left, -r.top);
  *brightness = look.brightness;
  return true;
}

bool Editbox::highlight_apply(const LookState& look) {
  // Cleared before anything is decided, so that a return of false leaves no highlight of an
  // earlier paint in the text box.
  text_box.selection_start = text_box.selection_end = INT_MIN;
  text_box.selection_start_line = text_box.selection_end_line = INT_MIN;
  text_box.block_corners[0] = Point(INT_MIN, 0);
  // A read-only editbox that cannot take the focus shows its selection without it, as it could
  // never show one otherwise.
  const bool shown = look.keyboard_focus || (state_has(ControlState::NotFocusable) && is_read_only()) ||
                     edit_options.has(EditOption::SelectionAlwaysShown);
  if (!shown || selection_mode == SelectionMode::None) return false;
  selection_colors_update();
  if (selection_mode == SelectionMode::Block) {
    text_box.block_corners[0] = block_start;
    text_box.block_corners[1] = block_end;
    return true;
  }
  int32_t start = anchor, end = caret;
  if (start < 0) return false;
  if (end < start) std::swap(start, end);
  if (end - 1 < start) return false;
  text_box.selection_start = start;
  // The text box wants the last selected unit, not the position after it: anchor 7 and caret 3 are
  // swapped to 3 and 7 and stored as 3 and 6.
  text_box.selection_end = end - 1;
  text_box.selection_start_line = text_box.line_find(start);
  // Looked up from the last selected unit, so a selection that ends right at the start of a line
  // does not draw that line in.
  text_box.selection_end_line = text_box.line_find(end - 1);
  return true;
}

void Editbox::paint(Canvas& canvas, const LookState& look) {
  // Until the layout gave the text its width there is nothing to show.
  if (text_box.wrap_width == INT_MAX) return;
  if (!font_select(canvas)) return;
  paint_text_box_ready(text_box, canvas, font_get(), String());
  const Color text_color = [&] {
    Color c = skin_color_get(look_elements_get(skin(), look).text);
    return !c.is_none() && look.brightness != 1.0 ? c.lightness_scaled(look.brightness) : c;
  }();

  label_paint(canvas);
  if (caption.height_get(*this) > 0) caption.paint(*this, canvas, caption.rect_get(*this), look.brightness);

  // Background, or the focus box of a transparent editbox.
  if (!look.transparent) {
    if (!background_paint(canvas, look)) {
      // font_select() has succeeded by now, so each way out from here on must pop the font.
      canvas.font_pop();
      return;
    }
  } else if (edit_options.has(EditOption::FocusBox) && look.keyboard_focus) {
    Rect box = rect_get();
    if (edit_options2.has(EditOption2::FocusBoxHugs)) {
      const Rect text = text_area_get();
      const Rect& whole = rect_get();
      Rect laid(text.left, text.top, text.left + text_box.width_max_get() - 1,
                text.top + std::max(1, text_box.line_count_get()) * std::max(0, text_box.line_height_get()) - 1);
      const int tenth = std::max(0, text_box.line_height_get()) / 10;
      const int gap_x = std::min({laid.left - whole.left, whole.right - laid.right, tenth});
      const int gap_y = std::min({laid.top - whole.top, whole.bottom - laid.bottom, tenth});
      box = laid;
      box.deflate_xy(-std::max(0, gap_x), -std::max(0, gap_y));
    }
    paint_focus_rect(canvas, box, text_color);
  }
  // Reached only once the background is done; a paint that gave up earlier leaves the flag as it
  // was.
  paint_pending = false;

  // The selection's highlight.
  if (highlight_apply(look)) caret_refresh();

  // The text, or the hint of an empty editbox.
  const Rect text_rect = text_area_get();
  const int background = look_elements_get(skin(), look).background;
  // The hint's color is worked out from the background's, so without a background element there is
  // no hint and the empty text is drawn instead.
  if (text.length == 0 && hint.length_wide() > 0 && look.enabled && skin_element_get(background)) {
    paint_hint(canvas, text_rect, hint, font_get(), hint_color_get(text_color, skin_color_get(background)));
  } else if (!text_rect.is_empty()) {
    const int raise = edit_options2.has(EditOption2::TextRaised) ? font_center_correction(canvas) : 0;
    text_box.text_color = text_color;
    // Text scrolled sideways or by lines reaches past its area; the clip keeps it off the label
    // and the border.
    canvas.clip_push_rect(inner_rect_get());
    canvas.transparent_set(true);
    text_box.draw(canvas, text_rect.left, text_rect.top - raise);
    canvas.clip_pop();
  }

  // The overlay, then the icon.
  if (overlay.get()) canvas.rect_pattern_fill(inner_rect_get(), overlay);
  // Drawn after the overlay, so the pattern does not cover the icon.
  leading_icon_paint(canvas, text_color);
  canvas.font_pop();
}

void Editbox::covered_region_add(Region& region) {
  // A hidden or transparent editbox covers nothing, so it adds no area and what lies behind it
  // still gets painted.
  if (!is_shown() || state_has(ControlState::Transparent) || options_has(ControlOption::WindowCoordinates)) return;
  Rect field = inner_rect_get();
  // The same area background_paint() fills, border included. The label is left out because it is
  // drawn without a background of its own.
  field.deflate(-border_px());
  region_rect_add(region, field);
  // The caption strip paints its own background.
  if (caption.height_get(*this) > 0) region_rect_add(region, caption.rect_get(*this));
}
