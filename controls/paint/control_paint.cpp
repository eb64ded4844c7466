// Looks into pixels: elements and colours from looks, skin surfaces, focus
// marks, hints and captions.
#include "controls/paint/tw_control_paint.h"

#include <algorithm>
#include <climits>

#include "controls/paint/tw_skin_colors.h"
#include "draw/tw_border.h"
#include "draw/tw_canvas.h"
#include "draw/tw_skin_surface.h"
#include "draw/tw_surface_objects.h"
#include "draw/tw_text_box.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

// Turns a look state into skin elements and colours, and draws the shapes built from them: boxes,
// surfaces, focus outlines, hints and captions. The first state that matches wins, so a
// highlighted control that is also disabled gets the highlight pair. The painters draw nothing for
// an empty rectangle. A caption goes through paint_text_box_ready first, which gives the box its
// canvas, font and text, and then through paint_text_box, which does nothing for a box without a
// canvas.
LookElements look_elements_get(const SkinPairs& skin, const LookState& look) {
  if (look.highlighted) return {skin.highlight_background, skin.highlight_text};
  if (!look.enabled) return {skin.disabled_background, skin.disabled_text};
  if (look.focused) return {skin.focus_background, skin.focus_text};
  if (look.hot) return {skin.hot_background, skin.hot_text};
  return {skin.normal_background, skin.normal_text};
}

LookColors look_colors_get(const SkinPairs& skin, const LookState& look, double brightness) {
  LookElements elements = look_elements_get(skin, look);
  LookColors colors{skin_color_get(elements.background), skin_color_get(elements.text)};
  // A missing colour stays missing, because the painters test for it to leave a part out; scaling
  // is kept away from it.
  if (brightness != 1.0 && !colors.text.is_none()) colors.text = colors.text.lightness_scaled(brightness);
  return colors;
}

void paint_plain_box(Canvas& canvas, const Rect& rect, const LookColors& colors, int border) {
  if (rect.is_empty()) return;
  if (!colors.background.is_none()) canvas.rect_fill(rect, colors.background);
  if (border > 0 && !colors.text.is_none()) canvas.rect_frame(rect, colors.text, border);
}

bool paint_element(Canvas& canvas, const Rect& rect, int element, int border, FlagWord<PaintFlag> flags,
                   double brightness, Point scroll) {
  const Surface* surface = skin_element_get(element);
  if (!surface || rect.is_empty()) return false;
  // The setting can add the black edge for a real border, and the next line strips it again when
  // there is no border, even if the caller asked for it.
  if (border > 0 && setting_bool_get(kSettingBlackControlEdge)) flags.add(PaintFlag::BlackEdge);
  if (border <= 0) flags.remove(PaintFlag::BlackEdge);
  const int word = static_cast<int>(flags.word());
  if (scroll.x == 0 && scroll.y == 0) return canvas.surface_paint(rect, *surface, std::max(0, border), word, brightness);
  // A tiled image moves with the content: its origin shifts by the scroll
  // offset for this one call.
  Surface moved = *surface;
  // The shift is made on a local copy because the surface belongs to the skin table and is used by
  // other paints too.
  moved.offsetx += scroll.x;
  moved.offsety += scroll.y;
  return canvas.surface_paint(rect, moved, std::max(0, border), word, brightness);
}

bool paint_element_render(Canvas& canvas, const Rect& rect, int element, double brightness) {
  const Surface* surface = skin_element_get(element);
  if (!surface || rect.is_empty()) return false;
  return canvas.surface_render(rect, *surface, brightness, 0);
}

void paint_focus_rect(Canvas& canvas, const Rect& rect, Color color) {
  if (rect.is_empty() || color.is_none()) return;
  Pen pen;
  if (!pen.create_dotted(color, &canvas)) return;
  canvas.rect_outline_pen(rect, pen);
}

bool edge_color_make(Color* color) { return outline_color_from(color); }

Color hint_color_get(Color text, Color background) {
  // Without both colours there is nothing to blend, so the text colour comes back as it is; if
  // that is none, paint_hint draws nothing.
  if (text.is_none() || background.is_none()) return text;
  return Color::blend(0.66, text, background);
}

void paint_hint(Canvas& canvas, const Rect& rect, const String& wide_hint, const FontDescriptor& font, Color color) {
  if (rect.is_empty() || wide_hint.length_wide() <= 0 || color.is_none()) return;
  FontDescriptor italic = font;
  italic.style |= kFontItalic;
  // A failed push returns before the pop at the end, which keeps the canvas's font stack balanced.
  if (!canvas.font_push(italic, true)) return;
  canvas.text_color_set(color.word());
  canvas.transparent_set(true);
  canvas.text_draw_wide(rect, wide_hint.w_str(), Canvas::kTextCenterH | Canvas::kTextCenterV, wide_hint.length_wide(),
                        nullptr);
  canvas.font_pop();
}

bool paint_text_box_ready(TextBox& box, Canvas& canvas, const FontDescriptor& font, const String& wide_caption) {
  if (!canvas.hdc) return false;
  if (box.canvas != &canvas) box.canvas_set(&canvas);
  if (!FontDescriptor::equals(box.font, font)) box.font_set(font);
  // The caption is read only while the box is empty. A box that already holds text keeps it, so
  // whoever changes the caption must empty the box for the new text to show.
  if (box.length_get() == 0 && wide_caption.length_wide() > 0) {
    box.text_mode = TextBox::kWide;
    box.text_set_wide(wide_caption.w_str());
  }
  return box.length_get() > 0;
}

int font_center_correction(Canvas& canvas) {
  FontData* data = canvas.font_data_current();
  // A third of the internal leading in whole pixels, so a leading of 5 gives 1; without a current
  // font the correction is 0.
  return data ? data->internal_leading / 3 : 0;
}

void paint_text_box(Canvas& canvas, TextBox& box, const Rect& rect, Color color, bool top_aligned, int raise,
                    Rect* used) {
  if (rect.is_empty() || !box.canvas) return;
  int lines = std::max(1, box.line_count_get());
  int line_height = std::max(0, box.line_height_get());
  int height = lines * line_height;
  // A box with its own wrap width is at most as wide as the rectangle and starts at its left edge;
  // otherwise the longest line decides the width.
  int width = box.wrap_width != INT_MAX ? std::min(box.wrap_width, rect.width()) : box.width_max_get();
  int x = rect.left;
  if (box.wrap_width == INT_MAX) {
    // For a 60 pixel text in a 100 pixel rectangle, centring adds 20 and right alignment adds 40.
    // A wider text stays at the left edge.
    if (box.alignment == TextBox::kAlignCentre) x += std::max(0, (rect.width() - width) / 2);
    if (box.alignment == TextBox::kAlignRight) x += std::max(0, rect.width() - width);
  }
  int y = rect.top;
  // Two lines of 10 in a height of 30 with a raise of 1 start at 10 / 2 - 1 = 4 below the top. In
  // a height of 16 the result would be negative, so the top is used.
  if (!top_aligned) y = std::max(rect.top, rect.top + (rect.height() - height) / 2 - raise);
  box.text_color = color;
  canvas.transparent_set(true);
  box.draw(canvas, x, y);
  if (used) *used = Rect(x, y, x + width - 1, y + height - 1);
}
