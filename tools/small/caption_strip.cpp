// The caption strip: a surface with one centred line of text.
#include <cmath>

#include "controls/host/tw_control_host.h"
#include "controls/paint/tw_control_paint.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_canvas.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "tools/small/tw_small_controls.h"

// Draws one line of text centred on a painted surface and sends the host a command when clicked.
// The setters store the new caption or surface and invalidate, so the next paint picks it up.
// Painting lays down the surface first and then the caption, whose colour is either fixed or
// derived from the surface's average colour.
CaptionStrip::CaptionStrip() {}

bool CaptionStrip::do_text_set(const char* text) {
  String wide;
  // Null counts as empty text. The conversion goes into a local, so a failure leaves the old
  // caption in place.
  if (!multibyte_to_wide(text ? text : "", INT_MAX, &wide, 1252)) return false;
  caption = wide;
  invalidate();
  return true;
}

bool CaptionStrip::do_text_set_wide(const char16_t* text) {
  caption.free();
  if (text && *text) caption.assign_wide(text);
  invalidate();
  return true;
}

void CaptionStrip::surface_set(const Surface& value) {
  surface = value;
  invalidate();
}

void CaptionStrip::surface_color_set(Color color) {
  surface.set_solid_color(color);
  invalidate();
}

int CaptionStrip::do_natural_height_get(int width) {
  // INT_MIN hands the height to the base class. A fixed height of 21 with a scale of 1.5 gives
  // 31.5, rounded up to 32.
  double base = fixed_height != INT_MIN ? fixed_height : PlainControl::do_natural_height_get(width);
  return static_cast<int>(std::ceil(base * height_scale));
}

void CaptionStrip::paint(Canvas& canvas, const LookState& look) {
  Rect r = rect_get();
  if (r.is_empty()) return;
  int flags = setting_bool_get(kSettingBlackControlEdge) ? static_cast<int>(flag_bits(PaintFlag::BlackEdge)) : 0;
  canvas.surface_paint(r, surface, border_px(), flags, 1.0);
  if (caption.length == 0) return;
  // Only values up to 0xFFFFFF are colours; the default 0xFFFFFFFF is above that and selects black
  // on a light surface, white on a dark one.
  Color color = caption_color <= 0xFFFFFFu ? Color::from_word(caption_color) : surface.average_color().is_light()
                                                                                     ? Color::from_rgb(0, 0, 0)
                                                                                     : Color::from_rgb(255, 255, 255);
  canvas.text_color_set(color.word());
  // Leaves before font_pop, so a pop only follows a successful select.
  if (!font_select(canvas)) return;
  canvas.text_draw_aligned_wide(r, caption.w_str(), 'a', caption.length_wide(), nullptr);
  canvas.font_pop();
}

bool CaptionStrip::left_click(const MouseEvent& event) {
  if (window()) window()->host_command_send(kCommandCaptionStripClick, 0);
  return true;
}
