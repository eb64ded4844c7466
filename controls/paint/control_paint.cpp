// Colours from looks, and the plain box.
#include "controls/paint/tw_control_paint.h"

#include "controls/paint/tw_skin_colors.h"
#include "draw/tw_canvas.h"

LookColors look_colors_get(const SkinPairs& skin, const LookState& look, double brightness) {
  int background = skin.normal_background;
  int text = skin.normal_text;
  if (look.highlighted) {
    background = skin.highlight_background;
    text = skin.highlight_text;
  } else if (!look.enabled) {
    background = skin.disabled_background;
    text = skin.disabled_text;
  } else if (look.focused) {
    background = skin.focus_background;
    text = skin.focus_text;
  } else if (look.hot) {
    background = skin.hot_background;
    text = skin.hot_text;
  }
  LookColors colors{skin_color_get(background), skin_color_get(text)};
  if (brightness != 1.0 && !colors.text.is_none()) colors.text = colors.text.lightness_scaled(brightness);
  return colors;
}

void paint_plain_box(Canvas& canvas, const Rect& rect, const LookColors& colors, int border) {
  if (rect.is_empty()) return;
  if (!colors.background.is_none()) canvas.rect_fill(rect, colors.background);
  if (border > 0 && !colors.text.is_none()) canvas.rect_frame(rect, colors.text, border);
}
