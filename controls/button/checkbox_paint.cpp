// The check box's and radio's plain look: the box, and a mark square at
// its left filled in the text colour while checked.
#include <algorithm>

#include "controls/button/tw_checkbox.h"
#include "controls/paint/tw_control_paint.h"
#include "draw/tw_canvas.h"

LookState CheckboxControl::look_state_get() const {
  LookState look = Control::look_state_get();
  look.checked = checked_get();
  return look;
}

void CheckboxControl::paint(Canvas& canvas, const LookState& look) {
  const Rect& r = rect_get();
  LookColors colors = look_colors_get(skin, look, focus_brightness_get());
  paint_plain_box(canvas, r, colors, 0);
  if (check_flags.has(CheckFlag::NoMark) || colors.text.is_none()) return;
  int side = std::max(3, std::min(r.height(), r.width()) - 4);
  Rect mark(r.left + 2, r.top + (r.height() - side) / 2, r.left + 1 + side, r.top + (r.height() - side) / 2 + side - 1);
  canvas.rect_frame(mark, colors.text, 1);
  if (look.checked) {
    Rect inner(mark.left + 2, mark.top + 2, mark.right - 2, mark.bottom - 2);
    if (!inner.is_empty()) canvas.rect_fill(inner, colors.text);
  }
}
