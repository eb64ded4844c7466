// Measuring controls' text boxes.
#include "controls/layout/tw_text_measure.h"

#include <climits>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "draw/tw_canvas.h"

// Gives a text box its control's canvas and font and measures the text in it. text_box_prepare has
// to succeed first, because the measuring functions answer 0 without a canvas; they set their own
// wrap width and put the old one back.
bool text_box_prepare(TextBox& box, Control& control) {
  Canvas* canvas = control.window() ? control.window()->host_canvas() : nullptr;
  if (!canvas || !canvas->hdc) return false;
  box.canvas_set(canvas);
  if (!FontDescriptor::equals(box.font, control.font_get())) box.font_set(control.font_get());
  return true;
}

int text_box_unwrapped_width(TextBox& box) {
  if (!box.canvas || box.length_get() == 0) return 0;
  int wrap = box.wrap_width;
  box.wrap_width_set(INT_MAX);
  box.layout_to(INT_MAX, INT_MAX);
  int width = box.width_max_get();
  box.wrap_width_set(wrap);
  return width;
}

int text_box_lines_height(TextBox& box, int width) {
  if (!box.canvas) return 0;
  int wrap = box.wrap_width;
  // A width of 0 or less means no wrapping.
  box.wrap_width_set(width > 0 ? width : INT_MAX);
  // Empty text still takes one line, so an empty control keeps a usable height.
  int lines = box.length_get() == 0 ? 1 : box.line_count_get();
  int height = box.lines_height_get(lines);
  box.wrap_width_set(wrap);
  return height;
}

bool text_box_has_visible_text(const TextBox& box) {
  int n = box.length_get();
  for (int i = 0; i < n; ++i) {
    int c = box.char_at(i);
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return true;
  }
  return false;
}
