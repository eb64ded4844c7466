/*
 * Converts interface units to pixels from the control font size setting and the screen DPI, and
 * hands the DPI getter and a font face chooser to the configuration hooks.
 */
#include "draw/tw_canvas_units.h"

#include "draw/tw_canvas.h"
#include "storage/tw_config.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tw_gdi.h"
#include "system/tw_gdi_font.h"

double font_units_to_pixels_real(double units, const Canvas* canvas) {
  double pixels = units * setting_double_get(kSettingControlFontSize) * screen_dpi_y_get() * kPointsPerInchFactor;
  if (canvas) pixels *= canvas->scale_y;
  return pixels;
}

int font_units_to_pixels(double units, const Canvas* canvas) {
  return static_cast<int>(font_units_to_pixels_real(units, canvas));
}

int thin_line_width_get(const Canvas* canvas) {
  // With a unit of 12 pixels this gives 0.804, truncated to 0, so the floor of 1 keeps the line
  // visible.
  int w = font_units_to_pixels(0.067, canvas);
  return w < 1 ? 1 : w;
}

namespace {

bool faces_choose(const char* faces, String* out) {
  font_face_choose_from_text(out, faces);
  return true;
}

}  // namespace

void drawing_config_hooks_install() {
  config_hooks().screen_dpi_y = &screen_dpi_y_get;
  config_hooks().font_face_choose = &faces_choose;
}
