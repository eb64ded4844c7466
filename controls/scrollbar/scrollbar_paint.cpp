// The scrollbar's plain look: its track and, when the range allows, its
// thumb, in the text colour.
#include <algorithm>

#include "controls/paint/tw_control_paint.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "draw/tw_canvas.h"

void Scrollbar::paint(Canvas& canvas, const LookState& look) {
  const Rect& r = rect_get();
  LookColors colors = look_colors_get(skin, look, 1.0);
  paint_plain_box(canvas, r, LookColors{colors.background, Color::none()}, 0);
  int range = maximum - minimum;
  if (range <= 0 || colors.text.is_none()) return;
  int length = is_horizontal() ? r.width() : r.height();
  int thumb = std::max(4, static_cast<int>(static_cast<int64_t>(length) * page / (range + page)));
  int travel = std::max(0, length - thumb);
  int offset = static_cast<int>(static_cast<int64_t>(travel) * std::clamp(position - minimum, 0, range) / range);
  Rect t = is_horizontal() ? Rect(r.left + offset, r.top, r.left + offset + thumb - 1, r.bottom)
                           : Rect(r.left, r.top + offset, r.right, r.top + offset + thumb - 1);
  canvas.rect_fill(t, colors.text);
}
