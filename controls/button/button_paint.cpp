// The push button's plain look: its box, framed twice as thick when it is
// the default button.
#include "controls/button/tw_button.h"
#include "controls/paint/tw_control_paint.h"

LookState ButtonControl::look_state_get() const {
  LookState look = Control::look_state_get();
  look.pressed = button_flags.has(ButtonFlag::Pressed);
  look.is_default = is_default();
  return look;
}

void ButtonControl::paint(Canvas& canvas, const LookState& look) {
  int border = border_px();
  if (look.is_default) border = border > 0 ? 2 * border : 1;
  paint_plain_box(canvas, rect_get(), look_colors_get(skin, look, focus_brightness_get()), border);
}
