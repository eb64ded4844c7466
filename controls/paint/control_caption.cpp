// The caption strip of editboxes, lists and trees.
#include <algorithm>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "controls/paint/tw_control_caption.h"
#include "controls/paint/tw_control_paint.h"
#include "controls/paint/tw_skin_colors.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_picture.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_elements.h"

// Keeps a caption's text as UTF-16, measures the strip it needs and paints it. The kind picks the
// two skin elements, while font, border width and canvas come from the control and its window.
// Height and text placement both build on frame_get and the two margins, so a change to one must
// be matched in the other or the text no longer fits its strip. An empty text gives height 0,
// which is how a control goes without a strip.
void ControlCaption::set(const char* text8) {
  text.free();
  if (text8) multibyte_to_wide(text8, INT_MAX, &text, 1252);
}

void ControlCaption::set_wide(const char16_t* text16) {
  text.free();
  if (text16) text.assign_wide(text16);
}

int ControlCaption::text_element() const {
  switch (kind) {
    case CaptionKind::Listbox: return kSkinListboxCaptionText;
    case CaptionKind::Tree: return kSkinTreeCaptionText;
    default: return kSkinEditboxCaptionFG;
  }
}

int ControlCaption::background_element() const {
  switch (kind) {
    case CaptionKind::Listbox: return kSkinListboxCaptionBackground;
    case CaptionKind::Tree: return kSkinTreeCaptionBackground;
    default: return kSkinEditboxCaptionBG;
  }
}

int ControlCaption::frame_get(const Control& control) const {
  if (text.is_empty() || !control.window()) return 0;
  return control.window()->host_control_border_width();
}

int ControlCaption::height_get(Control& control) const {
  if (text.is_empty() || !control.window()) return 0;
  // With a line height of 16, a frame of 1 and margins of 3 pixels each, the strip is 16 + 2 + 3 +
  // 3 = 24 pixels high.
  Canvas* canvas = control.window()->host_canvas();
  return control.line_height_ensure() + 2 * frame_get(control) + font_units_to_pixels(top_margin, canvas) +
         font_units_to_pixels(bottom_margin, canvas);
}

Rect ControlCaption::rect_get(Control& control) const {
  Rect r = control.rect_get();
  // Rectangles include their last row, hence the - 1. Height 0 puts bottom one above top, a
  // rectangle without rows.
  r.bottom = r.top + height_get(control) - 1;
  return r;
}

Rect ControlCaption::text_rect_get(Control& control, const Rect& rect, int text_width, int text_height) const {
  Canvas* canvas = control.window() ? control.window()->host_canvas() : nullptr;
  Rect area = rect;
  area.deflate(frame_get(control));
  area.top += font_units_to_pixels(top_margin, canvas);
  area.bottom -= font_units_to_pixels(bottom_margin, canvas);
  int left = area.left;
  if (picture) {
    // The text starts after a square as high as the area plus at least one pixel, and is not
    // centred beside a picture.
    left += area.height() + std::max(1, control.half_gap());
  } else {
    // Centred, but never left of the area's left edge.
    left = std::max(area.left, area.left + (area.width() - text_width) / 2);
  }
  int top = std::max(area.top, area.top + (area.height() - text_height) / 2);
  return Rect(left, top, left + text_width - 1, top + text_height - 1);
}

void ControlCaption::paint(Control& control, Canvas& canvas, const Rect& rect, double text_brightness) const {
  int background = background_element();
  paint_element(canvas, rect, background, 0,
                setting_bool_get(kSettingBlackControlEdge) ? PaintFlag::BlackEdge : PaintFlag::None, 1.0);
  if (text.is_empty()) return;
  // Leaving here skips font_pop, which belongs to a successful selection; a return added further
  // down would have to pop first.
  if (!control.font_select(canvas)) return;
  Size size = canvas.text_extent_wide(text.w_str(), text.length_wide());
  Rect where = text_rect_get(control, rect, size.width, size.height);
  int raise = font_center_correction(canvas);
  where.offset(0, -std::min(raise, where.top - rect.top));
  if (picture) {
    Rect area = rect;
    area.deflate(frame_get(control));
    // The picture's square takes its side from the text height and its top from the corrected text
    // position, so both stay in line.
    Rect box(area.left, where.top, area.left + size.height - 1, where.top + size.height - 1);
    canvas.picture_draw(*picture, box, Canvas::kDrawTransparent, setting_int_get(kSettingControlIconQuality), 1.0);
  }
  Color color = skin_color_get(text_element());
  if (!color.is_none() && text_brightness != 1.0) color = color.lightness_scaled(text_brightness);
  canvas.text_color_set(color.word());
  canvas.transparent_set(true);
  canvas.text_draw_wide(where, text.w_str(), 0, text.length_wide(), nullptr);
  canvas.font_pop();
}
