// The outlined text label: its text, size and painting.
#include <algorithm>
#include <cmath>

#include "controls/host/tw_control_host.h"
#include "controls/paint/tw_skin_colors.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_canvas.h"
#include "draw/tw_surface_objects.h"
#include "storage/tw_skin_elements.h"
#include "tools/small/tw_small_controls.h"

// Draws a caption as outlined letters by recording the text as a path, then stroking and filling
// it with two skin colours. The outline width is worked out from the canvas resolution when the
// label is attached to a window; the natural width and the pen both use it, so measuring and
// painting agree.
FancyTextLabel::FancyTextLabel() {
  transparent_set(true);
  font_choice_edit().face = "Arial Black";
  font_style_bits_add(0x20);
  font_choice_edit().scale = 1.4;
}

int32_t FancyTextLabel::outline_width_for(double pixels_per_point) {
  // Half a point, rounded up to whole pixels: 4.2 pixels per point gives 2.1 and so 3.
  double width = std::ceil(pixels_per_point * 0.5);
  // The negated test also catches NaN, which a plain width < 1 would let through to the cast. The
  // upper limit is likewise tested on the double, before the conversion could overflow.
  if (!(width >= 1)) return 1;
  return width > 2000 ? 2000 : static_cast<int32_t>(width);
}

Point FancyTextLabel::text_origin(const Rect& rect, Size extent, int32_t align) {
  int x = rect.left;
  // Text as wide as the rectangle or wider starts at the left edge whatever the alignment, so its
  // beginning stays visible.
  if (extent.width < rect.width()) {
    if (align == 97) {
      x = rect.left + (rect.width() - extent.width) / 2;
    } else if (align == 98) {
      // The + 1 treats right as the last pixel inside: with right 109 and a text 40 wide, x is 70
      // and the text covers 70 to 109.
      x = rect.right - extent.width + 1;
    }
  }
  int y = rect.top;
  if (extent.height < rect.height()) y = rect.top + (rect.height() - extent.height) / 2;
  return Point(x, y);
}

bool FancyTextLabel::do_text_set(const char* text) {
  String wide;
  if (!multibyte_to_wide(text ? text : "", INT_MAX, &wide, 0)) return false;
  caption = wide;
  return true;
}

bool FancyTextLabel::do_text_set_wide(const char16_t* text) {
  caption.free();
  if (text && *text) caption.assign_wide(text);
  return true;
}

int FancyTextLabel::do_natural_width_get() {
  Canvas* canvas = window() ? window()->host_canvas() : nullptr;
  if (!canvas || !canvas->hdc || caption.length == 0) return 0;
  if (!font_select(*canvas)) return 0;
  int width = canvas->text_width_wide(caption.w_str(), caption.length_wide());
  canvas->font_pop();
  // Room for the outline on both sides: a text 80 wide with an outline of 2 asks for 84.
  return width + 2 * outline_width;
}

int FancyTextLabel::do_natural_height_get(int width) { return line_height_ensure(); }

int FancyTextLabel::window_attach_after(ControlHost* host) {
  Canvas* canvas = host ? host->host_canvas() : nullptr;
  if (canvas) outline_width = outline_width_for(canvas->pixels_per_point_get());
  return PlainControl::window_attach_after(host);
}

void FancyTextLabel::paint(Canvas& canvas, const LookState& look) {
  Rect r = rect_get();
  if (caption.length == 0 || r.is_empty()) return;
  Pen pen;
  pen.create_solid(skin_color_get(kSkinHighlightBackground), outline_width);
  Brush brush;
  brush.create_solid(skin_color_get(kSkinHighlightText));
  if (!font_select(canvas)) return;
  Size extent = canvas.text_extent_wide(caption.w_str(), caption.length_wide());
  Point at = text_origin(r, extent, alignment);
  canvas.object_select(pen.get());
  canvas.brush_push(brush);
  // With an opaque background GDI would put the character cells into the path as well as the
  // letter shapes.
  bool was_transparent = canvas.transparent_set(true);
  canvas.path_begin();
  canvas.text_out_wide(at.x, at.y, caption.w_str(), caption.length_wide());
  canvas.path_end();
  // The text call above only recorded shapes; this draws them with the pen and brush selected
  // earlier.
  canvas.path_stroke_fill();
  // Undone in reverse order of the selections, with the font, selected first, popped last.
  canvas.transparent_set(was_transparent);
  canvas.brush_pop();
  canvas.object_pop();
  canvas.font_pop();
}
