// A row of buttons of one width, aligned in a rectangle.
#include <algorithm>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "controls/layout/tw_arrange.h"
#include "draw/tw_canvas_units.h"

// Measures the shown buttons in a first pass and moves them from left to right in a second.
// Nothing moves when every shown button keeps its own width.
void button_row_arrange(char alignment, const Rect& rect, ControlHost* window, const std::vector<Control*>& controls) {
  if (!window) return;
  int fixed_sum = 0;
  int normal_count = 0;
  int visible = 0;
  int widest = 0;
  for (Control* c : controls) {
    if (c->is_hidden()) continue;
    ++visible;
    if (c->width_is_own()) {
      fixed_sum += c->natural_width_get();
    } else {
      ++normal_count;
      widest = std::max(widest, c->natural_width_get());
    }
  }
  if (normal_count == 0) return;
  Canvas* canvas = window->host_canvas();
  int gap = window->host_gap_get();
  int uniform = widest + font_units_to_pixels(2.0, canvas);
  // An own width of 50, two shared widths of 80 and a gap of 10 give 50 + 160 + 20 = 230.
  int total = fixed_sum + normal_count * uniform + (visible - 1) * gap;
  if (total >= rect.right - rect.left + 1) return;
  int x = rect.left;
  if (alignment == 'a') {
    x = (rect.left + rect.right - total + 1) / 2;
  } else if (alignment == 'b') {
    x = rect.right - total + 1;
  }
  // rect_set may end controls or the window, so the buttons are reached through references; one
  // that has gone takes no space.
  std::vector<ControlRef> refs;
  for (Control* c : controls) refs.emplace_back(c);
  for (const ControlRef& ref : refs) {
    Control* c = ref.get();
    if (!c || c->is_hidden()) continue;
    int width = c->width_is_own() ? c->natural_width_get() : uniform;
    Rect r = c->rect_get();
    c->rect_set(Rect(x, r.top, x + width - 1, r.bottom));
    if (!ControlHost::host_is_alive(window)) return;
    x += width + gap;
  }
}
