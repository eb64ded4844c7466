// Gap units, wheel steps, the control border width, the control font and
// the gap-unit sides of margins.
#include "controls/layout/tw_interface_units.h"

#include <algorithm>

#include "draw/tw_canvas.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_settings_index.h"
#include "system/tw_gdi.h"
#include "system/tw_user.h"

namespace {

// 1.3 / 72: gap units per inch, to the precision the framework uses.
constexpr double kUnitsGapPerInchFactor = 0.018055555555557;

}  // namespace

double gap_factor_get() { return setting_double_get(kSettingGapFactor) * 1.3; }

int gap_units_to_pixels(double units, const Canvas* canvas) {
  // With GapFactor 1, one unit, 96 DPI and font size 9 this gives about 15.6, rounded to 16.
  double pixels = setting_double_get(kSettingGapFactor) * units * screen_dpi_y_get() *
                  setting_double_get(kSettingControlFontSize) * kUnitsGapPerInchFactor;
  // The horizontal scale is applied to every gap, including the top and bottom margins.
  if (canvas && canvas->anisotropic) pixels *= canvas->scale_x;
  return double_round(pixels);
}

int wheel_scroll_pixels(double line_units, const Canvas* canvas) {
  int lines = wheel_scroll_lines_get();
  // Zero and negative counts are both replaced by 3.
  if (lines <= 0) lines = 3;
  return font_units_to_pixels(lines * line_units, canvas);
}

int control_border_width_get() {
  double font_pixels = Canvas::screen_points_to_pixels(control_font_size_get());
  // 12 font pixels at thickness 1 give 4.92, cut to 4; the maximum keeps at least one pixel for
  // tiny fonts or a thickness of 0.
  return std::max(1, double_floor(font_pixels * setting_double_get(kSettingBorderThickness) * 0.41));
}

void control_font_descriptor_fill(FontDescriptor& out) {
  String face;
  control_font_face_get(&face);
  out.face = face;
  out.style = static_cast<uint32_t>(control_font_style_get());
  out.size = std::clamp(control_font_size_get(), 2.0, 200.0);
  out.charset = control_font_charset_get();
}

int control_height_for_font(Canvas* canvas, const FontDescriptor& font, int border) {
  // A canvas without a device context cannot measure, so the screen canvas steps in.
  Canvas* on = canvas && canvas->hdc ? canvas : screen_canvas_get();
  int height = on ? on->font_height_get(font) : -1;
  // A negative height means the font could not be measured; 20 pixels serve when there is no
  // canvas at all.
  if (height < 0) height = on ? on->control_font_height_get() : 20;
  // Font height 16, border 1 and a padding of 1 pixel give 16 + 2 * 2 = 20.
  return height + 2 * (border + font_units_to_pixels(0.09, canvas));
}

// ---- Margins in gap units ----

int margins_gap_left(const Margins& margins, const Canvas* canvas) { return gap_units_to_pixels(margins.left, canvas); }
int margins_gap_top(const Margins& margins, const Canvas* canvas) { return gap_units_to_pixels(margins.top, canvas); }
int margins_gap_right(const Margins& margins, const Canvas* canvas) {
  return gap_units_to_pixels(margins.right, canvas);
}
int margins_gap_bottom(const Margins& margins, const Canvas* canvas) {
  return gap_units_to_pixels(margins.bottom, canvas);
}
int margins_gap_horizontal(const Margins& margins, const Canvas* canvas) {
  // Each side is rounded before adding, so the sum matches the sides used singly: 2.6 and 2.6 give
  // 6, not 5.
  return margins_gap_left(margins, canvas) + margins_gap_right(margins, canvas);
}
int margins_gap_vertical(const Margins& margins, const Canvas* canvas) {
  return margins_gap_top(margins, canvas) + margins_gap_bottom(margins, canvas);
}

Rect margins_gap_pixels(const Margins& margins, const Canvas* canvas) {
  return Rect(margins_gap_left(margins, canvas), margins_gap_top(margins, canvas), margins_gap_right(margins, canvas),
              margins_gap_bottom(margins, canvas));
}
